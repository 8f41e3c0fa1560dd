#include "datacontrols/TarvelGridCell.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

#include "datacontrols/TarvelDBGrid.h"
#include "datacontrols/TarvelGridColumns.h"
#include "filedata/TarvelVariant.h"
#include "framework/Dialogs.h"

namespace tarvel {
const char* const kAskToSaveText = "資料已經被修改!! 是否要儲存 ??";

QString ConcurrentChangeText() {
    return QStringLiteral("要修改的這筆資料已經被其他使用者修改過了!!") + QStringLiteral("\n\r") +
           QStringLiteral("準備更新目前最新資料!!");
}
}  // namespace tarvel

namespace {
bool IsState(brindle::IFileDataSet* Engine, const char* State) {
    return Engine && Engine->GetState() == QLatin1String(State);
}

// Lets paint and timer events run. Input waits until the engine call that
// this runs inside has returned: the engine refuses state changes made from
// inside its callbacks.
void ProcessPendingMessages() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
}  // namespace

TGridCell::TGridCell(TComponent* AOwner) : TPanel(AOwner) {
    setCaption(QString());
    SetBounds(getLeft(), getTop(), tarvel::grid::kCellWidth, tarvel::grid::kCellHeight);
    setTabStop(true);
}

TGridCell::~TGridCell() = default;

void TGridCell::setIsTitleCell(bool Value) {
    FIsTitleCell = Value;
    if (!Value) return;
    setTabStop(false);
    OnEnter.Clear();
    OnExit.Clear();
}

TTarvelDBGrid* TGridCell::Grid() const { return FColumn ? FColumn->Grid() : nullptr; }

void TGridCell::SetCellText(const QString& Text) {
    const bool changed = Text != FCellText;
    FCellText = Text;
    if (FColumn) FColumn->CellGetValue(FColumn, this);
    if (changed) Invalidate();
}

void TGridCell::ClearCell() {
    FRecNo = -1;
    FFilteredRecNo = -1;
    FCellText.clear();
    Invalidate();
}

// ---------------------------------------------------------------- painting

void TGridCell::Paint() {
    if (!FColumn) {
        TPanel::Paint();
        return;
    }
    if (FIsTitleCell)
        PaintTitle();
    else
        PaintData();
}

void TGridCell::PaintTitle() {
    TCanvas* c = Canvas();
    c->SetFont(getFont());
    const QString title = FColumn->getTitle();
    const int w = c->TextWidth(title);
    const int h = c->TextHeight(title);
    if (w >= getWidth()) FColumn->WidenColumn(w + 12);
    if (getHeight() < h) setHeight(h);
    TPanel::Paint();
    if (title.trimmed().isEmpty()) return;
    c->SetFont(getFont());
    c->Brush()->setStyle(bsClear);
    int x = 2;
    if (FColumn->getTitleAlign() == TA_Center) x = getWidth() / 2 - w / 2;
    if (FColumn->getTitleAlign() == TA_Right) x = getWidth() - w - 2;
    c->TextOut(x, getHeight() / 2 - h / 2, title);
}

void TGridCell::PaintData() {
    TCanvas* c = Canvas();
    TTarvelDBGrid* grid = Grid();
    TGridCell* title = FColumn->TitleCell();
    c->SetFont(getFont());
    c->Font()->setColor(FColumn->getColumnFontColor());
    c->Font()->setStyle(FColumn->getColumnFontStyles());
    const int w = c->TextWidth(FCellText);
    const int h = c->TextHeight(FCellText);
    if (title && getWidth() < title->getWidth()) setWidth(title->getWidth());
    if (getHeight() < h) setHeight(h);

    TColor background = FColumn->getUseColumnColor() ? FColumn->getColumnColor() : clWhite;
    if (grid && grid->getUseIntervalColor() && FRow % 2 == 1) background = TTarvelDBGrid::kIntervalColor;
    if (grid && grid->FocusCell() && FColumn->CellAt(FRow) == this && grid->FocusCell()->getRow() == FRow)
        background = grid->getRecordFocusColor();
    c->Brush()->setColor(background);
    c->Brush()->setStyle(bsSolid);
    c->Pen()->setColor(clSilver);

    // Columns grow to fit the widest text painted.
    if (title && title->getWidth() >= w) {
        if (getWidth() != title->getWidth()) setWidth(title->getWidth());
    } else if (title && getWidth() < w) {
        const int grown = w + 5;
        const int shift = w - title->getWidth() + 5;
        setWidth(grown);
        FColumn->ShiftFollowingColumns(shift);
        title->setWidth(grown);
        FColumn->SetCellWidths(grown);
    }

    c->Rectangle(0, 0, getWidth(), getHeight());
    if (FCellText.isEmpty()) return;
    c->Brush()->setStyle(bsClear);
    int x = 2;
    if (FColumn->getColumnAlign() == CA_Center) x = getWidth() / 2 - w / 2;
    if (FColumn->getColumnAlign() == CA_Right) x = getWidth() - w - 2;
    c->TextOut(x, getHeight() / 2 - h / 2, FCellText);
}

