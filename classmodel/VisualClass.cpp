// The class box: its settings, member lists, inheritance, instance and mouse handling.

#include <QImage>
#include <algorithm>
#include <utility>

#include "classmodel/ClassInstance.h"
#include "classmodel/VisualClass.h"
#include "classmodel/VisualMembers.h"
#include "datacontrols/TarvelDataSource.h"
#include "filedata/UTarvelDataSet.h"
#include "flow/PackagePanel.h"
#include "flow/WorkFlow.h"
#include "framework/core/Exception.h"
#include "framework/core/Filer.h"
#include "framework/graphics/Canvas.h"

namespace uwf {
// The box that was created last or that last began adding a member. The destructor clears it when
// it names the box being destroyed, so it does not outlive that box.
TVisualClass* CurrentVisualClass = nullptr;
}  // namespace uwf

// ---- TChildClassItem / TChildClass ----------------------------------------------

QString TChildClassItem::GetDisplayName() const {
    return QStringLiteral("Child Class << %1 >>")
        .arg(FChildClassName.isEmpty() ? QStringLiteral("EMPTY") : FChildClassName);
}

void TChildClassItem::Assign(TPersistent* Source) {
    auto* other = qobject_cast<TChildClassItem*>(Source);
    if (!other) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The component name and the in-package flag keep their old values; a caller that needs them
    // must set them itself, as set_InheritClass does.
    FChildClassName = other->FChildClassName;
    FInheritPackageFileName = other->FInheritPackageFileName;
}

// The factory makes each new item a TChildClassItem, which is what the static casts in Add, Items
// and FindByClassName rely on.
TChildClass::TChildClass(TPersistent* Owner) : TCollection(FactoryOf<TChildClassItem>(), Owner) {}

namespace {
// Equal when only the letters A to Z differ in case.
bool SameAsciiText(const QString& A, const QString& B) {
    // Equal lengths are also what lets the loop index both texts with one counter.
    if (A.size() != B.size()) return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        QChar a = A[i], b = B[i];
        if (a == b) continue;
        // Only a to z are folded, 32 below their own code: "Order" equals "ORDER", but an accented
        // letter in another case stays different.
        auto upper = [](QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; };
        if (upper(a) != upper(b)) return false;
    }
    return true;
}
}  // namespace

// With duplicates the first item in list order is found. An empty Name matches an item that has no
// class name.
TChildClassItem* TChildClass::FindByClassName(const QString& Name) const {
    for (TCollectionItem* item : ItemList()) {
        auto* child = static_cast<TChildClassItem*>(item);
        if (SameAsciiText(child->getChildClassName(), Name)) return child;
    }
    return nullptr;
}

// ---- TVisualClass ------------------------------------------------------------------

TVisualClass::TVisualClass(TComponent* AOwner)
    : TCustomControl(AOwner), FChildClasses(std::make_unique<TChildClass>(this)) {
    setShowHint(true);
    SetBounds(getLeft(), getTop(), 100, 100);
    uwf::CurrentVisualClass = this;
}

TVisualClass::~TVisualClass() {
    BeginDestroy();
    // The instance is closed first, while the class still has its name and its rows.
    if (FWorkWithInstance) set_WorkWithInstance(false);
    TComponent* owner = getOwner();
    // When the owner itself is being destroyed the sibling boxes are going too, so they are not
    // told.
    if (owner && !owner->IsDestroying()) {
        for (TComponent* c : owner->ComponentList())
            if (auto* other = qobject_cast<TVisualClass*>(c); other && other != this) other->ClassGoing(this);
    }
    FIsInherited = false;
    FInheritClass = nullptr;
    FChildClasses.reset();
    // The rows are created with the form's owner, not with the box, and can outlive it. Clearing
    // their class pointer makes their Paint return at once instead of reaching into a destroyed
    // box.
    for (TVisualProperty* p : FProperties) p->FClass = nullptr;
    for (TVisualMethod* m : FMethods) m->FClass = nullptr;
    // Detached members still sit in the box; they go with it and must not look back.
    for (TControl* c : ControlList()) {
        if (auto* p = qobject_cast<TVisualProperty*>(c)) p->FClass = nullptr;
        if (auto* m = qobject_cast<TVisualMethod*>(c)) m->FClass = nullptr;
    }
    FProperties.clear();
    FMethods.clear();
    if (uwf::CurrentVisualClass == this) uwf::CurrentVisualClass = nullptr;
}

