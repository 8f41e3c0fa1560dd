#include "flow/Variable.h"

#include "flow/VariantBoolean.h"

TVariable::TVariable(TComponent* AOwner) : ATomGraphicControls(AOwner) {
    setWidth(78);
    setHeight(32);
}

int TVariable::ItemIndexOrFirst(int Index) const {
    return Index >= 0 && Index < ValueCount() ? Index : 0;
}

QString TVariable::ItemValue(int Index) const {
    return Index >= 0 && Index < ValueCount() ? FItems[Index] : QString();
}

void TVariable::set_ArrayCount(int Value) {
    if (Value < 0 || Value == FArrayCount) return;
    if (Value == 0) {
        while (FItems.size() > 1) FItems.removeLast();
        FValue = FItems[0];
    } else if (Value > ValueCount()) {
        while (ValueCount() < Value) FItems.append(QString());
        FValue = FItems[ItemIndexOrFirst(FValueIndex)];
    } else {
        while (ValueCount() > Value) FItems.removeLast();
        FValue = FItems[0];
    }
    FArrayCount = Value;
}

void TVariable::set_Desc(const QString& Value) {
    if (FDesc == Value) return;
    FDesc = Value;
    Invalidate();
}

void TVariable::set_Value_Index(int Value) {
    if (Value == FValueIndex) return;
    if (FArrayCount <= 0) {
        FValueIndex = -1;
        FValue = FItems[0];
    } else {
        if (Value < 0 || Value > FArrayCount - 1) return;
        FValueIndex = Value;
        FValue = FItems[ItemIndexOrFirst(Value)];
    }
    Invalidate();
}

void TVariable::set_Value(const QString& Value) {
    // An index that designates no item writes item 0.
    const int index = FArrayCount != 0 ? ItemIndexOrFirst(FValueIndex) : 0;
    FItems[index] = Value;
    FValue = FItems[index];
    Invalidate();
}

bool TVariable::ValueAsBoolean(int Index) const {
    int item;
    if (Index < 0)
        item = ItemIndexOrFirst(FValueIndex);
    else
        item = (ValueCount() < 2 || Index > ValueCount() - 1) ? 0 : Index;
    return uwf::VariantToBoolean(QVariant(FItems[item]));
}
