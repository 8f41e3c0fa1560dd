#include <mutex>

#include "classmodel/UVisualClass.h"
#include "flow/FlowRegistration.h"
#include "framework/core/ClassRegistry.h"

namespace uwf {

void RegisterClassModelClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterFlowClasses();
        fw::RegisterClasses<TVisualClass, TVisualProperty, TPropertyOBJ, TVisualMethod, TMethodOBJ,
                            TVisualClassInstance>();
    });
}

}  // namespace uwf
