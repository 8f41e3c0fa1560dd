// The data grid's window of records: its state, the refill around the current
// record, and the grid's reactions to the data source's broadcasts.
#include <QPointer>

#include "datacontrols/TarvelDBGrid.h"
#include "datacontrols/TarvelDBGrid_p.h"
#include "filedata/TarvelVariant.h"

using brindle::TEngineState;

namespace {
bool IsBlank(const QString& S) { return S.trimmed().isEmpty(); }
}  // namespace

// ---------------------------------------------------------------- window state

TGridCell* TTarvelDBGrid::FocusCell() const { return d->FFocusCell; }
int TTarvelDBGrid::EditRow() const { return d->FEditRow; }
std::int64_t TTarvelDBGrid::TopRecNo() const { return d->FTopRecNo; }
void TTarvelDBGrid::SetTopRecNo(std::int64_t Value) { d->FTopRecNo = Value; }
bool TTarvelDBGrid::EdgeScroll() const { return d->FEdgeScroll; }
bool TTarvelDBGrid::EdgeTop() const { return d->FEdgeTop; }
bool TTarvelDBGrid::RelocateFocus() const { return d->FRelocateFocus; }

// Asks the next refill to move the focus to the current record. With ResetTop the window is laid
// out anew as well, except during an edit, where the top record is kept so that the edited row
// stays in place. Without ResetTop the same records stay shown and just the focus row changes.
void TTarvelDBGridPrivate::MarkForRelocation(bool ResetTop) {
    FEdgeScroll = false;
    FRelocateFocus = true;
    if (ResetTop) {
        brindle::IFileDataSet* engine = q.Engine();
        if (engine && engine->State() != TEngineState::Edit) FTopRecNo = -1;
    }
}

// Edge scrolling and focus relocation exclude each other: setting one mark clears the other, and
// MarkForRelocation does the reverse.
void TTarvelDBGridPrivate::MarkEdgeScroll() {
    FEdgeScroll = true;
    FRelocateFocus = false;
}

// ---------------------------------------------------------------- refill

void TTarvelDBGridPrivate::RefillRows(TEngineState State) {
    const bool inserting = State == TEngineState::Insert;
    // During an insert the editor may be open in the new record's row, so it is left alone.
    if (!inserting) HideEditors();
    // Without columns RowCount stays 0 whatever is added, so there is nothing to fill. A read-only
    // grid gets no row for a new record and keeps what it shows.
    if (q.FColumns->Count() == 0 || (q.FIsReadOnly && inserting)) return;
    brindle::IFileDataSet* engine = q.Engine();
    if (!engine || !engine->IsActive()) {
        SetRowCount(0);
        return;
    }
    // The fill walks the engine through the window's records. The number kept here is the way back
    // to the user's current record.
    const std::int64_t h = engine->GetRecNo();
    try {
        FillWindow(engine, State, h);
    } catch (...) {
        // An engine error stops the fill; the rows filled keep their values, and
        // the dataset is back on its current record (and its pending new one).
        try {
            // A second failure while going back is swallowed, so that the caller receives the
            // error that stopped the fill.
            if (engine->GetRecordCount() >= h) engine->MoveTo(h);
            if (inserting) engine->ResumeInsert();
        } catch (...) {}
        throw;
    }
}

// Fits the number of rows to the number of records. It returns false if activating a cell
// destroyed the grid, and the caller must then stop without touching any member.
bool TTarvelDBGridPrivate::SizeWindow(brindle::IFileDataSet* engine, TEngineState State) {
    const std::int64_t n = engine->GetRecordCount();
    if (n == 0) {
        // While a new record is being entered into an empty file, its row must stay, so the rows
        // are removed only when browsing.
        if (State == TEngineState::Browse) SetRowCount(0);
    } else if (n >= TTarvelDBGrid::kWindowRows) {
        SetRowCount(TTarvelDBGrid::kWindowRows);
        if (State == TEngineState::Insert)
            if (TGridCell* first = q.CellAt(0, 0)) {
                QPointer<TTarvelDBGrid> self(&q);
                // Row 0 belongs to the new record. Its first cell is activated after the row count
                // is settled, since a change of the count clears the cells.
                first->ActivateCell(false);
                if (!self) return false;
            }
    } else if (State == TEngineState::Browse && q.RowCount() != n) {
        // Shrinking destroys the last rows, so a focus cell in one of them is moved first. Going
        // from 7 rows to 5 records, a focus in row 5 or 6 goes to row 0. Outside browsing a short
        // window is not resized, which keeps the extra row of an insert.
        if (FFocusCell && FFocusCell->getRow() >= n) FFocusCell = q.CellAt(0, 0);
        SetRowCount(static_cast<int>(n));
    }
    return true;
}