// Called on each sibling box when Going is destroyed. This box may be its child, its parent or
// neither, so both links are checked.
void TVisualClass::ClassGoing(TVisualClass* Going) {
    if (Going == FInheritClass) {
        FIsInherited = false;
        // An inherited class loses all its rows with its parent, not just the copied ones, since
        // both lists are emptied whole.
        DetachAllProperties();
        DetachAllMethods();
        FInheritClass = nullptr;
        Invalidate();
    }
    if (!FChildClasses) return;
    for (TCollectionItem* item : FChildClasses->ItemList()) {
        // The name is compared exactly, case included, unlike in FindByClassName.
        if (static_cast<TChildClassItem*>(item)->getChildClassName() == Going->FClassName) {
            // The loop must end after the deletion, because the list it walks has just changed.
            delete item;
            break;
        }
    }
}

// Works as a button: writing true adds a row, writing false does nothing, and no value is kept.
void TVisualClass::set_AddProperty(bool Value) {
    if (Value) AddProperty();
}

void TVisualClass::set_AddMethod(bool Value) {
    if (Value) AddMethod();
}

TPropertyOBJ* TVisualClass::AddProperty() {
    // A class that others inherit from takes no new rows. Its children copied its lists when they
    // were linked and would not receive the addition.
    if (FChildClasses->Count() > 0) fw::Abort();
    // The row's constructor is given only the owner, so the box that is adding is named here
    // before the row is created.
    uwf::CurrentVisualClass = this;
    auto* p = new TPropertyOBJ(getOwner());
    Invalidate();
    return p;
}

TMethodOBJ* TVisualClass::AddMethod() {
    if (FChildClasses->Count() > 0) fw::Abort();
    uwf::CurrentVisualClass = this;
    auto* m = new TMethodOBJ(getOwner());
    Invalidate();
    return m;
}

void TVisualClass::set_ShowProperties(bool Value) {
    if (Value == FShowProperties) return;
    // An empty list cannot be switched on; switching off is possible at any time.
    if (Value && FProperties.empty()) return;
    FShowProperties = Value;
    Invalidate();
}

void TVisualClass::set_ShowMethods(bool Value) {
    if (Value == FShowMethods) return;
    if (Value && FMethods.empty()) return;
    FShowMethods = Value;
    Invalidate();
}

void TVisualClass::set_Class_Name(const QString& Value) {
    if (Value.isEmpty() || Value == FClassName) return;
    // Must run before FClassName changes, as the parent's item is found by the old name.
    if (FInheritClass && FInheritClass->FChildClasses)
        if (TChildClassItem* item = FInheritClass->FChildClasses->FindByClassName(FClassName))
            item->setChildClassName(Value);
    FClassName = Value;
    // The description takes the first name only while it is blank. A class named "Order" and later
    // renamed "Invoice" keeps the description "Order", and with it the data file Order.XDB.
    if (FClassDesc.trimmed().isEmpty()) FClassDesc = Value;
    Invalidate();
    if (Parent()) Parent()->Invalidate();
}

void TVisualClass::set_Class_Desc(const QString& Value) {
    if (Value.isEmpty() || Value == FClassDesc) return;
    FClassDesc = Value;
    Invalidate();
}

void TVisualClass::set_DataSource(TTarvelDataSource* Value) {
    if (Value == FDataSource) return;
    FDataSource = Value;
    // Asks to be told when the data source is destroyed; Notification then clears the pointer.
    if (Value) Value->FreeNotification(this);
}

void TVisualClass::set_Property_Color(TColor Value) {
    if (Value == FPropertyColor) return;
    const TColor old = FPropertyColor;
    FPropertyColor = Value;
    // Rows that still have the old class colour follow the change, while a row given a colour of
    // its own keeps it.
    for (TVisualProperty* p : FProperties)
        if (p->getColor() == old) p->setColor(Value);
    Invalidate();
}

void TVisualClass::set_Method_Color(TColor Value) {
    if (Value == FMethodColor) return;
    const TColor old = FMethodColor;
    FMethodColor = Value;
    for (TVisualMethod* m : FMethods)
        if (m->getColor() == old) m->setColor(Value);
    Invalidate();
}

void TVisualClass::set_Area_Color(TColor Value) {
    if (Value == FAreaColor) return;
    FAreaColor = Value;
    Invalidate();
}

