// A class box's rows: creation, writers, labels, removal, property values and method runs.

#include <algorithm>

#include "classmodel/ClassInstance.h"
#include "classmodel/VisualClass.h"
#include "classmodel/VisualMembers.h"
#include "filedata/UTarvelDataSet.h"
#include "filedata/WarpField.h"
#include "flow/FlowEngine.h"
#include "flow/Operations.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/core/Filer.h"

namespace {

// Throws instead of returning null, so the member constructors can use the result unchecked. Kind
// only fills in the message, as "property" or "method".
TVisualClass* RequireCurrentClass(const char* Kind) {
    TVisualClass* cls = uwf::CurrentVisualClass;
    if (!cls)
        throw fw::Exception(
            QStringLiteral("A class %1 can only be created for a current class box").arg(QLatin1String(Kind)));
    return cls;
}

// A type outside these four gives an empty suffix, so the label then ends at the name or
// description.
QString TypeSuffix(uwf::TVariableDataType Type) {
    switch (Type) {
    case uwf::vdtString: return QStringLiteral(":String");
    case uwf::vdtInteger: return QStringLiteral(":Integer");
    case uwf::vdtDouble: return QStringLiteral(":Double");
    case uwf::vdtBoolean: return QStringLiteral(":Boolean");
    }
    return QString();
}

// A missing variable still gets a visible marker, ":Type(?)", while a variable is shown by its
// description, not its component name.
QString VariableSuffix(const TVariable* Variable) {
    return Variable ? QStringLiteral(":Type( ") + Variable->get_Desc() + QStringLiteral(" )")
                    : QStringLiteral(":Type(?)");
}

// How deeply method runs nest right now.
int MethodNesting = 0;

}  // namespace

// ---- TVisualProperty ---------------------------------------------------------------

TVisualProperty::TVisualProperty(TComponent* AOwner) : TGraphicControl(AOwner) {
    // The new property joins the current class box, whatever AOwner is. With no current box this
    // throws before the property has entered any list.
    TVisualClass* cls = RequireCurrentClass("property");
    // Counted before the property joins the list, so it is the new one-based number while
    // FPropertyNo is the zero-based row. The third property gets count 3, a component name ending
    // in "Prop3", row 2 and the property name "NewProp3".
    const int count = cls->PropertyCount() + 1;
    // A form being read names its members itself.
    if (!(AOwner && AOwner->IsLoading())) setName(cls->getName() + QStringLiteral("Prop") + QString::number(count));
    FClass = cls;
    cls->FProperties.push_back(this);
    FPropertyNo = count - 1;
    FPropertyName = FPropertyDesc = QStringLiteral("NewProp") + QString::number(FPropertyNo + 1);
    SetParent(cls);
    setColor(cls->get_Property_Color());
    setFont(cls->getFont());
    // Rows are stacked by text height plus 4 pixels, below the area top the last paint computed.
    // With a top of 40 and a text height of 12, row 2 starts at 40 + 16 * 2 = 72.
    const int top = cls->FMetrics.PropertyAreaTop + (cls->TextHeightOf(QStringLiteral("TEST")) + 4) * FPropertyNo;
    SetBounds(3, top, 10, 10);
    setVisible(true);
    FCurrentValue = FDefaultValue;
}

// Leaves the class's list and closes the gap in the numbering: when row 1 of 0, 1, 2 goes, the
// former row 2 becomes row 1. A property no longer in the list, as after DetachAllProperties,
// changes nothing there.
TVisualProperty::~TVisualProperty() {
    if (!FClass) return;
    auto& list = FClass->FProperties;
    const auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    for (size_t i = 0; i < list.size(); ++i) list[i]->FPropertyNo = static_cast<int>(i);
    const TComponent* owner = FClass->getOwner();
    // The box is refitted only while it and its owner are staying; during teardown the remaining
    // rows are about to go as well.
    if (!list.empty() && !FClass->IsDestroying() && !(owner && owner->IsDestroying())) FClass->FitWidthToMembers();
}

bool TVisualProperty::IsInheritedMember() const {
    // All of these must hold: the class is marked as inherited, a parent class name is recorded
    // and a parent row is recorded. An ID of -1 stands for no parent row.
    return FClass && FClass->get_IsInherited() && !FInheritClassName.isEmpty() && FInheritPropertyID != -1;
}