// Leaves the engine on the record for the top row, where FillRows starts reading. A known top
// record is simply revisited. Otherwise the top is derived from the current record and stored in
// FTopRecNo, so later refills show the same window until it is reset to -1.
void TTarvelDBGridPrivate::AnchorWindow(brindle::IFileDataSet* engine, int rows) {
    if (FTopRecNo >= 1) {
        engine->MoveTo(FTopRecNo);
    } else if (FEdgeScroll) {
        if (FEdgeBottom) {
            // The current record is to appear in the last row, so the walk goes back one step less
            // than there are rows. With 10 rows and unfiltered record 25, nine steps lead to 16
            // and the window shows 16 to 25.
            for (int i = 0; i < rows - 1; ++i) engine->StepPrior();
            FTopRecNo = engine->GetRecNo();
            FEdgeBottom = false;
        }
        if (FEdgeTop) {
            // At the top edge the current record itself becomes the first row.
            FTopRecNo = engine->GetRecNo();
            FEdgeTop = false;
        }
        // The edge marks serve one refill. Later ones use the top record found here.
        FEdgeScroll = false;
    } else if (!FRelocateFocus || FTopRecNo == -1) {
        // A reset window is laid out like a bottom edge: the current record goes to the last row,
        // as far as there are enough records before it.
        for (int i = 0; i < rows - 1; ++i) engine->StepPrior();
        FTopRecNo = engine->GetRecNo();
    }
}

void TTarvelDBGridPrivate::ClearRowsFrom(int First, int Rows) {
    for (int r = First; r < Rows; ++r)
        for (TCollectionItem* item : q.FColumns->ItemList())
            if (TGridCell* cell = static_cast<TColumnItem*>(item)->CellAt(r)) cell->ClearCell();
}

// Writes the engine's current record into one row without moving the engine. It returns false when
// setting a text destroyed the grid.
bool TTarvelDBGridPrivate::FillRow(brindle::IFileDataSet* engine, int R, std::int64_t RecNo) {
    QPointer<TTarvelDBGrid> self(&q);
    const bool filtered = engine->GetFiltered();
    for (TCollectionItem* item : q.FColumns->ItemList()) {
        auto* column = static_cast<TColumnItem*>(item);
        TGridCell* cell = column->CellAt(R);
        if (!cell) continue;
        if (filtered) {
            // A row carries its number in one of two places, depending on the filter. The other is
            // set to -1, so a number left from an earlier fill cannot be mistaken for the current
            // one.
            cell->SetRecNo(-1);
            cell->SetFilteredRecNo(RecNo);
        } else {
            cell->SetFilteredRecNo(-1);
            cell->SetRecNo(RecNo);
        }
        const QString field = column->getDataField().trimmed();
        // A column without a field still gets the record number, but its text is not touched.
        if (!field.isEmpty()) cell->SetCellText(tarvel::VarToStr(engine->GetFieldValue(field)));
        if (!self) return false;
    }
    return true;
}

bool TTarvelDBGridPrivate::FillRows(brindle::IFileDataSet* engine, int First, int rows) {
    // The window never shows a record twice: a fill that steps past the last
    // record clears the rows left.
    std::int64_t previous = -1;
    for (int r = First; r < rows; ++r) {
        const std::int64_t recNo = engine->GetRecNo();
        // The same number twice in a row means that the step found no further record. With records
        // up to 10, a top of 8 and 5 rows, rows 0 to 2 show 8, 9 and 10, then 10 comes back and
        // rows 3 and 4 are cleared.
        if (recNo < 1 || recNo == previous) {
            ClearRowsFrom(r, rows);
            break;
        }
        previous = recNo;
        if (!FillRow(engine, r, recNo)) return false;
        engine->StepNext();
    }
    return true;
}

// Carries out the move requested by MarkForRelocation and puts the focus in the first column. If
// no row shows the current record, the request stays pending for a later refill.
void TTarvelDBGridPrivate::RelocateFocusRow() {
    const int d = q.LocateCurrentRow();
    if (!FRelocateFocus || d < 0) return;
    const int p = FFocusCell ? FFocusCell->getRow() : -1;
    FFocusCell = q.CellAt(0, d);
    if (p >= 0) RepaintRow(p);
    RepaintRow(d);
    FRelocateFocus = false;
}