// ---------------------------------------------------------------- editing

QString TGridCell::EditorText() const {
    TTarvelDBGrid* grid = Grid();
    if (!grid || !FColumn) return FCellText;
    if (FColumn->getEditStyle() == CES_PickList) return grid->PickListBox() ? grid->PickListBox()->getText() : FCellText;
    return grid->InplaceEdit() ? grid->InplaceEdit()->getText() : FCellText;
}

void TGridCell::ActivateCell(bool Quiet) {
    if (FIsTitleCell || !FColumn) return;
    QPointer<TGridCell> self(this);
    TTarvelDBGrid* grid = Grid();
    if (!grid) return;
    grid->SetEditRow(FRow);

    brindle::IFileDataSet* engine = grid->Engine();
    if (engine && engine->IsActive()) {
        std::int64_t n = -1;
        if (FRecNo >= 0)
            n = FRecNo;
        else if (FFilteredRecNo >= 0)
            n = FFilteredRecNo;
        if (n >= 0) {
            if (Quiet) {
                engine->PutRecNo(n);
            } else {
                engine->MoveTo(n);
                grid->getDataSource()->RefreshEditsAndLabels();
                if (!self) return;
            }
        }
    }
    if (grid->IsDesigning()) return;

    TEdit* edit = grid->InplaceEdit();
    TComboBox* box = grid->PickListBox();
    TButton* button = grid->EllipsisButton();
    if (!edit || !box || !button) return;
    if (box->Parent()) {
        box->setText(QString());
        box->setItemIndex(-1);
    }
    grid->HideEditors();
    engine = grid->Engine();
    const int maxLength = engine && !FColumn->getDataField().trimmed().isEmpty()
                              ? static_cast<int>(std::clamp<std::int64_t>(
                                    engine->GetFieldSize(FColumn->getDataField()), 0, 1 << 20))
                              : 0;
    ProcessPendingMessages();
    if (!self || !FColumn) return;
    grid = Grid();
    if (!grid || !grid->InplaceEdit()) return;

    const auto keyDown = TKeyEvent{self.data(), {}, [self](TObject*, int& Key, TShiftState Shift) {
                                       if (self) self->KeyDown(Key, Shift);
                                   }};
    const auto press = TKeyPressEvent{self.data(), {}, [self](TObject*, QChar& Key) {
                                          if (self) self->KeyPress(Key);
                                      }};
    const bool parentVisible = grid->Parent() && grid->Parent()->Showing();

    auto openEdit = [&](int Left, int Width) {
        edit->SetParent(this);
        edit->setVisible(true);
        edit->OnKeyPress = press;
        edit->OnKeyDown = keyDown;
        edit->setFont(getFont());
        edit->setText(FCellText);
        edit->SetBounds(Left, 0, Width, getHeight());
        edit->setMaxLength(maxLength);
        if (parentVisible && edit->CanFocus()) edit->SetFocus();
    };

    switch (FColumn->getEditStyle()) {
    case CES_None: openEdit(0, getWidth()); break;
    case CES_PickList: {
        box->setFont(getFont());
        box->SetParent(this);
        box->SetBounds(0, 0, getWidth(), getHeight());
        box->setText(FCellText);
        box->getItems()->Clear();
        box->OnKeyPress = press;
        box->OnKeyDown = keyDown;
        box->OnChange = TNotifyEvent{self.data(), {}, [self](TObject* Sender) {
                                         if (self) self->OnCellPicked(Sender);
                                     }};
        box->setVisible(true);
        box->setMaxLength(maxLength);
        if (FColumn->getCellPickListInit().Assigned())
            FColumn->CellPickListInit(FColumn);
        else
            box->getItems()->AddStrings(FColumn->getPickList()->getStrings());
        if (parentVisible && box->CanFocus()) box->SetFocus();
        break;
    }
    case CES_Ellipsis: {
        constexpr int kButtonWidth = 20;
        button->SetParent(this);
        button->SetBounds(getWidth() - kButtonWidth, 0, kButtonWidth, getHeight());
        button->setVisible(true);
        button->OnClick = TNotifyEvent{self.data(), {}, [self](TObject* Sender) {
                                           if (self) self->OnCellButton(Sender);
                                       }};
        if (parentVisible && button->CanFocus()) button->SetFocus();
        openEdit(0, std::max(0, getWidth() - kButtonWidth));
        break;
    }
    }
}

