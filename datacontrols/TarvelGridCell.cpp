// The grid's cells: painting, the in-place editor and its keys.
#include "datacontrols/TarvelGridCell.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

#include "datacontrols/TarvelDBGrid.h"
#include "datacontrols/TarvelGridColumns.h"
#include "filedata/TarvelVariant.h"
#include "framework/app/Dialogs.h"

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
// inside its callbacks. Other users' saves wait too: taken in now, they would
// lay the rows out anew under the cell whose key or click is being handled.
void ProcessPendingMessages(TTarvelDBGrid* Grid) {
    TTarvelDataSource* source = Grid ? Grid->getDataSource() : nullptr;
    TTarvelDataSet::ChangeHold hold(source ? source->getDataSet() : nullptr);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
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
    if (FColumn->getEditStyle() == CES_PickList)
        return grid->PickListBox() ? grid->PickListBox()->getText() : FCellText;
    return grid->InplaceEdit() ? grid->InplaceEdit()->getText() : FCellText;
}

bool TGridCell::PositionOnRecord(TTarvelDBGrid* Grid, bool Quiet) {
    brindle::IFileDataSet* engine = Grid->Engine();
    if (!engine || !engine->IsActive()) return true;
    const std::int64_t n = FRecNo >= 0 ? FRecNo : FFilteredRecNo;
    if (n < 0) return true;
    // A record being edited or inserted is never left this way: the edit
    // would go on on another record.
    if (!IsState(engine, "Browse") && n != engine->GetRecNo()) return false;
    if (Quiet) {
        engine->PutRecNo(n);
        return true;
    }
    QPointer<TGridCell> self(this);
    TTarvelDataSource* source = Grid->getDataSource();
    // The edits and labels follow within the move: when they cannot (a lost
    // server connection), the dataset goes back to the record they show.
    source->GuardedMove([&] {
        engine->MoveTo(n);
        source->RefreshEditsAndLabels();
    });
    if (!self) return false;
    // The highlighted row is the record the dataset is on, also when the key
    // that moved it came from a cell of another row.
    if (FColumn && (!Grid->FocusCell() || Grid->FocusCell()->getRow() != FRow)) {
        const int previous = Grid->FocusCell() ? Grid->FocusCell()->getRow() : -1;
        Grid->SetFocusCell(this);
        Grid->RepaintRow(previous);
        Grid->RepaintRow(FRow);
    }
    source->RefreshEditsAndLabels();
    return !self.isNull();
}

int TGridCell::EditorMaxLength(TTarvelDBGrid* Grid) const {
    brindle::IFileDataSet* engine = Grid->Engine();
    if (!engine || FColumn->getDataField().trimmed().isEmpty()) return 0;
    return static_cast<int>(std::clamp<std::int64_t>(engine->GetFieldSize(FColumn->getDataField()), 0, 1 << 20));
}

TGridCell::EditorHooks TGridCell::MakeEditorHooks(TTarvelDBGrid* Grid, int MaxLength) {
    QPointer<TGridCell> self(this);
    return EditorHooks{TKeyEvent{this,
                                 {},
                                 [self](TObject*, int& Key, TShiftState Shift) {
                                     if (self) self->KeyDown(Key, Shift);
                                 }},
                       TKeyPressEvent{this,
                                      {},
                                      [self](TObject*, QChar& Key) {
                                          if (self) self->KeyPress(Key);
                                      }},
                       MaxLength, Grid->Parent() && Grid->Parent()->Showing()};
}

void TGridCell::OpenInplaceEdit(TEdit* Edit, int Left, int Width, const EditorHooks& Hooks) {
    Edit->SetParent(this);
    Edit->setVisible(true);
    Edit->OnKeyPress = Hooks.Press;
    Edit->OnKeyDown = Hooks.KeyDown;
    Edit->setFont(getFont());
    Edit->setText(FCellText);
    Edit->SetBounds(Left, 0, Width, getHeight());
    Edit->setMaxLength(Hooks.MaxLength);
    if (Hooks.TakeFocus && Edit->CanFocus()) Edit->SetFocus();
}