void TVisualProperty::Delete() {
    // Child classes refer to rows of this class by index and name, so a class with children keeps
    // its members, and an inherited member cannot be removed from the child's side. The abort
    // leaves before the delete; after a successful call the caller's pointer is dangling.
    if (FClass && (IsInheritedMember() || FClass->get_ChildClasses()->Count() > 0)) fw::Abort();
    delete this;
}

void TVisualProperty::FitClass() {
    // A form being read keeps the box's stored width.
    if (FClass && !IsLoading()) FClass->FitWidthToMembers();
}

// Children are recorded by component name and looked up on the form at each call. An entry with no
// matching box, one that resolves to this class itself, or a child without a property of that name
// is passed over.
void TVisualProperty::ForEachChildNamed(const QString& Name, const std::function<void(TVisualProperty*)>& Apply) {
    if (!FClass) return;
    TChildClass* children = FClass->get_ChildClasses();
    for (int i = 0; i < children->Count(); ++i) {
        TVisualClass* child = FClass->SiblingClass(children->Items(i)->getComponentName());
        if (!child || child == FClass) continue;
        if (TVisualProperty* p = TVisualClass::FindProperty(child, Name)) Apply(p);
    }
}

// While a form is being read the name is taken as stored, without touching the description, the
// box width or the child classes. Otherwise a rename also resets the description to the new name.
void TVisualProperty::set_PropertyName(const QString& Value) {
    if (Value == FPropertyName) return;
    if (IsLoading()) {
        FPropertyName = Value;
        return;
    }
    // An inherited property takes its name from the parent class, so a direct rename is silently
    // ignored.
    if (!FInheritClassName.isEmpty()) return;
    // The children still carry the old name at this point, so it must be kept to find their copies
    // after this property has changed.
    const QString old = FPropertyName;
    FPropertyName = Value;
    FPropertyDesc = Value;
    FitClass();
    // Writes the field directly, since the child's own writer would refuse a property that records
    // a parent class name.
    ForEachChildNamed(old, [&](TVisualProperty* p) { p->FPropertyName = Value; });
}

void TVisualProperty::set_PropertyDesc(const QString& Value) {
    FPropertyDesc = Value;
    FitClass();
}

void TVisualProperty::set_DataType(uwf::TVariableDataType Value) {
    if (Value == FDataType) return;
    FDataType = Value;
    FitClass();
}

// A key may not be null, so the two flags are kept opposite: clearing the key flag makes the
// property nullable again.
void TVisualProperty::set_KeyProperty(bool Value) {
    FKeyProperty = Value;
    FCanNull = !Value;
    FitClass();
}

// A new default also replaces the current value, so whatever ReadPropertyValue had last stored
// there is lost.
void TVisualProperty::set_DefaultValue(const QVariant& Value) {
    FDefaultValue = Value;
    FCurrentValue = Value;
}

void TVisualProperty::set_ShowDesc(bool Value) {
    if (Value == FShowDesc) return;
    FShowDesc = Value;
    FitClass();
}

void TVisualProperty::set_PropertyScope(uwf::TArgumentScope Value) {
    FPropertyScope = Value;
    FitClass();
}

// Ignored for an inherited property, whose label shows the variable of the parent's property
// instead.
void TVisualProperty::set_VariableOBJ(TVariable* Value) {
    if (!FInheritClassName.isEmpty()) return;
    if (Value == FVariableOBJ) return;
    if (FVariableOBJ) FVariableIndex = -1;
    FVariableOBJ = Value;
    if (Value) {
        Value->FreeNotification(this);
        // The index is -1 unless the variable is an array. An array count of 5 with value index 2
        // gives 2; a count of 0 gives -1.
        FVariableIndex = Value->get_ArrayCount() <= 0 ? -1 : Value->get_Value_Index();
    }
    Invalidate();
    if (!IsLoading()) {
        const QString hint = getHint();
        // Only the hint is passed down to the children; they do not get the variable itself,
        // because Label looks it up through the parent class.
        ForEachChildNamed(FPropertyName, [&](TVisualProperty* p) { p->setHint(hint); });
    }
}

// Clears the pointer before the variable is gone. Switching FWorkWithVariableOBJ off as well makes
// the label fall back to the data type instead of ":Type(?)".
void TVisualProperty::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FVariableOBJ && AComponent) {
        FVariableOBJ = nullptr;
        FWorkWithVariableOBJ = false;
        FVariableIndex = -1;
    }
}