void TGridCell::CommitEditor() {
    if (!FIsModify || !FColumn) return;
    TTarvelDBGrid* grid = Grid();
    brindle::IFileDataSet* engine = grid ? grid->Engine() : nullptr;
    if (IsState(engine, "Browse")) engine->Edit();
    FCellText = EditorText();
    Invalidate();
    if (FColumn) FColumn->CellGetValue(FColumn, this);
}

void TGridCell::OnCellButton(TObject*) {
    if (FColumn) FColumn->CellBtnPressed(FColumn, this);
}

void TGridCell::OnCellPicked(TObject*) {
    FIsModify = true;
    QPointer<TGridCell> self(this);
    CommitEditor();
    if (self && FColumn) FColumn->CellComboBoxSelected(FColumn, this);
}

// ---------------------------------------------------------------- keys

void TGridCell::KeyPress(QChar& Key) {
    if (FIsTitleCell || !FColumn) return;
    TTarvelDBGrid* grid = Grid();
    if (!grid) return;
    QPointer<TGridCell> self(this);
    brindle::IFileDataSet* engine = grid->Engine();

    if (Key == QChar(13)) {
        if (!engine) return;
        TGridColumns* columns = grid->getColumns();
        const bool wrap = FColumn->getIndex() >= columns->Count() - 1;
        const int nextCol = wrap ? 0 : FCol + 1;
        const int nextRow = wrap ? FRow + 1 : FRow;
        if (IsState(engine, "Browse")) {
            if (FColumn->CellAt(nextRow)) {
                TGridCell* next = grid->CellAt(nextCol, nextRow);
                if (wrap) {
                    grid->OnRowWrap(grid);
                    if (!self) return;
                    const int previous = grid->FocusCell() ? grid->FocusCell()->getRow() : -1;
                    grid->SetFocusCell(FColumn->CellAt(nextRow));
                    grid->RepaintRow(previous);
                    grid->RepaintRow(nextRow);
                    grid->ScrollToFirstColumn();
                    if (next) next->ActivateCell(true);
                } else if (next) {
                    next->ActivateCell(false);
                }
            } else if (wrap) {
                // Past the last row the focus goes back to the window's first row.
                grid->OnRowWrap(grid);
                if (!self) return;
                const int previous = grid->FocusCell() ? grid->FocusCell()->getRow() : -1;
                grid->SetFocusCell(FColumn->CellAt(0));
                grid->RepaintRow(previous);
                grid->RepaintRow(0);
                grid->ScrollToFirstColumn();
                if (TGridCell* first = grid->CellAt(0, 0)) first->ActivateCell(true);
            }
            return;
        }
        if (IsState(engine, "Insert") || IsState(engine, "Edit")) {
            CommitEditor();
            if (!self) return;
            if (wrap) {
                grid->OnRowPost(grid);
                if (!self) return;
                engine->Post();
                if (!self) return;
            }
            if (FColumn && FColumn->CellAt(nextRow))
                if (TGridCell* next = grid->CellAt(nextCol, nextRow)) next->ActivateCell(true);
        }
        return;
    }

    if (grid->getIsReadOnly() || !engine || engine->GetDataReadOnly()) return;
    // A key field is written only with a new record: typing into it otherwise
    // would change nothing in the file, so it does not start an edit.
    const QString field = FColumn->getDataField().trimmed();
    if (!field.isEmpty() && engine->IsActive() && !IsState(engine, "Insert") && engine->IsKeyField(field)) {
        Key = QChar();
        return;
    }
    FIsModify = true;
    if (IsState(engine, "Browse")) {
        const bool byOthers = engine->IsRecordChangedByOthers();
        const bool differs = grid->RowDiffersFromRecord(FRow);
        if (!byOthers && !differs) {
            engine->Edit();
            if (!self) return;
            // Blanks and control characters start the edit but are not applied.
            if (Key.unicode() > 32 && grid->InplaceEdit()) {
                TEdit* edit = grid->InplaceEdit();
                edit->setText(edit->getText() + Key);
                if (edit->HandleAllocated())
                    if (auto* line = qobject_cast<QLineEdit*>(edit->Handle())) line->end(false);
            }
            Key = QChar();
            return;
        }
        FIsModify = false;
        fw::ShowMessage(tarvel::ConcurrentChangeText());
        if (!self) return;
        QPointer<TTarvelDBGrid> gridGuard(grid);
        if (!engine->GetFiltered()) {
            if (TGridCell* focus = grid->FocusCell()) focus->ActivateCell(true);
            if (!gridGuard) return;
            // The rows show the latest data, so the next key can start the edit;
            // the window stays where it stands.
            if (TTarvelDataSource* source = grid->getDataSource()) {
                source->AnchorGridsAtTopRow();
                source->RefreshControls();
            }
        } else {
            engine->PutFiltered(false);
            engine->PutFiltered(true);
        }
        if (!self || !gridGuard) return;
        if (grid->InplaceEdit()) grid->InplaceEdit()->setVisible(false);
        if (grid->PickListBox()) grid->PickListBox()->setVisible(false);
        Key = QChar();
    }
    // Inserting or editing: the key goes through to the editor.
}