void TGridCell::OpenPickList(TComboBox* Box, const EditorHooks& Hooks) {
    QPointer<TGridCell> self(this);
    Box->setFont(getFont());
    Box->SetParent(this);
    Box->SetBounds(0, 0, getWidth(), getHeight());
    Box->setText(FCellText);
    Box->getItems()->Clear();
    Box->OnKeyPress = Hooks.Press;
    Box->OnKeyDown = Hooks.KeyDown;
    Box->OnChange = TNotifyEvent{this, {}, [self](TObject* Sender) {
                                     if (self) self->OnCellPicked(Sender);
                                 }};
    // The box reports the user's choice from its list (and only that) as a click
    // just before the change.
    Box->OnClick = TNotifyEvent{this, {}, [self](TObject*) {
                                    if (self) self->FChoicePending = true;
                                }};
    Box->setVisible(true);
    Box->setMaxLength(Hooks.MaxLength);
    if (FColumn->getCellPickListInit().Assigned())
        FColumn->CellPickListInit(FColumn);
    else
        Box->getItems()->AddStrings(FColumn->getPickList()->getStrings());
    if (Hooks.TakeFocus && Box->CanFocus()) Box->SetFocus();
}

void TGridCell::OpenEllipsisEdit(TEdit* Edit, TButton* Button, const EditorHooks& Hooks) {
    constexpr int kButtonWidth = 20;
    QPointer<TGridCell> self(this);
    Button->SetParent(this);
    Button->SetBounds(getWidth() - kButtonWidth, 0, kButtonWidth, getHeight());
    Button->setVisible(true);
    Button->OnClick = TNotifyEvent{this, {}, [self](TObject* Sender) {
                                       if (self) self->OnCellButton(Sender);
                                   }};
    if (Hooks.TakeFocus && Button->CanFocus()) Button->SetFocus();
    OpenInplaceEdit(Edit, 0, std::max(0, getWidth() - kButtonWidth), Hooks);
}

void TGridCell::ActivateCell(bool Quiet) {
    if (FIsTitleCell || !FColumn) return;
    QPointer<TGridCell> self(this);
    TTarvelDBGrid* grid = Grid();
    if (!grid) return;
    // A new record is typed into its own row only: another row's editor would
    // show that row's record while the new one is being inserted.
    if (IsState(grid->Engine(), "Insert") && grid->EditRow() >= 0 && FRow != grid->EditRow()) return;
    QPointer<TTarvelDBGrid> gridGuard(grid);
    const int editRow = grid->EditRow();
    grid->SetEditRow(FRow);
    if (!PositionOnRecord(grid, Quiet)) {
        // Refused (another record is being edited): the edited row keeps the
        // text typed into it, which the post writes from that row.
        if (self && gridGuard) grid->SetEditRow(editRow);
        return;
    }
    if (grid->IsDesigning()) return;

    TEdit* edit = grid->InplaceEdit();
    TComboBox* box = grid->PickListBox();
    TButton* button = grid->EllipsisButton();
    if (!edit || !box || !button) return;
    // The cell the editor leaves keeps what was typed into it.
    if (grid->EditorCell() != this) grid->TakeOpenEditorText();
    if (box->Parent()) {
        box->setText(QString());
        box->setItemIndex(-1);
    }
    grid->HideEditors();
    const int maxLength = EditorMaxLength(grid);
    ProcessPendingMessages(grid);
    if (!self || !FColumn) return;
    grid = Grid();
    if (!grid || !grid->InplaceEdit()) return;

    const EditorHooks hooks = MakeEditorHooks(grid, maxLength);
    switch (FColumn->getEditStyle()) {
    case CES_None: OpenInplaceEdit(edit, 0, getWidth(), hooks); break;
    case CES_PickList: OpenPickList(box, hooks); break;
    case CES_Ellipsis: OpenEllipsisEdit(edit, button, hooks); break;
    }
}

void TGridCell::CommitEditor() {
    if (!FIsModify || !FColumn) return;
    TTarvelDBGrid* grid = Grid();
    brindle::IFileDataSet* engine = grid ? grid->Engine() : nullptr;
    QPointer<TGridCell> self(this);
    if (IsState(engine, "Browse")) engine->Edit();
    if (self) TakeEditorText();
}

void TGridCell::TakeEditorText() {
    if (!FColumn) return;
    FCellText = EditorText();
    Invalidate();
    if (FColumn) FColumn->CellGetValue(FColumn, this);
}

void TGridCell::OnCellButton(TObject*) {
    if (FColumn) FColumn->CellBtnPressed(FColumn, this);
}

