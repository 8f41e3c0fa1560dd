// The bound label: joining and leaving its data source's controls.
#include "datacontrols/TarvelDBText.h"

#include "filedata/TarvelVariant.h"

TTarvelDBText::TTarvelDBText(TComponent* AOwner) : TLabel(AOwner) {}

TTarvelDBText::~TTarvelDBText() {
    // A control that goes leaves its data source's list at once.
    if (FDataSource) FDataSource->UnregisterControl(this);
}

void TTarvelDBText::setDataSource(TTarvelDataSource* Value) {
    if (FDataSource) FDataSource->UnregisterControl(this);
    FDataSource = Value;
    if (FDataSource) FDataSource->RegisterControl(this);
}

void TTarvelDBText::Notification(TComponent* AComponent, TOperation Operation) {
    TLabel::Notification(AComponent, Operation);
    // The data source is going away: no need to unregister.
    if (Operation == TOperation::opRemove && AComponent && AComponent == FDataSource) FDataSource = nullptr;
}

void TTarvelDBText::ShowRecord(const TRecordRefresh& Refresh) {
    if (Refresh.BlankForInsert) {
        setCaption(QString());
    } else if (!Refresh.Engine->IsActive()) {
        setCaption(getName());
    } else if (!getDataField().trimmed().isEmpty()) {
        setCaption(tarvel::VarToStr(Refresh.Engine->GetFieldValue(getDataField())));
    }
}

void TTarvelDBText::KeepShown(bool Keep) {
    if (Keep)
        FKept = getCaption();
    else
        FKept.reset();
}

void TTarvelDBText::ShowKeptAgain(TControlPass Pass) {
    if (Pass != TControlPass::Values || !FKept) return;
    const QString kept = *FKept;
    FKept.reset();
    setCaption(kept);
}