// Switching off closes and drops the instance, switching on during loading only notes the wish,
// and switching on later opens the data file at once and passes a refusal on to the caller.
void TVisualClass::set_WorkWithInstance(bool Value) {
    if (!Value) {
        FInstancePending = false;
        if (FInstance) {
            // Taken out first: while it closes, the class has no instance.
            const std::unique_ptr<TVisualClassInstance> instance = std::move(FInstance);
            // The file is closed before the class is taken away; losing the class then drops the
            // dataset. The instance itself is destroyed at the end of this block.
            instance->set_Active(false);
            instance->set_ReferenceClass(nullptr);
        }
    } else if (IsLoading()) {
        // The members are not read yet: the data file is opened once the form
        // has been read (Loaded), so that it gets the class's fields.
        FInstancePending = true;
    } else {
        FWorkWithInstance = true;
        try {
            ActivateInstance();
        } catch (...) {
            // Refused its data file: the class works without an instance.
            FWorkWithInstance = false;
            throw;
        }
    }
    // Also reached while loading, where nothing is open yet: Loaded needs both this flag and
    // FInstancePending to activate the instance.
    FWorkWithInstance = Value;
}

void TVisualClass::ActivateInstance() {
    if (!FInstance) {
        // Created without an owner, because the unique pointer alone decides how long it lives.
        FInstance = std::make_unique<TVisualClassInstance>(nullptr);
        FInstance->set_ReferenceClass(this);
    }
    try {
        FInstance->set_Active(true);
    } catch (const fw::Exception& e) {
        // Only a refused data file comes this far: say whose file it was.
        throw fw::Exception(QStringLiteral("Class box %1: %2").arg(getName(), e.Message()));
    }
    // The dataset exists even if its file could not be opened or the class has no description, so
    // the data source may be given a closed one.
    if (FDataSource) FDataSource->setDataSet(FInstance->DataSet());
}

void TVisualClass::set_ChildClasses(TChildClass* Value) {
    // The contents are copied and the pointer is not taken over, so the box keeps owning its own
    // list.
    if (Value != FChildClasses.get()) FChildClasses->Assign(Value);
}

TVisualProperty* TVisualClass::PropertyByIndex(int Index) const {
    // An index outside the list, such as -1, gives null, so callers can pass an unchecked number.
    return Index >= 0 && Index < PropertyCount() ? FProperties[static_cast<size_t>(Index)] : nullptr;
}

TVisualMethod* TVisualClass::MethodByIndex(int Index) const {
    return Index >= 0 && Index < MethodCount() ? FMethods[static_cast<size_t>(Index)] : nullptr;
}

// Names must match exactly, case included. A null class is allowed and finds nothing.
TVisualProperty* TVisualClass::FindProperty(const TVisualClass* Class, const QString& Name) {
    if (!Class) return nullptr;
    for (TVisualProperty* p : Class->FProperties)
        if (p->get_PropertyName() == Name) return p;
    return nullptr;
}

void TVisualClass::DetachAllProperties() {
    // Only the list is emptied: the rows are not deleted and stay in the box as controls.
    FProperties.clear();
    Invalidate();
}

void TVisualClass::DetachAllMethods() {
    std::vector<TVisualMethod*> methods;
    // The list is emptied before the rows leave their owner, so code reached through
    // RemoveComponent finds no half-changed FMethods and the loop walks a vector nobody else
    // touches.
    methods.swap(FMethods);
    for (TVisualMethod* m : methods)
        if (TComponent* owner = m->getOwner()) owner->RemoveComponent(m);
    // The count still includes the rows just detached until it is taken again.
    RecountLinkedMethods();
    Invalidate();
}

void TVisualClass::FitWidthToMembers() {
    qsizetype longest = 0;
    for (TVisualProperty* p : FProperties) {
        const QString label = p->get_ShowDesc() ? p->get_PropertyName() + p->get_PropertyDesc() : p->get_PropertyName();
        longest = std::max(longest, label.size());
    }
    for (TVisualMethod* m : FMethods) {
        const QString label = m->get_ShowDesc() ? m->get_MethodName() + m->get_MethodDesc() : m->get_MethodName();
        longest = std::max(longest, label.size());
    }
    if (!FProperties.empty() && !FMethods.empty()) setWidth(static_cast<int>(longest) + 10);
    UpdateAnchorPoints();
    Invalidate();
}