void TGridCell::ProcessPendingAll() {
    TTarvelDBGrid* grid = Grid();
    brindle::IFileDataSet* engine = grid ? grid->Engine() : nullptr;
    if (!engine) return;
    const std::int64_t n = engine->GetPendingCount();
    for (std::int64_t i = 0; i < n; ++i) engine->ProcessPending();
}

void TGridCell::AskToSave() {
    TTarvelDBGrid* grid = Grid();
    brindle::IFileDataSet* engine = grid ? grid->Engine() : nullptr;
    if (!IsState(engine, "Edit")) return;
    QPointer<TGridCell> focus = grid->FocusCell();
    if (focus && focus->FIsModify) focus->FCellText = focus->EditorText();
    const TModalResult answer = fw::MessageDlg(QString::fromUtf8(tarvel::kAskToSaveText), mtConfirmation,
                                               TMsgDlgButtons(mbYes | mbNo));
    if (answer == mrYes) {
        if (focus && focus->FIsModify && focus->FColumn)
            engine->SetFieldValue(focus->FColumn->getDataField(), focus->FCellText);
        engine->Post();
    } else {
        engine->Cancel();
    }
}

void TGridCell::KeyDown(int& Key, TShiftState) {
    if (FIsTitleCell || !FColumn) return;
    QPointer<TGridCell> self(this);
    ProcessPendingMessages();
    if (!self || !FColumn) return;
    TTarvelDBGrid* grid = Grid();
    if (!grid) return;
    if (grid->FocusCell()) grid->RepaintRow(grid->FocusCell()->getRow());
    brindle::IFileDataSet* engine = grid->Engine();
    TTarvelDataSource* source = grid->getDataSource();
    QPointer<TTarvelDBGrid> gridGuard(grid);

    if (Key == VK_UP || Key == VK_DOWN) {
        if (IsState(engine, "Insert")) return;
        const bool up = Key == VK_UP;
        const bool atEdge = up ? FRow == 0 : FRow == FColumn->CellCount() - 1;
        if (atEdge) {
            if (source && source->getDataSet()) source->SyncGridFocus(grid, FCol, FRow);
            grid->SetTopRecNo(-1);
            grid->MarkEdgeScroll();
            grid->SetEdges(up, !up);
            if (engine) {
                if (up)
                    engine->Prior();
                else
                    engine->Next();
            }
            if (!self || !gridGuard || !FColumn) return;
            TGridCell* target = FColumn->CellAt(FRow);
            grid->SetFocusCell(target);
            grid->RepaintRow(FRow);
            if (target) target->ActivateCell(false);
        } else {
            AskToSave();
            if (!self || !gridGuard || !FColumn) return;
            const int row = up ? FRow - 1 : FRow + 1;
            const int previous = grid->FocusCell() ? grid->FocusCell()->getRow() : -1;
            TGridCell* target = FColumn->CellAt(row);
            grid->SetFocusCell(target);
            grid->RepaintRow(previous);
            grid->RepaintRow(row);
            if (target) target->ActivateCell(false);
            if (!self || !gridGuard) return;
            if (source && source->getDataSet()) source->SyncGridFocus(grid, FCol, row);
        }
        if (!gridGuard) return;
        source = grid->getDataSource();
        if (source && source->getDataSet()) source->AnchorGridsAtTopRow();
        if (self) ProcessPendingAll();
        if (gridGuard && (source = grid->getDataSource())) source->RefreshNavigators();
        return;
    }
    if (Key == VK_HOME) {
        if (FCol > 0) {
            grid->ScrollToFirstColumn();
            if (TGridCell* left = grid->CellAt(FCol - 1, FRow)) left->ActivateCell(false);
        }
    }
}

