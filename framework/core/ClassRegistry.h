#pragma once
// Component classes by name: a stored form creates each component through the
// factory registered under its class name.

#include <QString>
#include <functional>
#include <type_traits>
#include <vector>

#include "framework/core/Component.h"

namespace fw {

/// Creates a component of a registered class, owned by Owner.
using ComponentFactory = std::function<TComponent*(TComponent* Owner)>;

/// Registers the class of Meta (by its class name) with the factory stored forms create it through.
void RegisterClass(const QMetaObject* Meta, ComponentFactory Factory);
/// The factory of a registered class, or null.
const ComponentFactory* FindClassFactory(const QString& ClassName);
/// The meta object of a registered class, or null.
const QMetaObject* FindClassMeta(const QString& ClassName);
/// The names of all registered classes, sorted.
std::vector<QString> RegisteredClassNames();

namespace detail {
/// True when T keeps TComponent's Notification (an override that is not public
/// counts as an override).
template <class T>
constexpr bool KeepsBaseNotification() {
    if constexpr (requires { &T::Notification; })
        return std::is_same_v<decltype(&T::Notification), decltype(&TComponent::Notification)>;
    else
        return false;
}
}  // namespace detail

/// Registers T; components it creates skip their owner's broadcasts when T keeps
/// the base Notification (see TComponent::SetNotificationListener).
template <class T>
void RegisterClass() {
    RegisterClass(&T::staticMetaObject, [](TComponent* Owner) -> TComponent* {
        T* created = new T(Owner);
        if constexpr (detail::KeepsBaseNotification<T>()) created->SetNotificationListener(false);
        return created;
    });
}

/// Registers every class of the pack (see RegisterClass).
template <class... T>
void RegisterClasses() {
    (RegisterClass<T>(), ...);
}

}  // namespace fw
