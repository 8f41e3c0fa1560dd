// Registers the flow-side component classes and event types for stored forms.
#include "flow/FlowRegistration.h"

#include <mutex>

#include "flow/Operations.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/core/ClassRegistry.h"

namespace uwf {

void RegisterFlowClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterFlowEventTypes();
        fw::RegisterClasses<TWorkFlow, TWorkFlowOBJ, TPackagePanel, TVariable, TVisualOperation, TProgOperation,
                            TEventOperation, TOperationsGroup>();
    });
}

}  // namespace uwf
