#include "editors/EditorsRegistration.h"

#include "editors/UStdFdEditor.h"
#include "editors/UwPanelEd.h"
#include "editors/UwfOBJEd.h"
#include "editors/UwfVarEd.h"
#include "flow/EditingTargets.h"
#include "framework/Registration.h"

namespace uwfed {

void RegisterEditors() {
    fw::RegisterFrameworkClasses();
    uwf::SetFlowObjectEditorFactory([]() -> TForm* { return new TWorkFlowOBJEdForm; });
    uwf::SetPanelEditorFactory([]() -> TForm* { return new TwfPanelEditForm; });
    uwf::SetVariableEditorFactory([]() -> TForm* { return new TwfVarEdForm; });
    InstallFieldsEditor();
}

}  // namespace uwfed
