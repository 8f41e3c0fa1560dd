#pragma once
// The class box: a windowed control on a package panel standing for one class,
// with its ordered property and method rows, its child classes, the class it
// inherits from and the instance that keeps its property values. Painting is in
// ClassBoxPaint.cpp.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "classmodel/ChildClass.h"
#include "flow/ATomGraphicControls.h"
#include "flow/Operations.h"
#include "flow/PackagePanel.h"
#include "framework/controls/Controls.h"
#include "framework/graphics/Graphics.h"

class TVisualClass;
class TVisualProperty;
class TPropertyOBJ;
class TVisualMethod;
class TMethodOBJ;
class TVisualClassInstance;
class TTarvelDataSource;
class TPackagePanel;
Q_MOC_INCLUDE("datacontrols/TarvelDataSource.h")

namespace uwf {
/// The class box that newly created members join; cleared when it goes.
extern TVisualClass* CurrentVisualClass;
/// How deeply method runs may nest (a method triggering another, or itself
/// through a flow): deeper runs raise fw::Exception. The same limit as for
/// event operations firing each other.
constexpr int MaxMethodNesting = MaxEventNesting;
}  // namespace uwf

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
