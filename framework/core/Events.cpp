// Event types and handlers: registering them, and finding a form's handler by name.
#include "framework/core/Events.h"

#include <cstring>

#include "framework/core/Component.h"

namespace fw {
namespace {
QHash<int, EventTypeInfo>& EventTypes() {
    static QHash<int, EventTypeInfo> types;
    return types;
}
}  // namespace

const EventTypeInfo* FindEventType(int MetaTypeId) {
    auto it = EventTypes().constFind(MetaTypeId);
    return it == EventTypes().constEnd() ? nullptr : &it.value();
}

namespace detail {
namespace {

QByteArrayView Unqualified(QByteArrayView Name) {
    const qsizetype colons = Name.lastIndexOf("::");
    return colons < 0 ? Name : Name.sliced(colons + 2);
}

// Whether a handler's parameter is of the event's type. Qt keeps no meta type for
// a reference parameter, only its spelling: then the spelled type must name the
// event's type (as a whole, or without the namespaces its name is spelled with).
bool SameParameter(const QMetaMethod& M, int K, const QByteArray& Spelled, int Type, bool IsRef) {
    if (Spelled.endsWith('&') != IsRef) return false;
    if (!IsRef) return M.parameterType(K) == Type;
    const QByteArrayView bare = QByteArrayView(Spelled).chopped(1);
    if (QMetaType::fromName(bare).id() == Type) return true;
    const QByteArrayView wanted(QMetaType(Type).name());
    return !wanted.isEmpty() && Unqualified(wanted) == Unqualified(bare);
}

}  // namespace

int FindEventHandler(const QObject* Root, const QByteArray& Name, const int* Types, const bool* IsRef, int Count) {
    // Only the methods from the root's handler class on (a form's: none of TForm's
    // bases, the framework's controls and QObject, declares a handler a document
    // may name).
    const auto* root = qobject_cast<const TComponent*>(Root);
    const QMetaObject* handlers = root ? root->EventHandlerClass() : nullptr;
    if (!handlers) return -1;
    const QMetaObject* mo = Root->metaObject();
    if (!mo->inherits(handlers)) return -1;
    const int first = handlers->methodOffset();
    for (int i = mo->methodCount() - 1; i >= first; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.name() != Name || std::strcmp(m.tag(), "FW_EVENT_HANDLER") != 0) continue;
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot) continue;
        if (m.parameterCount() != Count) continue;
        const QList<QByteArray> spelled = m.parameterTypes();
        bool same = true;
        for (int k = 0; k < Count && same; ++k) same = SameParameter(m, k, spelled[k], Types[k], IsRef[k]);
        if (same) return i;
    }
    return -1;
}

}  // namespace detail

void RegisterEventTypeInfo(int MetaTypeId, EventTypeInfo Info) { EventTypes().emplace(MetaTypeId, std::move(Info)); }

}  // namespace fw
