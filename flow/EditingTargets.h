#pragma once
// The elements whose editor dialog is open. An element sets its target before
// it shows its editor and clears it afterwards; the dialogs, created without any
// link to the element, find it here. A target that is destroyed reads null.
//
// The dialogs themselves are installed by the editors as factories; without one
// an opener still sets and clears its target but has nothing to show.

#include <functional>

class TForm;
class TPackagePanel;
class TVariable;
class TWorkFlowOBJ;

namespace uwf {

TPackagePanel* EditedPackagePanel();
void SetEditedPackagePanel(TPackagePanel* Value);
TWorkFlowOBJ* EditedFlowObject();
void SetEditedFlowObject(TWorkFlowOBJ* Value);
TVariable* EditedVariable();
void SetEditedVariable(TVariable* Value);

// Creates an editor dialog without owner; the caller shows it modally and destroys it.
using EditorFactory = std::function<TForm*()>;
void SetFlowObjectEditorFactory(EditorFactory Factory);
void SetPanelEditorFactory(EditorFactory Factory);
void SetVariableEditorFactory(EditorFactory Factory);
// The dialog from the installed factory, or null when none is installed.
TForm* CreateFlowObjectEditor();
TForm* CreatePanelEditor();
TForm* CreateVariableEditor();

}  // namespace uwf
