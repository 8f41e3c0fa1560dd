// The component classes by name, through which stored forms create components.
#include "framework/core/ClassRegistry.h"

#include <QHash>
#include <QMetaObject>
#include <algorithm>

namespace fw {
namespace {
// Keeps one table, built on first use, that maps a class's meta-object name to its meta object and
// factory. Registering a name again replaces its entry, and lookups are case-sensitive. A found
// factory is a pointer into the table, so use it before the next registration, which may move
// entries. Names are sorted on request because the hash has no order.
struct Entry {
    const QMetaObject* Meta;
    ComponentFactory Factory;
};
QHash<QString, Entry>& Registry() {
    static QHash<QString, Entry> registry;
    return registry;
}
}  // namespace

void RegisterClass(const QMetaObject* Meta, ComponentFactory Factory) {
    Registry().insert(QString::fromLatin1(Meta->className()), Entry{Meta, std::move(Factory)});
}

const ComponentFactory* FindClassFactory(const QString& ClassName) {
    auto it = Registry().constFind(ClassName);
    return it == Registry().constEnd() ? nullptr : &it->Factory;
}

const QMetaObject* FindClassMeta(const QString& ClassName) {
    auto it = Registry().constFind(ClassName);
    return it == Registry().constEnd() ? nullptr : it->Meta;
}

std::vector<QString> RegisteredClassNames() {
    std::vector<QString> names(Registry().keyBegin(), Registry().keyEnd());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace fw
