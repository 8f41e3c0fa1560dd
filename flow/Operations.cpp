// The operations: assignments, event operations and operation groups, and what each runs.
#include "flow/Operations.h"

#include <QMetaObject>

#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/app/Dialogs.h"
#include "framework/core/Exception.h"

namespace {

// Asks a referenced component of another owner to tell Self when it goes;
// components of the same owner hear of each other's removal anyway.
void WatchFrom(TComponent* Self, TComponent* Target) {
    if (Target && Target->getOwner() != Self->getOwner()) Self->FreeNotification(Target);
}

// Counts the TEventOperation::Execute calls in progress across all event operations, so a ring of
// operations firing each other ends in an exception instead of exhausting the stack.
int EventNesting = 0;

}  // namespace

// ---------------------------------------------------------------- TVisualOperation

TVisualOperation::TVisualOperation(TComponent* AOwner) : ATomGraphicControls(AOwner) {
    SetBounds(getLeft(), getTop(), 140, 50);
    setVisible(true);
}

// Works as a command: true runs the operation at once, false does nothing, and the value itself is
// not kept.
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

// ---------------------------------------------------------------- TProgOperation

TProgOperation::TProgOperation(TComponent* AOwner) : TVisualOperation(AOwner) {
    SetBounds(getLeft(), getTop(), 140, 30);
}

TProgOperation::~TProgOperation() {
    FVariable = nullptr;
    FExpression = nullptr;
}

void TProgOperation::set_Var_Def_Value(const QVariant& Value) {
    FVarDefValue = Value;
    Invalidate();
}

void TProgOperation::set_Exp_Def_Value(const QVariant& Value) {
    FExpDefValue = Value;
    Invalidate();
}

// Side and Index are references to the fields of either the variable or the expression side, so
// both follow one rule. Binding the variable already bound returns early and keeps the chosen
// index. Otherwise the index is taken from the new variable: with _ArrayCount 5 and _Value_Index 2
// it becomes 2, while a variable without elements, or null, gives -1.
void TProgOperation::Bind(TVariable*& Side, int& Index, TVariable* Value) {
    if (Value == Side) return;
    Side = Value;
    // Done before the reading check below, so a binding restored from a form is watched as well.
    if (Value) WatchFrom(this, Value);
    // A form being read binds its variables after the plain values: the stored
    // index stays what it is.
    if (IsReading()) {
        Invalidate();
        return;
    }
    if (Value) {
        Index = Value->get_ArrayCount() > 0 ? Value->get_Value_Index() : -1;
    } else {
        Index = -1;
    }
    Invalidate();
}

// The limit applies only while a variable is bound: with 3 elements, 2 is accepted, while 3 shows
// the message and leaves the old index. With no elements the limit is -1, so 0 is refused.
// Unbound, the value is taken as it is, which lets a form being read set the index before its
// variable.
void TProgOperation::SetIndex(TVariable* Side, int& Index, int Value, const char* Message) {
    if (Side && Value > Side->get_ArrayCount() - 1) {
        fw::ShowMessage(QString::fromLatin1(Message));
        return;
    }
    Index = Value;
    Invalidate();
}

void TProgOperation::set_Variable(TVariable* Value) { Bind(FVariable, FVariableIndex, Value); }

void TProgOperation::set_Expression(TVariable* Value) { Bind(FExpression, FExpressionIndex, Value); }

void TProgOperation::set_VariableIndex(int Value) {
    SetIndex(FVariable, FVariableIndex, Value, "Error !! _VariableIndex Out Of Range!!");
}

void TProgOperation::set_ExpressionIndex(int Value) {
    SetIndex(FExpression, FExpressionIndex, Value, "Error !! _ExpressionIndex Out Of Range!!");
}

void TProgOperation::Resize() {
    // Skips ATomGraphicControls::Resize on purpose: variables and operations have no
    // link anchor points to move, and tell the panel themselves below.
    TGraphicControl::Resize();  // NOLINT(bugprone-parent-virtual-call)
    if (!Parent()) return;
    if (TPackagePanel* panel = PackagePanel()) {
        panel->ElementResized(this);
    } else {
        Repaint();
    }
}

void TProgOperation::Notification(TComponent* AComponent, TOperation Operation) {
    TVisualOperation::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    // Both sides are tested because one variable may be bound to both. The pointers are cleared
    // directly rather than through Bind, so the stored indexes keep their values.
    if (AComponent && AComponent == FVariable) FVariable = nullptr;
    if (AComponent && AComponent == FExpression) FExpression = nullptr;
    Invalidate();
}

// ---------------------------------------------------------------- TEventOperation

TEventOperation::TEventOperation(TComponent* AOwner)
    : TVisualOperation(AOwner), FPicture(std::make_unique<TPicture>()) {
    FPicture->OnChange.Code = [this](TObject*) { Invalidate(); };
    SetBounds(getLeft(), getTop(), 82, 35);
    set_Desc(QStringLiteral("NewEvent"));
}

// The handler captures this, so it is detached before the members are destroyed; the picture can
// then no longer call into a half-destroyed element.
TEventOperation::~TEventOperation() { FPicture->OnChange.Code = nullptr; }

void TEventOperation::Watch(TComponent* Target) { WatchFrom(this, Target); }

void TEventOperation::set_EventScope(uwf::TArgumentScope Value) {
    FEventScope = Value;
    Invalidate();
}

// Recognises a method component by an invokable RunMethod without arguments in its Qt meta-object,
// inherited ones included, so its class need not be known here.
bool TEventOperation::IsMethod(const TComponent* Value) {
    return Value && Value->metaObject()->indexOfMethod("RunMethod()") >= 0;
}

