#pragma once
// Components: the owner/name/ownership model of the framework.
//
// A component derives from QObject for reflection only (class identity,
// published properties, enumeration names); ownership, naming and lifetime
// are the framework's own. QObject parenting is never used for components.

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/core/Exception.h"

using TObject = QObject;

/// The component framework over Qt 6 Widgets: components, controls, forms, stored forms, dialogs, drawing.
namespace fw {
class TFiler;
}

/// A persistent object: has published properties and can copy another of its kind.
class TPersistent : public QObject {
    Q_OBJECT
public:
    TPersistent() = default;
    ~TPersistent() override = default;
    TPersistent(const TPersistent&) = delete;
    TPersistent& operator=(const TPersistent&) = delete;

    /// Copies the published state of Source; the default refuses with a clear error.
    virtual void Assign(TPersistent* Source);

    /// Extra stored values beside the published properties (see fw::TFiler).
    virtual void DefineProperties(fw::TFiler& Filer);

    /// The object whose name qualifies this one in messages (a collection's owner...).
    virtual TPersistent* GetOwnerPersistent() const { return nullptr; }
};

enum class TOperation { opInsert, opRemove };

namespace fw {
/// Component state flags.
enum ComponentStateFlag : std::uint8_t {
    csDesigning = 1 << 0,   // being edited in a form designer
    csReading = 1 << 1,     // its properties are being read from a stored form
    csLoading = 1 << 2,     // the form it belongs to is being read
    csDestroying = 1 << 3,  // its destructor has started
    csWriting = 1 << 4,     // being written to a stored form
};
/// A set of fw::ComponentStateFlag bits.
using TComponentState = std::uint8_t;

/// True when Name is a valid component name: a letter or '_' first, then letters, digits, '_'.
bool IsValidIdent(const QString& Name);

/// A component name as a hash key, compared and hashed without letter case. It
/// points at the component's own name (or, for a lookup, at the name sought), so
/// an index of names holds no strings and drops them without touching them. The
/// hash of the folded name is kept in the key: growing the index then rehashes
/// without reading every component's name again.
struct NameKey {
    ///@{
    /// A key for AName (which must outlive the key), its folded hash, and the comparison
    /// without letter case.
    explicit NameKey(const QString& AName);
    const QString* Name;
    size_t Folded;  // hash of the case-folded characters
    bool operator==(const NameKey& Other) const {
        return Folded == Other.Folded && Name->compare(*Other.Name, Qt::CaseInsensitive) == 0;
    }
    ///@}
};
/// The key's hash: its folded hash, seeded.
inline size_t qHash(const NameKey& Key, size_t Seed = 0) noexcept { return ::qHash(Key.Folded, Seed); }
}  // namespace fw

/// The component: a named object owned by another component, which destroys it; it
/// is stored with its owner's form under its published properties, hears of its
/// fellow components' insertion and removal (Notification), and can ask components
/// of other owners to tell it when they go (FreeNotification).
class TComponent : public TPersistent {
    Q_OBJECT
    // The name is stored in the object header of a stored form, not as a property.
    Q_PROPERTY(QString Name READ getName WRITE setName STORED false)
    Q_PROPERTY(int Tag READ getTag WRITE setTag)
    Q_CLASSINFO("default:Tag", "0")

public:
    /// Creates a component owned by AOwner (none for null), with an empty name.
    Q_INVOKABLE explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TComponent* getOwner() const { return FOwner; }
    const QString& getName() const { return FName; }
    /// Renames; raises EComponentError for an invalid name or one already used
    /// (letter case ignored) among the owner's components.
    virtual void setName(const QString& NewName);
    int getTag() const { return FTag; }
    void setTag(int Value) { FTag = Value; }
    ///@}

    /// Owned components, in ownership order.
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    /// The owned component at Index; raises fw::ERangeError out of range.
    TComponent* Components(int Index) const;
    /// The owned components, in ownership order.
    const std::vector<TComponent*>& ComponentList() const { return FComponents; }
    /// The position of this component among its owner's, -1 without an owner.
    int ComponentIndex() const;
    /// Finds an owned component by name, ignoring letter case; null when absent.
    TComponent* FindComponent(const QString& AName) const;

    /// Takes AComponent in and tells the owned components. When one of them raises,
    /// AComponent leaves again (with a removal notice) before the error goes on.
    void InsertComponent(TComponent* AComponent);
    /// Tells the owned components and lets AComponent go; it goes even when one of
    /// them raises (the error then goes on).
    void RemoveComponent(TComponent* AComponent);
    /// Destroys every owned component, last first, without removal broadcasts.
    void DestroyComponents();
    /// Makes room for Count more owned components, so that adding many at once
    /// (reading a large form) does not grow the list and the name index step by step.
    void ReserveComponents(int Count);