void TVisualClass::UpdateAnchorPoints() {
    const int l = getLeft(), t = getTop(), w = getWidth(), h = getHeight();
    const int cx = l + w / 2, cy = t + h / 2;
    // The side anchors lie just outside the box. At (10, 20) with a size of 100 by 60 the centre
    // is (60, 50), the top (60, 19), the bottom (60, 81), the left (9, 50) and the right (111,
    // 50).
    AnchorPoints.Top = TPoint(cx, t - 1);
    AnchorPoints.Bottom = TPoint(cx, t + h + 1);
    AnchorPoints.Left = TPoint(l - 1, cy);
    AnchorPoints.Right = TPoint(l + w + 1, cy);
    AnchorPoints.Center = TPoint(cx, cy);
}

// Counts from zero each time, so it must be called again whenever the method list changes.
// DrawTriggerLine uses the count to choose the row that asks for the designer's repaint.
void TVisualClass::RecountLinkedMethods() {
    FLinkedMethodCount = 0;
    for (TVisualMethod* m : FMethods)
        if (auto* obj = qobject_cast<TMethodOBJ*>(m); obj && obj->HasLineTarget()) ++FLinkedMethodCount;
}

QString TVisualClass::Title() const {
    QString title = FClassName.isEmpty() ? QStringLiteral("New Class") : FClassName;
    // Gives for example "Invoice < Inherited : Order > ". When the parent is not set its name is
    // left blank.
    if (FIsInherited)
        title += QStringLiteral(" < Inherited : ") + (FInheritClass ? FInheritClass->FClassName : QString()) +
                 QStringLiteral(" > ");
    return title;
}

TPackagePanel* TVisualClass::PackagePanel() const {
    TWinControl* p = Parent();
    // Only the exact panel class counts. With any other parent, or none, the result is null and
    // the box draws no lines and has no drag rectangle.
    return p && p->IsExactly<TPackagePanel>() ? static_cast<TPackagePanel*>(p) : nullptr;
}

int TVisualClass::TextHeightOf(const QString& Text) {
    // A one-pixel image is enough, since text is only measured here; the box's own canvas stays
    // untouched.
    QImage image(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&image);
    canvas.Font()->Assign(getFont());
    return canvas.TextHeight(Text);
}

TVisualClass* TVisualClass::SiblingClass(const QString& ComponentName) const {
    // The children live on the form that holds this class's panel.
    const TComponent* scope = nullptr;
    if (Parent() && Parent()->Parent()) scope = Parent()->Parent();
    if (!scope) scope = getOwner();
    if (!scope) return nullptr;
    // Also null when the component of that name is not a class box.
    return qobject_cast<TVisualClass*>(scope->FindComponent(ComponentName));
}

void TVisualClass::set_InheritClass(TVisualClass* Value) {
    if (Value == this) return;
    // During loading only the pointer is stored: no rows are copied and the parent's list of
    // children is left alone.
    if (IsLoading()) {
        FInheritClass = Value;
        return;
    }
    if (FInheritClass) {
        // Once its list of children is empty, the former parent accepts new properties and methods
        // again.
        if (FInheritClass->FChildClasses)
            if (TChildClassItem* item = FInheritClass->FChildClasses->FindByClassName(FClassName)) delete item;
        FInheritClass = nullptr;
        FIsInherited = false;
        DetachAllProperties();
    } else if (Value) {
        // An item already listed under this name is reused, so linking again adds no duplicate.
        TChildClassItem* item = Value->FChildClasses->FindByClassName(FClassName);
        if (!item) item = Value->FChildClasses->Add();
        item->setIsClassInPackage(false);
        item->setChildClassName(FClassName);
        item->setComponentName(getName());
        item->setInheritPackageFileName(QString());
        // Copies of the parent's lists: adding to this class never changes them,
        // but a writer of a copied member could reach back through a child.
        const std::vector<TVisualProperty*> properties = Value->FProperties;
        for (size_t i = 0; i < properties.size(); ++i) {
            TVisualProperty* source = properties[i];
            if (source->get_PropertyScope() == uwf::asPrivate) continue;
            TPropertyOBJ* p = AddProperty();
            p->SetInheritClassName(Value->FClassName);
            // The number is the position in the parent's full list, private rows included. If row
            // 1 of three is private, the copies get the numbers 0 and 2, although they are rows 0
            // and 1 here.
            p->SetInheritPropertyID(static_cast<int>(i));
            p->SetPropertyNameDirect(source->get_PropertyName());
            p->set_PropertyScope(source->get_PropertyScope());
            if (auto* obj = qobject_cast<TPropertyOBJ*>(source)) p->set_TriggerEvent(obj->get_TriggerEvent());
            p->set_DataType(source->get_DataType());
            p->set_DataSize(source->get_DataSize());
            p->set_KeyProperty(source->get_KeyProperty());
            p->set_CanNull(source->get_CanNull());
            p->set_DefaultValue(source->get_DefaultValue());
            p->set_ShowDesc(source->get_ShowDesc());
        }
        const std::vector<TVisualMethod*> methods = Value->FMethods;
        for (size_t j = 0; j < methods.size(); ++j) {
            TVisualMethod* source = methods[j];
            if (source->get_MethodScope() == uwf::asPrivate) continue;
            TMethodOBJ* m = AddMethod();
            // Numbered like the properties, by the position in the parent's own method list.
            m->SetInheritDirect(Value->FClassName, static_cast<int>(j));
            m->SetMethodNameDirect(source->get_MethodName());
            m->set_MethodScope(source->get_MethodScope());
            if (auto* obj = qobject_cast<TMethodOBJ*>(source)) {
                m->set_ObliqueLine(obj->get_ObliqueLine());
                // At most one target is copied, the first that is set in the order flow, method,
                // event.
                if (obj->get_TriggerFlow())
                    m->set_TriggerFlow(obj->get_TriggerFlow());
                else if (obj->get_TriggerMethod())
                    m->set_TriggerMethod(obj->get_TriggerMethod());
                else if (obj->get_TriggerEvent())
                    m->set_TriggerEvent(obj->get_TriggerEvent());
            }
            m->set_DelayMSecs(source->get_DelayMSecs());
            m->set_TriggerColor(source->get_TriggerColor());
            m->set_ShowDesc(source->get_ShowDesc());
        }
    }
    FIsInherited = Value != nullptr;
    FInheritClass = Value;
    Invalidate();
}

