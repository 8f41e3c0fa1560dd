// The data source: its bound controls, refreshed and prepared as the dataset moves and posts.
#include "datacontrols/TarvelDataSource.h"

#include <QPointer>
#include <algorithm>

#include "datacontrols/TarvelDBEdit.h"
#include "datacontrols/TarvelDBGrid.h"
#include "datacontrols/TarvelDBText.h"

#include "datacontrols/TarvelDBNavigator.h"
#include "filedata/TarvelVariant.h"

namespace {
bool IsBlank(const QString& S) { return S.trimmed().isEmpty(); }
}  // namespace

TTarvelDataSource::TTarvelDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TTarvelDataSource::~TTarvelDataSource() {
    // The controls and the dataset hear of it (removal notification) while this object is whole.
    BeginDestroy();
    if (FDataSet && FDataSet->DataSource() == this) FDataSet->SetDataSource(nullptr);
    for (Entry& e : FControls) e.Control = nullptr;
    FControls.clear();
}

void TTarvelDataSource::setDataSet(TTarvelDataSet* Value) {
    if (FDataSet) {
        // Only our own link: another data source may have taken the dataset since.
        if (FDataSet->DataSource() == this) FDataSet->SetDataSource(nullptr);
        if (FDataSet != Value) RemoveFreeNotification(FDataSet);
    }
    FDataSet = Value;
    if (!FDataSet) return;
    FDataSet->SetDataSource(this);
    FDataSet->FreeNotification(this);
    if (FDataSet->getActive()) RefreshControls();
}

void TTarvelDataSource::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove || !AComponent) return;
    if (AComponent == FDataSet) FDataSet = nullptr;
    // A bound control that goes leaves the list at once.
    auto it = std::find_if(FControls.begin(), FControls.end(), [&](const Entry& e) { return e.Control == AComponent; });
    if (it != FControls.end()) FControls.erase(it);
}

// ---------------------------------------------------------------- registration

void TTarvelDataSource::RegisterControl(TComponent* Control) {
    if (!Control) return;
    if (std::any_of(FControls.begin(), FControls.end(), [&](const Entry& e) { return e.Control == Control; })) return;
    FControls.push_back({Control->getName(), Control});
    FreeNotification(Control);
}

void TTarvelDataSource::UnregisterControl(TComponent* Control) {
    if (!Control) return;
    auto it = std::find_if(FControls.begin(), FControls.end(), [&](const Entry& e) { return e.Control == Control; });
    if (it == FControls.end()) return;
    it->Control = nullptr;
    FControls.erase(it);
    if (Control != FDataSet) RemoveFreeNotification(Control);
}

TComponent* TTarvelDataSource::Control(int Index) const {
    if (Index < 0 || Index >= ControlCount())
        throw fw::ERangeError(QStringLiteral("Control index out of bounds (%1)").arg(Index));
    return FControls[static_cast<size_t>(Index)].Control;
}

QString TTarvelDataSource::ControlName(int Index) const {
    Control(Index);  // range check
    return FControls[static_cast<size_t>(Index)].Name;
}

// ---------------------------------------------------------------- broadcasts

void TTarvelDataSource::RefreshControls() { RefreshBound(Refresh::Full); }

void TTarvelDataSource::RefreshEditsAndLabels() { RefreshBound(Refresh::EditsAndLabels); }

void TTarvelDataSource::RefreshBound(Refresh Mode) {
    if (!FDataSet || !FDataSet->Engine()) return;
    brindle::IFileDataSet* engine = FDataSet->Engine();
    const QString state = engine->GetState();
    // The user's typing is never overwritten while a record is being edited.
    if (state == QLatin1String("Edit")) return;
    const bool blankForInsert = Mode == Refresh::Full && state == QLatin1String("Insert");
    FEditsStale = true;
    RefreshEach(engine, state, Mode, blankForInsert);
    FEditsStale = false;
}

void TTarvelDataSource::KeepShown() {
    FKept = {};
    FKept.Valid = true;
    for (const Entry& e : FControls) {
        if (!e.Control) continue;
        if (e.Control->IsExactly<TTarvelDBEdit>())
            FKept.Texts.emplace_back(e.Control, static_cast<TTarvelDBEdit*>(e.Control)->getText());
        else if (e.Control->IsExactly<TTarvelDBText>())
            FKept.Texts.emplace_back(e.Control, static_cast<TTarvelDBText*>(e.Control)->getCaption());
        else if (e.Control->IsExactly<TTarvelDBGrid>())
            FKept.Grids.emplace_back(e.Control, static_cast<TTarvelDBGrid*>(e.Control)->ShownRows());
    }
}

