// The grid's columns: their cells, widths and places, and the text their cells show.
#include "datacontrols/TarvelGridColumns.h"

#include <algorithm>

#include "datacontrols/TarvelDBGrid.h"
#include "datacontrols/TarvelDBGrid_p.h"
#include "datacontrols/TarvelGridCell.h"

using namespace tarvel::grid;

// ---------------------------------------------------------------- TColumnItem

TColumnItem::TColumnItem(TGridColumns* Collection)
    : TCollectionItem(Collection),
      FGrid(Collection ? Collection->Grid() : nullptr),
      FColumns(Collection),
      FPickList(std::make_unique<TStringList>()) {
    // FTitle is still empty here, so a new column starts with the fallback display text.
    UpdateDisplayText();
    // The cell gets no owner; the column holds it and frees it in its destructor.
    FTitleCell = new TGridCell(nullptr);
    FTitleCell->setColor(FTitleColor);
    FTitleCell->SetColumn(this);
    FTitleCell->setCol(getIndex());
    FTitleCell->setRow(0);
    FTitleCell->setIsTitleCell(true);
    // The base constructor has already put this item in the collection, so ColumnLeft stops at it
    // and adds up only the columns before it.
    FTitleCell->SetBounds(ColumnLeft(), kTitleTop, kCellWidth, kCellHeight);
    // Parented last, so the cell has its column, numbers, colour and bounds before it joins the
    // grid.
    if (FGrid) FTitleCell->SetParent(FGrid);
}

TColumnItem::~TColumnItem() {
    // The link is cut before the delete, so the dying cell can no longer reach this half-destroyed
    // column, or the grid through it.
    if (FTitleCell) FTitleCell->SetColumn(nullptr);
    delete FTitleCell;
    FTitleCell = nullptr;
    FPickList->Clear();
    while (!FCells.empty()) RemoveLastCell();
    // The collection re-lays the remaining columns as the item leaves it (Update).
}

// Trimming only decides whether the title counts as blank; the text itself keeps its spaces.
// "Name" gives "[ Name ]", while "" and "  " give the fallback.
void TColumnItem::UpdateDisplayText() {
    FDisplayText = FTitle.trimmed().isEmpty() ? QStringLiteral("NewGrigColumn")
                                              : QStringLiteral("[ ") + FTitle + QStringLiteral(" ]");
}

void TColumnItem::Assign(TPersistent* Source) {
    if (auto* other = qobject_cast<TColumnItem*>(Source)) {
        FTitle = other->FTitle;
        FEditStyle = other->FEditStyle;
        return;
    }
    // Any other source is no column; the item base copies only between items of one class and refuses it.
    TCollectionItem::Assign(Source);
}

TGridCell* TColumnItem::CellAt(int Row) const {
    if (Row < 0 || Row >= CellCount()) return nullptr;
    return FCells[static_cast<size_t>(Row)];
}

// Adds the widths of the title cells, not FColumnWidth, so a column widened by WidenColumn does
// not count as wider here. With earlier titles 64 and 100 wide the result is 3 + 64 + 100 = 167.
int TColumnItem::ColumnLeft() const {
    int left = kLeftMargin;
    if (!FColumns) return left;
    for (TCollectionItem* item : FColumns->ItemList()) {
        if (item == this) break;
        auto* column = qobject_cast<TColumnItem*>(item);
        if (column && column->FTitleCell) left += column->FTitleCell->getWidth();
    }
    return left;
}

// N counts from 1, so N = 1 gives the bottom edge of the title cell. With the default sizes N = 3
// gives 1 + 26 + 26 + 26 = 79. An N beyond the row count stops below the last cell.
int TColumnItem::CellTop(int N) const {
    int top = FTitleCell ? FTitleCell->getTop() + FTitleCell->getHeight() : kTitleTop + kCellHeight;
    for (int i = 0; i < N - 1 && i < CellCount(); ++i) top += FCells[static_cast<size_t>(i)]->getHeight();
    return top;
}

void TColumnItem::AddCell() {
    const int row = CellCount();
    auto* cell = new TGridCell(nullptr);
    cell->SetColumn(this);
    cell->setCol(getIndex());
    cell->setRow(row);
    // The new cell copies the title cell's left, width and height. CellTop(row + 1) sums the
    // heights of the row cells already there, which places it directly below them.
    if (FTitleCell)
        cell->SetBounds(FTitleCell->getLeft(), CellTop(row + 1), FTitleCell->getWidth(), FTitleCell->getHeight());
    else
        cell->setTop(CellTop(row + 1));
    FCells.push_back(cell);
    if (FGrid) cell->SetParent(FGrid);
}

void TColumnItem::RemoveLastCell() {
    if (FCells.empty()) return;
    TGridCell* cell = FCells.back();
    // The editors live on; the cell that hosts them must not take them along.
    if (FGrid) {
        // The editors are detached whichever cell hosts them, but the focus is dropped only when
        // it is on this cell. Both must happen before the delete, or the grid would keep a pointer
        // to a freed cell.
        TTarvelDBGridPrivate& grid = TTarvelDBGridPrivate::Of(*FGrid);
        if (grid.FFocusCell == cell) grid.SetFocusCell(nullptr);
        grid.DetachEditors();
    }
    cell->SetColumn(nullptr);
    FCells.pop_back();
    delete cell;
}

