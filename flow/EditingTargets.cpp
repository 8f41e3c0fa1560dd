#include "flow/EditingTargets.h"

#include <QPointer>

#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "flow/WorkFlow.h"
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

}  // namespace uwf
