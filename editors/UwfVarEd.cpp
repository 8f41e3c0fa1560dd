// The variable editor dialog: the variable's settings and stepping through its values.
#include "editors/UwfVarEd.h"

#include "editors/EditorSupport.h"
#include "flow/EditingTargets.h"
#include "flow/Variable.h"
#include "framework/app/Dialogs.h"

namespace {

// The description of the value item at Index; empty when there is no item there.
QString ItemDesc(TVariable* Variable, int Index) {
    // ValueItem is reached only with an index from 0 to ValueCount() - 1. With 3 values, index 3
    // or -1 gives an empty text.
    if (Index < 0 || Index >= Variable->ValueCount()) return {};
    TVariableItem* item = Variable->Values()->ValueItem(Index);
    return item ? item->getVariableDesc() : QString();
}

}  // namespace

TwfVarEdForm::TwfVarEdForm(TVariable* Edited, TComponent* AOwner) : TForm(AOwner), FEdited(Edited) {
    using fw::FormComponent;
    uwfed::ReadDialogForm(this, "UwfVarEd");
    EdName = FormComponent<TEdit>(this, "EdName");
    EdDescrip = FormComponent<TEdit>(this, "EdDescrip");
    EdWidth = FormComponent<TEdit>(this, "EdWidth");
    EdHeight = FormComponent<TEdit>(this, "EdHeight");
    FlowColor = FormComponent<TShape>(this, "FlowColor");
    spbSetColor = FormComponent<TSpeedButton>(this, "spbSetColor");
    RdScopGroup = FormComponent<TRadioGroup>(this, "RdScopGroup");
    RdAccessGroup = FormComponent<TRadioGroup>(this, "RdAccessGroup");
    CombFlowType = FormComponent<TComboBox>(this, "CombFlowType");
    EdArrayCount = FormComponent<TEdit>(this, "EdArrayCount");
    EdValueIndex = FormComponent<TEdit>(this, "EdValueIndex");
    SpeedButton1 = FormComponent<TSpeedButton>(this, "SpeedButton1");
    SpeedButton2 = FormComponent<TSpeedButton>(this, "SpeedButton2");
    EdValue = FormComponent<TEdit>(this, "EdValue");
    EdIndexDesc = FormComponent<TEdit>(this, "EdIndexDesc");
    Button1 = FormComponent<TButton>(this, "Button1");
    BitBtn1 = FormComponent<TBitBtn>(this, "BitBtn1");
    uwfed::RemoveBorderIcons(this);
    uwfed::KeepOnTop(this);
}

void TwfVarEdForm::FormShow(TObject*) {
    TVariable* v = FEdited;
    if (!v) return;
    setCaption(QStringLiteral("Variable Editor [") + v->getName() + QStringLiteral("]"));
    EdName->setText(v->getName());
    EdDescrip->setText(v->get_Desc());
    EdWidth->setText(QString::number(v->getWidth()));
    EdHeight->setText(QString::number(v->getHeight()));
    uwfed::SetSwatchColor(FlowColor, v->get_Color());
    RdScopGroup->setItemIndex(v->get_VarScope());
    // A Boolean variable is not offered: the selection stays as it was.
    if (v->get_DataType() != uwf::vdtBoolean) CombFlowType->setItemIndex(v->get_DataType());
    RdAccessGroup->setItemIndex(v->get_VarAccessType());
    EdArrayCount->setText(QString::number(v->get_ArrayCount()));
    ShowCurrentValue();
}

// FormShow and both step buttons end here. It overwrites the three value boxes, so text typed
// there and not yet applied is lost on a step.
void TwfVarEdForm::ShowCurrentValue() {
    TVariable* v = FEdited;
    if (!v) return;
    EdValueIndex->setText(QString::number(v->get_Value_Index()));
    EdValue->setText(v->get_Value());
    EdIndexDesc->setText(ItemDesc(v, v->get_Value_Index()));
}

// The picked colour goes only to the swatch; Button1Click reads it from there. A cancelled dialog
// leaves the swatch alone.
void TwfVarEdForm::spbSetColorClick(TObject*) {
    TColor color = uwfed::SwatchColor(FlowColor);
    if (fw::ColorDialog(color)) uwfed::SetSwatchColor(FlowColor, color);
}

void TwfVarEdForm::SpeedButton1Click(TObject*) {
    TVariable* v = FEdited;
    if (!v) return;
    v->PriorValue();
    ShowCurrentValue();
}

void TwfVarEdForm::SpeedButton2Click(TObject*) {
    TVariable* v = FEdited;
    if (!v) return;
    v->NextValue();
    ShowCurrentValue();
}

void TwfVarEdForm::Button1Click(TObject*) {
    TVariable* v = FEdited;
    if (!v) return;
    v->setName(EdName->getText());
    v->set_Desc(EdDescrip->getText());
    v->setWidth(uwfed::IntOr(EdWidth->getText(), 78));
    v->setHeight(uwfed::IntOr(EdHeight->getText(), 32));
    v->set_Color(uwfed::SwatchColor(FlowColor));
    // An index of -1 means nothing is selected, and the variable keeps its setting. The item
    // number is cast straight to the enum, so the items must stay in enum order here and in the
    // two lists below.
    if (const int i = RdScopGroup->getItemIndex(); i >= 0) v->set_VarScope(static_cast<uwf::TArgumentScope>(i));
    if (const int i = RdAccessGroup->getItemIndex(); i >= 0)
        v->set_VarAccessType(static_cast<uwf::TPackageParamTransferType>(i));
    if (const int i = CombFlowType->getItemIndex(); i >= 0) v->set_DataType(static_cast<uwf::TVariableDataType>(i));

    // The fallback -1 marks a box without a usable number; for the count it is treated as
    // "unchanged".
    const int count = uwfed::IntOr(EdArrayCount->getText(), -1);
    const int index = uwfed::IntOr(EdValueIndex->getText(), -1);
    if (count == -1 || count == v->get_ArrayCount()) {
        v->set_Value_Index(index);
        v->set_Value(EdValue->getText());
        if (index >= 0 && index < v->ValueCount())
            if (TVariableItem* item = v->Values()->ValueItem(index)) item->setVariableDesc(EdIndexDesc->getText());
    } else {
        // A new count: the value and its description wait for the next Apply.
        v->set_ArrayCount(count);
        // An index beyond the new last value falls back to 0. With a new count of 3, index 4
        // becomes 0 and index 2 stays 2.
        v->set_Value_Index(index == -1 || index > count - 1 ? 0 : index);
    }
    uwfed::SetSwatchColor(FlowColor, v->get_Color());
    v->Invalidate();
}
