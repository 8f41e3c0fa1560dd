#include "datacontrols/TarvelDataSource.h"

#include <QPointer>
#include <algorithm>

#include "filedata/TarvelVariant.h"

namespace {
[[maybe_unused]] bool IsBlank(const QString& S) { return S.trimmed().isEmpty(); }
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

void TTarvelDataSource::RefreshBound(Refresh) {}

void TTarvelDataSource::RefreshNavigators() {
    if (!FDataSet) return;
    // Navigators join this broadcast with the navigator control; edits and labels take no part.
}

void TTarvelDataSource::RefreshGridsForState() {
    if (!FDataSet) return;
    // Grids join this broadcast with the grid control; edits and labels take no part.
}

void TTarvelDataSource::ResetGridViews() {
    // Grids join this broadcast with the grid control; edits and labels take no part.
}

void TTarvelDataSource::WriteBackControls() {}
