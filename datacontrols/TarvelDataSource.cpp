// The data source: its bound controls, refreshed and prepared as the dataset moves and posts.
#include "datacontrols/TarvelDataSource.h"

#include <QPointer>
#include <algorithm>
#include <utility>

#include "datacontrols/DataControl.h"

using brindle::TEngineState;

TTarvelDataSource::TTarvelDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TTarvelDataSource::~TTarvelDataSource() {
    // The controls and the dataset hear of it (removal notification) while this object is whole.
    BeginDestroy();
    // A dataset that has meanwhile been taken by another data source points there, and that link
    // has to survive this destructor.
    if (FDataSet && FDataSet->DataSource() == this) FDataSet->SetDataSource(nullptr);
    for (Entry& e : FControls) e.Control = nullptr;
    FControls.clear();
}

void TTarvelDataSource::setDataSet(TTarvelDataSet* Value) {
    if (FDataSet) {
        // Only our own link: another data source may have taken the dataset since.
        if (FDataSet->DataSource() == this) FDataSet->SetDataSource(nullptr);
        // Assigning the same dataset again keeps the notification; for a different one it is
        // dropped, so the old dataset's removal no longer reaches this object.
        if (FDataSet != Value) RemoveFreeNotification(FDataSet);
    }
    FDataSet = Value;
    if (!FDataSet) return;
    FDataSet->SetDataSource(this);
    FDataSet->FreeNotification(this);
    // A dataset that is already open shows its record now rather than at the next broadcast.
    if (FDataSet->getActive()) RefreshControls();
}

void TTarvelDataSource::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove || !AComponent) return;
    // The pointer is just dropped: the dataset is on its way out, so its link back to here needs
    // no clearing.
    if (AComponent == FDataSet) FDataSet = nullptr;
    // A bound control that goes leaves the list at once.
    auto it = std::find_if(FControls.begin(), FControls.end(), [&](const Entry& e) { return e.Control == AComponent; });
    if (it != FControls.end()) FControls.erase(it);
}

// ---------------------------------------------------------------- registration

void TTarvelDataSource::RegisterControl(TComponent* Control) {
    if (!Control) return;
    if (std::any_of(FControls.begin(), FControls.end(), [&](const Entry& e) { return e.Control == Control; })) return;
    // The name is a snapshot, so ControlName keeps giving it after a later rename. The free
    // notification on the next line is what lets Notification drop the entry when the control is
    // destroyed.
    FControls.push_back({Control->getName(), Control});
    FreeNotification(Control);
}

void TTarvelDataSource::UnregisterControl(TComponent* Control) {
    if (!Control) return;
    auto it = std::find_if(FControls.begin(), FControls.end(), [&](const Entry& e) { return e.Control == Control; });
    if (it == FControls.end()) return;
    it->Control = nullptr;
    FControls.erase(it);
    // One free notification serves both roles. If the component is also the current dataset,
    // dropping it would leave FDataSet dangling once the dataset is destroyed.
    if (Control != FDataSet) RemoveFreeNotification(Control);
}

TComponent* TTarvelDataSource::Control(int Index) const {
    // Valid indexes run from 0 to ControlCount() - 1: with three controls, 2 is accepted while 3
    // and -1 throw.
    if (Index < 0 || Index >= ControlCount())
        throw fw::ERangeError(QStringLiteral("Control index out of bounds (%1)").arg(Index));
    return FControls[static_cast<size_t>(Index)].Control;
}

QString TTarvelDataSource::ControlName(int Index) const {
    Control(Index);  // range check
    return FControls[static_cast<size_t>(Index)].Name;
}

// ---------------------------------------------------------------- broadcasts

IDataControl* TTarvelDataSource::Served(TComponent* Control) {
    auto* control = dynamic_cast<IDataControl*>(Control);
    return control && &control->DataControlClass() == Control->metaObject() ? control : nullptr;
}

void TTarvelDataSource::ForEachServed(size_t Count, const std::function<void(IDataControl*)>& Fn) {
    // A handler may shrink the list, or free the data source, meanwhile.
    QPointer<TTarvelDataSource> self(this);
    for (size_t i = 0; self && i < Count && i < FControls.size(); ++i)
        if (TComponent* control = FControls[i].Control)
            if (IDataControl* served = Served(control)) Fn(served);
}

void TTarvelDataSource::RefreshControls() { RefreshBound(Refresh::Full); }

void TTarvelDataSource::RefreshEditsAndLabels() { RefreshBound(Refresh::EditsAndLabels); }

void TTarvelDataSource::RefreshBound(Refresh Mode) {
    if (!FDataSet || !FDataSet->Engine()) return;
    brindle::IFileDataSet* engine = FDataSet->Engine();
    TRecordRefresh refresh;
    refresh.Engine = engine;
    refresh.State = engine->State();
    // The user's typing is never overwritten while a record is being edited.
    if (refresh.State == TEngineState::Edit) return;
    refresh.Full = Mode == Refresh::Full;
    refresh.BlankForInsert = refresh.Full && refresh.State == TEngineState::Insert;
    QPointer<TTarvelDataSource> self(this);
    FEditsStale = true;
    // The count is taken once; handlers may shrink the list meanwhile.
    ForEachServed(FControls.size(), [&](IDataControl* control) { control->ShowRecord(refresh); });
    if (self) FEditsStale = false;
}

