#include "framework/Registration.h"

#include <mutex>

#include "framework/ClassRegistry.h"
#include "framework/Forms.h"

namespace fw {

void RegisterFrameworkClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterControlEventTypes();
        RegisterEventType<TObject*, TCloseAction&>();
        RegisterEventType<TObject*, bool&>();
        RegisterClasses<TForm>();
    });
}

}  // namespace fw
