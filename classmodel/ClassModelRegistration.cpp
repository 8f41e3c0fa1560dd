// Registers the class-model classes, and the flow classes they need, for stored forms.
#include <mutex>

#include "classmodel/ClassInstance.h"
#include "classmodel/ClassModelRegistration.h"
#include "classmodel/VisualClass.h"
#include "classmodel/VisualMembers.h"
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
