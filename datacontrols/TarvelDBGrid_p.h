#pragma once
// This file is not part of the public interface; it may change without notice.
//
// The data grid's private part, shared by the grid's files, its cells and its
// columns: the window state (the focused cell, the row being edited, the record
// shown in the top row, the edge and relocation marks), the rows and the refill
// around the current record, the in-place editors, and the entry the cells pass
// their keys and clicks to.

#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "datacontrols/TarvelDBGrid.h"

namespace tarvel::grid {
/// Whether Engine is there and in State.
inline bool IsState(brindle::IFileDataSet* Engine, brindle::TEngineState State) {
    return Engine && Engine->State() == State;
}
}  // namespace tarvel::grid

/// What a grid's rows show (each cell's text and record numbers) and which
/// cell has the focus.
struct TGridRowsShown {
    struct Cell {
        QString Text;
        std::int64_t RecNo = -1;
        std::int64_t FilteredRecNo = -1;
    };
    std::vector<std::vector<Cell>> Rows;  // row -> column
    int FocusCol = -1;
    int FocusRow = -1;
};

/// The private part of one data grid (see above).
class TTarvelDBGridPrivate {
public:
    /// The private part of Grid.
    explicit TTarvelDBGridPrivate(TTarvelDBGrid& Grid);
    ~TTarvelDBGridPrivate();

    /// The private part of Grid, for its cells and columns.
    static TTarvelDBGridPrivate& Of(TTarvelDBGrid& Grid) { return *Grid.d; }

    /// The grid this is the private part of.
    TTarvelDBGrid& q;

    ///@{
    /// The window state.
    QPointer<TGridCell> FFocusCell;
    int FEditRow = -1;
    std::int64_t FTopRecNo = 0;
    bool FEdgeScroll = false;
    bool FEdgeTop = false;
    bool FEdgeBottom = false;
    bool FRelocateFocus = false;
    bool FBuilding = false;
    /// A row was added for a new record (given back when the insert is abandoned).
    bool FInsertRowShown = false;
    /// What the rows showed as an edit or insert started (KeepShown).
    std::optional<TGridRowsShown> FKeptRows;
    ///@}

    ///@{
    /// The in-place editors (owned by the grid, hosted by one cell at a time).
    std::unique_ptr<TEdit> FEdit;
    std::unique_ptr<TComboBox> FPickList;
    std::unique_ptr<TButton> FEllipsis;
    ///@}

    /// The focused cell (no repaint).
    void SetFocusCell(TGridCell* Cell) { FFocusCell = Cell; }
    /// The row whose cells a post writes, -1 for none.
    void SetEditRow(int Value) { FEditRow = Value; }
    /// Sets the two edge marks the next refill anchors the window at.
    void SetEdges(bool Top, bool Bottom) {
        FEdgeTop = Top;
        FEdgeBottom = Bottom;
    }
    /// The next refill moves the focus to the current record's row (unless an
    /// edge move anchors the window).
    void RequestFocusRelocation() {
        if (!FEdgeScroll) FRelocateFocus = true;
    }
    /// The next refill puts the focus on the current record's row again (and, with
    /// ResetTop and the dataset not in "Edit", chooses a new top record).
    void MarkForRelocation(bool ResetTop);
    /// The next refill moves the window by one row at its edge instead.
    void MarkEdgeScroll();
    /// Another grid's focus moved to (Col, Row): the focus follows, and a focus
    /// row at the window's edge anchors the next refill there.
    void SyncFocus(int Col, int Row);

    /// Creates the columns from the dataset's fields when the grid has none.
    void BuildColumns();
    /// Adds or removes data rows until there are N (each column gets a cell per row).
    void SetRowCount(int N);
    /// Adds one data row at the bottom.
    void AddRow();
    /// Removes the bottom data row.
    void RemoveLastRow();
    /// Empties the first data row's cells.
    void ClearFirstRow();
    /// Repaints the cells of row R (nothing for a row out of range).
    void RepaintRow(int R);
    /// Re-reads the shown rows around the current record (State as the data source read it).
    void RefillRows(brindle::TEngineState State);
    /// Whether row R shows the dataset's current record.
    bool RowShowsCurrentRecord(int R);
    /// Whether a shown text of row R differs from the current record's stored value.
    bool RowDiffersFromRecord(int R);
    /// The focus moves to the row of the current record; false when no row shows it.
    bool FocusCurrentRow();

    /// What the rows show and which cell has the focus.
    TGridRowsShown ShownRows() const;
    /// Shows Rows again with no editor open and no cell modified, the focus on
    /// the current record's row when one shows it, else where it was.
    void ShowRowsAgain(const TGridRowsShown& Rows);

    /// Hides the three editors.
    void HideEditors();
    /// Takes the three editors off their parent cell, so they outlive it.
    void DetachEditors();
    /// Hides the editors, takes them off their cell and drops their hooks.
    void ReleaseEditors();
    /// A modified cell that hosts the in-place editor takes its text.
    void TakeOpenEditorText();
    /// Lets paint and timer events run while a cell handles a key or click.
    /// Input waits until the engine call this runs inside has returned (the
    /// engine refuses state changes made from inside its callbacks); other
    /// users' saves wait too, as taken in now they would lay the rows out anew
    /// under the cell.
    void ProcessPendingMessages();
    /// The edit is over (posted or abandoned): no cell stays modified and no row
    /// waits to be written.
    void EndCellEdits();

    ///@{
    /// What the data cells pass on (TarvelGridInput.cpp): a typed key starts an
    /// edit or, with Enter, moves on and posts at the end of a row; Up and Down
    /// move the focus and the dataset, past the window's edge by one record; a
    /// click moves the focus and the dataset to the clicked record, asking to
    /// save a row being edited first; a choice from a pick-list box is a change
    /// of the cell.
    static void CellKeyPress(TGridCell* Cell, QChar& Key);
    static void CellKeyDown(TGridCell* Cell, int& Key);
    static void CellClicked(TGridCell* Cell);
    static void CellPicked(TGridCell* Cell);
    ///@}
    /// Puts the dataset on Cell's record as the cell opens its editor (quietly,
    /// or with the bound edits and labels following, and the focus on its row);
    /// false when refused (another record is being edited) or the cell went away.
    static bool PositionOnRecord(TTarvelDBGrid* Grid, TGridCell* Cell, bool Quiet);

private:
    /// A refill's work: rows, anchor, fill, restore H, relocate the focus.
    void FillWindow(brindle::IFileDataSet* Engine, brindle::TEngineState State, std::int64_t H);
    /// Sets the number of rows for the record count; false when the grid went away.
    bool SizeWindow(brindle::IFileDataSet* Engine, brindle::TEngineState State);
    /// Puts the dataset on the record the window's first row shows.
    void AnchorWindow(brindle::IFileDataSet* Engine, int Rows);
    /// Fills rows First to Rows - 1, one record each; false when the grid went away.
    bool FillRows(brindle::IFileDataSet* Engine, int First, int Rows);
    bool FillRow(brindle::IFileDataSet* Engine, int R, std::int64_t RecNo);
    /// Rows First to Rows - 1 show no record.
    void ClearRowsFrom(int First, int Rows);
    /// Puts the focus on the row showing the current record, when asked to.
    void RelocateFocusRow();
};
