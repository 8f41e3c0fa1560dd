// The class instance: the data file that keeps a class's property values.

#include <QFileInfo>

#include "classmodel/ClassInstance.h"
#include "classmodel/VisualMembers.h"
#include "filedata/UTarvelDataSet.h"
#include "filedata/WarpField.h"

// The data set exists from the start, is dropped when the reference class is cleared, and is made
// anew by OpenInstanceData.
TVisualClassInstance::TVisualClassInstance(TComponent* AOwner)
    : TComponent(AOwner), FDataSet(std::make_unique<TTarvelDataSet>(nullptr)) {}

TVisualClassInstance::~TVisualClassInstance() {
    if (FDataSet) FDataSet->setActive(false);
}

void TVisualClassInstance::set_ReferenceClass(TVisualClass* Value) {
    FReferenceClass = Value;
    if (!Value) {
        // FReferenceClass is already null here, so set_Active closes the data set and releases it
        // too.
        set_Active(false);
        FDataSet.reset();
    } else if (Value->getOwner() != getOwner()) {
        // Components of one owner hear of each other's removal through it; a class with another
        // owner must be asked, or FReferenceClass would dangle.
        Value->FreeNotification(this);
    }
}

void TVisualClassInstance::set_Active(bool Value) {
    if (Value) {
        if (!FReferenceClass) return;
        OpenInstanceData();
        // Tells that activation was asked for; OpenInstanceData may still have left the instance
        // without data.
        FActive = true;
        return;
    }
    if (FDataSet) FDataSet->setActive(false);
    if (!FReferenceClass) FDataSet.reset();
    FActive = false;
}

void TVisualClassInstance::OpenInstanceData() {
    if (!FReferenceClass) return;
    const QString desc = FReferenceClass->get_Class_Desc();
    if (desc.trimmed().isEmpty()) return;
    if (!FDataSet) FDataSet = std::make_unique<TTarvelDataSet>(nullptr);
    TTarvelDataSet* data = FDataSet.get();
    data->setAccessUser(desc);
    data->setAccessFile(desc + QStringLiteral(".XDB"));
    // A file the program refuses to let this form use is a refusal to pass on,
    // not a file that failed to open.
    tarvel::CheckDataFile(data->getAccessFile());
    if (!QFileInfo::exists(data->getAccessFile())) {
        data->ResetFields();
        for (int i = 0; i < FReferenceClass->PropertyCount(); ++i) {
            const TVisualProperty* p = FReferenceClass->PropertyByIndex(i);
            if (p->get_PropertyScope() == uwf::asPrivate) continue;
            if (!p->InheritClassName().trimmed().isEmpty() && !p->get_KeyProperty()) continue;
            if (p->get_PropertyName().isEmpty()) continue;
            // A field the engine refuses is left out.
            data->AddField(p->get_PropertyName(), p->get_DataSize(), p->get_KeyProperty(), p->get_CanNull(), false,
                           nullptr, QString(), QString(), QString());
        }
    }
    try {
        data->setActive(true);
        if (data->getActive() && data->RecordCount() == 0) {
            data->Append();
            for (int i = 0; i < data->FieldCount(); ++i)
                if (TWarpField* field = data->FieldByName(data->FieldName(i))) field->setAsString(QStringLiteral("*"));
            data->Post();
        }
    } catch (const std::exception&) {
        // A file that cannot be opened or given its first record leaves the
        // instance without data; reading its values then gives empty texts.
    }
}

void TVisualClassInstance::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // Only the pointer is cleared; the data set stays until set_Active(false), which then releases
    // it.
    if (Operation == TOperation::opRemove && AComponent && AComponent == FReferenceClass) FReferenceClass = nullptr;
}
