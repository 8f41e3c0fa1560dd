#pragma once
// Operations: the units of work a flow object runs. TVisualOperation is the
// base (a description, a result value and Execute); TProgOperation shows an
// assignment between variables; TEventOperation starts a flow, another event
// operation or a class method; TOperationsGroup runs named operations in
// order. No operation computes its result value: it is what was last written.
// The painting is in OperationElementPaint.cpp.

#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

#include "flow/ATomGraphicControls.h"
#include "flow/UwfTypes.h"
#include "framework/core/Classes.h"
#include "framework/graphics/Graphics.h"

class TVariable;
class TWorkFlow;
Q_MOC_INCLUDE("flow/Variable.h")
Q_MOC_INCLUDE("flow/WorkFlow.h")

namespace uwf {

/// How deeply event operations may fire each other (A fires B, B fires A). A
/// firing that would go deeper raises fw::Exception instead of exhausting the
/// stack; a flow engine running the operation handles it like any other error.
constexpr int MaxEventNesting = 256;

}  // namespace uwf

/// The base of operations: a description, a result value (_Calc_Value, what was last
/// written: no operation computes it) and Execute, which descendants override.
class TVisualOperation : public ATomGraphicControls {
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(bool _Execute READ get_Execute WRITE set_Execute)
    Q_CLASSINFO("default:_Execute", "False")
    Q_CLASSINFO("action:_Execute", "")
    Q_PROPERTY(QString _Desc READ get_Desc WRITE set_Desc)
    Q_PROPERTY(QVariant _Calc_Value READ get_Calc_Value WRITE set_Calc_Value)

public:
    /// Creates an operation owned by AOwner.
    Q_INVOKABLE explicit TVisualOperation(TComponent* AOwner = nullptr);

    /// A trigger: writing true calls Execute; the value always reads false.
    bool get_Execute() const { return false; }
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void set_Execute(bool Value);
    const QString& get_Desc() const { return FDesc; }
    void set_Desc(const QString& Value);
    /// The result value; no operation computes it, it is what was last written.
    const QVariant& get_Calc_Value() const { return FCalcValue; }
    void set_Calc_Value(const QVariant& Value);
    ///@}

    /// The operation's work; the base does nothing.
    virtual void Execute();

    void Paint() override;

private:
    QString FDesc;
    QVariant FCalcValue;
};

/// An assignment of a variable (or a default value) from another variable (or a
/// default value), shown as a statement; running it changes nothing.
class TProgOperation : public TVisualOperation {
    Q_OBJECT
    Q_PROPERTY(QVariant _Var_Def_Value READ get_Var_Def_Value WRITE set_Var_Def_Value)
    Q_PROPERTY(QVariant _Exp_Def_Value READ get_Exp_Def_Value WRITE set_Exp_Def_Value)
    Q_PROPERTY(TVariable* _Variable READ get_Variable WRITE set_Variable)
    Q_PROPERTY(int _VariableIndex READ get_VariableIndex WRITE set_VariableIndex)
    Q_PROPERTY(TVariable* _Expression READ get_Expression WRITE set_Expression)
    Q_PROPERTY(int _ExpressionIndex READ get_ExpressionIndex WRITE set_ExpressionIndex)

public:
    /// Creates an assignment operation owned by AOwner.
    Q_INVOKABLE explicit TProgOperation(TComponent* AOwner = nullptr);
    ~TProgOperation() override;

    /// Shown for a side without a variable.
    const QVariant& get_Var_Def_Value() const { return FVarDefValue; }
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void set_Var_Def_Value(const QVariant& Value);
    const QVariant& get_Exp_Def_Value() const { return FExpDefValue; }
    void set_Exp_Def_Value(const QVariant& Value);
    /// Binding a variable sets the index to its current index (-1 for a single
    /// value); unbinding sets it to -1.
    TVariable* get_Variable() const { return FVariable; }
    void set_Variable(TVariable* Value);
    /// An index into the variable's values; below 0 means its current value. An
    /// index beyond a bound variable's last value is refused with a message.
    int get_VariableIndex() const { return FVariableIndex; }
    void set_VariableIndex(int Value);
    TVariable* get_Expression() const { return FExpression; }
    void set_Expression(TVariable* Value);
    int get_ExpressionIndex() const { return FExpressionIndex; }
    void set_ExpressionIndex(int Value);
    ///@}

