// One cell of the data grid: its painting and the in-place editor it hosts.
#include "datacontrols/TarvelGridCell.h"

#include <QPointer>
#include <algorithm>

#include "datacontrols/TarvelDBGrid.h"
#include "datacontrols/TarvelDBGrid_p.h"
#include "datacontrols/TarvelGridColumns.h"

using brindle::TEngineState;
using tarvel::grid::IsState;

namespace tarvel {
// Question put to the user: the data has been modified, should it be saved?
const char* const kAskToSaveText = "資料已經被修改!! 是否要儲存 ??";

// Message saying that another user has already changed the record being modified and that the
// latest data is about to be loaded.
QString ConcurrentChangeText() {
    return QStringLiteral("要修改的這筆資料已經被其他使用者修改過了!!") + QStringLiteral("\n\r") +
           QStringLiteral("準備更新目前最新資料!!");
}
}  // namespace tarvel

TGridCell::TGridCell(TComponent* AOwner) : TPanel(AOwner) {
    setCaption(QString());
    SetBounds(getLeft(), getTop(), tarvel::grid::kCellWidth, tarvel::grid::kCellHeight);
    setTabStop(true);
}

TGridCell::~TGridCell() = default;

// Works one way: true drops the tab stop and the enter and exit handlers, while a later false
// changes only the flag and restores none of them.
void TGridCell::setIsTitleCell(bool Value) {
    FIsTitleCell = Value;
    if (!Value) return;
    setTabStop(false);
    OnEnter.Clear();
    OnExit.Clear();
}

// The cell knows its grid only through its column, so a cell without a column has no grid either
// and callers have to test for null.
TTarvelDBGrid* TGridCell::Grid() const { return FColumn ? FColumn->Grid() : nullptr; }

// The column's CellGetValue runs even for an unchanged text, and after the text is stored, so it
// finds the new one in the cell. The repaint depends only on whether Text differs from the
// previous text.
void TGridCell::SetCellText(const QString& Text) {
    const bool changed = Text != FCellText;
    FCellText = Text;
    if (FColumn) FColumn->CellGetValue(FColumn, this);
    if (changed) Invalidate();
}

// -1 in both record numbers marks a cell that shows no record. Unlike SetCellText, this does not
// call the column's CellGetValue.
void TGridCell::ClearCell() {
    FRecNo = -1;
    FFilteredRecNo = -1;
    FCellText.clear();
    Invalidate();
}

// ---------------------------------------------------------------- painting

void TGridCell::Paint() {
    // Both painters below use FColumn without testing it, so a cell without a column is drawn as a
    // plain panel.
    if (!FColumn) {
        TPanel::Paint();
        return;
    }
    if (FIsTitleCell)
        PaintTitle();
    else
        PaintData();
}

// Measures the title first and makes room for it before drawing. A title 80 pixels wide in a cell
// of 80 already counts as too wide and asks WidenColumn for 92.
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
    // Set again so that the title does not depend on the font the panel's own painting leaves on
    // the canvas.
    c->SetFont(getFont());
    c->Brush()->setStyle(bsClear);
    int x = 2;
    // With a cell 100 wide and a title of 40, centred text starts at 50 - 20 = 30 and
    // right-aligned text at 100 - 40 - 2 = 58.
    if (FColumn->getTitleAlign() == TA_Center) x = getWidth() / 2 - w / 2;
    if (FColumn->getTitleAlign() == TA_Right) x = getWidth() - w - 2;
    c->TextOut(x, getHeight() / 2 - h / 2, title);
}

// Painting also does layout: the cell, its title and the rest of the column may be resized here.
// The text is measured with the column's font style already set, since the style affects the
// width.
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
    // Rows 1, 3, 5 and so on take the interval colour. The focus test comes afterwards, so the
    // focus colour wins on such a row.
    if (grid && grid->getUseIntervalColor() && FRow % 2 == 1) background = TTarvelDBGrid::kIntervalColor;
    // Compares rows, not cells, so the focused record is highlighted across its columns. The
    // CellAt test leaves out a cell that is not the one its column holds for that row.
    if (grid && grid->FocusCell() && FColumn->CellAt(FRow) == this && grid->FocusCell()->getRow() == FRow)
        background = grid->getRecordFocusColor();
    c->Brush()->setColor(background);
    c->Brush()->setStyle(bsSolid);
    c->Pen()->setColor(clSilver);

    // Columns grow to fit the widest text painted.
    if (title && title->getWidth() >= w) {
        // The title is wide enough for the text, so the cell takes exactly the title's width; a
        // cell left wider than its title is narrowed again.
        if (getWidth() != title->getWidth()) setWidth(title->getWidth());
    } else if (title && getWidth() < w) {
        // For a text of 120 under a title of 90, the column grows to 125 and the following columns
        // shift by 120 - 90 + 5 = 35. The shift must be computed before the title is widened;
        // afterwards it would come out as 0.
        const int grown = w + 5;
        const int shift = w - title->getWidth() + 5;
        setWidth(grown);
        FColumn->ShiftFollowingColumns(shift);
        title->setWidth(grown);
        FColumn->SetCellWidths(grown);
    }

    // Drawn after the resizing above, so that the frame and background cover the final width.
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
    // The editors belong to the grid and move from cell to cell. This reads the grid's editor
    // without checking which cell hosts it, so the caller must know that it is open here. Without
    // an editor the stored text is returned.
    TTarvelDBGrid* grid = Grid();
    if (!grid || !FColumn) return FCellText;
    if (FColumn->getEditStyle() == CES_PickList)
        return grid->PickListBox() ? grid->PickListBox()->getText() : FCellText;
    return grid->InplaceEdit() ? grid->InplaceEdit()->getText() : FCellText;
}

