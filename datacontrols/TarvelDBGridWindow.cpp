// The data grid's window of records: its reactions to the data source's broadcasts.
#include <QPointer>

#include "datacontrols/TarvelDBGrid.h"

using brindle::TEngineState;

namespace {
bool IsBlank(const QString& S) { return S.trimmed().isEmpty(); }
}  // namespace

// ---------------------------------------------------------------- data source broadcasts

void TTarvelDBGrid::ShowRecord(const TRecordRefresh& Refresh) {
    if (Refresh.Full) RefillRows(Refresh.State);
}

void TTarvelDBGrid::ShowState(brindle::IFileDataSet* Engine, TStateRefresh Part) {
    if (Part != TStateRefresh::Window) return;
    // The state is read afresh for each test.
    QPointer<TTarvelDBGrid> guard(this);
    if (Engine->State() == TEngineState::Browse && getColumns()->Count() == 0) BuildColumns();
    if (!guard) return;
    if (Engine->State() == TEngineState::Browse) {
        SetInsertRowShown(false);
        // The post or cancel ended the edit: no cell is left marked for the next one.
        EndCellEdits();
    }
    if (Engine->State() == TEngineState::Insert && !getIsReadOnly()) {
        SetInsertRowShown(true);
        AddRow();
        ClearFirstRow();
        SetEditRow(0);
        if (TGridCell* first = CellAt(0, 0)) first->ActivateCell(false);
        if (!guard) return;
        SetTopRecNo(-1);
    }
    if (Engine->State() == TEngineState::Cancel) {
        ReleaseEditors();
        EndCellEdits();
        // Only an abandoned insert gives its row back; an abandoned edit
        // keeps every row it shows.
        if (InsertRowShown()) RemoveLastRow();
        SetInsertRowShown(false);
    }
}

void TTarvelDBGrid::PrepareForMove(const TWindowMove& Move) {
    using K = TWindowMove::TKind;
    TGridCell* focus = FocusCell();
    switch (Move.Kind) {
    case K::First:
    case K::Last:
    case K::Post: MarkForRelocation(true); break;
    case K::Next: MarkForRelocation(!focus || focus->getRow() == kWindowRows - 1); break;
    case K::Prior: MarkForRelocation(!focus || focus->getRow() == 0); break;
    case K::ViewReset:
        SetTopRecNo(-1);
        // The window the next refill lays out highlights the current record
        // (a move by the engine, another user's save taken in).
        RequestFocusRelocation();
        break;
    case K::AnchorAtTopRow:
        if (TGridCell* first = CellAt(0, 0)) SetTopRecNo(first->RecNo());
        break;
    case K::SyncFocus: SyncFocus(Move.Origin, Move.Col, Move.Row); break;
    }
}

void TTarvelDBGrid::SyncFocus(const TComponent* Origin, int Col, int Row) {
    if (Origin == this) return;
    HideEditors();
    const int r = FocusCell() ? FocusCell()->getRow() : 0;
    TGridCell* target = CellAt(Col, Row);
    if (r >= 1 && r <= kWindowRows - 2) {
        SetFocusCell(target);
        RepaintRow(r);
        if (target) RepaintRow(Row);
        return;
    }
    SetTopRecNo(-1);
    MarkEdgeScroll();
    if (r == kWindowRows - 1) {
        SetEdges(false, true);
        RepaintRow(r);
    } else if (r == 0) {
        SetEdges(true, false);
        RepaintRow(r);
    }
    SetFocusCell(target);
    if (target) RepaintRow(Row);
}

bool TTarvelDBGrid::FollowRecord(TFollowRecord Why) {
    if (Why == TFollowRecord::AfterFailedMove) {
        // An editor left on another row would edit the wrong record.
        HideEditors();
        FocusCurrentRow();
        return true;
    }
    if (FocusCurrentRow()) return true;
    MarkForRelocation(true);
    return false;
}

void TTarvelDBGrid::WriteBack(brindle::IFileDataSet* Engine, bool Editing, TWriteBackPass Pass) {
    // The cells of the editing row; while editing only the modified ones, never
    // a key field, also when blank; while inserting only non-blank ones.
    if (Pass != TWriteBackPass::TypedCells || getIsReadOnly() || EditRow() < 0) return;
    const int row = EditRow();
    // Text still in the in-place editor belongs to its cell: the user may post
    // (or move) without leaving the cell first.
    TakeOpenEditorText();
    // An edited record is written only from the row that shows it.
    if (Editing && !RowShowsCurrentRecord(row)) {
        SetEditRow(-1);
        return;
    }
    for (TCollectionItem* item : getColumns()->ItemList()) {
        auto* column = static_cast<TColumnItem*>(item);
        TGridCell* cell = column->CellAt(row);
        const QString field = column->getDataField();
        if (!cell || IsBlank(field)) continue;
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