// The order matters: the rows are sized, the top record is found from their number, the rows are
// filled, and the engine then goes back to record h before the focus is placed.
void TTarvelDBGridPrivate::FillWindow(brindle::IFileDataSet* engine, TEngineState State, std::int64_t h) {
    const bool inserting = State == TEngineState::Insert;
    if (!SizeWindow(engine, State)) return;
    const int rows = q.RowCount();
    AnchorWindow(engine, rows);

    int first = 0;
    if (inserting) {
        q.ScrollToFirstColumn();
        // Filling starts from the top record again, but at row 1, because row 0 holds the new
        // record. With 4 records and 5 rows, the records take rows 1 to 4.
        engine->MoveTo(FTopRecNo);
        first = 1;
    }
    // False means that the grid is gone, so nothing after this may run.
    if (!FillRows(engine, first, rows)) return;

    // The engine must be back before the focus is placed, because LocateCurrentRow compares the
    // rows with the engine's current record.
    if (engine->GetRecordCount() >= h) engine->MoveTo(h);
    RelocateFocusRow();
    // The current record's row is highlighted from the first fill on.
    if (!FFocusCell && !inserting) FocusCurrentRow();
    // Resuming comes last, after the moves above have taken the engine through stored records.
    if (inserting) engine->ResumeInsert();
}

// Compares the numbers stored in the first column with the engine's position. The answer is
// meaningful only while the engine stands on the user's record, not during a fill.
int TTarvelDBGrid::LocateCurrentRow() {
    brindle::IFileDataSet* engine = Engine();
    if (!engine) return -1;
    const std::int64_t current = engine->GetRecNo();
    for (int r = 0; r < RowCount(); ++r) {
        TGridCell* cell = CellAt(0, r);
        const std::int64_t recNo = cell->RecNo() == -1 ? cell->FilteredRecNo() : cell->RecNo();
        if (recNo == current) return r;
    }
    return -1;
}

// A row without a number never matches, and neither does any row while the engine is missing or
// closed.
bool TTarvelDBGridPrivate::RowShowsCurrentRecord(int R) {
    brindle::IFileDataSet* engine = q.Engine();
    const std::int64_t recNo = q.RowRecNo(R);
    return engine && recNo >= 0 && engine->IsActive() && engine->GetRecNo() == recNo;
}

// Moves the focus to the row of the current record and keeps its column. The result tells whether
// the window shows that record, so it is true as well when the focus was already there.
bool TTarvelDBGridPrivate::FocusCurrentRow() {
    const int d = q.LocateCurrentRow();
    if (d < 0) return false;
    const int p = FFocusCell ? FFocusCell->getRow() : -1;
    if (p == d) return true;
    const int col = FFocusCell && FFocusCell->Column() ? FFocusCell->Column()->getIndex() : 0;
    // Falls back to the first column if the old column has no cell in that row.
    FFocusCell = q.CellAt(col, d) ? q.CellAt(col, d) : q.CellAt(0, d);
    RepaintRow(p);
    RepaintRow(d);
    return true;
}

// Compares the shown texts with the engine's current record, so the engine must already stand on
// the record that belongs to row R. Rows outside 0 to 9 report no difference, and a missing cell
// counts as empty text.
bool TTarvelDBGridPrivate::RowDiffersFromRecord(int R) {
    if (R < 0 || R > TTarvelDBGrid::kWindowRows - 1) return false;
    brindle::IFileDataSet* engine = q.Engine();
    if (!engine || !engine->IsActive()) return false;
    for (TCollectionItem* item : q.FColumns->ItemList()) {
        auto* column = static_cast<TColumnItem*>(item);
        if (column->getDataField().isEmpty()) continue;
        TGridCell* cell = column->CellAt(R);
        const QString text = cell ? cell->CellText() : QString();
        if (tarvel::VarToStr(engine->GetFieldValue(column->getDataField())) != text) return true;
    }
    return false;
}

// Takes a copy of texts and record numbers. The focus is kept as row and column instead of a
// pointer, because the cells may be destroyed before the copy is shown again.
TGridRowsShown TTarvelDBGridPrivate::ShownRows() const {
    TGridRowsShown shown;
    for (int r = 0; r < q.RowCount(); ++r) {
        std::vector<TGridRowsShown::Cell> row;
        for (TCollectionItem* item : q.FColumns->ItemList())
            if (TGridCell* cell = static_cast<TColumnItem*>(item)->CellAt(r))
                row.push_back({cell->CellText(), cell->RecNo(), cell->FilteredRecNo()});
        shown.Rows.push_back(std::move(row));
    }
    if (FFocusCell) {
        shown.FocusRow = FFocusCell->getRow();
        shown.FocusCol = FFocusCell->Column() ? FFocusCell->Column()->getIndex() : 0;
    }
    return shown;
}

