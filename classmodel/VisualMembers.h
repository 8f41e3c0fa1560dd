#pragma once
// The rows of a class box: properties (TVisualProperty, TPropertyOBJ), which may
// keep their value in a variable, and methods (TVisualMethod, TMethodOBJ), which
// run a flow, another method, an event operation or their own event.

#include <QString>
#include <QVariant>
#include <functional>

#include "flow/Operations.h"
#include "flow/UwfTypes.h"
#include "framework/controls/Controls.h"
#include "framework/graphics/Graphics.h"

class TVisualClass;
class TVariable;
class TEventOperation;
class TWorkFlow;
Q_MOC_INCLUDE("flow/Variable.h")
Q_MOC_INCLUDE("flow/WorkFlow.h")

/// A property row of a class box.
class TVisualProperty : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(QString Hint READ getHint WRITE setHint)
    Q_CLASSINFO("default:Hint", "''")
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(QString _PropertyName READ get_PropertyName WRITE set_PropertyName)
    Q_CLASSINFO("default:_PropertyName", "''")
    Q_PROPERTY(QString _PropertyDesc READ get_PropertyDesc WRITE set_PropertyDesc)
    Q_CLASSINFO("default:_PropertyDesc", "''")
    Q_PROPERTY(uwf::TVariableDataType _DataType READ get_DataType WRITE set_DataType)
    Q_PROPERTY(int _DataSize READ get_DataSize WRITE set_DataSize)
    Q_PROPERTY(bool _KeyProperty READ get_KeyProperty WRITE set_KeyProperty)
    Q_CLASSINFO("default:_KeyProperty", "False")
    Q_PROPERTY(bool _CanNull READ get_CanNull WRITE set_CanNull)
    Q_CLASSINFO("default:_CanNull", "True")
    Q_PROPERTY(QVariant _DefaultValue READ get_DefaultValue WRITE set_DefaultValue)
    Q_PROPERTY(bool _ShowDesc READ get_ShowDesc WRITE set_ShowDesc)
    Q_CLASSINFO("default:_ShowDesc", "False")
    Q_PROPERTY(uwf::TArgumentScope _PropertyScope READ get_PropertyScope WRITE set_PropertyScope)
    Q_CLASSINFO("default:_PropertyScope", "asPublic")
    Q_PROPERTY(bool _WorkWithVariableOBJ READ get_WorkWithVariableOBJ WRITE set_WorkWithVariableOBJ)
    Q_PROPERTY(TVariable* _VariableOBJ READ get_VariableOBJ WRITE set_VariableOBJ)
    Q_PROPERTY(TPropertyEvent OnBeforeChange READ getOnBeforeChange WRITE setOnBeforeChange)
    Q_PROPERTY(TPropertyEvent OnAfterChange READ getOnAfterChange WRITE setOnAfterChange)