void TVisualClass::DefineProperties(fw::TFiler& Filer) {
    TCustomControl::DefineProperties(Filer);
    // The number written is the current length of the property list. The number read goes into a
    // field of its own and creates no rows.
    Filer.DefineProperty(
        QStringLiteral("_PropertyCount"), [this](const QVariant& V) { FStoredPropertyCount = V.toInt(); },
        [this] { return QVariant(static_cast<qlonglong>(PropertyCount())); }, true);
}

void TVisualClass::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    // Without this the box would keep a pointer to a destroyed data source and use it at the next
    // activation.
    if (AComponent == FDataSource) FDataSource = nullptr;
    if (AComponent == FInheritClass) {
        // Reached only when the parent went without telling its siblings.
        FIsInherited = false;
        DetachAllProperties();
        DetachAllMethods();
        FInheritClass = nullptr;
    }
}

void TVisualClass::Loaded() {
    TCustomControl::Loaded();
    // The stored member numbers give the order (the form may list them otherwise).
    std::stable_sort(FProperties.begin(), FProperties.end(), [](const TVisualProperty* A, const TVisualProperty* B) {
        return A->PropertyNo() < B->PropertyNo();
    });
    // Closes gaps in the stored numbers: 0, 2, 5 become 0, 1, 2. Rows with equal numbers keep the
    // order in which they were read, as the sort is stable.
    for (size_t i = 0; i < FProperties.size(); ++i) FProperties[i]->FPropertyNo = static_cast<int>(i);
    RecountLinkedMethods();
    // Comes after the sort because a new data file gets its fields in the order of the property
    // list. The pending flag is cleared first, so a refused file does not leave the request
    // standing.
    if (FInstancePending && FWorkWithInstance) {
        FInstancePending = false;
        ActivateInstance();
    }
}

// Sets only the coordinates that are given; one requested earlier in the same batch survives
// unless it is given again.
void TVisualClass::RequestPosition(std::optional<int> Left, std::optional<int> Top) {
    if (Left) FPending.Left = Left;
    if (Top) FPending.Top = Top;
    QueuePendingBounds();
}

void TVisualClass::RequestWidth(int Width) {
    // The largest width of a batch wins, so rows asking for 112 and 140 in either order give 140.
    FPending.Width = std::max(FPending.Width.value_or(0), Width);
    QueuePendingBounds();
}

void TVisualClass::RequestHeight(int Height) {
    // The height already in force is ignored only when no other height is pending. In a box 83
    // high, a paint may ask for 60 for its properties and then 83 with its methods; dropping the
    // second request would shrink the box to 60.
    if (Height == getHeight() && !FPending.Height) return;
    FPending.Height = Height;
    QueuePendingBounds();
}