void TTarvelDBGridPrivate::ShowRowsAgain(const TGridRowsShown& Rows) {
    // The editors leave their cells first, since changing the row count can destroy the cell that
    // hosts one.
    ReleaseEditors();
    SetRowCount(static_cast<int>(Rows.Rows.size()));
    for (int r = 0; r < q.RowCount(); ++r) {
        const auto& row = Rows.Rows[static_cast<size_t>(r)];
        for (size_t c = 0; c < row.size(); ++c) {
            TGridCell* cell = q.CellAt(static_cast<int>(c), r);
            if (!cell) continue;
            cell->SetRecNo(row[c].RecNo);
            cell->SetFilteredRecNo(row[c].FilteredRecNo);
            cell->SetCellText(row[c].Text);
        }
    }
    // The restored texts are not typed changes. A modified mark left here would let the next
    // write-back store them.
    EndCellEdits();
    FInsertRowShown = false;
    FFocusCell = q.CellAt(std::max(Rows.FocusCol, 0), Rows.FocusRow);
    // The saved position may no longer have a cell, in which case the first column of the same row
    // is tried.
    if (!FFocusCell && Rows.FocusRow >= 0) FFocusCell = q.CellAt(0, Rows.FocusRow);
    // The row of the engine's current record takes precedence. The saved focus remains only if no
    // row shows that record.
    FocusCurrentRow();
    for (int r = 0; r < q.RowCount(); ++r) RepaintRow(r);
}

// ---------------------------------------------------------------- data source broadcasts

void TTarvelDBGrid::ShowRecord(const TRecordRefresh& Refresh) {
    // A refresh that is not full leaves the rows as they are.
    if (Refresh.Full) d->RefillRows(Refresh.State);
}

void TTarvelDBGrid::ShowState(brindle::IFileDataSet* Engine, TStateRefresh Part) {
    if (Part != TStateRefresh::Window) return;
    // The state is read afresh for each test.
    QPointer<TTarvelDBGrid> guard(this);
    // Covers a dataset that was opened after the grid got its data source: the first browse state
    // builds the missing columns.
    if (Engine->State() == TEngineState::Browse && getColumns()->Count() == 0) d->BuildColumns();
    if (!guard) return;
    if (Engine->State() == TEngineState::Browse) {
        d->FInsertRowShown = false;
        // The post or cancel ended the edit: no cell is left marked for the next one.
        d->EndCellEdits();
    }
    if (Engine->State() == TEngineState::Insert && !getIsReadOnly()) {
        d->FInsertRowShown = true;
        // The row is added at the bottom, but the new record is entered in row 0. With 4 rows
        // shown there are now 5: row 0 is emptied here, and the refill places records from row 1
        // on. A read-only grid skips this, so FInsertRowShown stays false and a cancel removes
        // nothing.
        d->AddRow();
        d->ClearFirstRow();
        d->SetEditRow(0);
        if (TGridCell* first = CellAt(0, 0)) first->ActivateCell(false);
        if (!guard) return;
        // The old top record no longer fits the shifted rows, so the next refill chooses one.
        SetTopRecNo(-1);
    }
    if (Engine->State() == TEngineState::Cancel) {
        // Editors are released before the row is removed, as they may sit in one of its cells.
        d->ReleaseEditors();
        d->EndCellEdits();
        // Only an abandoned insert gives its row back; an abandoned edit
        // keeps every row it shows.
        if (d->FInsertRowShown) d->RemoveLastRow();
        d->FInsertRowShown = false;
    }
}