void TGridCell::OnCellPicked(TObject*) {
    // Text typed into the box reached this cell as keys (which started the edit)
    // and is taken when the cell is left; only a choice from the list acts here.
    if (!FChoicePending) return;
    FChoicePending = false;
    TTarvelDBGrid* grid = Grid();
    if (!grid || !FColumn) return;
    // A box that is closed (a refill hides it, and it may report a choice as it
    // loses the focus) chooses nothing.
    TComboBox* box = grid->PickListBox();
    if (!box || box->Parent() != this || !box->getVisible()) return;
    QPointer<TGridCell> self(this);
    QChar none;
    if (!StartCellEdit(grid, grid->Engine(), none)) {
        // Refused (read-only, another user's change): the box shows the cell's text again.
        if (self && grid->PickListBox() && grid->PickListBox()->Parent() == this)
            grid->PickListBox()->setText(FCellText);
        return;
    }
    if (!self) return;
    FIsModify = true;
    CommitEditor();
    if (self && FColumn) FColumn->CellComboBoxSelected(FColumn, this);
}

// ---------------------------------------------------------------- keys

void TGridCell::FollowQuietMove(TTarvelDBGrid* Grid) {
    TTarvelDataSource* source = Grid->getDataSource();
    if (!source || !source->getDataSet()) return;
    QPointer<TTarvelDataSource> guard(source);
    source->RefreshEditsAndLabels();
    if (guard) source->RefreshNavigators();
}

bool TGridCell::WrapFocusToRow(TTarvelDBGrid* Grid, int Row) {
    QPointer<TGridCell> self(this);
    Grid->OnRowWrap(Grid);
    if (!self) return false;
    const int previous = Grid->FocusCell() ? Grid->FocusCell()->getRow() : -1;
    Grid->SetFocusCell(FColumn->CellAt(Row));
    Grid->RepaintRow(previous);
    Grid->RepaintRow(Row);
    Grid->ScrollToFirstColumn();
    return true;
}

void TGridCell::EnterWhileBrowsing(TTarvelDBGrid* Grid, bool Wrap, int NextCol, int NextRow) {
    if (FColumn->CellAt(NextRow)) {
        TGridCell* next = Grid->CellAt(NextCol, NextRow);
        if (!Wrap) {
            if (next) next->ActivateCell(false);
            return;
        }
        if (!WrapFocusToRow(Grid, NextRow)) return;
        MoveQuietlyTo(Grid, next);
    } else if (Wrap) {
        // Past the last row the focus goes back to the window's first row.
        if (!WrapFocusToRow(Grid, 0)) return;
        MoveQuietlyTo(Grid, Grid->CellAt(0, 0));
    }
}

void TGridCell::MoveQuietlyTo(TTarvelDBGrid* Grid, TGridCell* Target) {
    QPointer<TTarvelDBGrid> gridGuard(Grid);
    QPointer<TGridCell> target(Target);
    auto move = [&] {
        if (target) target->ActivateCell(true);
        // The row moved the dataset quietly: the bound controls follow it.
        if (gridGuard) FollowQuietMove(Grid);
    };
    // When the controls cannot follow (a lost server connection), the dataset
    // goes back to the record they show.
    TTarvelDataSource* source = Grid->getDataSource();
    if (source && source->getDataSet())
        source->GuardedMove(move);
    else
        move();
}

void TGridCell::EnterWhileEditing(TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, bool Wrap, int NextCol,
                                  int NextRow) {
    QPointer<TGridCell> self(this);
    QPointer<TTarvelDBGrid> gridGuard(Grid);
    CommitEditor();
    if (!self) return;
    if (!Wrap) {
        if (FColumn && FColumn->CellAt(NextRow))
            if (TGridCell* next = Grid->CellAt(NextCol, NextRow)) next->ActivateCell(true);
        return;
    }
    Grid->OnRowPost(Grid);
    if (!self) return;
    if (!Engine->Post()) {
        // Refused (a new record without its key): the user is told why, and the row stays.
        fw::Dialogs().ShowError(Engine->GetLastError());
        return;
    }
    if (!self || !gridGuard || !FColumn) return;
    // The post may have laid the window out anew: go on from the row that shows
    // the posted record, to the next one when there is one.
    const int posted = Grid->LocateCurrentRow();
    const int from = posted >= 0 ? posted : FRow;
    TColumnItem* column = FColumn;
    const int row = column->CellAt(from + 1) ? from + 1 : from;
    const int previous = Grid->FocusCell() ? Grid->FocusCell()->getRow() : -1;
    Grid->SetFocusCell(column->CellAt(row));
    Grid->RepaintRow(previous);
    Grid->RepaintRow(row);
    if (row != from) {
        Grid->ScrollToFirstColumn();
        if (TGridCell* next = Grid->CellAt(0, row)) next->ActivateCell(true);
    }
    if (gridGuard) FollowQuietMove(Grid);
}

