// Variables: their value items, stepping through an array's values, and their editor.
#include "flow/Variable.h"

#include <QPointer>

#include "flow/EditingTargets.h"
#include "flow/PackagePanel.h"
#include "flow/VariantBoolean.h"
#include "framework/app/Dialogs.h"
#include "framework/app/Forms.h"

namespace {
// Holds a variable's texts as items of a TVars collection and keeps a copy of the current one in
// FValue. Reads and writes of the value go through CurrentItem, which relies on ValueItem to
// create item 0 in an empty collection. FArrayCount decides whether FValueIndex is used at all, so
// the count has to be set before an index can be chosen. Setters ask for a repaint with
// Invalidate, or with Resize when the package panel must be told as well. The name below serves
// both new items and items with nothing to display.
const QString NewVariableName = QStringLiteral("NewVariable");
}

// ---------------------------------------------------------------- TVariableItem

TVariableItem::TVariableItem() { UpdateDisplayName(); }

void TVariableItem::setVariableName(const QString& Value) {
    FVariableName = Value;
    UpdateDisplayName();
}

void TVariableItem::setVariableDesc(const QString& Value) {
    FVariableDesc = Value;
    UpdateDisplayName();
}

void TVariableItem::UpdateDisplayName() {
    QString text =
        FVariableDesc.isEmpty() ? FVariableName : FVariableName + QStringLiteral(" (") + FVariableDesc + u')';
    // The text is empty only when name and description both are, since a description brings its
    // brackets with it.
    setDisplayName(text.isEmpty() ? NewVariableName : text);
}

void TVariableItem::Assign(TPersistent* Source) {
    if (auto* src = qobject_cast<TVariableItem*>(Source)) {
        // Fields are written directly, not through the setters, which would recompute the display
        // name.
        FVariableDesc = src->FVariableDesc;
        FVariableName = src->FVariableName;
        FValue = src->FValue;
        return;
    }
    TCollectionItem::Assign(Source);
}

// ---------------------------------------------------------------- TVars

TVars::TVars(TVariable* Owner) : TCollection(FactoryOf<TVariableItem>(), Owner), FVariable(Owner) {}

TVariableItem* TVars::AddValue() {
    auto* item = static_cast<TVariableItem*>(Add());
    item->setVariableName(NewVariableName);
    return item;
}

TVariableItem* TVars::ValueItem(int Index) {
    // Makes ValueItem(0) non-null for its callers, which use the result without a test. Index 5 on
    // an empty collection also adds the item, but still returns null.
    if (Count() == 0) AddValue();
    if (Index < 0 || Index >= Count()) return nullptr;
    return static_cast<TVariableItem*>(Items(Index));
}

void TVars::Update(TCollectionItem*) {
    if (FVariable) FVariable->Invalidate();
}

// ---------------------------------------------------------------- TVariable

TVariable::TVariable(TComponent* AOwner) : ATomGraphicControls(AOwner) {
    setWidth(78);
    setHeight(32);
    setVisible(true);
    FValues = std::make_unique<TVars>(this);
    // Item 0 is there from the start, so set_ArrayCount and CurrentItem have a value to fall back
    // on.
    FValues->AddValue();
}

// The collection goes with its items, without a repaint for each.
TVariable::~TVariable() = default;

void TVariable::set_ShowEditor(bool Value) {
    if (Value) OpenVariableEditor();
}

void TVariable::set_DataType(uwf::TVariableDataType Value) {
    if (FDataType != Value) FDataType = Value;
}

void TVariable::set_VarScope(uwf::TArgumentScope Value) {
    // There is no test for an unchanged scope: writing the same one again resets the colour. A
    // custom colour must therefore be written after the scope.
    FVarScope = Value;
    switch (Value) {
    case uwf::asPrivate: FColor = PrivateColor; break;
    case uwf::asProtected: FColor = ProtectedColor; break;
    case uwf::asPublic: FColor = PublicColor; break;
    }
    Resize();
}

void TVariable::set_Color(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    // Resize rather than Invalidate, because it also reports the change to the package panel.
    Resize();
}

void TVariable::set_Desc(const QString& Value) {
    if (FDesc == Value) return;
    FDesc = Value;
    Invalidate();
}

namespace {
// The most values an array variable holds: a count from a damaged form must not
// make the program build millions of them.
constexpr int MaxArrayCount = 10000;
}  // namespace

