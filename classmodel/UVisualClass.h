#pragma once
// The class-diagram side of the suite: class boxes (TVisualClass) with their
// ordered property and method rows (TPropertyOBJ, TMethodOBJ), the list of
// child classes, inheritance between class boxes, and the class instance that
// keeps a class's property values in a data file of the record store.
// Painting is in render/ClassBoxPaint.cpp.

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "flow/ATomGraphicControls.h"
#include "flow/Operations.h"
#include "flow/PackagePanel.h"
#include "flow/UwfTypes.h"
#include "framework/controls/Controls.h"
#include "framework/core/Classes.h"
#include "framework/graphics/Graphics.h"

class TVisualClass;
class TVisualProperty;
class TPropertyOBJ;
class TVisualMethod;
class TMethodOBJ;
class TVisualClassInstance;
class TTarvelDataSet;
class TTarvelDataSource;
class TVariable;
class TEventOperation;
class TWorkFlow;
class TPackagePanel;
Q_MOC_INCLUDE("datacontrols/TarvelDataSource.h")
Q_MOC_INCLUDE("flow/Variable.h")
Q_MOC_INCLUDE("flow/WorkFlow.h")

namespace uwf {
/// The class box that newly created members join; cleared when it goes.
extern TVisualClass* CurrentVisualClass;
/// How deeply method runs may nest (a method triggering another, or itself
/// through a flow): deeper runs raise fw::Exception. The same limit as for
/// event operations firing each other.
constexpr int MaxMethodNesting = MaxEventNesting;
}  // namespace uwf

/// One child class of a class box.
class TChildClassItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(bool IsClassInPackage READ getIsClassInPackage WRITE setIsClassInPackage)
    Q_CLASSINFO("default:IsClassInPackage", "False")
    Q_PROPERTY(QString ChildClassName READ getChildClassName WRITE setChildClassName)
    Q_PROPERTY(QString ComponentName READ getComponentName WRITE setComponentName)
    Q_PROPERTY(QString InheritPackageFileName READ getInheritPackageFileName WRITE setInheritPackageFileName)

public:
    /// Creates an item of Collection (a class box's child-class list).
    Q_INVOKABLE explicit TChildClassItem(TCollection* Collection = nullptr) : TCollectionItem(Collection) {}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getIsClassInPackage() const { return FIsClassInPackage; }
    void setIsClassInPackage(bool Value) { FIsClassInPackage = Value; }
    const QString& getChildClassName() const { return FChildClassName; }
    void setChildClassName(const QString& Value) { FChildClassName = Value; }
    const QString& getComponentName() const { return FComponentName; }
    void setComponentName(const QString& Value) { FComponentName = Value; }
    const QString& getInheritPackageFileName() const { return FInheritPackageFileName; }
    void setInheritPackageFileName(const QString& Value) { FInheritPackageFileName = Value; }
    ///@}

    /// "Child Class << name >>", or "Child Class << EMPTY >>" without a name.
    QString GetDisplayName() const override;
    /// Copies the child class name and the package file name only.
    void Assign(TPersistent* Source) override;

private:
    bool FIsClassInPackage = false;
    QString FChildClassName;
    QString FComponentName;
    QString FInheritPackageFileName;
};

/// The child classes of a class box, owned by it.
class TChildClass : public TCollection {
    Q_OBJECT
public:
    /// Creates the child-class list of Owner (a class box).
    explicit TChildClass(TPersistent* Owner);

    /// Appends an item.
    TChildClassItem* Add() { return static_cast<TChildClassItem*>(TCollection::Add()); }
    /// The item at Index.
    TChildClassItem* Items(int Index) const { return static_cast<TChildClassItem*>(TCollection::Items(Index)); }
    /// The first item whose ChildClassName equals Name, letters A to Z compared
    /// without case; null when there is none.
    TChildClassItem* FindByClassName(const QString& Name) const;
};