void TTarvelDataSource::ShowKeptAgain() {
    const Kept kept = std::move(FKept);
    FKept = {};
    for (const auto& [control, text] : kept.Texts) {
        if (!control) continue;
        if (auto* edit = qobject_cast<TTarvelDBEdit*>(control.data()))
            edit->setText(text);
        else if (auto* label = qobject_cast<TTarvelDBText*>(control.data()))
            label->setCaption(text);
    }
    for (const auto& [control, rows] : kept.Grids)
        if (auto* grid = qobject_cast<TTarvelDBGrid*>(control.data())) grid->ShowRowsAgain(rows);
}

void TTarvelDataSource::RefreshEach(brindle::IFileDataSet* Engine, const QString& State, Refresh Mode,
                                    bool BlankForInsert) {
    brindle::IFileDataSet* engine = Engine;
    const QString& state = State;
    const bool blankForInsert = BlankForInsert;

    // The count is taken once; handlers may shrink the list meanwhile.
    const size_t count = FControls.size();
    for (size_t i = 0; i < count && i < FControls.size(); ++i) {
        TComponent* control = FControls[i].Control;
        if (!control) continue;
        if (control->IsExactly<TTarvelDBEdit>()) {
            QPointer<TTarvelDBEdit> edit = static_cast<TTarvelDBEdit*>(control);
            if (blankForInsert || !engine->IsActive()) {
                edit->setText(QString());
                continue;
            }
            const QString field = edit->getDataField();
            if (IsBlank(field)) continue;
            const QString text = tarvel::VarToStr(engine->GetFieldValue(field));
            edit->OnBeforeGetData(edit.data(), text);
            if (!edit) continue;
            edit->setText(text);
            edit->LimitToField();
            edit->OnAfterGetData(edit.data(), text);
        } else if (control->IsExactly<TTarvelDBText>()) {
            auto* label = static_cast<TTarvelDBText*>(control);
            if (blankForInsert) {
                label->setCaption(QString());
            } else if (!engine->IsActive()) {
                label->setCaption(label->getName());
            } else if (!IsBlank(label->getDataField())) {
                label->setCaption(tarvel::VarToStr(engine->GetFieldValue(label->getDataField())));
            }
        } else if (Mode == Refresh::Full && control->IsExactly<TTarvelDBGrid>()) {
            static_cast<TTarvelDBGrid*>(control)->RefillRows(state);
        }
        // Navigators and anything else: not refreshed here.
    }
}

void TTarvelDataSource::RefreshNavigators() {
    if (!FDataSet || !FDataSet->Engine()) return;
    brindle::IFileDataSet* engine = FDataSet->Engine();
    using Nav = TTarvelDBNavigator;
    const size_t count = FControls.size();
    for (size_t i = 0; i < count && i < FControls.size(); ++i) {
        TComponent* control = FControls[i].Control;
        if (!control || !control->IsExactly<Nav>()) continue;
        auto* navigator = static_cast<Nav*>(control);
        // The state is read afresh for each test; a state none of them names
        // (such as "Cancel") leaves the buttons as they are.
        std::array<bool, Nav::ButtonCount> on = navigator->ButtonsEnabled();
        auto set = [&on](std::initializer_list<Nav::TNavButton> Buttons, bool Value) {
            for (Nav::TNavButton b : Buttons) on[static_cast<size_t>(b)] = Value;
        };
        const auto all = {Nav::nbFirst, Nav::nbPrior,  Nav::nbNext,  Nav::nbLast, Nav::nbAdd,
                          Nav::nbEdit,  Nav::nbDelete, Nav::nbQuery, Nav::nbSave, Nav::nbCancel};
        if (engine->GetState() == QLatin1String("InActive")) set(all, false);
        if (engine->GetState() == QLatin1String("Browse")) {
            set(all, true);
            set({Nav::nbSave, Nav::nbCancel}, false);
            if (engine->GetDataReadOnly()) {
                // A read-only dataset keeps navigation and Query.
                set({Nav::nbAdd, Nav::nbEdit, Nav::nbDelete}, false);
            } else if (engine->IsFirstRecord()) {
                set({Nav::nbFirst}, false);
            } else if (engine->IsLastRecord()) {
                set({Nav::nbLast}, false);
            }
        }
        if (engine->GetState() == QLatin1String("Insert")) {
            set(all, false);
            set({Nav::nbSave, Nav::nbCancel}, true);
        }
        if (engine->GetState() == QLatin1String("Edit")) {
            set(all, false);
            set({Nav::nbSave, Nav::nbCancel}, true);
        }
        navigator->SetButtonsEnabled(on);
    }
}

