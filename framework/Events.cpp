/*
 * Maps meta type ids to handler binders; registering an id again replaces its entry, and found
 * pointers hold only until the next registration.
 */
#include "framework/Events.h"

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

void RegisterEventTypeInfo(int MetaTypeId, EventTypeInfo Info) { EventTypes().emplace(MetaTypeId, std::move(Info)); }

}  // namespace fw