// Mostly sets marks that the next refill turns into a window. SyncFocus is the exception and also
// moves the focus at once.
void TTarvelDBGrid::PrepareForMove(const TWindowMove& Move) {
    using K = TWindowMove::TKind;
    TGridCell* focus = FocusCell();
    switch (Move.Kind) {
    case K::First:
    case K::Last:
    case K::Post: d->MarkForRelocation(true); break;
    // Inside the window a step changes just the focus: from row 4 the top record stays. From the
    // last row, 9, the next record lies outside, so the window is laid out again. Prior does the
    // same at row 0.
    case K::Next: d->MarkForRelocation(!focus || focus->getRow() == kWindowRows - 1); break;
    case K::Prior: d->MarkForRelocation(!focus || focus->getRow() == 0); break;
    case K::ViewReset:
        SetTopRecNo(-1);
        // The window the next refill lays out highlights the current record
        // (a move by the engine, another user's save taken in).
        d->RequestFocusRelocation();
        break;
    case K::AnchorAtTopRow:
        if (TGridCell* first = CellAt(0, 0)) SetTopRecNo(first->RecNo());
        break;
    case K::SyncFocus:
        // The grid that caused the move is skipped, and other grids on the same source follow it.
        if (Move.Origin != this) d->SyncFocus(Move.Col, Move.Row);
        break;
    }
}

// True means that the grid needs no refill. False means that the record lies outside the window
// and the marks for a new layout have been set.
bool TTarvelDBGrid::FollowRecord(TFollowRecord Why) {
    if (Why == TFollowRecord::AfterFailedMove) {
        // An editor left on another row would edit the wrong record.
        d->HideEditors();
        d->FocusCurrentRow();
        return true;
    }
    if (d->FocusCurrentRow()) return true;
    d->MarkForRelocation(true);
    return false;
}

void TTarvelDBGrid::WriteBack(brindle::IFileDataSet* Engine, bool Editing, TControlPass Pass) {
    // The cells of the editing row; while editing only the modified ones, never
    // a key field, also when blank; while inserting only non-blank ones.
    if (Pass != TControlPass::Cells || getIsReadOnly() || EditRow() < 0) return;
    const int row = EditRow();
    // Text still in the in-place editor belongs to its cell: the user may post
    // (or move) without leaving the cell first.
    d->TakeOpenEditorText();
    // An edited record is written only from the row that shows it.
    if (Editing && !d->RowShowsCurrentRecord(row)) {
        // Forgetting the edit row keeps its typed cells from being written into whichever record
        // is current now.
        d->SetEditRow(-1);
        return;
    }
    for (TCollectionItem* item : getColumns()->ItemList()) {
        auto* column = static_cast<TColumnItem*>(item);
        TGridCell* cell = column->CellAt(row);
        const QString field = column->getDataField();
        if (!cell || IsBlank(field)) continue;
        // The key field test applies to edits only. A new record gets its key fields from the
        // typed cells like any other field.
        if (Editing) {
            if (!cell->getIsModify() || Engine->IsKeyField(field)) continue;
        } else if (IsBlank(cell->CellText())) {
            continue;
        }
        Engine->SetFieldValue(field, cell->CellText());
    }
    // The row stays the edit row until the edit ends (the state broadcast
    // clears it): a post that fails (a lost server connection) and is tried
    // again writes the typed cells again.
}

// Moves the focus to a cell chosen elsewhere. What happens depends on the row the focus leaves,
// taken as 0 if there was none.
void TTarvelDBGridPrivate::SyncFocus(int Col, int Row) {
    HideEditors();
    const int r = q.FocusCell() ? q.FocusCell()->getRow() : 0;
    TGridCell* target = q.CellAt(Col, Row);
    // From rows 1 to 8 the neighbouring records are already shown, so the window stays and two
    // rows are repainted.
    if (r >= 1 && r <= TTarvelDBGrid::kWindowRows - 2) {
        SetFocusCell(target);
        RepaintRow(r);
        if (target) RepaintRow(Row);
        return;
    }
    // From the first or last row the window may have to scroll. The top record is given up and an
    // edge is marked, from which AnchorWindow derives the new top.
    q.SetTopRecNo(-1);
    MarkEdgeScroll();
    if (r == TTarvelDBGrid::kWindowRows - 1) {
        SetEdges(false, true);
        RepaintRow(r);
    } else if (r == 0) {
        SetEdges(true, false);
        RepaintRow(r);
    }
    SetFocusCell(target);
    if (target) RepaintRow(Row);
}

void TTarvelDBGrid::KeepShown(bool Keep) {
    if (Keep)
        d->FKeptRows = d->ShownRows();
    else
        d->FKeptRows.reset();
}

void TTarvelDBGrid::ShowKeptAgain(TControlPass Pass) {
    if (Pass != TControlPass::Cells || !d->FKeptRows) return;
    // The kept rows are taken out before they are shown, so they are used once and a repeated call
    // finds nothing.
    const TGridRowsShown rows = std::move(*d->FKeptRows);
    d->FKeptRows.reset();
    d->ShowRowsAgain(rows);
}