void TTarvelDataSource::RefreshGridsForState() {
    if (!FDataSet || !FDataSet->Engine()) return;
    brindle::IFileDataSet* engine = FDataSet->Engine();
    // What the controls show as an edit or insert starts, for an abandoned one
    // whose record cannot be read back.
    const QString now = engine->GetState();
    auto editing = [](const QString& State) {
        return State == QLatin1String("Edit") || State == QLatin1String("Insert");
    };
    if (editing(now) && !editing(FLastState)) KeepShown();
    if (now == QLatin1String("Browse")) FKept = {};
    FLastState = now;
    ForEachGrid([&](TTarvelDBGrid* grid) {
        QPointer<TTarvelDBGrid> guard(grid);
        if (engine->GetState() == QLatin1String("Browse") && grid->getColumns()->Count() == 0) grid->BuildColumns();
        if (!guard) return;
        if (engine->GetState() == QLatin1String("Browse")) {
            grid->SetInsertRowShown(false);
            // The post or cancel ended the edit: no cell is left marked for the next one.
            grid->EndCellEdits();
        }
        if (engine->GetState() == QLatin1String("Insert") && !grid->getIsReadOnly()) {
            grid->SetInsertRowShown(true);
            grid->AddRow();
            grid->ClearFirstRow();
            grid->SetEditRow(0);
            if (TGridCell* first = grid->CellAt(0, 0)) first->ActivateCell(false);
            if (!guard) return;
            grid->SetTopRecNo(-1);
        }
        if (engine->GetState() == QLatin1String("Cancel")) {
            grid->ReleaseEditors();
            grid->EndCellEdits();
            // Only an abandoned insert gives its row back; an abandoned edit
            // keeps every row it shows.
            if (grid->InsertRowShown()) grid->RemoveLastRow();
            grid->SetInsertRowShown(false);
        }
    });
    // The abandoned edit's record shows as it was until it is read back, which
    // may not be possible now (a lost server connection).
    if (now == QLatin1String("Cancel") && FKept.Valid) ShowKeptAgain();
}

void TTarvelDataSource::ResetGridViews() {
    ForEachGrid([](TTarvelDBGrid* grid) {
        grid->SetTopRecNo(-1);
        // The window the next refill lays out highlights the current record
        // (a move by the engine, another user's save taken in).
        grid->RequestFocusRelocation();
    });
}

void TTarvelDataSource::PrepareGridsForMove(TGridMove Direction) {
    ForEachGrid([&](TTarvelDBGrid* grid) {
        TGridCell* focus = grid->FocusCell();
        switch (Direction) {
        case TGridMove::First:
        case TGridMove::Last: grid->MarkForRelocation(true); break;
        case TGridMove::Next:
            grid->MarkForRelocation(!focus || focus->getRow() == TTarvelDBGrid::kWindowRows - 1);
            break;
        case TGridMove::Prior: grid->MarkForRelocation(!focus || focus->getRow() == 0); break;
        }
    });
}

void TTarvelDataSource::PrepareGridsForPost() {
    ForEachGrid([](TTarvelDBGrid* grid) { grid->MarkForRelocation(true); });
}

void TTarvelDataSource::AnchorGridsAtTopRow() {
    ForEachGrid([](TTarvelDBGrid* grid) {
        if (TGridCell* first = grid->CellAt(0, 0)) grid->SetTopRecNo(first->RecNo());
    });
}

void TTarvelDataSource::SyncGridFocus(TComponent* Origin, int Col, int Row) {
    ForEachGrid([&](TTarvelDBGrid* grid) {
        if (grid == Origin) return;
        grid->HideEditors();
        const int r = grid->FocusCell() ? grid->FocusCell()->getRow() : 0;
        TGridCell* target = grid->CellAt(Col, Row);
        if (r >= 1 && r <= TTarvelDBGrid::kWindowRows - 2) {
            grid->SetFocusCell(target);
            grid->RepaintRow(r);
            if (target) grid->RepaintRow(Row);
            return;
        }
        grid->SetTopRecNo(-1);
        grid->MarkEdgeScroll();
        if (r == TTarvelDBGrid::kWindowRows - 1) {
            grid->SetEdges(false, true);
            grid->RepaintRow(r);
        } else if (r == 0) {
            grid->SetEdges(true, false);
            grid->RepaintRow(r);
        }
        grid->SetFocusCell(target);
        if (target) grid->RepaintRow(Row);
    });
}

void TTarvelDataSource::GuardedMove(const std::function<void()>& Move) {
    brindle::IFileDataSet* engine = FDataSet ? FDataSet->Engine() : nullptr;
    if (!engine) return;
    const std::int64_t before = engine->IsActive() ? engine->GetRecNo() : -1;
    try {
        Move();
    } catch (...) {
        QPointer<TTarvelDataSource> self(this);
        try {
            if (before >= 1 && engine->IsActive() && engine->GetRecNo() != before) engine->PutRecNo(before);
            if (self)
                ForEachGrid([](TTarvelDBGrid* grid) {
                    // An editor left on another row would edit the wrong record.
                    grid->HideEditors();
                    grid->FocusCurrentRow();
                });
        } catch (...) {
            // The move's error is the one to report.
        }
        throw;
    }
}