public:
    /// Joins uwf::CurrentVisualClass; raises fw::Exception when there is none and
    /// fw::EComponentError when the generated name is in use.
    Q_INVOKABLE explicit TVisualProperty(TComponent* AOwner = nullptr);
    ~TVisualProperty() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    const QString& get_PropertyName() const { return FPropertyName; }
    void set_PropertyName(const QString& Value);
    const QString& get_PropertyDesc() const { return FPropertyDesc; }
    void set_PropertyDesc(const QString& Value);
    uwf::TVariableDataType get_DataType() const { return FDataType; }
    void set_DataType(uwf::TVariableDataType Value);
    int get_DataSize() const { return FDataSize; }
    void set_DataSize(int Value) { FDataSize = Value; }
    bool get_KeyProperty() const { return FKeyProperty; }
    void set_KeyProperty(bool Value);
    bool get_CanNull() const { return FCanNull; }
    void set_CanNull(bool Value) { FCanNull = Value; }
    const QVariant& get_DefaultValue() const { return FDefaultValue; }
    void set_DefaultValue(const QVariant& Value);
    bool get_ShowDesc() const { return FShowDesc; }
    void set_ShowDesc(bool Value);
    uwf::TArgumentScope get_PropertyScope() const { return FPropertyScope; }
    void set_PropertyScope(uwf::TArgumentScope Value);
    bool get_WorkWithVariableOBJ() const { return FWorkWithVariableOBJ; }
    void set_WorkWithVariableOBJ(bool Value) { FWorkWithVariableOBJ = Value; }
    TVariable* get_VariableOBJ() const { return FVariableOBJ; }
    void set_VariableOBJ(TVariable* Value);
    TPropertyEvent getOnBeforeChange() const { return OnBeforeChange; }
    void setOnBeforeChange(const TPropertyEvent& Value) { OnBeforeChange = Value; }
    TPropertyEvent getOnAfterChange() const { return OnAfterChange; }
    void setOnAfterChange(const TPropertyEvent& Value) { OnAfterChange = Value; }
    ///@}

    /// Kept with the stored form for the application; the class model itself never fires it.
    TPropertyEvent OnBeforeChange;
    /// Kept with the stored form for the application; the class model itself never fires it.
    TPropertyEvent OnAfterChange;

    /// The "_InheritClassName", "_InheritPropertyID" and "_PropertyNo" values.
    const QString& InheritClassName() const { return FInheritClassName; }
    /// Sets the "_InheritClassName" value (no writer work).
    void SetInheritClassName(const QString& Value) { FInheritClassName = Value; }
    /// The "_InheritPropertyID" value: the parent class's property this one inherits, -1 for none.
    int InheritPropertyID() const { return FInheritPropertyID; }
    /// Sets the "_InheritPropertyID" value (no writer work).
    void SetInheritPropertyID(int Value) { FInheritPropertyID = Value; }
    /// The "_PropertyNo" value: the row number within the class.
    int PropertyNo() const { return FPropertyNo; }
    /// Sets the name without the writer's work (no renaming of children).
    void SetPropertyNameDirect(const QString& Value) { FPropertyName = Value; }

    /// The class box the property belongs to.
    TVisualClass* OwnerClass() const { return FClass; }
    /// The value last read or written through ReadPropertyValue.
    const QVariant& CurrentValue() const { return FCurrentValue; }
    /// The index into the bound variable's values, -1 for its current value.
    int VariableIndex() const { return FVariableIndex; }
    /// True when the property is inherited from the parent class (not its own).
    bool IsInheritedMember() const;

    /// The row text, also its hint. Refreshes the inherited class name first.
    QString Label();
    /// Fills Result with the property's value (see the class model notes).
    static void ReadPropertyValue(TVisualProperty* Property, QVariant& Result);

    /// Deletes the property; a silent abort (fw::EAbort) refuses it for an
    /// inherited property or a class with children, and nothing changes.
    void Delete();

    void DefineProperties(fw::TFiler& Filer) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;

private:
    friend class TVisualClass;
    /// The same-named property of each direct child class takes Apply.
    void ForEachChildNamed(const QString& Name, const std::function<void(TVisualProperty*)>& Apply);
    void FitClass();

    TVisualClass* FClass = nullptr;
    int FPropertyNo = 0;
    QString FPropertyName;
    QString FPropertyDesc;
    uwf::TVariableDataType FDataType = uwf::vdtString;
    int FDataSize = 5;
    bool FKeyProperty = false;
    bool FCanNull = true;
    QVariant FDefaultValue;
    QVariant FCurrentValue;
    bool FShowDesc = false;
    uwf::TArgumentScope FPropertyScope = uwf::asPublic;
    bool FWorkWithVariableOBJ = false;
    TVariable* FVariableOBJ = nullptr;
    int FVariableIndex = -1;
    QString FInheritClassName;
    int FInheritPropertyID = -1;
};