void TGridCell::EnterKey(TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine) {
    const bool wrap = FColumn->getIndex() >= Grid->getColumns()->Count() - 1;
    const int nextCol = wrap ? 0 : FCol + 1;
    const int nextRow = wrap ? FRow + 1 : FRow;
    if (IsState(Engine, "Browse")) {
        EnterWhileBrowsing(Grid, wrap, nextCol, nextRow);
    } else if (IsState(Engine, "Insert") || IsState(Engine, "Edit")) {
        // While a record is edited only its own row goes on (or posts): Enter in
        // a cell of another row would move the edit to that row's record.
        const bool ownRow = Grid->RowShowsCurrentRecord(FRow) || (IsState(Engine, "Insert") && FRow == Grid->EditRow());
        if (ownRow) EnterWhileEditing(Grid, Engine, wrap, nextCol, nextRow);
    }
}

bool TGridCell::IsKeyFieldOutsideInsert(brindle::IFileDataSet* Engine) const {
    const QString field = FColumn->getDataField().trimmed();
    return !field.isEmpty() && Engine->IsActive() && !IsState(Engine, "Insert") && Engine->IsKeyField(field);
}

bool TGridCell::StartEditFromBrowse(TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, QChar& Key) {
    const bool byOthers = Engine->IsRecordChangedByOthers();
    const bool differs = Grid->RowDiffersFromRecord(FRow);
    if (byOthers || differs) {
        FIsModify = false;
        ShowLatestAfterConcurrentChange(Grid, Engine, Key);
        return false;
    }
    QPointer<TGridCell> self(this);
    Engine->Edit();
    if (!self) return false;
    // Blanks and control characters start the edit but are not applied; the
    // key lands at the end of the editor this column uses.
    AppendToEditor(Grid, Key);
    return IsState(Engine, "Edit");
}

bool TGridCell::StartCellEdit(TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, QChar& Key) {
    if (Grid->getIsReadOnly() || !Engine || Engine->GetDataReadOnly()) return false;
    // A key field is written only with a new record: typing into it otherwise
    // would change nothing in the file, so it does not start an edit.
    if (IsKeyFieldOutsideInsert(Engine)) {
        Key = QChar();
        return false;
    }
    const bool browsing = IsState(Engine, "Browse");
    const bool editing = IsState(Engine, "Insert") || IsState(Engine, "Edit");
    bool typedIntoCell = false;
    if ((browsing || editing) && Grid->EditorCell() != this) {
        // A key typed into a cell whose editor is not open (the cell itself has
        // the focus): the editor opens here with the cell's text. While browsing,
        // for a cell of another row than the current record's the dataset goes
        // to the row's record first, so the checks look at that; while a record
        // is edited, only its own row takes keys.
        const bool ownRow = Grid->RowShowsCurrentRecord(FRow) || (IsState(Engine, "Insert") && FRow == Grid->EditRow());
        if (editing && !ownRow) {
            Key = QChar();
            return false;
        }
        QPointer<TGridCell> self(this);
        ActivateCell(ownRow);
        if (!self || (browsing && !Grid->RowShowsCurrentRecord(FRow))) return false;
        typedIntoCell = true;
    }
    FIsModify = true;
    if (browsing) return StartEditFromBrowse(Grid, Engine, Key);
    // Inserting or editing: the key goes through to the editor.
    if (typedIntoCell) AppendToEditor(Grid, Key);
    return editing;
}