void TColumnItem::setColumnWidth(int Value) {
    if (Value == FColumnWidth) return;
    FColumnWidth = Value;
    if (FTitleCell) FTitleCell->setWidth(Value);
    for (TGridCell* cell : FCells) cell->setWidth(Value);
    if (!FColumns || !FTitleCell) return;
    // Later columns get absolute positions, each starting where the one before it ends. With three
    // columns 64 wide at 3, 67 and 131, setting the first to 100 moves the others to 103 and 167.
    int position = FTitleCell->getLeft() + Value;
    const auto& items = FColumns->ItemList();
    auto it = std::find(items.begin(), items.end(), this);
    if (it == items.end()) return;
    for (++it; it != items.end(); ++it) {
        auto* column = static_cast<TColumnItem*>(*it);
        if (!column->FTitleCell) continue;
        column->FTitleCell->setLeft(position);
        for (TGridCell* cell : column->FCells) cell->setLeft(position);
        position += column->FTitleCell->getWidth();
    }
}

// A W of 40 leaves a 64 wide column as it is, and a W of 9000 gives 6000. Later columns do not
// move here; ShiftFollowingColumns does that separately.
void TColumnItem::WidenColumn(int W) {
    FColumnWidth = std::min(std::max(FColumnWidth, W), kMaxColumnWidth);
    for (TGridCell* cell : FCells)
        if (cell->getWidth() != FColumnWidth) cell->setWidth(FColumnWidth);
}

// Moves by a relative distance, unlike setColumnWidth, so gaps between the later columns stay as
// they are. A negative Delta moves them left.
void TColumnItem::ShiftFollowingColumns(int Delta) {
    if (!FColumns) return;
    const auto& items = FColumns->ItemList();
    auto it = std::find(items.begin(), items.end(), this);
    if (it == items.end()) return;
    for (++it; it != items.end(); ++it) {
        auto* column = static_cast<TColumnItem*>(*it);
        if (column->FTitleCell) column->FTitleCell->setLeft(column->FTitleCell->getLeft() + Delta);
        for (TGridCell* cell : column->FCells) cell->setLeft(cell->getLeft() + Delta);
    }
}

void TColumnItem::SetCellWidths(int W) {
    for (TGridCell* cell : FCells) cell->setWidth(W);
}

// Only the horizontal place and the column number change; tops, widths and row numbers stay.
void TColumnItem::PlaceCells(int Left, int Col) {
    if (FTitleCell) {
        FTitleCell->setLeft(Left);
        FTitleCell->setCol(Col);
    }
    for (TGridCell* cell : FCells) {
        cell->setLeft(Left);
        cell->setCol(Col);
    }
}

void TColumnItem::RepaintDataCells() {
    for (TGridCell* cell : FCells) cell->Invalidate();
}

void TColumnItem::RepaintTitleCell() {
    if (FTitleCell) FTitleCell->Invalidate();
}

void TColumnItem::setColumnAlign(TColumnAlignType Value) {
    FColumnAlign = Value;
    RepaintDataCells();
}

void TColumnItem::setColumnColor(TColor Value) {
    FColumnColor = Value;
    RepaintDataCells();
}

void TColumnItem::setColumnFontColor(TColor Value) {
    FColumnFontColor = Value;
    RepaintDataCells();
}

void TColumnItem::setColumnFontStyles(TFontStyles Value) {
    FColumnFontStyles = Value;
    RepaintDataCells();
}

void TColumnItem::setUseColumnColor(bool Value) {
    FUseColumnColor = Value;
    RepaintDataCells();
}

void TColumnItem::setTitle(const QString& Value) {
    FTitle = Value;
    UpdateDisplayText();
    RepaintTitleCell();
}

void TColumnItem::setTitleAlign(TTitleAlignType Value) {
    FTitleAlign = Value;
    RepaintTitleCell();
}

void TColumnItem::setTitleColor(TColor Value) {
    FTitleColor = Value;
    if (FTitleCell) FTitleCell->setColor(Value);
}

void TColumnItem::setPickList(TStrings* Value) {
    // Null is ignored, and so is the column's own list, which getPickList hands out. Any other
    // list is copied into FPickList, so the caller keeps its own.
    if (!Value || Value == FPickList.get()) return;
    FPickList->BeginUpdate();
    try {
        FPickList->Assign(Value);
    } catch (...) {
        // BeginUpdate must be matched on the failure path too, or the list would stay in its
        // updating state.
        FPickList->EndUpdate();
        throw;
    }
    FPickList->EndUpdate();
}

// ---------------------------------------------------------------- TGridColumns

TGridColumns::TGridColumns(TTarvelDBGrid* Grid)
    : TCollection([this] { return new TColumnItem(this); }, Grid), FGrid(Grid) {}

TGridColumns::~TGridColumns() {
    // The columns go one by one from the base destructor; nothing is re-laid.
    FDestroying = true;
}

// Col is checked here because Items needs a valid index; the column's own CellAt checks Row.
TGridCell* TGridColumns::CellAt(int Col, int Row) const {
    if (Col < 0 || Col >= Count()) return nullptr;
    return Items(Col)->CellAt(Row);
}

void TGridColumns::Relayout() {
    int left = kLeftMargin;
    int col = 0;
    for (TCollectionItem* item : ItemList()) {
        // An item still being constructed joins the list before it is a column.
        auto* column = qobject_cast<TColumnItem*>(item);
        // Such an item takes a number but no width, so the columns after it still get numbers
        // equal to their positions in the list.
        if (!column) {
            ++col;
            continue;
        }
        // Titles 64, 100 and 64 wide land at 3, 67 and 167, numbered 0, 1 and 2.
        column->PlaceCells(left, col++);
        if (column->FTitleCell) left += column->FTitleCell->getWidth();
    }
}

void TGridColumns::Update(TCollectionItem* Item) {
    // A non-null Item means that only this one item changed, so the order and number of columns
    // are the same and no cell has to move.
    if (FDestroying || Item) return;
    Relayout();
}