// Reading these entries writes the fields directly. A stored row number replaces the one given by
// the constructor, but does not move the property within the class's list.
void TVisualProperty::DefineProperties(fw::TFiler& Filer) {
    TGraphicControl::DefineProperties(Filer);
    Filer.DefineProperty(
        QStringLiteral("_InheritClassName"), [this](const QVariant& V) { FInheritClassName = V.toString(); },
        [this] { return QVariant(FInheritClassName); }, true);
    Filer.DefineProperty(
        QStringLiteral("_InheritPropertyID"), [this](const QVariant& V) { FInheritPropertyID = V.toInt(); },
        [this] { return QVariant(static_cast<qlonglong>(FInheritPropertyID)); }, true);
    Filer.DefineProperty(
        QStringLiteral("_PropertyNo"), [this](const QVariant& V) { FPropertyNo = V.toInt(); },
        [this] { return QVariant(static_cast<qlonglong>(FPropertyNo)); }, true);
}

// Builds the row's text from key mark, parent class, name, optional description and type. A key
// "Id" of integer type with its description "Number" shown reads "※◎Id (Number):Integer"; a
// property that is no key starts with two spaces instead of the mark.
QString TVisualProperty::Label() {
    QString text = FKeyProperty ? QStringLiteral("※") : QStringLiteral("  ");
    text += QStringLiteral("◎");
    const bool inherited = FClass && FClass->get_IsInherited();
    if (inherited && !FInheritClassName.isEmpty()) {
        // The recorded parent name is refreshed here, so a renamed parent class shows up the next
        // time the label is built. This is why building a label can change the property.
        if (TVisualClass* parent = FClass->get_InheritClass()) FInheritClassName = parent->get_Class_Name();
        text += FInheritClassName + QStringLiteral("::");
    }
    text += FPropertyName;
    if (FShowDesc) text += QStringLiteral(" (") + FPropertyDesc + QStringLiteral(")");
    QString suffix = FWorkWithVariableOBJ ? VariableSuffix(FVariableOBJ) : TypeSuffix(FDataType);
    if (inherited && FClass->get_InheritClass()) {
        // FInheritPropertyID is a row index in the parent class. When the parent's property works
        // with a variable, its suffix replaces the one chosen from this property's own settings;
        // an index without a row leaves that suffix standing.
        const TVisualProperty* source = FClass->get_InheritClass()->PropertyByIndex(FInheritPropertyID);
        if (source && source->FWorkWithVariableOBJ) suffix = VariableSuffix(source->FVariableOBJ);
    }
    return text + suffix;
}

// An inherited property is resolved by name in the parent class, recursively, until one without a
// recorded parent name is reached. That one reads its class's instance. If that class does not
// work with an instance, Result stays as the caller passed it.
void TVisualProperty::ReadPropertyValue(TVisualProperty* Property, QVariant& Result) {
    // An inheritance chain is followed at most this far (a stored form could make a ring).
    constexpr int MaxDepth = 64;
    // Shared by all nested calls, which is how the recursion sees its own length. In a ring of
    // classes 64 steps are followed, then the next call returns an empty string, which travels
    // back up through the others.
    static int depth = 0;
    if (!Property) return;
    if (!Property->FInheritClassName.trimmed().isEmpty()) {
        TVisualClass* parent = Property->FClass ? Property->FClass->get_InheritClass() : nullptr;
        TVisualProperty* source = TVisualClass::FindProperty(parent, Property->FPropertyName);
        if (!source || depth >= MaxDepth) {
            Result = QString();
            return;
        }
        QVariant value;
        ++depth;
        // Restores the depth on every way out, including an exception from the nested read;
        // otherwise later reads would start with part of the limit used up.
        struct Leave {
            ~Leave() { --depth; }
        } leave;
        ReadPropertyValue(source, value);
        Property->FCurrentValue = value;
        Result = value;
        return;
    }
    if (Property->FClass && Property->FClass->get_WorkWithInstance()) {
        // Stays empty when the instance, its data set or the field is missing. The value is
        // delivered as text whatever FDataType says, so an integer 5 arrives as "5".
        QString text;
        TVisualClassInstance* instance = Property->FClass->Instance();
        if (TTarvelDataSet* data = instance ? instance->DataSet() : nullptr)
            if (TWarpField* field = data->FieldByName(Property->FPropertyName)) text = field->getAsString();
        Property->FCurrentValue = text;
        Result = text;
    }
}