/// The property rows class boxes create.
class TPropertyOBJ : public TVisualProperty {
    Q_OBJECT
    Q_PROPERTY(TEventOperation* _TriggerEvent READ get_TriggerEvent WRITE set_TriggerEvent)

public:
    /// Creates a property row owned by AOwner; it joins uwf::CurrentVisualClass.
    Q_INVOKABLE explicit TPropertyOBJ(TComponent* AOwner = nullptr) : TVisualProperty(AOwner) {}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TEventOperation* get_TriggerEvent() const { return FTriggerEvent; }
    void set_TriggerEvent(TEventOperation* Value);
    ///@}

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TEventOperation* FTriggerEvent = nullptr;
};

/// A method row of a class box.
class TVisualMethod : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(int _DelayMSecs READ get_DelayMSecs WRITE set_DelayMSecs)
    Q_CLASSINFO("default:_DelayMSecs", "90")
    Q_PROPERTY(TColor _TriggerColor READ get_TriggerColor WRITE set_TriggerColor)
    Q_CLASSINFO("default:_TriggerColor", "16711808")
    Q_PROPERTY(QString _MethodName READ get_MethodName WRITE set_MethodName)
    Q_CLASSINFO("default:_MethodName", "''")
    Q_PROPERTY(QString _MethodDesc READ get_MethodDesc WRITE set_MethodDesc)
    Q_CLASSINFO("default:_MethodDesc", "''")
    Q_PROPERTY(bool _ShowDesc READ get_ShowDesc WRITE set_ShowDesc)
    Q_CLASSINFO("default:_ShowDesc", "False")
    Q_PROPERTY(uwf::TArgumentScope _MethodScope READ get_MethodScope WRITE set_MethodScope)
    Q_CLASSINFO("default:_MethodScope", "asPublic")
    Q_PROPERTY(QString _InheritClassName READ get_InheritClassName WRITE set_InheritClassName)
    Q_CLASSINFO("default:_InheritClassName", "''")
    Q_PROPERTY(int _InheritMethodID READ get_InheritMethodID WRITE set_InheritMethodID)

public:
    /// Joins uwf::CurrentVisualClass (see TVisualProperty).
    Q_INVOKABLE explicit TVisualMethod(TComponent* AOwner = nullptr);
    ~TVisualMethod() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    int get_DelayMSecs() const { return FDelayMSecs; }
    void set_DelayMSecs(int Value) { FDelayMSecs = Value; }
    TColor get_TriggerColor() const { return FTriggerColor; }
    void set_TriggerColor(TColor Value) { FTriggerColor = Value; }
    const QString& get_MethodName() const { return FMethodName; }
    void set_MethodName(const QString& Value);
    const QString& get_MethodDesc() const { return FMethodDesc; }
    void set_MethodDesc(const QString& Value) { FMethodDesc = Value; }
    bool get_ShowDesc() const { return FShowDesc; }
    void set_ShowDesc(bool Value);
    uwf::TArgumentScope get_MethodScope() const { return FMethodScope; }
    void set_MethodScope(uwf::TArgumentScope Value);
    const QString& get_InheritClassName() const { return FInheritClassName; }
    void set_InheritClassName(const QString& Value);
    int get_InheritMethodID() const { return FInheritMethodID; }
    void set_InheritMethodID(int Value);
    ///@}

    /// Direct setters of the inheritance fields and the name (no writer work).
    void SetInheritDirect(const QString& ClassName, int ID) {
        FInheritClassName = ClassName;
        FInheritMethodID = ID;
    }
    /// Sets the name without the writer's work.
    void SetMethodNameDirect(const QString& Value) { FMethodName = Value; }

    /// The class box the method belongs to.
    TVisualClass* OwnerClass() const { return FClass; }
    /// The row number within the class.
    int MethodNo() const { return FMethodNo; }
    /// The colour a run's highlight shows the row in (_TriggerColor).
    TColor HighlightColor() const { return FHighlightColor; }
    /// True while a run shows its highlight.
    bool Highlighted() const { return FHighlighted; }
    /// True when the method is inherited from the parent class (not its own).
    bool IsInheritedMember() const;

    /// The row text; refreshes the inherited class name first.
    QString Label();

    /// Runs the method; the base does nothing. Invokable, so event operations
    /// can run it through the meta-object system.
    Q_INVOKABLE virtual void RunMethod() {}
    /// Deletes the method; a silent abort refuses it (see TVisualProperty::Delete).
    void Delete();

    void Paint() override;

