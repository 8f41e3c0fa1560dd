#pragma once
// The columns of a data grid. TColumnItem is one column: its looks, its field,
// its edit style, its cell events, and the cells it owns (one title cell and one
// data cell per shown row, placed side by side on the grid). TGridColumns is the
// owned collection the grid publishes as Columns.

#include <QString>
#include <memory>
#include <vector>

#include "filedata/UTarvelDataSet.h"
#include "framework/core/Classes.h"
#include "framework/core/Events.h"
#include "framework/graphics/Colors.h"
#include "framework/graphics/Graphics.h"

class TGridCell;
class TGridColumns;
class TTarvelDBGrid;

/// The data grid's column settings and cell layout.
namespace tarvel::grid {
Q_NAMESPACE

/// How a column's cells are edited: in a plain edit, a pick-list box, or an edit with an ellipsis button.
enum TColumnEditStyle { CES_None, CES_PickList, CES_Ellipsis };
Q_ENUM_NS(TColumnEditStyle)

/// How a column's title is aligned.
enum TTitleAlignType { TA_Left, TA_Center, TA_Right };
Q_ENUM_NS(TTitleAlignType)

/// How a column's data cells are aligned.
enum TColumnAlignType { CA_Left, CA_Center, CA_Right };
Q_ENUM_NS(TColumnAlignType)

}  // namespace tarvel::grid

using tarvel::grid::TColumnAlignType;
using tarvel::grid::TColumnEditStyle;
using tarvel::grid::TTitleAlignType;
using enum tarvel::grid::TColumnEditStyle;
using enum tarvel::grid::TTitleAlignType;
using enum tarvel::grid::TColumnAlignType;

class TColumnItem;

/// Column, DataCell.
using TCellBtnPressedEvent = fw::Event<TColumnItem*, TGridCell*>;
/// Column.
using TCellPickListInitEvent = fw::Event<TColumnItem*>;

/// Layout of the cells on the grid.
namespace tarvel::grid {
/// Left margin of the first column.
constexpr int kLeftMargin = 3;
/// Top of the title row.
constexpr int kTitleTop = 1;
/// Default width of a column.
constexpr int kCellWidth = 64;
/// Height of a cell.
constexpr int kCellHeight = 26;
/// The widest a column gets.
constexpr int kMaxColumnWidth = 6000;
/// Colour of the title cells.
constexpr TColor kTitleColor = 16243148;  // $00F7D9CC, a pale blue
}  // namespace tarvel::grid

/// One column of a data grid: the field it shows, its look, its edit style, and its cells.
class TColumnItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString ImeName READ getImeName WRITE setImeName)
    Q_PROPERTY(int ColumnWidth READ getColumnWidth WRITE setColumnWidth)
    Q_PROPERTY(tarvel::grid::TColumnAlignType ColumnAlign READ getColumnAlign WRITE setColumnAlign)
    Q_PROPERTY(TColor ColumnColor READ getColumnColor WRITE setColumnColor)
    Q_PROPERTY(TColor ColumnFontColor READ getColumnFontColor WRITE setColumnFontColor)
    Q_PROPERTY(fw::graphics::TFontStyles ColumnFontStyles READ getColumnFontStyles WRITE setColumnFontStyles)
    Q_PROPERTY(bool UseColumnColor READ getUseColumnColor WRITE setUseColumnColor)
    Q_PROPERTY(QString Title READ getTitle WRITE setTitle)
    Q_PROPERTY(tarvel::grid::TTitleAlignType TitleAlign READ getTitleAlign WRITE setTitleAlign)
    Q_PROPERTY(TColor TitleColor READ getTitleColor WRITE setTitleColor)
    Q_PROPERTY(tarvel::grid::TColumnEditStyle EditStyle READ getEditStyle WRITE setEditStyle)
    Q_PROPERTY(TStrings* PickList READ getPickList WRITE setPickList)
    Q_PROPERTY(QString DataField READ getDataField WRITE setDataField)
    Q_PROPERTY(TCellBtnPressedEvent CellBtnPressed READ getCellBtnPressed WRITE setCellBtnPressed)
    Q_PROPERTY(TCellBtnPressedEvent CellComboBoxSelected READ getCellComboBoxSelected WRITE setCellComboBoxSelected)
    Q_PROPERTY(TCellBtnPressedEvent CellGetValue READ getCellGetValue WRITE setCellGetValue)
    Q_PROPERTY(TCellPickListInitEvent CellPickListInit READ getCellPickListInit WRITE setCellPickListInit)