    /// Called on the owner when an owned component is inserted or removed; the base
    /// passes it on to every owned component (last first). Overrides call the base.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    /// Whether the broadcasts of this component's owner reach it. True by default;
    /// the factories of fw::RegisterClass clear it for classes that keep the base
    /// Notification, so that adding to a form of many components stays linear. A
    /// component that owns others is reached regardless, to pass broadcasts on.
    void SetNotificationListener(bool Value);
    /// True when the owner's broadcasts reach this component (see SetNotificationListener).
    bool IsNotificationListener() const { return FListener || !FComponents.empty(); }
    /// Whether the owner's insert broadcasts reach this listener too (true by
    /// default). Controls hear of removals only: every control would otherwise
    /// hear of every component a form adds, which makes reading a form of many
    /// controls quadratic. A class that watches insertions sets it again.
    void SetInsertNotifications(bool Value);
    /// True when the owner's insert broadcasts reach this component (see SetInsertNotifications).
    bool HearsInsertions() const { return IsNotificationListener() && (FInsertNotices || !FComponents.empty()); }
    /// Asks AComponent to notify this component when it is destroyed, for references
    /// that cross owners. Removed again automatically when either side goes.
    void FreeNotification(TComponent* AComponent);
    /// Withdraws a FreeNotification request.
    void RemoveFreeNotification(TComponent* AComponent);

    /// The state flags (fw::ComponentStateFlag).
    fw::TComponentState ComponentState() const { return FState; }
    /// True when Flag is set.
    bool HasState(fw::ComponentStateFlag Flag) const { return (FState & Flag) != 0; }
    /// True in a form designer (csDesigning).
    bool IsDesigning() const { return HasState(fw::csDesigning); }
    /// True while its properties are being read from a stored form (csReading).
    bool IsReading() const { return HasState(fw::csReading); }
    /// True while the form it belongs to is being read (csLoading).
    bool IsLoading() const { return HasState(fw::csLoading); }
    /// True once its destructor has started (csDestroying).
    bool IsDestroying() const { return HasState(fw::csDestroying); }
    /// Sets or clears csDesigning, for the owned components too when SetChildren.
    void SetDesigning(bool Value, bool SetChildren = true);
    /// Sets or clears one state flag.
    void SetState(fw::ComponentStateFlag Flag, bool On);

    /// Runs once after the whole form has been read and its references resolved.
    virtual void Loaded();

    /// Stored-form structure: a control answers true and returns its parent.
    virtual bool HasParent() const { return false; }
    /// The component this one is written nested in (its parent control), or null.
    virtual TComponent* GetParentComponent() const { return nullptr; }
    /// Sets the parent from a stored form's nesting; the base does nothing.
    virtual void SetParentComponent(TComponent* Value);
    /// The components written nested in this one's block, in stored order.
    virtual void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const;
    /// The class from which on the methods of this component, as the root of a
    /// stored form, may be bound to its events (those tagged FW_EVENT_HANDLER);
    /// null when none may. A form (TForm) answers its own class.
    virtual const QMetaObject* EventHandlerClass() const { return nullptr; }

    /// Exact class identity by meta object (never general derivation).
    const char* ClassName() const { return metaObject()->className(); }
    /// The class name of the immediate base class.
    const char* ClassParentName() const;
    /// True when the component's class is exactly T.
    template <class T>
    bool IsExactly() const {
        return metaObject() == &T::staticMetaObject;
    }

protected:
    /// Marks the component as being destroyed, tells those that asked, and destroys
    /// what it owns. Destructors of classes whose owned components still need the
    /// derived part (forms, windowed controls) call it first; it runs once.
    void BeginDestroy();

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void ValidateRename(TComponent* AComponent, const QString& CurName, const QString& NewName) const;
    /// Adds or drops an owned component from FListeners and FInsertListeners as
    /// IsNotificationListener() and HearsInsertions() say.
    void UpdateListener(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    QString FName;
    int FTag = 0;
    fw::TComponentState FState = 0;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FListeners;        // the owned components broadcasts reach, in ownership order
    std::vector<TComponent*> FInsertListeners;  // those of them insert broadcasts reach, in the same order
    bool FListener = true;
    bool FInsertNotices = true;
    bool FInOwnerListeners = false;
    bool FInOwnerInsertListeners = false;
    QHash<fw::NameKey, TComponent*> FNameIndex;  // name (letter case ignored) -> owned component
    std::vector<TComponent*> FFreeNotifies;
};