void TEventOperation::set_TriggerMethod(TGraphicControl* Value) {
    // Checked before anything changes: a refused component leaves the present trigger in place.
    if (Value && !IsMethod(Value))
        throw fw::Exception(QStringLiteral("%1 is not a class method and cannot be the trigger method of %2")
                                .arg(Value->getName(), getName()));
    FTriggerMethod = Value;
    Watch(Value);
    // At most one of the three triggers is set at a time. Each trigger setter clears the other
    // two, also when it is given null.
    FTriggerFlow = nullptr;
    FTriggerEvent = nullptr;
}

void TEventOperation::set_TriggerFlow(TWorkFlow* Value) {
    FTriggerFlow = Value;
    Watch(Value);
    FTriggerMethod = nullptr;
    FTriggerEvent = nullptr;
}

void TEventOperation::set_TriggerEvent(TEventOperation* Value) {
    // Refuses only direct self-triggering and keeps the present trigger; longer rings, such as A
    // firing B firing A, are stopped by the nesting limit in Execute.
    if (Value == this) return;
    FTriggerEvent = Value;
    Watch(Value);
    FTriggerFlow = nullptr;
    FTriggerMethod = nullptr;
}

void TEventOperation::set_Picture(TPicture* Value) {
    if (Value != FPicture.get()) FPicture->Assign(Value);
    Invalidate();
}

void TEventOperation::Execute() {
    TVisualOperation::Execute();
    if (EventNesting >= uwf::MaxEventNesting)
        throw fw::Exception(QStringLiteral("Event operations fire each other more than %1 deep at %2")
                                .arg(uwf::MaxEventNesting)
                                .arg(getName()));
    ++EventNesting;
    // Lowers the count on every way out, exceptions included. It touches only the file's counter,
    // so it still works if the trigger destroyed this operation.
    struct Leave {
        ~Leave() { --EventNesting; }
    } leave;
    if (FTriggerFlow) {
        FTriggerFlow->RunFlow(true);
    } else if (FTriggerEvent) {
        FTriggerEvent->Execute();
    } else if (FTriggerMethod) {
        // A direct connection runs the method before the call returns, so it has finished when the
        // flow goes on; false means it could not be invoked.
        if (!QMetaObject::invokeMethod(FTriggerMethod, "RunMethod", Qt::DirectConnection))
            throw fw::Exception(
                QStringLiteral("The trigger method %1 of %2 cannot be run").arg(FTriggerMethod->getName(), getName()));
    }
}

void TEventOperation::Notification(TComponent* AComponent, TOperation Operation) {
    TVisualOperation::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove || !AComponent) return;
    // Cleared field by field, since the setters would drop the other triggers too.
    if (AComponent == FTriggerMethod) FTriggerMethod = nullptr;
    if (AComponent == FTriggerFlow) FTriggerFlow = nullptr;
    if (AComponent == FTriggerEvent) FTriggerEvent = nullptr;
}

// ---------------------------------------------------------------- TOperationsGroup

TOperationsGroup::TOperationsGroup(TComponent* AOwner) : ATomGraphicControls(AOwner) {
    setHeight(40);
    setWidth(100);
}

TOperationsGroup::~TOperationsGroup() = default;

// The list is created on first request, so callers get a list even when none was set; the group
// keeps ownership.
TStrings* TOperationsGroup::get_Operations() const {
    if (!FOperations) FOperations = std::make_unique<TStringList>();
    return FOperations.get();
}

void TOperationsGroup::set_Operations(TStrings* Value) {
    if (Value != FOperations.get()) get_Operations()->Assign(Value);
    Invalidate();
}

void TOperationsGroup::set_Desc(const QString& Value) {
    if (FDesc == Value) return;
    FDesc = Value;
    Invalidate();
}

void TOperationsGroup::set_Calcvalue(const QVariant& Value) {
    FCalcvalue.clear();
    FCalcvalue = Value;
    Invalidate();
}

// Runs the operations named in the list in order, finding each by name among the owner's
// components just before its turn. Names that match nothing, or something other than a
// TVisualOperation (another group, for example), are skipped. An empty list leaves the previous
// _Calcvalue untouched, while a list with no usable name resets it to an empty value.
void TOperationsGroup::RunOperations() {
    TStrings* lines = get_Operations();
    if (lines->Count() == 0) return;
    TComponent* owner = getOwner();
    QPointer<TOperationsGroup> self(this);
    QVariant last;
    // The count is read again on each turn because an operation may change the list while it runs.
    for (int i = 0; i < lines->Count(); ++i) {
        TComponent* found = owner ? owner->FindComponent(lines->Strings(i)) : nullptr;
        auto* operation = qobject_cast<TVisualOperation*>(found);
        if (!operation) continue;
        QPointer<TVisualOperation> alive(operation);
        operation->Execute();
        // An operation may start a flow that destroys this group or itself.
        if (!self) return;
        // The last surviving operation decides the result: if the first yields 5 and the second
        // destroys itself while running, 5 remains.
        if (alive) last = operation->get_Calc_Value();
    }
    FCalcvalue = last;
}

void TOperationsGroup::Notification(TComponent* AComponent, TOperation Operation) {
    ATomGraphicControls::Notification(AComponent, Operation);
    // Repaints on any removal, not just that of a listed operation: Paint looks up the
    // descriptions by name, so a vanished component may change what is drawn.
    if (Operation == TOperation::opRemove) Invalidate();
}
