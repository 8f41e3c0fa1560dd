// Painting of a variable with render/VariablePaint.
// The paint also hands back the index caption and the current item's value, which the variable keeps.

#include "flow/Variable.h"
#include "render/VariablePaint.h"

void TVariable::Paint() {
    render::VariableParams params;
    params.Width = getWidth();
    params.Height = getHeight();
    params.Color = FColor;
    params.Name = getName();
    params.Desc = FDesc;
    params.ArrayCount = FArrayCount;
    params.ValueIndex = FValueIndex;
    FValues->ValueItem(0);  // a single value always has its item
    params.Items.reserve(static_cast<std::size_t>(FValues->Count()));
    for (TCollectionItem* item : FValues->ItemList()) {
        auto* value = static_cast<TVariableItem*>(item);
        params.Items.push_back({value->getVariableDesc(), value->getValue()});
    }
    params.Font = getFont();
    const render::VariablePaintResult result = render::PaintVariable(Canvas(), params);
    FIndexCaption = result.IndexCaption;
    FValue = result.Value;
}