/// A class box: a windowed control on a package panel standing for one class.
class TVisualClass : public TCustomControl, public IPanelLineDrawer {
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(bool _IsInherited READ get_IsInherited WRITE set_IsInherited)
    Q_CLASSINFO("default:_IsInherited", "False")
    Q_PROPERTY(bool _AddProperty READ get_AddProperty WRITE set_AddProperty)
    Q_CLASSINFO("default:_AddProperty", "False")
    Q_CLASSINFO("action:_AddProperty", "")
    Q_PROPERTY(bool _AddMethod READ get_AddMethod WRITE set_AddMethod)
    Q_CLASSINFO("default:_AddMethod", "False")
    Q_CLASSINFO("action:_AddMethod", "")
    Q_PROPERTY(bool _ShowProperties READ get_ShowProperties WRITE set_ShowProperties)
    Q_CLASSINFO("default:_ShowProperties", "True")
    Q_PROPERTY(bool _ShowMethods READ get_ShowMethods WRITE set_ShowMethods)
    Q_CLASSINFO("default:_ShowMethods", "True")
    Q_PROPERTY(QString _Class_Name READ get_Class_Name WRITE set_Class_Name)
    Q_CLASSINFO("default:_Class_Name", "''")
    Q_PROPERTY(QString _Class_Desc READ get_Class_Desc WRITE set_Class_Desc)
    Q_CLASSINFO("default:_Class_Desc", "''")
    Q_PROPERTY(TTarvelDataSource* _DataSource READ get_DataSource WRITE set_DataSource)
    Q_PROPERTY(TColor _Property_Color READ get_Property_Color WRITE set_Property_Color)
    Q_CLASSINFO("default:_Property_Color", "0")
    Q_PROPERTY(TColor _Method_Color READ get_Method_Color WRITE set_Method_Color)
    Q_CLASSINFO("default:_Method_Color", "0")
    Q_PROPERTY(TColor _Area_Color READ get_Area_Color WRITE set_Area_Color)
    Q_CLASSINFO("default:_Area_Color", "12639424")
    Q_PROPERTY(bool _WorkWithInstance READ get_WorkWithInstance WRITE set_WorkWithInstance)
    Q_PROPERTY(TVisualClass* _InheritClass READ get_InheritClass WRITE set_InheritClass)
    Q_PROPERTY(TChildClass* _ChildClasses READ get_ChildClasses WRITE set_ChildClasses)

public:
    /// The layout of the rows, as the last paint computed it.
    struct Metrics {
        /// Height of one property row.
        int PropertyRowHeight = 0;
        /// Height of one method row.
        int MethodRowHeight = 0;
        /// Top of the property rows.
        int PropertyAreaTop = 0;
        /// Top of the method rows.
        int MethodAreaTop = 0;
        /// Equal when all four values are.
        bool operator==(const Metrics&) const = default;
    };

    /// Creates a class box owned by AOwner, with no members, showing both member lists.
    Q_INVOKABLE explicit TVisualClass(TComponent* AOwner = nullptr);
    ~TVisualClass() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool get_IsInherited() const { return FIsInherited; }
    void set_IsInherited(bool Value) { FIsInherited = Value; }
    bool get_AddProperty() const { return false; }
    void set_AddProperty(bool Value);
    bool get_AddMethod() const { return false; }
    void set_AddMethod(bool Value);
    bool get_ShowProperties() const { return FShowProperties; }
    void set_ShowProperties(bool Value);
    bool get_ShowMethods() const { return FShowMethods; }
    void set_ShowMethods(bool Value);
    const QString& get_Class_Name() const { return FClassName; }
    void set_Class_Name(const QString& Value);
    const QString& get_Class_Desc() const { return FClassDesc; }
    void set_Class_Desc(const QString& Value);
    TTarvelDataSource* get_DataSource() const { return FDataSource; }
    void set_DataSource(TTarvelDataSource* Value);
    TColor get_Property_Color() const { return FPropertyColor; }
    void set_Property_Color(TColor Value);
    TColor get_Method_Color() const { return FMethodColor; }
    void set_Method_Color(TColor Value);
    TColor get_Area_Color() const { return FAreaColor; }
    void set_Area_Color(TColor Value);
    bool get_WorkWithInstance() const { return FWorkWithInstance; }
    void set_WorkWithInstance(bool Value);
    TVisualClass* get_InheritClass() const { return FInheritClass; }
    void set_InheritClass(TVisualClass* Value);
    TChildClass* get_ChildClasses() const { return FChildClasses.get(); }
    void set_ChildClasses(TChildClass* Value);
    ///@}

    /// Creates a member of this class (silent abort when the class has children).
    TPropertyOBJ* AddProperty();
    /// Creates a method of this class (silent abort when the class has children).
    TMethodOBJ* AddMethod();