protected:
    /// The colour a run's highlight shows the row in.
    TColor FHighlightColor = clWindow;
    /// True while a run shows the highlight.
    bool FHighlighted = false;

private:
    friend class TVisualClass;
    TVisualClass* FClass = nullptr;
    int FMethodNo = 0;
    int FDelayMSecs = 90;
    TColor FTriggerColor = 16711808;
    QString FMethodName;
    QString FMethodDesc;
    bool FShowDesc = false;
    uwf::TArgumentScope FMethodScope = uwf::asPublic;
    QString FInheritClassName;
    int FInheritMethodID = -1;
};

/// The method rows class boxes create: a method runs a flow, another method, an
/// event operation or its OnRunMethod event.
class TMethodOBJ : public TVisualMethod {
    Q_OBJECT
    Q_PROPERTY(bool _ObliqueLine READ get_ObliqueLine WRITE set_ObliqueLine)
    Q_CLASSINFO("default:_ObliqueLine", "False")
    Q_PROPERTY(TVisualMethod* _TriggerMethod READ get_TriggerMethod WRITE set_TriggerMethod)
    Q_PROPERTY(TWorkFlow* _TriggerFlow READ get_TriggerFlow WRITE set_TriggerFlow)
    Q_PROPERTY(TEventOperation* _TriggerEvent READ get_TriggerEvent WRITE set_TriggerEvent)
    Q_PROPERTY(TMethodEvent OnRunMethod READ getOnRunMethod WRITE setOnRunMethod)

public:
    /// Creates a method row owned by AOwner; it joins uwf::CurrentVisualClass.
    Q_INVOKABLE explicit TMethodOBJ(TComponent* AOwner = nullptr) : TVisualMethod(AOwner) {}
    ~TMethodOBJ() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool get_ObliqueLine() const { return FObliqueLine; }
    void set_ObliqueLine(bool Value) { FObliqueLine = Value; }
    TVisualMethod* get_TriggerMethod() const { return FTriggerMethod; }
    void set_TriggerMethod(TVisualMethod* Value);
    TWorkFlow* get_TriggerFlow() const { return FTriggerFlow; }
    void set_TriggerFlow(TWorkFlow* Value);
    TEventOperation* get_TriggerEvent() const { return FTriggerEvent; }
    void set_TriggerEvent(TEventOperation* Value);
    TMethodEvent getOnRunMethod() const { return OnRunMethod; }
    void setOnRunMethod(const TMethodEvent& Value) { OnRunMethod = Value; }
    ///@}

    /// Runs the method's work when no flow or event target is set; its text becomes LastMessage().
    TMethodEvent OnRunMethod;

    /// The message of the last run (an error's, or what OnRunMethod left).
    const QString& LastMessage() const { return FLastMessage; }
    /// True when the method triggers a flow or an event operation (it draws a trigger line).
    bool HasLineTarget() const { return FTriggerFlow || FTriggerEvent; }

    void RunMethod() override;
    /// Draws the line to the flow or event target on the panel; in the designer
    /// the panel repaints once, unless RepaintInDesigner is false.
    void DrawTriggerLine(bool RepaintInDesigner = true);

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void TargetsChanged();

    bool FObliqueLine = false;
    TVisualMethod* FTriggerMethod = nullptr;
    TWorkFlow* FTriggerFlow = nullptr;
    TEventOperation* FTriggerEvent = nullptr;
    QString FLastMessage;
    bool FRepaintToggle = false;
};