    /// In a package panel the panel repaints and refreshes its snapshot;
    /// elsewhere the operation repaints. The anchor points stay.
    void Resize() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;

private:
    void Bind(TVariable*& Side, int& Index, TVariable* Value);
    void SetIndex(TVariable* Side, int& Index, int Value, const char* Message);

    QVariant FVarDefValue{0};
    QVariant FExpDefValue{0};
    TVariable* FVariable = nullptr;
    int FVariableIndex = -1;
    TVariable* FExpression = nullptr;
    int FExpressionIndex = -1;
};

/// Fires one trigger: a flow, another event operation or a class method. At most
/// one of them is set; setting one clears the others.
///
/// The trigger method is a method of the class model, a graphic control run
/// through its invokable RunMethod(); the writer takes nothing else.
class TEventOperation : public TVisualOperation {
    Q_OBJECT
    Q_PROPERTY(uwf::TArgumentScope _EventScope READ get_EventScope WRITE set_EventScope)
    Q_CLASSINFO("default:_EventScope", "asPrivate")
    Q_PROPERTY(TGraphicControl* _TriggerMethod READ get_TriggerMethod WRITE set_TriggerMethod)
    Q_PROPERTY(TWorkFlow* _TriggerFlow READ get_TriggerFlow WRITE set_TriggerFlow)
    Q_PROPERTY(TEventOperation* _TriggerEvent READ get_TriggerEvent WRITE set_TriggerEvent)
    Q_PROPERTY(TPicture* _Picture READ get_Picture WRITE set_Picture)

public:
    /// Creates an event operation owned by AOwner, with no trigger.
    Q_INVOKABLE explicit TEventOperation(TComponent* AOwner = nullptr);
    ~TEventOperation() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    uwf::TArgumentScope get_EventScope() const { return FEventScope; }
    void set_EventScope(uwf::TArgumentScope Value);
    /// Only a class method takes this place: any other component raises fw::Exception.
    TGraphicControl* get_TriggerMethod() const { return FTriggerMethod; }
    void set_TriggerMethod(TGraphicControl* Value);
    TWorkFlow* get_TriggerFlow() const { return FTriggerFlow; }
    void set_TriggerFlow(TWorkFlow* Value);
    /// The operation itself is refused (ignored).
    TEventOperation* get_TriggerEvent() const { return FTriggerEvent; }
    void set_TriggerEvent(TEventOperation* Value);
    TPicture* get_Picture() const { return FPicture.get(); }
    void set_Picture(TPicture* Value);
    ///@}

    /// Whether Value can be a trigger method: its class has an invokable RunMethod().
    static bool IsMethod(const TComponent* Value);

    /// The flow (RunFlow(true)), else the other event operation, else the method.
    void Execute() override;

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;

private:
    void Watch(TComponent* Target);

    uwf::TArgumentScope FEventScope = uwf::asPrivate;
    TGraphicControl* FTriggerMethod = nullptr;
    TWorkFlow* FTriggerFlow = nullptr;
    TEventOperation* FTriggerEvent = nullptr;
    std::unique_ptr<TPicture> FPicture;
};

/// An ordered list of operation names, run one after the other.
class TOperationsGroup : public ATomGraphicControls {
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(TStrings* _Operations READ get_Operations WRITE set_Operations)
    Q_PROPERTY(QString _Desc READ get_Desc WRITE set_Desc)
    Q_PROPERTY(QVariant _Calcvalue READ get_Calcvalue WRITE set_Calcvalue)

public:
    /// Creates an operation group owned by AOwner, with no operations.
    Q_INVOKABLE explicit TOperationsGroup(TComponent* AOwner = nullptr);
    ~TOperationsGroup() override;

    /// Never null: the reader creates the list when it is missing.
    TStrings* get_Operations() const;
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void set_Operations(TStrings* Value);
    const QString& get_Desc() const { return FDesc; }
    void set_Desc(const QString& Value);
    const QVariant& get_Calcvalue() const { return FCalcvalue; }
    void set_Calcvalue(const QVariant& Value);
    ///@}

    /// Executes the named operations of the owner in line order; _Calcvalue becomes
    /// the _Calc_Value of the last one executed. Names that find no operation are
    /// skipped; an error of an operation ends the run at once.
    virtual void RunOperations();

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;

private:
    mutable std::unique_ptr<TStringList> FOperations;
    QString FDesc;
    QVariant FCalcvalue;
};