void TGridCell::AppendToEditor(TTarvelDBGrid* Grid, QChar& Key) {
    // Blanks and control characters are not applied.
    // The editor's limit (the field's size) holds for a key added here too.
    auto fits = [](const QString& Text, int MaxLength) { return MaxLength <= 0 || Text.size() < MaxLength; };
    if (Key.unicode() > 32) {
        TComboBox* box = Grid->PickListBox();
        if (FColumn && FColumn->getEditStyle() == CES_PickList && box && box->Parent() == this) {
            if (!fits(box->getText(), box->getMaxLength())) {
                Key = QChar();
                return;
            }
            box->setText(box->getText() + Key);
            if (box->HandleAllocated())
                if (auto* combo = qobject_cast<QComboBox*>(box->Handle()); combo && combo->lineEdit())
                    combo->lineEdit()->end(false);
        } else if (TEdit* edit = Grid->InplaceEdit()) {
            if (!fits(edit->getText(), edit->getMaxLength())) {
                Key = QChar();
                return;
            }
            edit->setText(edit->getText() + Key);
            if (edit->HandleAllocated())
                if (auto* line = qobject_cast<QLineEdit*>(edit->Handle())) line->end(false);
        }
    }
    Key = QChar();
}

void TGridCell::ShowLatestAfterConcurrentChange(TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, QChar& Key) {
    QPointer<TGridCell> self(this);
    fw::ShowMessage(tarvel::ConcurrentChangeText());
    if (!self) return;
    QPointer<TTarvelDBGrid> gridGuard(Grid);
    if (!Engine->GetFiltered()) {
        if (TGridCell* focus = Grid->FocusCell()) focus->ActivateCell(true);
        if (!gridGuard) return;
        // The rows show the latest data, so the next key can start the edit;
        // the window stays where it stands.
        if (TTarvelDataSource* source = Grid->getDataSource()) {
            source->AnchorGridsAtTopRow();
            source->RefreshControls();
        }
    } else {
        Engine->PutFiltered(false);
        Engine->PutFiltered(true);
    }
    if (!self || !gridGuard) return;
    if (Grid->InplaceEdit()) Grid->InplaceEdit()->setVisible(false);
    if (Grid->PickListBox()) Grid->PickListBox()->setVisible(false);
    Key = QChar();
}

void TGridCell::KeyPress(QChar& Key) {
    if (FIsTitleCell || !FColumn) return;
    TTarvelDBGrid* grid = Grid();
    if (!grid) return;
    brindle::IFileDataSet* engine = grid->Engine();

    // A key the cell acts on is swallowed: the editor it moved on to another
    // cell would otherwise pass the key up to that cell as well.
    if (Key == QChar(13)) {
        if (engine) {
            EnterKey(grid, engine);
            Key = QChar();
        }
        return;
    }

    QPointer<TGridCell> self(this);
    try {
        StartCellEdit(grid, engine, Key);
    } catch (const std::exception& e) {
        // The edit could not start (a lost server connection): the key does not
        // land in a cell whose text nothing would store, and the user is told why.
        if (self) FIsModify = false;
        Key = QChar();
        fw::HandleException(e);
    }
}

void TGridCell::ProcessPendingAll() {
    TTarvelDBGrid* grid = Grid();
    brindle::IFileDataSet* engine = grid ? grid->Engine() : nullptr;
    if (!engine) return;
    const std::int64_t n = engine->GetPendingCount();
    for (std::int64_t i = 0; i < n; ++i) engine->ProcessPending();
    if (n <= 0 || !grid->getDataSource() || !IsState(engine, "Browse")) return;
    // Other users' writes may have moved where the dataset stands in its
    // records: the controls follow it. (The rows keep what they showed, so a
    // key typed into a row another user changed still tells so.)
    QPointer<TTarvelDataSource> source(grid->getDataSource());
    QPointer<TGridCell> self(this);
    const bool editorHere = grid->EditorCell() == this;
    source->FollowCurrentRecord();
    // The refill closed the editor this cell had just opened.
    if (self && editorHere && Grid() && Grid()->RowShowsCurrentRecord(FRow)) ActivateCell(true);
}

void TGridCell::SaveOrCancel(brindle::IFileDataSet* Engine, const QPointer<TGridCell>& Focus) {
    const TModalResult answer =
        fw::MessageDlg(QString::fromUtf8(tarvel::kAskToSaveText), mtConfirmation, TMsgDlgButtons(mbYes | mbNo));
    if (answer == mrYes) {
        if (Focus && Focus->FIsModify && Focus->FColumn)
            Engine->SetFieldValue(Focus->FColumn->getDataField(), Focus->FCellText);
        // Refused (a new record without its key): the user is told why.
        if (!Engine->Post()) fw::Dialogs().ShowError(Engine->GetLastError());
    } else {
        Engine->Cancel();
    }
}