void TTarvelDataSource::RefreshNavigators() {
    if (!FDataSet || !FDataSet->Engine()) return;
    brindle::IFileDataSet* engine = FDataSet->Engine();
    ForEachServed(FControls.size(), [&](IDataControl* control) { control->ShowState(engine, TStateRefresh::Buttons); });
}

void TTarvelDataSource::RefreshGridsForState() {
    if (!FDataSet || !FDataSet->Engine()) return;
    brindle::IFileDataSet* engine = FDataSet->Engine();
    // What the controls show as an edit or insert starts, for an abandoned one
    // whose record cannot be read back.
    const TEngineState now = engine->State();
    auto editing = [](TEngineState State) { return State == TEngineState::Edit || State == TEngineState::Insert; };
    if (editing(now) && !editing(FLastState)) KeepShown();
    if (now == TEngineState::Browse) DropKept();
    FLastState = now;
    QPointer<TTarvelDataSource> self(this);
    ForEachServed(FControls.size(), [&](IDataControl* control) { control->ShowState(engine, TStateRefresh::Window); });
    // The abandoned edit's record shows as it was until it is read back, which
    // may not be possible now (a lost server connection).
    if (self && now == TEngineState::Cancel && FKeptValid) ShowKeptAgain();
}

void TTarvelDataSource::KeepShown() {
    DropKept();
    FKeptValid = true;
    for (const Entry& e : FControls)
        if (IDataControl* control = e.Control ? Served(e.Control) : nullptr) {
            control->KeepShown(true);
            FKept.emplace_back(e.Control);
        }
}

void TTarvelDataSource::DropKept() {
    FKeptValid = false;
    for (const QPointer<TComponent>& kept : std::exchange(FKept, {}))
        if (IDataControl* control = kept ? Served(kept) : nullptr) control->KeepShown(false);
}

void TTarvelDataSource::ShowKeptAgain() {
    // The list is taken first: a handler may free the data source meanwhile.
    const std::vector<QPointer<TComponent>> kept = std::exchange(FKept, {});
    FKeptValid = false;
    for (TControlPass pass : {TControlPass::Values, TControlPass::Cells})
        for (const QPointer<TComponent>& c : kept)
            if (IDataControl* control = c ? Served(c) : nullptr) control->ShowKeptAgain(pass);
}

void TTarvelDataSource::PrepareControls(const TWindowMove& Move) {
    ForEachServed(FControls.size(), [&](IDataControl* control) { control->PrepareForMove(Move); });
}

void TTarvelDataSource::ResetGridViews() { PrepareControls({TWindowMove::TKind::ViewReset}); }

void TTarvelDataSource::PrepareGridsForMove(TGridMove Direction) {
    using K = TWindowMove::TKind;
    switch (Direction) {
    case TGridMove::First: PrepareControls({K::First}); break;
    case TGridMove::Prior: PrepareControls({K::Prior}); break;
    case TGridMove::Next: PrepareControls({K::Next}); break;
    case TGridMove::Last: PrepareControls({K::Last}); break;
    }
}

void TTarvelDataSource::PrepareGridsForPost() { PrepareControls({TWindowMove::TKind::Post}); }

void TTarvelDataSource::AnchorGridsAtTopRow() { PrepareControls({TWindowMove::TKind::AnchorAtTopRow}); }

void TTarvelDataSource::SyncGridFocus(TComponent* Origin, int Col, int Row) {
    PrepareControls({TWindowMove::TKind::SyncFocus, Origin, Col, Row});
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
            // The controls show the record the dataset is back on.
            if (self)
                ForEachServed(FControls.size(),
                              [](IDataControl* control) { control->FollowRecord(TFollowRecord::AfterFailedMove); });
        } catch (...) {
            // The move's error is the one to report.
        }
        throw;
    }
}

void TTarvelDataSource::FollowCurrentRecord() {
    if (!FDataSet || !FDataSet->Engine() || !FDataSet->Engine()->IsActive()) return;
    // A new record's row keeps the focus while it is being inserted.
    if (FDataSet->Engine()->State() == TEngineState::Insert) return;
    QPointer<TTarvelDataSource> self(this);
    bool relayout = false;
    ForEachServed(FControls.size(), [&](IDataControl* control) {
        if (!control->FollowRecord(TFollowRecord::AfterOutsideMove)) relayout = true;
    });
    if (!self) return;
    if (relayout) RefreshControls();
    if (!self) return;
    RefreshEditsAndLabels();
    if (self) RefreshNavigators();
}

void TTarvelDataSource::WriteBackControls() {
    if (!FDataSet || !FDataSet->Engine()) return;
    brindle::IFileDataSet* engine = FDataSet->Engine();
    // The count is taken once; a callback may change the list meanwhile.
    const size_t count = FControls.size();
    QPointer<TTarvelDataSource> self(this);
    auto writeBack = [&](bool Editing) {
        // The record's values first, then the typed cells: a bound edit keeps the
        // text it showed when the edit began, so the cells the user typed into
        // come last and win, whichever control registered first.
        for (TControlPass pass : {TControlPass::Values, TControlPass::Cells})
            if (self) ForEachServed(count, [&](IDataControl* control) { control->WriteBack(engine, Editing, pass); });
    };
    if (engine->State() == TEngineState::Insert) writeBack(false);
    if (self && engine->State() == TEngineState::Edit) writeBack(true);
}
