// Registers the event types of the flow suite's callbacks.
#include "flow/UwfTypes.h"

namespace uwf {

void RegisterFlowEventTypes() {
    fw::RegisterEventType<TObject*, bool>();
    fw::RegisterEventType<TObject*, QString&>();
}

}  // namespace uwf