void TGridCell::AskToSave() {
    TTarvelDBGrid* grid = Grid();
    brindle::IFileDataSet* engine = grid ? grid->Engine() : nullptr;
    if (!IsState(engine, "Edit")) return;
    QPointer<TGridCell> focus = grid->FocusCell();
    // The text typed into the open editor belongs to the cell hosting it.
    grid->TakeOpenEditorText();
    SaveOrCancel(engine, focus);
}

bool TGridCell::ScrollPastEdge(TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, TTarvelDataSource* Source, bool Up) {
    QPointer<TGridCell> self(this);
    QPointer<TTarvelDBGrid> gridGuard(Grid);
    // The dataset leaves the record being edited only once it is saved or
    // abandoned: the move would otherwise carry the edit to the next record.
    AskToSave();
    if (!self || !gridGuard || !FColumn || IsState(Engine, "Edit")) return false;
    if (Source && Source->getDataSet()) Source->SyncGridFocus(Grid, FCol, FRow);
    Grid->SetTopRecNo(-1);
    Grid->MarkEdgeScroll();
    Grid->SetEdges(Up, !Up);
    if (Engine) {
        auto move = [&] {
            if (Up)
                Engine->Prior();
            else
                Engine->Next();
        };
        if (Source && Source->getDataSet())
            Source->GuardedMove(move);
        else
            move();
    }
    if (!self || !gridGuard || !FColumn) return false;
    TGridCell* target = FColumn->CellAt(FRow);
    Grid->SetFocusCell(target);
    Grid->RepaintRow(FRow);
    if (target) target->ActivateCell(false);
    return true;
}

int TGridCell::KeepAimedRow(TTarvelDBGrid* Grid, int Row, const std::function<void()>& Prompt) {
    QPointer<TTarvelDBGrid> gridGuard(Grid);
    const std::int64_t top = Grid->RowRecNo(0);
    const std::int64_t aimed = Grid->RowRecNo(Row);
    Prompt();
    if (!gridGuard) return -1;
    if (aimed < 0 || Grid->RowRecNo(Row) == aimed) return Row;
    // The post or cancel laid the window out anew: put it back where the user
    // saw it, and find the record the key or click aimed at.
    TTarvelDataSource* source = Grid->getDataSource();
    if (top >= 1 && source && source->getDataSet()) {
        Grid->SetTopRecNo(top);
        source->RefreshControls();
        if (!gridGuard) return -1;
    }
    for (int r = 0; r < Grid->RowCount(); ++r)
        if (Grid->RowRecNo(r) == aimed) return r;
    return Row;
}

bool TGridCell::StepFocusRow(TTarvelDBGrid* Grid, TTarvelDataSource* Source, bool Up) {
    QPointer<TGridCell> self(this);
    QPointer<TTarvelDBGrid> gridGuard(Grid);
    const int aimed = Up ? FRow - 1 : FRow + 1;
    const int row = KeepAimedRow(Grid, aimed, [this] { AskToSave(); });
    // A save that did not go through keeps the user on the edited row.
    if (row < 0 || !self || !gridGuard || !FColumn || IsState(Grid->Engine(), "Edit")) return false;
    const int previous = Grid->FocusCell() ? Grid->FocusCell()->getRow() : -1;
    TGridCell* target = FColumn->CellAt(row);
    Grid->SetFocusCell(target);
    Grid->RepaintRow(previous);
    Grid->RepaintRow(row);
    if (target) target->ActivateCell(false);
    if (!self || !gridGuard) return false;
    if (Source && Source->getDataSet()) Source->SyncGridFocus(Grid, FCol, row);
    return true;
}

void TGridCell::SettleAfterMove(TTarvelDBGrid* Grid, const QPointer<TGridCell>& Self) {
    QPointer<TTarvelDBGrid> gridGuard(Grid);
    TTarvelDataSource* source = Grid->getDataSource();
    if (source && source->getDataSet()) source->AnchorGridsAtTopRow();
    if (Self) Self->ProcessPendingAll();
    if (gridGuard && (source = Grid->getDataSource())) source->RefreshNavigators();
}