void TTarvelDataSource::FollowCurrentRecord() {
    if (!FDataSet || !FDataSet->Engine() || !FDataSet->Engine()->IsActive()) return;
    // A new record's row keeps the focus while it is being inserted.
    if (FDataSet->Engine()->GetState() == QLatin1String("Insert")) return;
    QPointer<TTarvelDataSource> self(this);
    bool relayout = false;
    ForEachGrid([&](TTarvelDBGrid* grid) {
        if (!grid->FocusCurrentRow()) {
            grid->MarkForRelocation(true);
            relayout = true;
        }
    });
    if (!self) return;
    if (relayout) RefreshControls();
    if (!self) return;
    RefreshEditsAndLabels();
    if (self) RefreshNavigators();
}

void TTarvelDataSource::ForEachGrid(const std::function<void(TTarvelDBGrid*)>& Fn) {
    // The count is taken once; a handler may shrink the list meanwhile.
    const size_t count = FControls.size();
    for (size_t i = 0; i < count && i < FControls.size(); ++i) {
        TComponent* control = FControls[i].Control;
        if (control && control->IsExactly<TTarvelDBGrid>()) Fn(static_cast<TTarvelDBGrid*>(control));
    }
}

namespace {
// A grid writes the cells of its editing row; while editing only the modified
// ones, never a key field, also when blank; while inserting only non-blank ones.
void WriteBackGrid(TTarvelDBGrid* Grid, brindle::IFileDataSet* Engine, bool Editing) {
    if (Grid->getIsReadOnly() || Grid->EditRow() < 0) return;
    const int row = Grid->EditRow();
    // Text still in the in-place editor belongs to its cell: the user may post
    // (or move) without leaving the cell first.
    Grid->TakeOpenEditorText();
    // An edited record is written only from the row that shows it.
    if (Editing && !Grid->RowShowsCurrentRecord(row)) {
        Grid->SetEditRow(-1);
        return;
    }
    for (TCollectionItem* item : Grid->getColumns()->ItemList()) {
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
    // The row stays the edit row until the edit ends (the grids' state refresh
    // clears it): a post that fails (a lost server connection) and is tried
    // again writes the typed cells again.
}

// An edit writes its text with the before and after callbacks around it: while
// inserting only a non-blank text, while editing any text but never to a key field.
void WriteBackEdit(TTarvelDBEdit* Edit, brindle::IFileDataSet* Engine, bool Editing) {
    QPointer<TTarvelDBEdit> edit = Edit;
    const QString field = edit->getDataField();
    if (IsBlank(field)) return;
    QString oldValue;
    if (Editing) {
        if (Engine->IsKeyField(field)) return;
        oldValue = tarvel::VarToStr(Engine->GetFieldValue(field));
    } else if (IsBlank(edit->getText())) {
        return;
    }
    QString value = edit->getText();
    edit->OnBeforeSetData(edit.data(), oldValue, value);
    Engine->SetFieldValue(field, value);
    if (edit) edit->OnAfterSetData(edit.data(), value);
}
}  // namespace

void TTarvelDataSource::WriteBackEach(brindle::IFileDataSet* Engine, size_t Count, bool Editing) {
    // The edits first, then the grids: a bound edit keeps the text it showed
    // when the edit began, so the cells the user typed into come last and win,
    // whichever control registered first.
    for (size_t i = 0; i < Count && i < FControls.size(); ++i)
        if (TComponent* control = FControls[i].Control; control && control->IsExactly<TTarvelDBEdit>())
            WriteBackEdit(static_cast<TTarvelDBEdit*>(control), Engine, Editing);
    for (size_t i = 0; i < Count && i < FControls.size(); ++i)
        if (TComponent* control = FControls[i].Control; control && control->IsExactly<TTarvelDBGrid>())
            WriteBackGrid(static_cast<TTarvelDBGrid*>(control), Engine, Editing);
}

void TTarvelDataSource::WriteBackControls() {
    if (!FDataSet || !FDataSet->Engine()) return;
    brindle::IFileDataSet* engine = FDataSet->Engine();
    // The count is taken once; a callback may change the list meanwhile.
    const size_t count = FControls.size();
    if (engine->GetState() == QLatin1String("Insert")) WriteBackEach(engine, count, false);
    if (engine->GetState() == QLatin1String("Edit")) WriteBackEach(engine, count, true);
}