// Returns 0 without an engine or a bound field. A negative field size becomes 0 and one above
// 1048576 is cut to that, so the cast to int cannot overflow. The caller must have checked
// FColumn.
int TGridCell::EditorMaxLength(TTarvelDBGrid* Grid) const {
    brindle::IFileDataSet* engine = Grid->Engine();
    if (!engine || FColumn->getDataField().trimmed().isEmpty()) return 0;
    return static_cast<int>(std::clamp<std::int64_t>(engine->GetFieldSize(FColumn->getDataField()), 0, 1 << 20));
}

// Routes the editor's keys to this cell, by reference, so a key changed by the cell is changed for
// the editor too. The guarded pointer is needed because the grid's editor can outlive the cell
// that set its handlers.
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

// Reparenting is what moves the shared edit into this cell. Left and Width let the ellipsis style
// keep room for its button.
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
    // The box was possibly last used by another column, whose choices must not remain in the list.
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
    // An assigned handler replaces the column's fixed pick list: the list is then whatever the
    // handler puts into it.
    if (FColumn->getCellPickListInit().Assigned())
        FColumn->CellPickListInit(FColumn);
    else
        Box->getItems()->AddStrings(FColumn->getPickList()->getStrings());
    if (Hooks.TakeFocus && Box->CanFocus()) Box->SetFocus();
}

// In a cell 120 wide the button starts at 100 and the edit gets the 100 pixels before it; a cell
// narrower than the button gives the edit width 0. The edit is opened last, so it ends up with the
// focus if it can take it.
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

// Moves the dataset to this cell's record, takes the text out of the editor open elsewhere, then
// opens the editor that fits the column's edit style. Handlers run along the way may destroy the
// cell or the grid, hence the guarded pointers.
void TGridCell::ActivateCell(bool Quiet) {
    if (FIsTitleCell || !FColumn) return;
    QPointer<TGridCell> self(this);
    TTarvelDBGrid* grid = Grid();
    if (!grid) return;
    // A new record is typed into its own row only: another row's editor would
    // show that row's record while the new one is being inserted.
    if (IsState(grid->Engine(), TEngineState::Insert) && grid->EditRow() >= 0 && FRow != grid->EditRow()) return;
    QPointer<TTarvelDBGrid> gridGuard(grid);
    // Remembered because the edit row is switched before the move is attempted and has to be put
    // back if the move is refused.
    const int editRow = grid->EditRow();
    TTarvelDBGridPrivate::Of(*grid).SetEditRow(FRow);
    if (!TTarvelDBGridPrivate::PositionOnRecord(grid, this, Quiet)) {
        // Refused (another record is being edited): the edited row keeps the
        // text typed into it, which the post writes from that row.
        if (self && gridGuard) TTarvelDBGridPrivate::Of(*grid).SetEditRow(editRow);
        return;
    }
    // While designing, the cell still positions the dataset but opens no editor.
    if (grid->IsDesigning()) return;

    TEdit* edit = grid->InplaceEdit();
    TComboBox* box = grid->PickListBox();
    TButton* button = TTarvelDBGridPrivate::Of(*grid).FEllipsis.get();
    if (!edit || !box || !button) return;
    // The cell the editor leaves keeps what was typed into it.
    if (grid->EditorCell() != this) TTarvelDBGridPrivate::Of(*grid).TakeOpenEditorText();
    // Must follow TakeOpenEditorText, which would otherwise find the box already emptied.
    if (box->Parent()) {
        box->setText(QString());
        box->setItemIndex(-1);
    }
    TTarvelDBGridPrivate::Of(*grid).HideEditors();
    const int maxLength = EditorMaxLength(grid);
    TTarvelDBGridPrivate::Of(*grid).ProcessPendingMessages();
    // Processing messages can run other handlers, so the cell, its column and its grid are checked
    // again before an editor is opened.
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

// Does nothing unless the cell was modified. A browsing dataset is put into edit state before the
// text is taken; one already editing or inserting just has it taken. The text goes into the cell,
// not into the record.
void TGridCell::CommitEditor() {
    if (!FIsModify || !FColumn) return;
    TTarvelDBGrid* grid = Grid();
    brindle::IFileDataSet* engine = grid ? grid->Engine() : nullptr;
    QPointer<TGridCell> self(this);
    if (IsState(engine, TEngineState::Browse)) engine->Edit();
    if (self) TakeEditorText();
}

// Stores the text before calling CellGetValue, as SetCellText does, but repaints even if it is
// unchanged.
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
    // Reset before the checks below, so that a choice they reject is not acted on at a later
    // change.
    FChoicePending = false;
    TTarvelDBGrid* grid = Grid();
    if (!grid || !FColumn) return;
    // A box that is closed (a refill hides it, and it may report a choice as it
    // loses the focus) chooses nothing.
    TComboBox* box = grid->PickListBox();
    if (!box || box->Parent() != this || !box->getVisible()) return;
    TTarvelDBGridPrivate::CellPicked(this);
}

// ---------------------------------------------------------------- keys and clicks: the grid's

void TGridCell::KeyPress(QChar& Key) { TTarvelDBGridPrivate::CellKeyPress(this, Key); }

// The shift state is not passed on, so the grid's key handling cannot tell Shift or Ctrl
// combinations from it.
void TGridCell::KeyDown(int& Key, TShiftState) { TTarvelDBGridPrivate::CellKeyDown(this, Key); }

// Button and position are ignored: a press of any mouse button anywhere in the cell counts as a
// click on it.
void TGridCell::MouseDown(TMouseButton, TShiftState, int, int) { TTarvelDBGridPrivate::CellClicked(this); }