void TGridCell::KeyDown(int& Key, TShiftState) {
    if (FIsTitleCell || !FColumn) return;
    QPointer<TGridCell> self(this);
    ProcessPendingMessages(Grid());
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
        Key = 0;  // handled here (see KeyPress)
        const bool atEdge = up ? FRow == 0 : FRow == FColumn->CellCount() - 1;
        const bool moved = atEdge ? ScrollPastEdge(grid, engine, source, up) : StepFocusRow(grid, source, up);
        if (!moved || !gridGuard) return;
        SettleAfterMove(grid, self);
        return;
    }
    if (Key == VK_HOME && FCol > 0) {
        Key = 0;
        grid->ScrollToFirstColumn();
        if (TGridCell* left = grid->CellAt(FCol - 1, FRow)) left->ActivateCell(false);
    }
}

// ---------------------------------------------------------------- mouse

int TGridCell::ConfirmLeavingEditedRow(TTarvelDBGrid* Grid) {
    TTarvelDataSource* source = Grid->getDataSource();
    brindle::IFileDataSet* engine = Grid->Engine();
    const bool active = source && source->getDataSet() && source->getDataSet()->getActive() && engine;
    QPointer<TGridCell> focus = Grid->FocusCell();
    if (!active || !(IsState(engine, "Edit") || IsState(engine, "Insert")) || !focus || focus == this) return FRow;
    Grid->TakeOpenEditorText();
    if (focus->FRow == FRow) return FRow;
    QPointer<TGridCell> self(this);
    const int row = KeepAimedRow(Grid, FRow, [&] { SaveOrCancel(engine, focus); });
    // A save that did not go through keeps the user on the edited row.
    if (!IsState(engine, "Browse")) return -1;
    return self && FColumn ? row : -1;
}

bool TGridCell::MoveToCellRecord(TTarvelDBGrid* Grid) {
    brindle::IFileDataSet* engine = Grid->Engine();
    TTarvelDataSource* source = Grid->getDataSource();
    if (!engine || !source || !source->getDataSet() || !source->getDataSet()->getActive()) return true;
    std::int64_t n = -1;
    if (engine->GetFiltered()) {
        if (FFilteredRecNo > 0) n = FFilteredRecNo;
    } else if (FRecNo >= 0) {
        n = FRecNo;
    }
    QPointer<TGridCell> self(this);
    if (n >= 0 && IsState(engine, "Browse")) {
        source->GuardedMove([&] {
            engine->MoveTo(n);
            source->RefreshEditsAndLabels();
        });
        if (!self) return false;
    }
    if (!self) return false;
    ProcessPendingAll();
    return true;
}

void TGridCell::MouseDown(TMouseButton, TShiftState, int, int) {
    if (FIsTitleCell || !FColumn) return;
    TTarvelDBGrid* grid = Grid();
    if (!grid) return;
    QPointer<TTarvelDBGrid> gridGuard(grid);
    const int previous = grid->FocusCell() ? grid->FocusCell()->getRow() : -1;
    const int row = ConfirmLeavingEditedRow(grid);
    if (row < 0 || !gridGuard) return;
    // The save question may have moved the clicked record to another row.
    TGridCell* target = row == FRow ? this : grid->CellAt(FCol, row);
    if (target) {
        target->FocusByClick(grid, previous);
    } else if (TTarvelDataSource* source = grid->getDataSource(); source && source->getDataSet()) {
        // The clicked row went with an abandoned new record: the focus goes to
        // the record the dataset is back on.
        source->FollowCurrentRecord();
    }
}

void TGridCell::FocusByClick(TTarvelDBGrid* Grid, int Previous) {
    QPointer<TGridCell> self(this);
    QPointer<TTarvelDBGrid> gridGuard(Grid);
    Grid->SetFocusCell(this);
    Grid->RepaintRow(Previous);
    Grid->RepaintRow(FRow);
    TTarvelDataSource* source = Grid->getDataSource();
    if (source && source->getDataSet()) source->SyncGridFocus(Grid, FCol, FRow);
    ActivateCell(false);
    if (!self || !gridGuard) return;
    if (!MoveToCellRecord(Grid) || !gridGuard) return;

    source = Grid->getDataSource();
    if (source && source->getDataSet()) {
        source->AnchorGridsAtTopRow();
        source->RefreshNavigators();
    }
}