    /// The number of properties, inherited ones included.
    int PropertyCount() const { return static_cast<int>(FProperties.size()); }
    /// The property at Index (in row order), or null.
    TVisualProperty* PropertyByIndex(int Index) const;
    /// The number of methods, inherited ones included.
    int MethodCount() const { return static_cast<int>(FMethods.size()); }
    /// The method at Index (in row order), or null.
    TVisualMethod* MethodByIndex(int Index) const;
    /// The first property of Class named Name (exact case), or null.
    static TVisualProperty* FindProperty(const TVisualClass* Class, const QString& Name);
    /// The first property of this class named Name (exact case), or null.
    TVisualProperty* FindProperty(const QString& Name) const { return FindProperty(this, Name); }

    /// Drops every property from the class's list (the components stay with their owner).
    void DetachAllProperties();
    /// Drops every method from the class's list and from its owner.
    void DetachAllMethods();
    /// Widens the box to its longest member row.
    void FitWidthToMembers();
    /// The line to the parent class on the panel. In the designer the panel then
    /// repaints, unless RepaintInDesigner is false (the panel's own paint).
    void DrawInheritanceLink(bool RepaintInDesigner = true);
    /// The inheritance link and the methods' trigger lines, drawn on the panel's
    /// canvas by the panel's own paint (the box is a window of its own).
    void DrawPanelLines() override;

    /// The anchor points with a one-pixel outset, in the panel's coordinates.
    TAnchorPoints AnchorPoints;
    /// Recomputes the anchor points from the current bounds.
    void UpdateAnchorPoints();

    /// The instance that keeps the property values; null while _WorkWithInstance is off.
    TVisualClassInstance* Instance() const { return FInstance.get(); }
    /// How many methods have a flow or event target.
    int LinkedMethodCount() const { return FLinkedMethodCount; }
    /// The layout of the rows, as the last paint computed it.
    const Metrics& LayoutMetrics() const { return FMetrics; }
    /// The stored "_PropertyCount" last read (nothing depends on it).
    int StoredPropertyCount() const { return FStoredPropertyCount; }
    /// The title: the class name (or "New Class"), with the parent's name when inherited.
    QString Title() const;
    /// The container when its class is exactly TPackagePanel, else null.
    TPackagePanel* PackagePanel() const;

    void DefineProperties(fw::TFiler& Filer) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    void Paint() override;
    /// Repaints the box and, for its lines, its parent.
    void Resize() override;
    /// At run time, starts a drag and cycles the member lists shown: none, properties,
    /// both, methods, none.
    void DblClick() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    /// Drops a member or another element dragged onto the box, centred on the drop point.
    void DragDrop(TObject* Source, int X, int Y) override;

private:
    friend class TVisualProperty;
    friend class TVisualMethod;
    friend class TMethodOBJ;

    /// Text height of the class font, as members use it when they are created.
    int TextHeightOf(const QString& Text);
    /// A class box on the same form, by component name; null when none.
    TVisualClass* SiblingClass(const QString& ComponentName) const;
    /// Another class box of the form is going: drop what refers to it.
    void ClassGoing(TVisualClass* Going);
    void ActivateInstance();
    void RecountLinkedMethods();
    static bool AcceptsDragged(TObject* Source);
    /// Bounds a paint asks for are taken once the paint is over (changing the
    /// box's size would replace the surface being painted); the box then paints
    /// again. Widths only grow.
    void RequestPosition(std::optional<int> Left, std::optional<int> Top);
    void RequestWidth(int Width);
    void RequestHeight(int Height);
    void QueuePendingBounds();
    struct PendingBounds {
        std::optional<int> Left, Top, Width, Height;
    };
    PendingBounds FPending;
    bool FPendingQueued = false;

    bool FIsInherited = false;
    bool FShowProperties = true;
    bool FShowMethods = true;
    QString FClassName = QStringLiteral("New Class");
    QString FClassDesc;
    TTarvelDataSource* FDataSource = nullptr;
    TColor FPropertyColor = clBlack;
    TColor FMethodColor = clBlack;
    TColor FAreaColor = 0xC0DCC0;
    bool FWorkWithInstance = false;
    bool FInstancePending = false;
    TVisualClass* FInheritClass = nullptr;
    std::unique_ptr<TChildClass> FChildClasses;
    std::vector<TVisualProperty*> FProperties;
    std::vector<TVisualMethod*> FMethods;
    std::unique_ptr<TVisualClassInstance> FInstance;
    int FLinkedMethodCount = 0;
    int FStoredPropertyCount = 0;
    Metrics FMetrics;
};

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

namespace uwf {
/// Registers the class-model classes for stored forms.
void RegisterClassModelClasses();
}  // namespace uwf
