#pragma once
// The elements whose editor dialog is open. An element sets its target before
// it shows its editor and clears it afterwards; the dialogs, created without any
// link to the element, find it here. A target that is destroyed reads null.
//
// The dialogs themselves are installed by the editors as factories; without one
// an opener still sets and clears its target but has nothing to show.
//
// The dialogs fill their drop-down lists with the names of the elements of the
// edited element's form, and turn a chosen name back into a component.

#include <functional>

class QString;
class TComponent;
class TForm;
class TPackagePanel;
class TStrings;
class TVariable;
class TVisualOperation;
class TWorkFlow;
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

// Name lists. Each empties List, adds one empty line (standing for no element),
// then the names of the qualifying components Owner owns, in ownership order.
// A null Owner yields the empty line alone.
//
// Flow objects: those whose class is TWorkFlowOBJ or derives directly from it,
// except the one named Exclude (compared exactly).
void ListFlowObjectNames(const QString& Exclude, TComponent* Owner, TStrings* List);
// Operations whose class derives from TVisualOperation directly or through one
// class between (the assignment and event operations and their direct
// descendants; neither TVisualOperation itself nor an operations group).
void ListOperationNames(TComponent* Owner, TStrings* List);
// Variables whose class is exactly TVariable.
void ListVariableNames(TComponent* Owner, TStrings* List);

// The component named Name (letter case aside) among those Owner owns; null
// for a null Owner or when there is none.
TComponent* FindOwnedComponent(TComponent* Owner, const QString& Name);

// The component when it is of the expected kind, else null.
TWorkFlow* AsFlowNode(TComponent* Component);
TWorkFlowOBJ* AsFlowObject(TComponent* Component);
TVisualOperation* AsOperation(TComponent* Component);
TVariable* AsVariable(TComponent* Component);

}  // namespace uwf
