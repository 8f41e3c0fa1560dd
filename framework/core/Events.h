#pragma once
// Events: callbacks bound to an object. An event property holds the object the
// handler runs on (Data), the handler's name (for stored forms) and the code.
// A stored form binds an event to the root form's handler of that name: a
// method of a form class (TForm or a class derived from it) tagged as an event
// handler, whose parameter types are exactly the event's:
//
//     Q_INVOKABLE FW_EVENT_HANDLER void Button1Click(TObject* Sender);
//
// No other method of the form (its slots, the framework's or Qt's own) can be
// named by a stored form.

#include <QByteArray>
#include <QHash>
#include <QMetaMethod>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

using TObject = QObject;

// The method tag of an event handler a stored form may bind to.
#ifndef Q_MOC_RUN
#define FW_EVENT_HANDLER
#endif

namespace fw {

/// An event: a callback bound to an object, with the handler's name for stored forms.
/// Calling an unassigned event does nothing.
template <class... Args>
struct Event {
    ///@{
    /// The object the handler runs on (cleared when it is destroyed), the handler's
    /// name as a stored form writes it, and the code that runs.
    QPointer<QObject> Data;  // the object the handler belongs to
    QByteArray Name;         // the handler's method name, as a stored form gives it
    std::function<void(Args...)> Code;
    ///@}

    /// True when a handler is bound.
    bool Assigned() const { return static_cast<bool>(Code); }
    /// Runs the handler with the arguments; nothing when none is bound.
    void operator()(Args... args) const {
        if (Code) Code(args...);
    }
    /// Unbinds the handler.
    void Clear() { *this = Event(); }
    /// Equal when bound to the same object and handler name, both assigned or both not.
    bool operator==(const Event& Other) const {
        return Data == Other.Data && Name == Other.Name && Assigned() == Other.Assigned();
    }

    /// Binds to a member function of Obj; Name is what a stored form would write.
    template <class C>
    static Event Bind(C* Obj, void (C::*Method)(Args...), const QByteArray& Name = {}) {
        Event e;
        e.Data = Obj;
        e.Name = Name;
        e.Code = [Obj, Method](Args... a) { (Obj->*Method)(a...); };
        return e;
    }
};

/// How a stored form reads and writes event properties of one event type.
struct EventTypeInfo {
    /// Binds the handler called Name of Root; nullopt when Root has no fitting method.
    std::function<std::optional<QVariant>(QObject* Root, const QByteArray& Name)> Bind;
    /// The handler name to store for an event value, empty when unassigned or not
    /// bound to a named handler.
    std::function<QByteArray(const QVariant& Value)> NameOf;
};

/// Event types known to the stored-form reader and writer, by meta type id.
const EventTypeInfo* FindEventType(int MetaTypeId);
/// Registers how stored forms bind and name events of the meta type MetaTypeId (see RegisterEventType).
void RegisterEventTypeInfo(int MetaTypeId, EventTypeInfo Info);

namespace detail {
/// The index of Root's event handler called Name whose parameters are exactly
/// Types (meta type ids; IsRef tells which are references), or -1.
int FindEventHandler(const QObject* Root, const QByteArray& Name, const int* Types, const bool* IsRef, int Count);

/// Calls the method by index with the addresses of the arguments, as moc expects.
template <class... Args>
void InvokeByIndex(QObject* Target, int Index, Args&... args) {
    void* argv[] = {nullptr, const_cast<void*>(static_cast<const void*>(std::addressof(args)))...};
    QMetaObject::metacall(Target, QMetaObject::InvokeMetaMethod, Index, argv);
}
}  // namespace detail

/// Registers Event<Args...> (the type of a Q_PROPERTY) for stored forms.
template <class... Args>
void RegisterEventType() {
    using E = Event<Args...>;
    EventTypeInfo info;
    info.Bind = [](QObject* Root, const QByteArray& Name) -> std::optional<QVariant> {
        if (!Root) return std::nullopt;
        const int types[] = {QMetaType::fromType<std::remove_cvref_t<Args>>().id()..., 0};
        const bool refs[] = {std::is_reference_v<Args>..., false};
        const int i = detail::FindEventHandler(Root, Name, types, refs, static_cast<int>(sizeof...(Args)));
        if (i < 0) return std::nullopt;
        E e;
        e.Data = Root;
        e.Name = Name;
        QPointer<QObject> target(Root);
        e.Code = [target, i](Args... a) {
            if (target) detail::InvokeByIndex(target.data(), i, a...);
        };
        return QVariant::fromValue(e);
    };
    info.NameOf = [](const QVariant& V) -> QByteArray {
        E e = V.value<E>();
        return e.Assigned() ? e.Name : QByteArray();
    };
    RegisterEventTypeInfo(QMetaType::fromType<E>().id(), std::move(info));
}

}  // namespace fw

/// The common event types.
using TNotifyEvent = fw::Event<TObject*>;