public:
    /// Joins Collection at its end and creates the title cell on the collection's grid.
    explicit TColumnItem(TGridColumns* Collection);
    /// Frees the cells; the remaining columns close the gap.
    ~TColumnItem() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    QString getImeName() const { return FImeName; }
    void setImeName(const QString& Value) { FImeName = Value; }
    int getColumnWidth() const { return FColumnWidth; }
    /// Sizes every cell of the column and moves the later columns by the difference.
    void setColumnWidth(int Value);
    TColumnAlignType getColumnAlign() const { return FColumnAlign; }
    void setColumnAlign(TColumnAlignType Value);
    TColor getColumnColor() const { return FColumnColor; }
    void setColumnColor(TColor Value);
    TColor getColumnFontColor() const { return FColumnFontColor; }
    void setColumnFontColor(TColor Value);
    TFontStyles getColumnFontStyles() const { return FColumnFontStyles; }
    void setColumnFontStyles(TFontStyles Value);
    bool getUseColumnColor() const { return FUseColumnColor; }
    void setUseColumnColor(bool Value);
    QString getTitle() const { return FTitle; }
    void setTitle(const QString& Value);
    TTitleAlignType getTitleAlign() const { return FTitleAlign; }
    void setTitleAlign(TTitleAlignType Value);
    TColor getTitleColor() const { return FTitleColor; }
    void setTitleColor(TColor Value);
    TColumnEditStyle getEditStyle() const { return FEditStyle; }
    void setEditStyle(TColumnEditStyle Value) { FEditStyle = Value; }
    TStrings* getPickList() const { return FPickList.get(); }
    void setPickList(TStrings* Value);
    TTarvelDbControlFieldStr getDataField() const { return FDataField; }
    void setDataField(const TTarvelDbControlFieldStr& Value) { FDataField = Value; }
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TCellBtnPressedEvent getCellBtnPressed() const { return CellBtnPressed; }
    void setCellBtnPressed(const TCellBtnPressedEvent& E) { CellBtnPressed = E; }
    TCellBtnPressedEvent getCellComboBoxSelected() const { return CellComboBoxSelected; }
    void setCellComboBoxSelected(const TCellBtnPressedEvent& E) { CellComboBoxSelected = E; }
    TCellBtnPressedEvent getCellGetValue() const { return CellGetValue; }
    void setCellGetValue(const TCellBtnPressedEvent& E) { CellGetValue = E; }
    TCellPickListInitEvent getCellPickListInit() const { return CellPickListInit; }
    void setCellPickListInit(const TCellPickListInitEvent& E) { CellPickListInit = E; }
    ///@}

    /// Fires when a cell's ellipsis button is clicked.
    TCellBtnPressedEvent CellBtnPressed;
    /// Fires when a value was picked in a cell's pick-list box.
    TCellBtnPressedEvent CellComboBoxSelected;
    /// Fires whenever a data cell of the column gets a new text.
    TCellBtnPressedEvent CellGetValue;
    /// Fires before a cell's pick-list box opens, so the list can be filled.
    TCellPickListInitEvent CellPickListInit;

    /// From another column: Title (the display text stays) and EditStyle only.
    void Assign(TPersistent* Source) override;
    QString GetDisplayName() const override { return FDisplayText; }
    void setDisplayName(const QString& Value) override { FDisplayText = Value; }

    /// The grid the column's cells are shown on (null once it is gone).
    TTarvelDBGrid* Grid() const { return FGrid; }
    /// The column's title cell.
    TGridCell* TitleCell() const { return FTitleCell; }
    /// The number of data cells (one per shown row).
    int CellCount() const { return static_cast<int>(FCells.size()); }
    /// The data cell at Row, or null.
    TGridCell* CellAt(int Row) const;

    /// 3 for the first column, else 3 plus the title widths of the earlier columns.
    int ColumnLeft() const;
    /// Top of the N-th data cell counted from 1.
    int CellTop(int N) const;
    /// Adds a data cell at the bottom.
    void AddCell();
    /// Removes the bottom data cell.
    void RemoveLastCell();
    /// Widens the column to W (never narrower, at most 6000); the title cell is left alone.
    void WidenColumn(int W);
    /// Moves every later column's cells right by Delta.
    void ShiftFollowingColumns(int Delta);
    /// Every data cell gets width W.
    void SetCellWidths(int W);
    /// Puts the title cell and the data cells at Left and numbers them with Col.
    void PlaceCells(int Left, int Col);

    /// Repaints the column's data cells.
    void RepaintDataCells();
    /// Repaints the column's title cell.
    void RepaintTitleCell();

private:
    friend class TGridColumns;
    void UpdateDisplayText();

    TTarvelDBGrid* FGrid = nullptr;
    TGridColumns* FColumns = nullptr;
    QString FImeName;
    int FColumnWidth = tarvel::grid::kCellWidth;
    TColumnAlignType FColumnAlign = CA_Left;
    TColor FColumnColor = clBlack;
    TColor FColumnFontColor = clBlack;
    TFontStyles FColumnFontStyles;
    bool FUseColumnColor = false;
    QString FTitle;
    TTitleAlignType FTitleAlign = TA_Left;
    TColor FTitleColor = tarvel::grid::kTitleColor;
    TColumnEditStyle FEditStyle = CES_None;
    std::unique_ptr<TStringList> FPickList;
    TTarvelDbControlFieldStr FDataField;
    QString FDisplayText;
    TGridCell* FTitleCell = nullptr;
    std::vector<TGridCell*> FCells;
};

/// The columns of a data grid, owned by it.
class TGridColumns : public TCollection {
    Q_OBJECT
public:
    /// Creates the column list of Grid.
    explicit TGridColumns(TTarvelDBGrid* Grid);
    ~TGridColumns() override;

    /// The grid the columns belong to.
    TTarvelDBGrid* Grid() const { return FGrid; }
    /// Appends a column.
    TColumnItem* Add() { return static_cast<TColumnItem*>(TCollection::Add()); }
    /// The column at Index.
    TColumnItem* Items(int Index) const { return static_cast<TColumnItem*>(TCollection::Items(Index)); }
    /// The data cell of column Col at Row, or null when either is out of range.
    TGridCell* CellAt(int Col, int Row) const;
    /// Every column's cells at the place and with the number its position gives.
    void Relayout();

protected:
    /// A change of the set of columns (added, removed, reordered) re-lays the cells.
    void Update(TCollectionItem* Item) override;

private:
    TTarvelDBGrid* FGrid;
    bool FDestroying = false;
};