// ---------------------------------------------------------------- mouse

void TGridCell::MouseDown(TMouseButton, TShiftState, int, int) {
    if (FIsTitleCell || !FColumn) return;
    TTarvelDBGrid* grid = Grid();
    if (!grid) return;
    QPointer<TGridCell> self(this);
    QPointer<TTarvelDBGrid> gridGuard(grid);
    const int previous = grid->FocusCell() ? grid->FocusCell()->getRow() : -1;
    TTarvelDataSource* source = grid->getDataSource();
    brindle::IFileDataSet* engine = grid->Engine();
    const bool active = source && source->getDataSet() && source->getDataSet()->getActive() && engine;

    QPointer<TGridCell> focus = grid->FocusCell();
    if (active && (IsState(engine, "Edit") || IsState(engine, "Insert")) && focus && focus != this) {
        if (focus->FIsModify) focus->FCellText = focus->EditorText();
        if (focus->FRow != FRow) {
            const TModalResult answer = fw::MessageDlg(QString::fromUtf8(tarvel::kAskToSaveText), mtConfirmation,
                                                       TMsgDlgButtons(mbYes | mbNo));
            if (answer == mrYes) {
                if (focus && focus->FIsModify && focus->FColumn)
                    engine->SetFieldValue(focus->FColumn->getDataField(), focus->FCellText);
                engine->Post();
            } else {
                engine->Cancel();
            }
            if (!self || !gridGuard || !FColumn) return;
        }
    }

    grid->SetFocusCell(this);
    grid->RepaintRow(previous);
    grid->RepaintRow(FRow);
    source = grid->getDataSource();
    if (source && source->getDataSet()) source->SyncGridFocus(grid, FCol, FRow);
    ActivateCell(false);
    if (!self || !gridGuard) return;

    engine = grid->Engine();
    source = grid->getDataSource();
    if (engine && source && source->getDataSet() && source->getDataSet()->getActive()) {
        std::int64_t n = -1;
        if (engine->GetFiltered()) {
            if (FFilteredRecNo > 0) n = FFilteredRecNo;
        } else if (FRecNo >= 0) {
            n = FRecNo;
        }
        if (n >= 0) {
            engine->MoveTo(n);
            source->RefreshEditsAndLabels();
        }
        if (!self) return;
        ProcessPendingAll();
    }
    if (!gridGuard) return;
    source = grid->getDataSource();
    if (source && source->getDataSet()) {
        source->AnchorGridsAtTopRow();
        source->RefreshNavigators();
    }
}
