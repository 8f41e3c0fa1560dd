#include "flow/EditingTargets.h"

#include <QPointer>

#include "flow/Operations.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
#include "framework/Classes.h"
#include "framework/Forms.h"

namespace uwf {
namespace {

QPointer<TPackagePanel>& PanelTarget() {
    static QPointer<TPackagePanel> target;
    return target;
}
QPointer<TWorkFlowOBJ>& FlowObjectTarget() {
    static QPointer<TWorkFlowOBJ> target;
    return target;
}
QPointer<TVariable>& VariableTarget() {
    static QPointer<TVariable> target;
    return target;
}

struct Factories {
    EditorFactory FlowObject;
    EditorFactory Panel;
    EditorFactory Variable;
};
Factories& Installed() {
    static Factories f;
    return f;
}

TForm* Create(const EditorFactory& Factory) { return Factory ? Factory() : nullptr; }

// The immediate base class of Component's class.
const QMetaObject* BaseOf(const TComponent* Component) { return Component->metaObject()->superClass(); }

template <class Qualifies>
void ListNames(TComponent* Owner, TStrings* List, Qualifies&& Test) {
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

TPackagePanel* EditedPackagePanel() { return PanelTarget(); }
void SetEditedPackagePanel(TPackagePanel* Value) { PanelTarget() = Value; }
TWorkFlowOBJ* EditedFlowObject() { return FlowObjectTarget(); }
void SetEditedFlowObject(TWorkFlowOBJ* Value) { FlowObjectTarget() = Value; }
TVariable* EditedVariable() { return VariableTarget(); }
void SetEditedVariable(TVariable* Value) { VariableTarget() = Value; }

void SetFlowObjectEditorFactory(EditorFactory Factory) { Installed().FlowObject = std::move(Factory); }
void SetPanelEditorFactory(EditorFactory Factory) { Installed().Panel = std::move(Factory); }
void SetVariableEditorFactory(EditorFactory Factory) { Installed().Variable = std::move(Factory); }
TForm* CreateFlowObjectEditor() { return Create(Installed().FlowObject); }
TForm* CreatePanelEditor() { return Create(Installed().Panel); }
TForm* CreateVariableEditor() { return Create(Installed().Variable); }

void ListFlowObjectNames(const QString& Exclude, TComponent* Owner, TStrings* List) {
    ListNames(Owner, List, [&](const TComponent* c) {
        const bool flowObject = c->IsExactly<TWorkFlowOBJ>() || BaseOf(c) == &TWorkFlowOBJ::staticMetaObject;
        return flowObject && c->getName() != Exclude;
    });
}

void ListOperationNames(TComponent* Owner, TStrings* List) {
    ListNames(Owner, List, [](const TComponent* c) {
        const QMetaObject* base = BaseOf(c);
        return base && (base == &TVisualOperation::staticMetaObject ||
                        base->superClass() == &TVisualOperation::staticMetaObject);
    });
}

void ListVariableNames(TComponent* Owner, TStrings* List) {
    ListNames(Owner, List, [](const TComponent* c) { return c->IsExactly<TVariable>(); });
}

TComponent* FindOwnedComponent(TComponent* Owner, const QString& Name) {
    return Owner ? Owner->FindComponent(Name) : nullptr;
}

TWorkFlow* AsFlowNode(TComponent* Component) { return qobject_cast<TWorkFlow*>(Component); }
TWorkFlowOBJ* AsFlowObject(TComponent* Component) { return qobject_cast<TWorkFlowOBJ*>(Component); }
TVisualOperation* AsOperation(TComponent* Component) { return qobject_cast<TVisualOperation*>(Component); }
TVariable* AsVariable(TComponent* Component) { return qobject_cast<TVariable*>(Component); }

}  // namespace uwf
