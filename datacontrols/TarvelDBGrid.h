#pragma once
// TTarvelDBGrid: the records of its data source's dataset as a table of cell
// windows: one column per field, a title row, and a window of at most ten data
// rows around the current record (eleven while a new record's row is shown).
// There is no scroll bar over the file: the window moves with the current
// record (navigator, arrow keys, the engine's callbacks), and every broadcast of
// the data source re-reads the shown rows from the engine, so a refill costs the
// same whatever the file holds. Cells are edited in place; key fields are
// coloured; a popup menu reports the chosen item to the host.

#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

#include "datacontrols/TarvelDataSource.h"
#include "datacontrols/TarvelGridCell.h"
#include "datacontrols/TarvelGridColumns.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/Menus.h"
#include "framework/stdctrls/StdCtrls.h"

/// Sender (the menu item clicked), MenuCaption (its caption).
using TGridPopUpMenuClickEvent = fw::Event<TObject*, QString>;

/// The data grid (see above): a title row and a window of at most ten rows around
/// the current record, edited in place.
class TTarvelDBGrid : public TScrollBox {
    Q_OBJECT
    // Align, Font, Color, TabStop and TabOrder come from the scroll box; the grid
    // is silver unless told otherwise.
    Q_CLASSINFO("default:Color", "clSilver")
    Q_CLASSINFO("default:ParentColor", "False")
    Q_PROPERTY(TTarvelDataSource* DataSource READ getDataSource WRITE setDataSource)
    Q_PROPERTY(TGridColumns* Columns READ getColumns WRITE setColumns)
    Q_PROPERTY(bool UseIntervalColor READ getUseIntervalColor WRITE setUseIntervalColor)
    Q_PROPERTY(bool IsReadOnly READ getIsReadOnly WRITE setIsReadOnly)
    Q_PROPERTY(TColor RecordFocusColor READ getRecordFocusColor WRITE setRecordFocusColor)
    Q_PROPERTY(TColor KeyFieldColor READ getKeyFieldColor WRITE setKeyFieldColor)
    Q_PROPERTY(TPopupMenu* PopUpMenu READ getPopUpMenu WRITE setPopUpMenu)
    Q_PROPERTY(TGridPopUpMenuClickEvent OnGridPopUpMenuClick READ getOnGridPopUpMenuClick WRITE setOnGridPopUpMenuClick)

public:
    /// The most data rows shown (one more while a new record's row is shown).
    static constexpr int kWindowRows = 10;
    ///@{
    /// The grid's colours: the current record's row, the key fields' cells, and the
    /// tint of every other row when UseIntervalColor is on.
    static constexpr TColor kRecordFocusColor = 15305571;  // $00E98B63, a mid blue
    static constexpr TColor kKeyFieldColor = 7923673;      // $0078E7D9, a yellow green
    static constexpr TColor kIntervalColor = 14808540;     // $00E1F5DC, a pale green
    ///@}

    /// Creates an empty grid owned by AOwner (no columns until it has a data source).
    Q_INVOKABLE explicit TTarvelDBGrid(TComponent* AOwner = nullptr);
    ~TTarvelDBGrid() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TTarvelDataSource* getDataSource() const { return FDataSource; }
    /// Leaves the previous data source and builds the columns from the new one.
    void setDataSource(TTarvelDataSource* Value);
    TGridColumns* getColumns() const { return FColumns.get(); }
    void setColumns(TGridColumns* Value);
    bool getUseIntervalColor() const { return FUseIntervalColor; }
    void setUseIntervalColor(bool Value);
    bool getIsReadOnly() const { return FIsReadOnly; }
    void setIsReadOnly(bool Value) { FIsReadOnly = Value; }
    TColor getRecordFocusColor() const { return FRecordFocusColor; }
    void setRecordFocusColor(TColor Value) { FRecordFocusColor = Value; }
    TColor getKeyFieldColor() const { return FKeyFieldColor; }
    void setKeyFieldColor(TColor Value) { FKeyFieldColor = Value; }
    TPopupMenu* getPopUpMenu() const { return FPopUpMenu; }
    /// Binds the menu's top-level items to the grid's menu handler.
    void setPopUpMenu(TPopupMenu* Value);
    TGridPopUpMenuClickEvent getOnGridPopUpMenuClick() const { return OnGridPopUpMenuClick; }
    void setOnGridPopUpMenuClick(const TGridPopUpMenuClickEvent& E) { OnGridPopUpMenuClick = E; }
    ///@}

    /// Fires when an item of the grid's popup menu is clicked, with its caption.
    TGridPopUpMenuClickEvent OnGridPopUpMenuClick;
    /// Enter moved the focus from the last column to the next row while browsing.
    TNotifyEvent OnRowWrap;
    /// Enter left the last column while inserting or editing, just before the post.
    TNotifyEvent OnRowPost;

