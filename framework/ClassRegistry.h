#pragma once
// Component classes by name: a stored form creates each component through the
// factory registered under its class name.

#include <QString>
#include <functional>

class TComponent;
struct QMetaObject;

namespace fw {

using ComponentFactory = std::function<TComponent*(TComponent* Owner)>;

void RegisterClass(const QMetaObject* Meta, ComponentFactory Factory);
// The factory of a registered class, or null.
const ComponentFactory* FindClassFactory(const QString& ClassName);
const QMetaObject* FindClassMeta(const QString& ClassName);

template <class T>
void RegisterClass() {
    RegisterClass(&T::staticMetaObject, [](TComponent* Owner) -> TComponent* { return new T(Owner); });
}

template <class... T>
void RegisterClasses() {
    (RegisterClass<T>(), ...);
}

}  // namespace fw
