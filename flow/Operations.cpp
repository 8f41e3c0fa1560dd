#include "flow/Operations.h"

#include <QPointer>

TVisualOperation::TVisualOperation(TComponent* AOwner) : ATomGraphicControls(AOwner) {
    SetBounds(getLeft(), getTop(), 140, 50);
}

void TVisualOperation::set_Execute(bool Value) {
    if (Value) Execute();
}

void TVisualOperation::set_Desc(const QString& Value) {
    FDesc = Value;
    Invalidate();
}

void TVisualOperation::set_Calc_Value(const QVariant& Value) {
    FCalcValue = Value;
    Invalidate();
}

void TVisualOperation::Execute() {}

TOperationsGroup::TOperationsGroup(TComponent* AOwner) : ATomGraphicControls(AOwner) {
    setHeight(40);
    setWidth(100);
}

TOperationsGroup::~TOperationsGroup() = default;

TStrings* TOperationsGroup::get_Operations() const {
    if (!FOperations) FOperations = std::make_unique<TStringList>();
    return FOperations.get();
}

void TOperationsGroup::set_Operations(TStrings* Value) {
    get_Operations()->Assign(Value);
    Invalidate();
}

void TOperationsGroup::set_Desc(const QString& Value) {
    if (FDesc == Value) return;
    FDesc = Value;
    Invalidate();
}

void TOperationsGroup::set_Calcvalue(const QVariant& Value) {
    FCalcvalue = Value;
    Invalidate();
}

void TOperationsGroup::RunOperations() {
    TStrings* lines = get_Operations();
    if (lines->Count() == 0) return;
    TComponent* owner = getOwner();
    QPointer<TOperationsGroup> self(this);
    QVariant last;
    for (int i = 0; i < lines->Count(); ++i) {
        TComponent* found = owner ? owner->FindComponent(lines->Strings(i)) : nullptr;
        auto* operation = qobject_cast<TVisualOperation*>(found);
        if (!operation) continue;
        operation->Execute();
        // An operation may start a flow that destroys this group; stop without touching it.
        if (!self) return;
        last = operation->get_Calc_Value();
    }
    FCalcvalue = last;
}