    /// Window state the data source and the cells use.
    TGridCell* FocusCell() const { return FFocusCell; }
    ///@{
    /// Window state kept for the data source and the cells (the focused cell, the row
    /// being edited, the record shown in the top row, the edge and relocation flags);
    /// applications read it at most.
    void SetFocusCell(TGridCell* Cell) { FFocusCell = Cell; }
    int EditRow() const { return FEditRow; }
    void SetEditRow(int Value) { FEditRow = Value; }
    std::int64_t TopRecNo() const { return FTopRecNo; }
    void SetTopRecNo(std::int64_t Value) { FTopRecNo = Value; }
    bool EdgeScroll() const { return FEdgeScroll; }
    bool EdgeTop() const { return FEdgeTop; }
    bool EdgeBottom() const { return FEdgeBottom; }
    void SetEdges(bool Top, bool Bottom) {
        FEdgeTop = Top;
        FEdgeBottom = Bottom;
    }
    bool RelocateFocus() const { return FRelocateFocus; }
    /// The next refill moves the focus to the current record's row (unless an
    /// edge move anchors the window).
    void RequestFocusRelocation() {
        if (!FEdgeScroll) FRelocateFocus = true;
    }
    /// Whether a row was added for a new record (given back when the insert is abandoned).
    bool InsertRowShown() const { return FInsertRowShown; }
    void SetInsertRowShown(bool Value) { FInsertRowShown = Value; }
    ///@}

    /// The in-place editors (owned by the grid, hosted by one cell at a time).
    TEdit* InplaceEdit() const { return FEdit.get(); }
    /// The pick-list box the cells of a pick-list column open.
    TComboBox* PickListBox() const { return FPickList.get(); }
    /// The ellipsis button the cells of an ellipsis column show.
    TButton* EllipsisButton() const { return FEllipsis.get(); }
    /// Hides the three editors.
    void HideEditors();
    /// Takes the three editors off their parent cell, so they outlive it.
    void DetachEditors();
    /// Hides the editors, takes them off their cell and drops their hooks.
    void ReleaseEditors();

    /// The engine of the data source's dataset, or null.
    brindle::IFileDataSet* Engine() const;

    /// Creates the columns from the dataset's fields when the grid has none.
    void BuildColumns();
    /// The number of data rows shown.
    int RowCount() const;
    /// Adds or removes data rows until there are N (each column gets a cell per row).
    void SetRowCount(int N);
    /// Adds one data row at the bottom.
    void AddRow();
    /// Removes the bottom data row.
    void RemoveLastRow();
    /// Empties the first data row's cells.
    void ClearFirstRow();
    /// Re-reads the shown rows around the current record (State as the data source read it).
    void RefillRows(const QString& State);
    /// Repaints the cells of row R (nothing for a row out of range).
    void RepaintRow(int R);
    /// The window row showing the current record, -1 when none does.
    int LocateCurrentRow();
    /// Whether a shown text of row R differs from the current record's stored value.
    bool RowDiffersFromRecord(int R);
    /// Scrolls the grid back to its first column.
    void ScrollToFirstColumn();
    /// The next refill puts the focus on the current record's row again (and, with
    /// ResetTop and the dataset not in "Edit", chooses a new top record).
    void MarkForRelocation(bool ResetTop);
    /// The next refill moves the window by one row at its edge instead.
    void MarkEdgeScroll();
    /// The data cell of column Col at Row, or null.
    TGridCell* CellAt(int Col, int Row) const;
    /// The record number row R shows (filtered or not), -1 when none.
    std::int64_t RowRecNo(int R) const;
    /// Whether row R shows the dataset's current record.
    bool RowShowsCurrentRecord(int R);
    /// The focus moves to the row of the current record; false when no row shows it.
    bool FocusCurrentRow();
    /// The cell hosting the in-place editor, null when the editors are closed.
    TGridCell* EditorCell() const;
    /// A modified cell that hosts the in-place editor takes its text.
    void TakeOpenEditorText();
    /// The edit is over (posted or abandoned): no cell stays modified and no row
    /// waits to be written.
    void EndCellEdits();

    /// What the rows show and which cell has the focus.
    TGridRowsShown ShownRows() const;
    /// Shows Rows again with no editor open and no cell modified, the focus on
    /// the current record's row when one shows it, else where it was.
    void ShowRowsAgain(const TGridRowsShown& Rows);

    /// The popup menu items' click handler.
    void MenuItemClick(TObject* Sender);

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    /// A refill's work: rows, anchor, fill, restore H, relocate the focus.
    void FillWindow(brindle::IFileDataSet* Engine, const QString& State, std::int64_t H);
    /// Sets the number of rows for the record count; false when the grid went away.
    bool SizeWindow(brindle::IFileDataSet* Engine, const QString& State);
    /// Puts the dataset on the record the window's first row shows.
    void AnchorWindow(brindle::IFileDataSet* Engine, int Rows);
    /// Fills rows First to Rows - 1, one record each; false when the grid went away.
    bool FillRows(brindle::IFileDataSet* Engine, int First, int Rows);
    bool FillRow(brindle::IFileDataSet* Engine, int R, std::int64_t RecNo);
    /// Rows First to Rows - 1 show no record.
    void ClearRowsFrom(int First, int Rows);
    /// Puts the focus on the row showing the current record, when asked to.
    void RelocateFocusRow();

    TTarvelDataSource* FDataSource = nullptr;
    std::unique_ptr<TGridColumns> FColumns;
    bool FUseIntervalColor = false;
    bool FIsReadOnly = false;
    TColor FRecordFocusColor = kRecordFocusColor;
    TColor FKeyFieldColor = kKeyFieldColor;
    TPopupMenu* FPopUpMenu = nullptr;

    QPointer<TGridCell> FFocusCell;
    int FEditRow = -1;
    std::int64_t FTopRecNo = 0;
    bool FEdgeScroll = false;
    bool FEdgeTop = false;
    bool FEdgeBottom = false;
    bool FRelocateFocus = false;
    bool FBuilding = false;
    bool FInsertRowShown = false;

    std::unique_ptr<TEdit> FEdit;
    std::unique_ptr<TComboBox> FPickList;
    std::unique_ptr<TButton> FEllipsis;
};