void TPropertyOBJ::set_TriggerEvent(TEventOperation* Value) {
    FTriggerEvent = Value;
    // Asks the event operation to report its removal, which Notification below uses to drop the
    // pointer.
    if (Value) Value->FreeNotification(this);
}

void TPropertyOBJ::Notification(TComponent* AComponent, TOperation Operation) {
    TVisualProperty::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent && AComponent == FTriggerEvent) FTriggerEvent = nullptr;
}

// ---- TVisualMethod -----------------------------------------------------------------

TVisualMethod::TVisualMethod(TComponent* AOwner) : TGraphicControl(AOwner) {
    TVisualClass* cls = RequireCurrentClass("method");
    // Numbering works as for properties, but methods are counted separately, so a class can have
    // both a first property and a first method.
    const int count = cls->MethodCount() + 1;
    // A form being read names its members itself.
    if (!(AOwner && AOwner->IsLoading())) setName(cls->getName() + QStringLiteral("Method") + QString::number(count));
    FClass = cls;
    cls->FMethods.push_back(this);
    FMethodNo = count - 1;
    FMethodName = FMethodDesc = QStringLiteral("NewMethod") + QString::number(FMethodNo + 1);
    SetParent(cls);
    setColor(cls->get_Method_Color());
    setFont(cls->getFont());
    const int top = cls->FMetrics.MethodAreaTop + (cls->TextHeightOf(QStringLiteral("TEST")) + 4) * FMethodNo;
    SetBounds(3, top, 10, 10);
    setVisible(true);
}

// Renumbers the remaining rows, then recounts the linked methods. The recount must come after the
// erase, or this half-destroyed method would still be visited.
TVisualMethod::~TVisualMethod() {
    if (!FClass) return;
    auto& list = FClass->FMethods;
    const auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    for (size_t i = 0; i < list.size(); ++i) list[i]->FMethodNo = static_cast<int>(i);
    if (!FClass->IsDestroying()) FClass->RecountLinkedMethods();
}

bool TVisualMethod::IsInheritedMember() const {
    return FClass && FClass->get_IsInherited() && !FInheritClassName.isEmpty() && FInheritMethodID != -1;
}

void TVisualMethod::Delete() {
    if (FClass && (IsInheritedMember() || FClass->get_ChildClasses()->Count() > 0)) fw::Abort();
    delete this;
}

void TVisualMethod::set_MethodName(const QString& Value) {
    if (Value == FMethodName) return;
    FMethodName = Value;
    FMethodDesc = Value;
    Invalidate();
}

void TVisualMethod::set_ShowDesc(bool Value) {
    if (Value == FShowDesc) return;
    FShowDesc = Value;
    Invalidate();
}

void TVisualMethod::set_MethodScope(uwf::TArgumentScope Value) {
    // The scope decides the resting highlight colour; RunMethod replaces it for the length of its
    // delay and then puts it back.
    FMethodScope = Value;
    switch (Value) {
    case uwf::asPrivate: FHighlightColor = clWhite; break;
    case uwf::asProtected: FHighlightColor = 0xFFFF80; break;
    case uwf::asPublic: FHighlightColor = 8454016; break;
    }
    Invalidate();
}

void TVisualMethod::set_InheritClassName(const QString& Value) {
    if (IsLoading()) {
        FInheritClassName = Value;
        return;
    }
    // Outside form reading, a name is accepted only if it is the current name of the actual parent
    // class; anything else is silently ignored.
    if (FClass && FClass->get_IsInherited() && FClass->get_InheritClass() &&
        Value == FClass->get_InheritClass()->get_Class_Name())
        FInheritClassName = Value;
}

void TVisualMethod::set_InheritMethodID(int Value) {
    if (IsLoading()) {
        FInheritMethodID = Value;
        return;
    }
    // Outside form reading the ID can be set once, while it is still -1, so a method keeps the
    // parent row it was first tied to.
    if (FClass && FClass->get_IsInherited() && FInheritMethodID == -1) FInheritMethodID = Value;
}

// An inherited method "Save" of class "Base" with its description "Store" shown reads
// "◇Base::Save<Store> ( )". As with properties, the recorded parent name is refreshed on the way.
QString TVisualMethod::Label() {
    QString text = QStringLiteral("◇");
    if (FClass && FClass->get_IsInherited() && !FInheritClassName.isEmpty()) {
        if (TVisualClass* parent = FClass->get_InheritClass()) FInheritClassName = parent->get_Class_Name();
        text += FInheritClassName + QStringLiteral("::");
    }
    text += FMethodName;
    if (FShowDesc) text += QStringLiteral("<") + FMethodDesc + QStringLiteral(">");
    return text + QStringLiteral(" ( )");
}

