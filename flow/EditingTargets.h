#pragma once
// The editor dialogs the elements open on a right click at run time, and what
// the dialogs use to fill their drop-down lists with the names of the elements
// of the edited element's form and to turn a chosen name back into a component.
//
// The dialogs themselves are installed by the editors as factories; without one
// an element has nothing to show.

#include <functional>
#include <memory>

class QString;
class TComponent;
class TForm;
class TStrings;
class TVariable;
class TVisualOperation;
class TWorkFlow;
class TWorkFlowOBJ;

namespace uwf {

/// The elements that have an editor dialog.
enum class EditorKind { FlowObject, PackagePanel, Variable };

/// Creates the editor dialog, without owner, for the element Edited; the dialog
/// keeps Edited and reads it as null once it is destroyed. May return null.
using EditorFactory = std::function<std::unique_ptr<TForm>(TComponent* Edited)>;
/// Installs the dialog of Kind (an empty factory: none); returns the factory it replaces.
EditorFactory SetEditorFactory(EditorKind Kind, EditorFactory Factory);
/// Opens the editor of Kind for Edited: creates the dialog, lets Prepare fill it,
/// shows it modally and destroys it, also when Prepare or showing it raises.
/// Nothing happens without an installed factory or a dialog from it.
void OpenEditor(EditorKind Kind, TComponent* Edited, const std::function<void(TForm*)>& Prepare = {});

/// Name lists. Each empties List, adds one empty line (standing for no element),
/// then the names of the qualifying components Owner owns, in ownership order.
/// A null Owner yields the empty line alone.
///
/// Flow objects: those whose class is TWorkFlowOBJ or derives directly from it,
/// except the one named Exclude (compared exactly).
void ListFlowObjectNames(const QString& Exclude, TComponent* Owner, TStrings* List);
/// Operations whose class derives from TVisualOperation directly or through one
/// class between (the assignment and event operations and their direct
/// descendants; neither TVisualOperation itself nor an operations group).
void ListOperationNames(TComponent* Owner, TStrings* List);
/// Variables whose class is exactly TVariable.
void ListVariableNames(TComponent* Owner, TStrings* List);

/// The component named Name (letter case aside) among those Owner owns; null
/// for a null Owner or when there is none.
TComponent* FindOwnedComponent(TComponent* Owner, const QString& Name);

///@{
/// The component when it is of the expected kind, else null.
TWorkFlow* AsFlowNode(TComponent* Component);
TWorkFlowOBJ* AsFlowObject(TComponent* Component);
TVisualOperation* AsOperation(TComponent* Component);
TVariable* AsVariable(TComponent* Component);
///@}

}  // namespace uwf
