// The elements' editor dialogs, and the name lists the dialogs fill their drop-downs from.
#include "flow/EditingTargets.h"

#include <array>

#include "flow/Operations.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/app/Dialogs.h"
#include "framework/app/Forms.h"
#include "framework/core/Classes.h"

namespace uwf {
namespace {

// One factory per EditorKind.
std::array<EditorFactory, 3>& Installed() {
    // Built at the first call, so a factory can be installed even during static initialisation of
    // another library.
    static std::array<EditorFactory, 3> factories;
    return factories;
}
// The kind is used unchecked as an index, so the enumerators must stay within 0 to 2; a further
// kind needs a larger array.
EditorFactory& Installed(EditorKind Kind) { return Installed()[static_cast<size_t>(Kind)]; }

// The immediate base class of Component's class.
const QMetaObject* BaseOf(const TComponent* Component) { return Component->metaObject()->superClass(); }

template <class Qualifies>
void ListNames(TComponent* Owner, TStrings* List, Qualifies&& Test) {
    // A null List is ignored. Otherwise the old names go and an empty entry comes first, so a null
    // Owner still leaves exactly one blank line.
    if (!List) return;
    List->Clear();
    List->Add(QString());
    if (!Owner) return;
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent* c = Owner->Components(i);
        if (Test(c)) List->Add(c->getName());
    }
}

}  // namespace

EditorFactory SetEditorFactory(EditorKind Kind, EditorFactory Factory) {
    // The old factory is moved out before its slot is overwritten, so the caller can put it back
    // later.
    EditorFactory previous = std::move(Installed(Kind));
    Installed(Kind) = std::move(Factory);
    return previous;
}

void OpenEditor(EditorKind Kind, TComponent* Edited, const std::function<void(TForm*)>& Prepare) {
    // A copy: the dialog may install another factory while it is open.
    const EditorFactory factory = Installed(Kind);
    // Without an installed factory, or when it makes no dialog, the request ends quietly and
    // Prepare is not called.
    if (!factory) return;
    const std::unique_ptr<TForm> dialog = factory(Edited);
    if (!dialog) return;
    if (Prepare) Prepare(dialog.get());
    fw::ShowModal(dialog.get());
}

void ListFlowObjectNames(const QString& Exclude, TComponent* Owner, TStrings* List) {
    ListNames(Owner, List, [&](const TComponent* c) {
        // Takes the class itself or a direct subclass; a class two levels down is left out, though
        // AsFlowObject would accept it.
        const bool flowObject = c->IsExactly<TWorkFlowOBJ>() || BaseOf(c) == &TWorkFlowOBJ::staticMetaObject;
        return flowObject && c->getName() != Exclude;
    });
}

void ListOperationNames(TComponent* Owner, TStrings* List) {
    ListNames(Owner, List, [](const TComponent* c) {
        const QMetaObject* base = BaseOf(c);
        // Takes classes one or two levels below TVisualOperation, neither the class itself nor
        // deeper ones. The null test protects the superClass() call that follows.
        return base && (base == &TVisualOperation::staticMetaObject ||
                        base->superClass() == &TVisualOperation::staticMetaObject);
    });
}

void ListVariableNames(TComponent* Owner, TStrings* List) {
    // Subclasses of TVariable are not listed, although AsVariable accepts them.
    ListNames(Owner, List, [](const TComponent* c) { return c->IsExactly<TVariable>(); });
}

TComponent* FindOwnedComponent(TComponent* Owner, const QString& Name) {
    return Owner ? Owner->FindComponent(Name) : nullptr;
}

// These casts accept subclasses at any depth and give null for a null or unrelated component, so a
// FindOwnedComponent result can be passed straight in.
TWorkFlow* AsFlowNode(TComponent* Component) { return qobject_cast<TWorkFlow*>(Component); }
TWorkFlowOBJ* AsFlowObject(TComponent* Component) { return qobject_cast<TWorkFlowOBJ*>(Component); }
TVisualOperation* AsOperation(TComponent* Component) { return qobject_cast<TVisualOperation*>(Component); }
TVariable* AsVariable(TComponent* Component) { return qobject_cast<TVariable*>(Component); }

}  // namespace uwf
