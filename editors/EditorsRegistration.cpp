// Installs the editor dialogs that the elements and the datasets open.
#include "editors/EditorsRegistration.h"

#include <memory>

#include "editors/UStdFdEditor.h"
#include "editors/UwPanelEd.h"
#include "editors/UwfOBJEd.h"
#include "editors/UwfVarEd.h"
#include "flow/EditingTargets.h"
#include "framework/app/Registration.h"

namespace uwfed {

void RegisterEditors() {
    fw::RegisterFrameworkClasses();
    uwf::SetEditorFactory(uwf::EditorKind::FlowObject, [](TComponent* Edited) -> std::unique_ptr<TForm> {
        return std::make_unique<TWorkFlowOBJEdForm>(uwf::AsFlowObject(Edited));
    });
    uwf::SetEditorFactory(uwf::EditorKind::PackagePanel, [](TComponent* Edited) -> std::unique_ptr<TForm> {
        return std::make_unique<TwfPanelEditForm>(qobject_cast<TPackagePanel*>(Edited));
    });
    uwf::SetEditorFactory(uwf::EditorKind::Variable, [](TComponent* Edited) -> std::unique_ptr<TForm> {
        return std::make_unique<TwfVarEdForm>(uwf::AsVariable(Edited));
    });
    InstallFieldsEditor();
}

}  // namespace uwfed
