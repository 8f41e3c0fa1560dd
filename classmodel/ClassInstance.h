#pragma once
// The class instance: the component that keeps a class box's property values in
// a data file of the record store.

#include <memory>

#include "classmodel/VisualClass.h"
#include "framework/core/Component.h"

class TTarvelDataSet;

/// Keeps a class's property values in the data file named after its _Class_Desc.
class TVisualClassInstance : public TComponent {
    Q_OBJECT
    Q_PROPERTY(TVisualClass* _ReferenceClass READ get_ReferenceClass WRITE set_ReferenceClass)
    Q_PROPERTY(bool _Active READ get_Active WRITE set_Active)
    Q_CLASSINFO("default:_Active", "False")

public:
    /// Creates an instance owned by AOwner, with no class and no data.
    Q_INVOKABLE explicit TVisualClassInstance(TComponent* AOwner = nullptr);
    ~TVisualClassInstance() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TVisualClass* get_ReferenceClass() const { return FReferenceClass; }
    void set_ReferenceClass(TVisualClass* Value);
    bool get_Active() const { return FActive; }
    void set_Active(bool Value);
    ///@}

    /// Opens the class's data file, creating it with the class's fields and a
    /// first record of "*" when it does not exist.
    void OpenInstanceData();
    /// The dataset of the class's data file, open once OpenInstanceData() succeeded;
    /// null once the instance has lost its class.
    TTarvelDataSet* DataSet() const { return FDataSet.get(); }

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TVisualClass* FReferenceClass = nullptr;
    bool FActive = false;
    std::unique_ptr<TTarvelDataSet> FDataSet;
};