void TVariable::set_ArrayCount(int Value) {
    // A negative count is ignored without an error, whereas one above the maximum raises before
    // any item is touched.
    if (Value < 0 || Value == FArrayCount) return;
    if (Value > MaxArrayCount)
        throw fw::ERangeError(
            QStringLiteral("An array variable holds at most %1 values, not %2").arg(MaxArrayCount).arg(Value));
    TVars* values = FValues.get();
    values->ValueItem(0);   // item 0 exists from here on
    values->BeginUpdate();  // one repaint for the whole change
    // Going back to a single value keeps item 0 and drops the rest, so the first value survives.
    if (Value == 0) {
        while (values->Count() > 1) values->Delete(values->Count() - 1);
        FValue = values->ValueItem(0)->getValue();
    } else if (Value > FArrayCount) {
        while (values->Count() < Value) values->AddValue();
        // The index may designate no item, for example -1 after a write on a single value; item 0
        // then supplies the value.
        TVariableItem* item = values->ValueItem(FValueIndex);
        FValue = (item ? item : values->ValueItem(0))->getValue();
    } else {
        while (values->Count() > Value) values->Delete(values->Count() - 1);
        FValue = values->ValueItem(0)->getValue();
    }
    values->EndUpdate();
    FArrayCount = Value;
}

void TVariable::set_Value_Index(int Value) {
    if (Value == FValueIndex) return;
    // On a single value, whatever index is passed is stored as -1. Writing index 2 before the
    // count is set therefore loses the 2.
    if (FArrayCount <= 0) {
        FValueIndex = -1;
        FValue = FValues->ValueItem(0)->getValue();
    } else {
        // With a count of 3, indexes 0 to 2 are accepted; 3 or -1 leaves the index and value as
        // they were.
        if (Value < 0 || Value > FArrayCount - 1) return;
        FValueIndex = Value;
        FValue = CurrentItem()->getValue();
    }
    Invalidate();
}

void TVariable::set_Value(const QString& Value) {
    TVariableItem* item = CurrentItem();
    item->setValue(Value);
    FValue = item->getValue();
    // The item's setValue only stores the text and notifies nobody, so the repaint is requested
    // here.
    Invalidate();
}

void TVariable::setValues(TVars* Value) {
    if (Value != FValues.get()) FValues->Assign(Value);
}

QString TVariable::ItemValue(int Index) const {
    TVariableItem* item = FValues->ValueItem(Index);
    return item ? item->getValue() : QString();
}

TVariableItem* TVariable::CurrentItem() const {
    TVariableItem* item = FArrayCount != 0 ? FValues->ValueItem(FValueIndex) : nullptr;
    // Never null, since ValueItem(0) creates a missing item. If the count goes from 3 to 2 while
    // the index is 2, the lookup gives null and item 0 is used.
    return item ? item : FValues->ValueItem(0);
}

bool TVariable::ValueAsBoolean(int Index) const {
    TVariableItem* item;
    if (Index < 0)
        item = CurrentItem();
    else if (ValueCount() < 2 || Index > ValueCount() - 1)
        item = FValues->ValueItem(0);
    else
        item = FValues->ValueItem(Index);
    return uwf::VariantToBoolean(QVariant(item->getValue()));
}

void TVariable::PriorValue() {
    if (FArrayCount > 0 && FValueIndex - 1 >= 0) set_Value_Index(FValueIndex - 1);
}

void TVariable::NextValue() {
    // From index -1 this moves to 0, the first value.
    if (FArrayCount > 0 && FValueIndex + 1 < FArrayCount) set_Value_Index(FValueIndex + 1);
}

void TVariable::OpenVariableEditor() { uwf::OpenEditor(uwf::EditorKind::Variable, this); }

void TVariable::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The variable may be destroyed while its editor is opened; the QPointer then becomes null and
    // the inherited handler is skipped.
    QPointer<TVariable> self(this);
    if (Button == mbRight && IsRunTime()) OpenVariableEditor();
    if (self) ATomGraphicControls::MouseDown(Button, Shift, X, Y);
}

void TVariable::Resize() {
    // Skips ATomGraphicControls::Resize on purpose: variables and operations have no
    // link anchor points to move, and tell the panel themselves below.
    TGraphicControl::Resize();  // NOLINT(bugprone-parent-virtual-call)
    Invalidate();
    // A variable that is not on a package panel has nobody to tell.
    if (TPackagePanel* panel = PackagePanel()) {
        panel->ElementResized(this);
    }
}

void TVariable::Notification(TComponent* AComponent, TOperation Operation) {
    ATomGraphicControls::Notification(AComponent, Operation);
    Invalidate();
}
