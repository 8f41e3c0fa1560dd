#include "datacontrols/TarvelDataSource.h"

#include <QPointer>
#include <algorithm>

#include "datacontrols/TarvelDBEdit.h"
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
        }
        // Navigators, grids and anything else: not refreshed here.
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
    if (!FDataSet) return;
    // Grids join this broadcast with the grid control; edits and labels take no part.
}

void TTarvelDataSource::ResetGridViews() {
    // Grids join this broadcast with the grid control; edits and labels take no part.
}

void TTarvelDataSource::WriteBackControls() {
    if (!FDataSet || !FDataSet->Engine()) return;
    brindle::IFileDataSet* engine = FDataSet->Engine();
    const size_t count = FControls.size();

    if (engine->GetState() == QLatin1String("Insert")) {
        for (size_t i = 0; i < count && i < FControls.size(); ++i) {
            TComponent* control = FControls[i].Control;
            if (!control || !control->IsExactly<TTarvelDBEdit>()) continue;
            QPointer<TTarvelDBEdit> edit = static_cast<TTarvelDBEdit*>(control);
            const QString field = edit->getDataField();
            if (IsBlank(field) || IsBlank(edit->getText())) continue;
            QString value = edit->getText();
            edit->OnBeforeSetData(edit.data(), QString(), value);
            engine->SetFieldValue(field, value);
            if (edit) edit->OnAfterSetData(edit.data(), value);
        }
    }

    if (engine->GetState() == QLatin1String("Edit")) {
        for (size_t i = 0; i < count && i < FControls.size(); ++i) {
            TComponent* control = FControls[i].Control;
            if (!control || !control->IsExactly<TTarvelDBEdit>()) continue;
            QPointer<TTarvelDBEdit> edit = static_cast<TTarvelDBEdit*>(control);
            const QString field = edit->getDataField();
            // Key fields are never written while editing.
            if (IsBlank(field) || engine->IsKeyField(field)) continue;
            const QString oldValue = tarvel::VarToStr(engine->GetFieldValue(field));
            QString value = edit->getText();
            edit->OnBeforeSetData(edit.data(), oldValue, value);
            engine->SetFieldValue(field, value);
            if (edit) edit->OnAfterSetData(edit.data(), value);
        }
    }
}

void TTarvelDataSource::PrepareGridsForMove(TGridMove) {
    // Grids join this step with the grid control; navigators, edits and labels take no part.
}

void TTarvelDataSource::PrepareGridsForPost() {
    // Grids join this step with the grid control; navigators, edits and labels take no part.
}
