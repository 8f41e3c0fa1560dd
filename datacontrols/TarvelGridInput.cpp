// The data grid's handling of its cells' keys and clicks: moves of the focus and
// the dataset, edits started by typing, posts at the end of a row, and the save
// question when the focus leaves a row being edited.
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <functional>

#include "datacontrols/TarvelDBGrid.h"
#include "datacontrols/TarvelDBGrid_p.h"
#include "framework/app/Dialogs.h"

using brindle::TEngineState;
using namespace tarvel::grid;

namespace {

TTarvelDBGridPrivate& P(TTarvelDBGrid* Grid) { return TTarvelDBGridPrivate::Of(*Grid); }

// After a quiet move of the dataset: every bound control shows the record.
void FollowQuietMove(TTarvelDBGrid* Grid);
// Row wrap callback, then the focus on Row of Cell's column, scrolled to the
// first column; false when the cell went away in the callback.
bool WrapFocusToRow(TGridCell* Cell, TTarvelDBGrid* Grid, int Row);
void EnterWhileBrowsing(TGridCell* Cell, TTarvelDBGrid* Grid, bool Wrap, int NextCol, int NextRow);
// Target's editor opened with a quiet move of the dataset, the controls
// following; a failure leaves the dataset on the record they show.
void MoveQuietlyTo(TTarvelDBGrid* Grid, TGridCell* Target);
void EnterWhileEditing(TGridCell* Cell, TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, bool Wrap, int NextCol,
                       int NextRow);
// Enter: to the next cell of the row; from the last column to the next row's
// first cell, posting a record being edited.
void EnterKey(TGridCell* Cell, TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine);
bool IsKeyFieldOutsideInsert(TGridCell* Cell, brindle::IFileDataSet* Engine);
// A typed key starts an edit of the record unless another user changed it.
bool StartEditFromBrowse(TGridCell* Cell, TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, QChar& Key);
// The checks of a key or a pick-list choice that would change the cell: a
// read-only grid or dataset, a key field, and while browsing another user's
// change. True when the record is being inserted or edited afterwards (the
// edit started here when browsing); Key is swallowed when it was acted on.
bool StartCellEdit(TGridCell* Cell, TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, QChar& Key);
// A typed character at the end of the editor of Cell's style; swallowed.
void AppendToEditor(TGridCell* Cell, TTarvelDBGrid* Grid, QChar& Key);
// Tells about the other user's change and shows the latest data, key swallowed.
void ShowLatestAfterConcurrentChange(TGridCell* Cell, TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, QChar& Key);
// Asks the engine to apply the writes of other users that are pending.
void ProcessPendingAll(TGridCell* Cell);
// Asks whether to save the row being edited; Yes writes Focus's modified text
// and posts, No cancels.
void SaveOrCancel(brindle::IFileDataSet* Engine, const QPointer<TGridCell>& Focus);
// While editing: asks whether to save the focused row; Yes posts, No cancels.
void AskToSave(TGridCell* Cell);
// Up or down from the window's first or last row: the dataset moves one
// record and the focus stays on the row. False when the move ended the key's work.
bool ScrollPastEdge(TGridCell* Cell, TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, TTarvelDataSource* Source,
                    bool Up);
// Runs Prompt (the save question: Yes posts, No cancels), which may lay the
// window out anew; afterwards the window is put back where it stood and the
// row showing the record Row showed before is returned (Row when none does).
// -1 when the grid went away.
int KeepAimedRow(TTarvelDBGrid* Grid, int Row, const std::function<void()>& Prompt);
// Up or down within the window: asks to save, then focuses the row above or below.
bool StepFocusRow(TGridCell* Cell, TTarvelDBGrid* Grid, TTarvelDataSource* Source, bool Up);
// After a move: the grids anchor, pending writes apply, the navigators follow.
// Self may be gone by then, so this uses only Grid.
void SettleAfterMove(TTarvelDBGrid* Grid, const QPointer<TGridCell>& Self);
// A click away from a row being edited takes the focused editor's text and,
// for another row, asks to save. The row that shows the clicked record
// afterwards, -1 when the click's work ended.
int ConfirmLeavingEditedRow(TGridCell* Cell, TTarvelDBGrid* Grid);
// Moves the dataset to the clicked record; false when the cell went away.
bool MoveToCellRecord(TGridCell* Cell, TTarvelDBGrid* Grid);
// The rest of a click: Cell takes the focus and the dataset its record.
void FocusByClick(TGridCell* Cell, TTarvelDBGrid* Grid, int Previous);

void FollowQuietMove(TTarvelDBGrid* Grid) {
    TTarvelDataSource* source = Grid->getDataSource();
    if (!source || !source->getDataSet()) return;
    QPointer<TTarvelDataSource> guard(source);
    source->RefreshEditsAndLabels();
    if (guard) source->RefreshNavigators();
}

bool WrapFocusToRow(TGridCell* Cell, TTarvelDBGrid* Grid, int Row) {
    QPointer<TGridCell> self(Cell);
    Grid->OnRowWrap(Grid);
    if (!self) return false;
    const int previous = Grid->FocusCell() ? Grid->FocusCell()->getRow() : -1;
    P(Grid).SetFocusCell(Cell->Column()->CellAt(Row));
    P(Grid).RepaintRow(previous);
    P(Grid).RepaintRow(Row);
    Grid->ScrollToFirstColumn();
    return true;
}

void EnterWhileBrowsing(TGridCell* Cell, TTarvelDBGrid* Grid, bool Wrap, int NextCol, int NextRow) {
    if (Cell->Column()->CellAt(NextRow)) {
        TGridCell* next = Grid->CellAt(NextCol, NextRow);
        if (!Wrap) {
            if (next) next->ActivateCell(false);
            return;
        }
        if (!WrapFocusToRow(Cell, Grid, NextRow)) return;
        MoveQuietlyTo(Grid, next);
    } else if (Wrap) {
        // Past the last row the focus goes back to the window's first row.
        if (!WrapFocusToRow(Cell, Grid, 0)) return;
        MoveQuietlyTo(Grid, Grid->CellAt(0, 0));
    }
}

void MoveQuietlyTo(TTarvelDBGrid* Grid, TGridCell* Target) {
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

void EnterWhileEditing(TGridCell* Cell, TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, bool Wrap, int NextCol,
                       int NextRow) {
    QPointer<TGridCell> self(Cell);
    QPointer<TTarvelDBGrid> gridGuard(Grid);
    Cell->CommitEditor();
    if (!self) return;
    if (!Wrap) {
        if (Cell->Column() && Cell->Column()->CellAt(NextRow))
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
    if (!self || !gridGuard || !Cell->Column()) return;
    // The post may have laid the window out anew: go on from the row that shows
    // the posted record, to the next one when there is one.
    const int posted = Grid->LocateCurrentRow();
    const int from = posted >= 0 ? posted : Cell->getRow();
    TColumnItem* column = Cell->Column();
    const int row = column->CellAt(from + 1) ? from + 1 : from;
    const int previous = Grid->FocusCell() ? Grid->FocusCell()->getRow() : -1;
    P(Grid).SetFocusCell(column->CellAt(row));
    P(Grid).RepaintRow(previous);
    P(Grid).RepaintRow(row);
    if (row != from) {
        Grid->ScrollToFirstColumn();
        if (TGridCell* next = Grid->CellAt(0, row)) next->ActivateCell(true);
    }
    if (gridGuard) FollowQuietMove(Grid);
}

void EnterKey(TGridCell* Cell, TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine) {
    const bool wrap = Cell->Column()->getIndex() >= Grid->getColumns()->Count() - 1;
    const int nextCol = wrap ? 0 : Cell->getCol() + 1;
    const int nextRow = wrap ? Cell->getRow() + 1 : Cell->getRow();
    if (IsState(Engine, TEngineState::Browse)) {
        EnterWhileBrowsing(Cell, Grid, wrap, nextCol, nextRow);
    } else if (IsState(Engine, TEngineState::Insert) || IsState(Engine, TEngineState::Edit)) {
        // While a record is edited only its own row goes on (or posts): Enter in
        // a cell of another row would move the edit to that row's record.
        const bool ownRow = P(Grid).RowShowsCurrentRecord(Cell->getRow()) ||
                            (IsState(Engine, TEngineState::Insert) && Cell->getRow() == Grid->EditRow());
        if (ownRow) EnterWhileEditing(Cell, Grid, Engine, wrap, nextCol, nextRow);
    }
}

bool IsKeyFieldOutsideInsert(TGridCell* Cell, brindle::IFileDataSet* Engine) {
    const QString field = Cell->Column()->getDataField().trimmed();
    return !field.isEmpty() && Engine->IsActive() && !IsState(Engine, TEngineState::Insert) &&
           Engine->IsKeyField(field);
}

bool StartEditFromBrowse(TGridCell* Cell, TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, QChar& Key) {
    const bool byOthers = Engine->IsRecordChangedByOthers();
    const bool differs = P(Grid).RowDiffersFromRecord(Cell->getRow());
    if (byOthers || differs) {
        Cell->setIsModify(false);
        ShowLatestAfterConcurrentChange(Cell, Grid, Engine, Key);
        return false;
    }
    QPointer<TGridCell> self(Cell);
    Engine->Edit();
    if (!self) return false;
    // Blanks and control characters start the edit but are not applied; the
    // key lands at the end of the editor Cell's column uses.
    AppendToEditor(Cell, Grid, Key);
    return IsState(Engine, TEngineState::Edit);
}

bool StartCellEdit(TGridCell* Cell, TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, QChar& Key) {
    if (Grid->getIsReadOnly() || !Engine || Engine->GetDataReadOnly()) return false;
    // A key field is written only with a new record: typing into it otherwise
    // would change nothing in the file, so it does not start an edit.
    if (IsKeyFieldOutsideInsert(Cell, Engine)) {
        Key = QChar();
        return false;
    }
    const bool browsing = IsState(Engine, TEngineState::Browse);
    const bool editing = IsState(Engine, TEngineState::Insert) || IsState(Engine, TEngineState::Edit);
    bool typedIntoCell = false;
    if ((browsing || editing) && Grid->EditorCell() != Cell) {
        // A key typed into a cell whose editor is not open (the cell itself has
        // the focus): the editor opens here with the cell's text. While browsing,
        // for a cell of another row than the current record's the dataset goes
        // to the row's record first, so the checks look at that; while a record
        // is edited, only its own row takes keys.
        const bool ownRow = P(Grid).RowShowsCurrentRecord(Cell->getRow()) ||
                            (IsState(Engine, TEngineState::Insert) && Cell->getRow() == Grid->EditRow());
        if (editing && !ownRow) {
            Key = QChar();
            return false;
        }
        QPointer<TGridCell> self(Cell);
        Cell->ActivateCell(ownRow);
        if (!self || (browsing && !P(Grid).RowShowsCurrentRecord(Cell->getRow()))) return false;
        typedIntoCell = true;
    }
    Cell->setIsModify(true);
    if (browsing) return StartEditFromBrowse(Cell, Grid, Engine, Key);
    // Inserting or editing: the key goes through to the editor.
    if (typedIntoCell) AppendToEditor(Cell, Grid, Key);
    return editing;
}

void AppendToEditor(TGridCell* Cell, TTarvelDBGrid* Grid, QChar& Key) {
    // Blanks and control characters are not applied.
    // The editor's limit (the field's size) holds for a key added here too.
    auto fits = [](const QString& Text, int MaxLength) { return MaxLength <= 0 || Text.size() < MaxLength; };
    if (Key.unicode() > 32) {
        TComboBox* box = Grid->PickListBox();
        if (Cell->Column() && Cell->Column()->getEditStyle() == CES_PickList && box && box->Parent() == Cell) {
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

void ShowLatestAfterConcurrentChange(TGridCell* Cell, TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, QChar& Key) {
    QPointer<TGridCell> self(Cell);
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

void ProcessPendingAll(TGridCell* Cell) {
    TTarvelDBGrid* grid = Cell->Grid();
    brindle::IFileDataSet* engine = grid ? grid->Engine() : nullptr;
    if (!engine) return;
    const std::int64_t n = engine->GetPendingCount();
    for (std::int64_t i = 0; i < n; ++i) engine->ProcessPending();
    if (n <= 0 || !grid->getDataSource() || !IsState(engine, TEngineState::Browse)) return;
    // Other users' writes may have moved where the dataset stands in its
    // records: the controls follow it. (The rows keep what they showed, so a
    // key typed into a row another user changed still tells so.)
    QPointer<TTarvelDataSource> source(grid->getDataSource());
    QPointer<TGridCell> self(Cell);
    const bool editorHere = grid->EditorCell() == Cell;
    source->FollowCurrentRecord();
    // The refill closed the editor Cell had just opened.
    if (self && editorHere && Cell->Grid() && P(Cell->Grid()).RowShowsCurrentRecord(Cell->getRow()))
        Cell->ActivateCell(true);
}

void SaveOrCancel(brindle::IFileDataSet* Engine, const QPointer<TGridCell>& Focus) {
    const TModalResult answer =
        fw::MessageDlg(QString::fromUtf8(tarvel::kAskToSaveText), mtConfirmation, TMsgDlgButtons(mbYes | mbNo));
    if (answer == mrYes) {
        if (Focus && Focus->getIsModify() && Focus->Column())
            Engine->SetFieldValue(Focus->Column()->getDataField(), Focus->CellText());
        // Refused (a new record without its key): the user is told why.
        if (!Engine->Post()) fw::Dialogs().ShowError(Engine->GetLastError());
    } else {
        Engine->Cancel();
    }
}

void AskToSave(TGridCell* Cell) {
    TTarvelDBGrid* grid = Cell->Grid();
    brindle::IFileDataSet* engine = grid ? grid->Engine() : nullptr;
    if (!IsState(engine, TEngineState::Edit)) return;
    QPointer<TGridCell> focus = grid->FocusCell();
    // The text typed into the open editor belongs to the cell hosting it.
    P(grid).TakeOpenEditorText();
    SaveOrCancel(engine, focus);
}

bool ScrollPastEdge(TGridCell* Cell, TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, TTarvelDataSource* Source,
                    bool Up) {
    QPointer<TGridCell> self(Cell);
    QPointer<TTarvelDBGrid> gridGuard(Grid);
    // The dataset leaves the record being edited only once it is saved or
    // abandoned: the move would otherwise carry the edit to the next record.
    AskToSave(Cell);
    if (!self || !gridGuard || !Cell->Column() || IsState(Engine, TEngineState::Edit)) return false;
    if (Source && Source->getDataSet()) Source->SyncGridFocus(Grid, Cell->getCol(), Cell->getRow());
    Grid->SetTopRecNo(-1);
    P(Grid).MarkEdgeScroll();
    P(Grid).SetEdges(Up, !Up);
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
    if (!self || !gridGuard || !Cell->Column()) return false;
    TGridCell* target = Cell->Column()->CellAt(Cell->getRow());
    P(Grid).SetFocusCell(target);
    P(Grid).RepaintRow(Cell->getRow());
    if (target) target->ActivateCell(false);
    return true;
}

int KeepAimedRow(TTarvelDBGrid* Grid, int Row, const std::function<void()>& Prompt) {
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

bool StepFocusRow(TGridCell* Cell, TTarvelDBGrid* Grid, TTarvelDataSource* Source, bool Up) {
    QPointer<TGridCell> self(Cell);
    QPointer<TTarvelDBGrid> gridGuard(Grid);
    const int aimed = Up ? Cell->getRow() - 1 : Cell->getRow() + 1;
    const int row = KeepAimedRow(Grid, aimed, [Cell] { AskToSave(Cell); });
    // A save that did not go through keeps the user on the edited row.
    if (row < 0 || !self || !gridGuard || !Cell->Column() || IsState(Grid->Engine(), TEngineState::Edit)) return false;
    const int previous = Grid->FocusCell() ? Grid->FocusCell()->getRow() : -1;
    TGridCell* target = Cell->Column()->CellAt(row);
    P(Grid).SetFocusCell(target);
    P(Grid).RepaintRow(previous);
    P(Grid).RepaintRow(row);
    if (target) target->ActivateCell(false);
    if (!self || !gridGuard) return false;
    if (Source && Source->getDataSet()) Source->SyncGridFocus(Grid, Cell->getCol(), row);
    return true;
}

void SettleAfterMove(TTarvelDBGrid* Grid, const QPointer<TGridCell>& Self) {
    QPointer<TTarvelDBGrid> gridGuard(Grid);
    TTarvelDataSource* source = Grid->getDataSource();
    if (source && source->getDataSet()) source->AnchorGridsAtTopRow();
    if (Self) ProcessPendingAll(Self);
    if (gridGuard && (source = Grid->getDataSource())) source->RefreshNavigators();
}

int ConfirmLeavingEditedRow(TGridCell* Cell, TTarvelDBGrid* Grid) {
    TTarvelDataSource* source = Grid->getDataSource();
    brindle::IFileDataSet* engine = Grid->Engine();
    const bool active = source && source->getDataSet() && source->getDataSet()->getActive() && engine;
    QPointer<TGridCell> focus = Grid->FocusCell();
    if (!active || !(IsState(engine, TEngineState::Edit) || IsState(engine, TEngineState::Insert)) || !focus ||
        focus == Cell)
        return Cell->getRow();
    P(Grid).TakeOpenEditorText();
    if (focus->getRow() == Cell->getRow()) return Cell->getRow();
    QPointer<TGridCell> self(Cell);
    const int row = KeepAimedRow(Grid, Cell->getRow(), [&] { SaveOrCancel(engine, focus); });
    // A save that did not go through keeps the user on the edited row.
    if (!IsState(engine, TEngineState::Browse)) return -1;
    return self && Cell->Column() ? row : -1;
}

bool MoveToCellRecord(TGridCell* Cell, TTarvelDBGrid* Grid) {
    brindle::IFileDataSet* engine = Grid->Engine();
    TTarvelDataSource* source = Grid->getDataSource();
    if (!engine || !source || !source->getDataSet() || !source->getDataSet()->getActive()) return true;
    std::int64_t n = -1;
    if (engine->GetFiltered()) {
        if (Cell->FilteredRecNo() > 0) n = Cell->FilteredRecNo();
    } else if (Cell->RecNo() >= 0) {
        n = Cell->RecNo();
    }
    QPointer<TGridCell> self(Cell);
    if (n >= 0 && IsState(engine, TEngineState::Browse)) {
        source->GuardedMove([&] {
            engine->MoveTo(n);
            source->RefreshEditsAndLabels();
        });
        if (!self) return false;
    }
    if (!self) return false;
    ProcessPendingAll(Cell);
    return true;
}

void FocusByClick(TGridCell* Cell, TTarvelDBGrid* Grid, int Previous) {
    QPointer<TGridCell> self(Cell);
    QPointer<TTarvelDBGrid> gridGuard(Grid);
    P(Grid).SetFocusCell(Cell);
    P(Grid).RepaintRow(Previous);
    P(Grid).RepaintRow(Cell->getRow());
    TTarvelDataSource* source = Grid->getDataSource();
    if (source && source->getDataSet()) source->SyncGridFocus(Grid, Cell->getCol(), Cell->getRow());
    Cell->ActivateCell(false);
    if (!self || !gridGuard) return;
    if (!MoveToCellRecord(Cell, Grid) || !gridGuard) return;

    source = Grid->getDataSource();
    if (source && source->getDataSet()) {
        source->AnchorGridsAtTopRow();
        source->RefreshNavigators();
    }
}
}  // namespace

// ---------------------------------------------------------------- the cells' entry

bool TTarvelDBGridPrivate::PositionOnRecord(TTarvelDBGrid* Grid, TGridCell* Cell, bool Quiet) {
    brindle::IFileDataSet* engine = Grid->Engine();
    if (!engine || !engine->IsActive()) return true;
    const std::int64_t n = Cell->RecNo() >= 0 ? Cell->RecNo() : Cell->FilteredRecNo();
    if (n < 0) return true;
    // A record being edited or inserted is never left this way: the edit
    // would go on on another record.
    if (!IsState(engine, TEngineState::Browse) && n != engine->GetRecNo()) return false;
    if (Quiet) {
        engine->PutRecNo(n);
        return true;
    }
    QPointer<TGridCell> self(Cell);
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
    if (Cell->Column() && (!Grid->FocusCell() || Grid->FocusCell()->getRow() != Cell->getRow())) {
        const int previous = Grid->FocusCell() ? Grid->FocusCell()->getRow() : -1;
        P(Grid).SetFocusCell(Cell);
        P(Grid).RepaintRow(previous);
        P(Grid).RepaintRow(Cell->getRow());
    }
    source->RefreshEditsAndLabels();
    return !self.isNull();
}

void TTarvelDBGridPrivate::CellKeyPress(TGridCell* Cell, QChar& Key) {
    if (Cell->getIsTitleCell() || !Cell->Column()) return;
    TTarvelDBGrid* grid = Cell->Grid();
    if (!grid) return;
    brindle::IFileDataSet* engine = grid->Engine();

    // A key the cell acts on is swallowed: the editor it moved on to another
    // cell would otherwise pass the key up to that cell as well.
    if (Key == QChar(13)) {
        if (engine) {
            EnterKey(Cell, grid, engine);
            Key = QChar();
        }
        return;
    }

    QPointer<TGridCell> self(Cell);
    try {
        StartCellEdit(Cell, grid, engine, Key);
    } catch (const std::exception& e) {
        // The edit could not start (a lost server connection): the key does not
        // land in a cell whose text nothing would store, and the user is told why.
        if (self) Cell->setIsModify(false);
        Key = QChar();
        fw::HandleException(e);
    }
}

void TTarvelDBGridPrivate::CellKeyDown(TGridCell* Cell, int& Key) {
    if (Cell->getIsTitleCell() || !Cell->Column()) return;
    QPointer<TGridCell> self(Cell);
    if (TTarvelDBGrid* owner = Cell->Grid()) P(owner).ProcessPendingMessages();
    if (!self || !Cell->Column()) return;
    TTarvelDBGrid* grid = Cell->Grid();
    if (!grid) return;
    if (grid->FocusCell()) P(grid).RepaintRow(grid->FocusCell()->getRow());
    brindle::IFileDataSet* engine = grid->Engine();
    TTarvelDataSource* source = grid->getDataSource();
    QPointer<TTarvelDBGrid> gridGuard(grid);

    if (Key == VK_UP || Key == VK_DOWN) {
        if (IsState(engine, TEngineState::Insert)) return;
        const bool up = Key == VK_UP;
        Key = 0;  // handled here (see KeyPress)
        const bool atEdge = up ? Cell->getRow() == 0 : Cell->getRow() == Cell->Column()->CellCount() - 1;
        const bool moved =
            atEdge ? ScrollPastEdge(Cell, grid, engine, source, up) : StepFocusRow(Cell, grid, source, up);
        if (!moved || !gridGuard) return;
        SettleAfterMove(grid, self);
        return;
    }
    if (Key == VK_HOME && Cell->getCol() > 0) {
        Key = 0;
        grid->ScrollToFirstColumn();
        if (TGridCell* left = grid->CellAt(Cell->getCol() - 1, Cell->getRow())) left->ActivateCell(false);
    }
}

void TTarvelDBGridPrivate::CellClicked(TGridCell* Cell) {
    if (Cell->getIsTitleCell() || !Cell->Column()) return;
    TTarvelDBGrid* grid = Cell->Grid();
    if (!grid) return;
    QPointer<TTarvelDBGrid> gridGuard(grid);
    const int previous = grid->FocusCell() ? grid->FocusCell()->getRow() : -1;
    const int row = ConfirmLeavingEditedRow(Cell, grid);
    if (row < 0 || !gridGuard) return;
    // The save question may have moved the clicked record to another row.
    TGridCell* target = row == Cell->getRow() ? Cell : grid->CellAt(Cell->getCol(), row);
    if (target) {
        FocusByClick(target, grid, previous);
    } else if (TTarvelDataSource* source = grid->getDataSource(); source && source->getDataSet()) {
        // The clicked row went with an abandoned new record: the focus goes to
        // the record the dataset is back on.
        source->FollowCurrentRecord();
    }
}

void TTarvelDBGridPrivate::CellPicked(TGridCell* Cell) {
    TTarvelDBGrid* grid = Cell->Grid();
    if (!grid) return;
    QPointer<TGridCell> self(Cell);
    QChar none;
    if (!StartCellEdit(Cell, grid, grid->Engine(), none)) {
        // Refused (read-only, another user's change): the box shows the cell's text again.
        if (self && grid->PickListBox() && grid->PickListBox()->Parent() == Cell)
            grid->PickListBox()->setText(Cell->CellText());
        return;
    }
    if (!self) return;
    Cell->setIsModify(true);
    Cell->CommitEditor();
    if (self && Cell->Column()) Cell->Column()->CellComboBoxSelected(Cell->Column(), Cell);
}