void TVisualClass::QueuePendingBounds() {
    // One queued call serves all requests made before it runs.
    if (FPendingQueued) return;
    FPendingQueued = true;
    // Runs from the event loop, after the paint that asked has ended. As the box is the context
    // object, the call is dropped if the box is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FPendingQueued = false;
            // The flag and the pending values are cleared before SetBounds, because the new bounds
            // can lead to further requests, which must start a batch of their own.
            const PendingBounds p = std::exchange(FPending, PendingBounds{});
            SetBounds(p.Left.value_or(getLeft()), p.Top.value_or(getTop()), p.Width.value_or(getWidth()),
                      p.Height.value_or(getHeight()));
        },
        Qt::QueuedConnection);
}

void TVisualClass::DblClick() {
    TCustomControl::DblClick();
    if (IsDesigning()) return;
    BeginDrag(false);
    // Each double click moves one step through the cycle: title only, properties, properties and
    // methods, methods, title only. The two writers still refuse to show an empty list.
    if (!FShowProperties && !FShowMethods)
        set_ShowProperties(true);
    else if (FShowProperties && !FShowMethods)
        set_ShowMethods(true);
    else if (FShowProperties && FShowMethods)
        set_ShowProperties(false);
    else
        set_ShowMethods(false);
}

void TVisualClass::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // The box can be dragged this way only at run time, with the left button and with both lists
    // shown.
    if (IsDesigning() || Button != mbLeft || !FShowProperties || !FShowMethods) return;
    BringToFront();
    // The drag rectangle starts on the box itself; DragOver moves it from there.
    if (TPackagePanel* panel = PackagePanel()) panel->SetDragRect(BoundsRect());
    // Armed until the mouse moves past the system's drag distance: a click moves
    // nothing and a double click reaches the box.
    BeginDrag(false);
}

void TVisualClass::Resize() {
    TCustomControl::Resize();
    // A moved box paints again, so its paint keeps it on the panel; the panel
    // repaints what the box's lines covered there.
    Invalidate();
    if (TWinControl* parent = Parent()) parent->Invalidate();
}

// Decides by class name, looking at the source's own class and its direct base only. A class box
// passes, but a class derived from TVisualClass matches neither test and is refused.
bool TVisualClass::AcceptsDragged(TObject* Source) {
    if (!Source) return false;
    const QMetaObject* mo = Source->metaObject();
    const QMetaObject* parent = mo->superClass();
    const QByteArray base = parent ? QByteArray(parent->className()) : QByteArray();
    const QByteArray own(mo->className());
    if (base == "TGraphicControl" || base == "TCustomControl" || base == "ATomGraphicControls" ||
        base == "TWorkFlowOBJ" || base == "TProgOperation")
        return true;
    return own == "TVariable" || own == "TProgOperation" || own == "TVisualClass";
}

void TVisualClass::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    TCustomControl::DragOver(Source, X, Y, State, Accept);
    // Replaces whatever the inherited handling put into Accept.
    Accept = AcceptsDragged(Source);
    if (!Accept) return;
    // The drag rectangle is the package panel's: off a panel there is none.
    TPackagePanel* panel = PackagePanel();
    if (!panel) return;
    auto* source = qobject_cast<TControl*>(Source);
    const TRect& rect = panel->DragRect();
    // The rectangle moves only when it differs from the source's corner in both directions.
    if (source && source->getTop() != rect.Top && source->getLeft() != rect.Left) {
        // X and Y are relative to this box, so its corner is added. In a box at (200, 100), a
        // pointer at (10, 20) is panel point (210, 120), and a source of 80 by 40 gives the
        // rectangle from (170, 100) to (250, 140).
        const int cx = X + getLeft(), cy = Y + getTop();
        const int hw = source->getWidth() / 2, hh = source->getHeight() / 2;
        panel->SetDragRect(TRect(cx - hw, cy - hh, cx + hw, cy + hh));
    }
    panel->DrawDragRect();
}

void TVisualClass::DragDrop(TObject* Source, int X, int Y) {
    TCustomControl::DragDrop(Source, X, Y);
    // Checked again here, so a drop does not depend on an earlier DragOver.
    if (!AcceptsDragged(Source)) return;
    auto* source = qobject_cast<TControl*>(Source);
    if (!source) return;
    // Centres the source on the pointer with the same arithmetic as DragOver, so it lands where
    // the rectangle was shown: top 20 + 100 - 20 = 100 and left 10 + 200 - 40 = 170 in that
    // example.
    source->setTop(Y + getTop() - source->getHeight() / 2);
    source->setLeft(X + getLeft() - source->getWidth() / 2);
}