// ---- TMethodOBJ --------------------------------------------------------------------

TMethodOBJ::~TMethodOBJ() {
    // The class recounts its linked methods once this one has left its list.
    FTriggerFlow = nullptr;
    FTriggerEvent = nullptr;
    FTriggerMethod = nullptr;
}

void TMethodOBJ::TargetsChanged() {
    if (TVisualClass* cls = OwnerClass()) cls->RecountLinkedMethods();
}

// Flow, event and method targets exclude each other: setting one clears the other two, and passing
// null leaves the method with none.
void TMethodOBJ::set_TriggerFlow(TWorkFlow* Value) {
    FTriggerFlow = Value;
    FTriggerEvent = nullptr;
    FTriggerMethod = nullptr;
    if (Value) Value->FreeNotification(this);
    TargetsChanged();
    if (Value)
        DrawTriggerLine();
    else if (OwnerClass())
        OwnerClass()->Invalidate();
}

void TMethodOBJ::set_TriggerEvent(TEventOperation* Value) {
    FTriggerEvent = Value;
    FTriggerFlow = nullptr;
    FTriggerMethod = nullptr;
    if (Value) Value->FreeNotification(this);
    TargetsChanged();
    if (Value)
        DrawTriggerLine();
    else if (OwnerClass())
        OwnerClass()->Invalidate();
}

void TMethodOBJ::set_TriggerMethod(TVisualMethod* Value) {
    // A method may not trigger itself. The test compares component names and leaves the existing
    // target in place; longer loops through other methods are stopped by the nesting limit in
    // RunMethod.
    if (Value && Value->getName() == getName()) return;
    FTriggerMethod = Value;
    FTriggerFlow = nullptr;
    FTriggerEvent = nullptr;
    if (Value) Value->FreeNotification(this);
    // A method target does not count as linked, but a flow or event target may just have been
    // cleared, so the count still has to be renewed.
    TargetsChanged();
}

void TMethodOBJ::Notification(TComponent* AComponent, TOperation Operation) {
    TVisualMethod::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove || !AComponent) return;
    bool changed = false;
    // Does not set changed, because the linked count covers only flow and event targets.
    if (AComponent == FTriggerMethod) FTriggerMethod = nullptr;
    if (AComponent == FTriggerFlow) FTriggerFlow = nullptr, changed = true;
    if (AComponent == FTriggerEvent) FTriggerEvent = nullptr, changed = true;
    if (changed) TargetsChanged();
}

// Highlights the row for the delay, if there is one, and then runs the flow, method or event
// target, or the OnRunMethod handler when no target is set. A framework exception raised by the
// run is kept in FLastMessage and does not reach the caller.
void TMethodOBJ::RunMethod() {
    const TColor remembered = FHighlightColor;
    const int delay = get_DelayMSecs();
    if (delay > 0) {
        FHighlightColor = get_TriggerColor();
        FHighlighted = true;
        Repaint();
        uwf::DelayWithMessages(delay);
        FHighlightColor = remembered;
        FHighlighted = false;
        Repaint();
    }
    try {
        // The throw is caught at the end of this same call. In a loop of triggers only the run
        // that hits the limit records the message, and the outer runs then return normally.
        if (MethodNesting >= uwf::MaxMethodNesting)
            throw fw::Exception(QStringLiteral("Method %1 runs nested more than %2 deep (its triggers form a loop)")
                                    .arg(get_MethodName())
                                    .arg(uwf::MaxMethodNesting));
        ++MethodNesting;
        // Declared after the increment, so a run refused at the limit does not lower the count,
        // while one that fails later still does.
        struct Leave {
            ~Leave() { --MethodNesting; }
        } leave;
        if (FTriggerFlow) {
            FTriggerFlow->RunFlow(true);
        } else if (FTriggerMethod) {
            FTriggerMethod->RunMethod();
        } else if (FTriggerEvent) {
            FTriggerEvent->Execute();
        } else if (OnRunMethod.Assigned()) {
            QString message;
            OnRunMethod(this, message);
            FLastMessage = message;
        }
        if (delay > 0) {
            FHighlightColor = remembered;
            Repaint();
        }
    } catch (const fw::Exception& e) {
        FLastMessage = e.Message();
    }
}
