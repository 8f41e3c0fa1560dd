// The flow engine: RunFlow, ContinueFlow, EvaluateCondition and ShowFocus of a
// flow object.
//
// A run goes from node to node in a loop (RunFlow): each node's own part is
// RunStep, which returns the node to continue with. Sub-flows (Except, Finally,
// the panel's standard error process, the extra Except step) are runs of their
// own, nested inside the node that waits for them.
//
// Waiting (the highlight's DelayWithMessages, the trace question) and any work a
// node calls out to may destroy the node, its panel or its form. A node checks
// that it still exists after every such call; when it does not, its run ends at
// once without touching it (an error in flight still goes on to the caller).

#include <QPointer>
#include <QThread>

#include "flow/FlowEngine.h"
#include "flow/Operations.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "flow/VariantBoolean.h"
#include "flow/WorkFlow.h"
#include "framework/Forms.h"

namespace uwf {

namespace {
FlowRunObserver& Observer() {
    static FlowRunObserver observer;
    return observer;
}
}  // namespace

void DelayWithMessages(int MSecs) {
    const std::uint32_t start = fw::GetTickCount();
    for (;;) {
        fw::Application()->ProcessMessages();
        if (const FlowRunObserver& observer = Observer()) observer(nullptr, FlowRunNotice::Wait, QString());
        const std::int64_t elapsed = static_cast<std::uint32_t>(fw::GetTickCount() - start);
        if (elapsed >= MSecs) return;
        QThread::msleep(1);
    }
}

FlowRunObserver SetFlowRunObserver(FlowRunObserver Value) {
    FlowRunObserver previous = std::move(Observer());
    Observer() = std::move(Value);
    return previous;
}

}  // namespace uwf

namespace {

int RunNesting = 0;

}  // namespace

int uwf::FlowNesting() { return RunNesting; }

namespace {

void Notify(TWorkFlowOBJ* Node, uwf::FlowRunNotice Notice, const QString& Message = QString()) {
    if (const uwf::FlowRunObserver& observer = uwf::Observer()) observer(Node, Notice, Message);
}

// Whether a node, its package panel and its form still exist.
class Survival {
public:
    explicit Survival(TWorkFlowOBJ* Node)
        : FNode(Node), FPanel(Node->PackagePanel()), FForm(Node->getOwner()), FHadPanel(FPanel), FHadForm(FForm) {}

    bool Alive() const {
        if (!FNode || FNode->IsDestroying()) return false;
        if (FHadPanel && (!FPanel || FPanel->IsDestroying())) return false;
        if (FHadForm && (!FForm || FForm->IsDestroying())) return false;
        return true;
    }

private:
    QPointer<TWorkFlowOBJ> FNode;
    QPointer<TPackagePanel> FPanel;
    QPointer<TComponent> FForm;
    bool FHadPanel;
    bool FHadForm;
};

// The Boolean of a condition value: an array decides by its element 0.
bool ConditionValue(const QVariant& Value) {
    QVariant v = Value;
    while (v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QStringList) {
        const QVariantList list = v.toList();
        if (list.isEmpty()) throw fw::EVariantError(QStringLiteral("The condition value is an empty array"));
        v = list.first();
    }
    return uwf::VariantToBoolean(v);
}

}  // namespace

void TWorkFlowOBJ::RunFlow(bool FollowLinks) {
    if (RunNesting >= uwf::MaxFlowNesting)
        throw fw::Exception(
            QStringLiteral("Flow runs nested more than %1 deep at %2").arg(uwf::MaxFlowNesting).arg(getName()));
    ++RunNesting;
    struct Leave {
        ~Leave() { --RunNesting; }
    } leave;
    // Continuing with the chosen link is the last thing a node does, so the chain
    // is followed here in a loop rather than by nested calls.
    TWorkFlowOBJ* node = this;
    bool follow = FollowLinks;
    for (;;) {
        TWorkFlow* next = node->RunStep(follow);
        if (!next) return;
        auto* object = qobject_cast<TWorkFlowOBJ*>(next);
        if (!object) {
            next->RunFlow(true);
            return;
        }
        node = object;
        follow = true;
    }
}

void TWorkFlowOBJ::ContinueFlow() {
    TWorkFlow* target = FResumeTarget;
    if (!target) return;
    QPointer<TWorkFlow> guard(target);
    target->set_Pause(false);
    if (guard) target->RunFlow(true);
}

bool TWorkFlowOBJ::ShowFocus() {
    // The highlight is shown over the node; its _Color and _DrawPicture stay
    // as they are, so a run that stops highlighted changes no setting.
    bool pictureHidden = false;
    if (PictureShown()) {
        pictureHidden = true;
        SetPictureHidden(true);
    } else {
        SetHighlightColor(get_FocusColor());
    }
    uwf::DelayWithMessages(FDelayMSecs);
    return pictureHidden;
}

void TWorkFlowOBJ::EvaluateCondition() { Evaluate(); }

bool TWorkFlowOBJ::Evaluate() {
    if (FConditionOperation) {
        QPointer<TWorkFlowOBJ> self(this);
        QPointer<TVisualOperation> operation(FConditionOperation);
        operation->Execute();
        if (!self) return false;
        if (!operation)
            throw fw::Exception(QStringLiteral("The condition operation of %1 was destroyed").arg(getName()));
        FConditionState = ConditionValue(operation->get_Calc_Value());
    } else if (FConditionVariable) {
        FConditionState = FConditionVariable->ValueAsBoolean(FConditionVariable->get_ArrayCount() > 0 ? -1 : 0);
    }
    // Without a condition source the decision keeps its stored _Condition_state,
    // the branch the flow object editor chose ("True   (GoTo TRUE  Flow)" or
    // "False  (GoTo FALSE Flow) <Default>"); overwriting it with the run's
    // always-false GoToTrueFlow would make that choice useless.
    return true;
}

TWorkFlow* TWorkFlowOBJ::MoveOn() {
    TWorkFlow* target;
    if (IsDecision()) {
        if (!Evaluate()) return nullptr;
        target = FConditionState ? FLinks[lkTrue] : FLinks[lkFalse];
    } else {
        target = FLinks[lkNext];
    }
    if (!target) {
        // The flow ends here: anchor points, panel repaint and snapshot.
        Resize();
        return nullptr;
    }
    if (auto* object = qobject_cast<TWorkFlowOBJ*>(target)) {
        object->set_workflow_Prev(nullptr);
        object->set_workflow_Prev(this);
    }
    return target;
}

TWorkFlow* TWorkFlowOBJ::RunStep(bool FollowLinks) {
    // 1. A disabled node is passed over: no work, nothing shown; a disabled
    //    decision still evaluates its condition and branches.
    if (!get_FlowEnable() && FollowLinks) {
        Notify(this, uwf::FlowRunNotice::PassOver);
        return MoveOn();
    }
    Notify(this, uwf::FlowRunNotice::Enter);

    // 2. Preparation. Events get GoToTrueFlow by value; it stays false.
    bool errorFlag = false;
    const bool goToTrueFlow = false;
    // A highlight an earlier run left on (it stopped here) goes now.
    ClearHighlight();
    FResumeTarget = nullptr;
    if (TPackagePanel* panel = PackagePanel()) panel->SetFlowRunning(true);

    // 3. Trace: highlight, then ask; No ends the run with the node highlighted.
    if (!AskTraceQuestion()) return nullptr;

    // 4. - 7. The events' work, its error handling and the Finally step.
    if (FRunEvent && !RunEventWork(goToTrueFlow, errorFlag)) return nullptr;

    // 8. Pause or step: remember where to go on; the highlight stays.
    if (get_Pause() || !FollowLinks) {
        if (IsDecision()) {
            if (!Evaluate()) return nullptr;
            if (TWorkFlow* target = FConditionState ? FLinks[lkTrue] : FLinks[lkFalse]) FResumeTarget = target;
        } else if (FLinks[lkNext]) {
            FResumeTarget = FLinks[lkNext];
        }
        return nullptr;
    }

    // 9. Stop on error.
    if (FStopFlowIfExcept && errorFlag) return nullptr;

    // 10. Undo the highlight, the picture too whenever this run hid it (also
    //     by the trace question of a node without delay).
    ClearHighlight();
    if (TPackagePanel* panel = PackagePanel()) panel->SetFlowRunning(false);

    // 11. The extra Except step.
    if (FRunEvent && FGotoExceptFlow && !RunExtraExceptStep()) return nullptr;

    // 12. Move on.
    return MoveOn();
}

bool TWorkFlowOBJ::AskTraceQuestion() {
    TPackagePanel* panel = PackagePanel();
    if (!panel || !panel->get_TraceProcessFlow()) return true;
    const Survival survival(this);
    const QString panelName = panel->getName();
    ShowFocus();
    if (!survival.Alive()) return false;
    const QString question = QStringLiteral("PackagePanel:") + panelName + QStringLiteral("\r\n\r\n") +
                             QStringLiteral("Flow Object: ") + getName() + QStringLiteral("\r\n") +
                             QStringLiteral("Continue Trace ?");
    const TModalResult answer =
        fw::MessageDlg(question, mtConfirmation, TMsgDlgButtons(mbYes | mbNo), QStringLiteral("TraceFlow !!"));
    if (!survival.Alive() || answer != mrYes) return false;
    // The colour comes back; a picture the highlight hid stays hidden for now.
    SetHighlightColor(std::nullopt);
    return true;
}

bool TWorkFlowOBJ::RunEventWork(bool GoToTrueFlow, bool& ErrorFlag) {
    // 5. Highlight.
    bool highlight;
    if (IsDesigning()) {
        highlight = FDelayMSecs > 0;
    } else {
        TPackagePanel* panel = PackagePanel();
        highlight = panel && panel->get_DebugProcessFlow() && panel->getVisible() && FDelayMSecs > 0;
    }
    if (highlight) {
        const Survival survival(this);
        ShowFocus();
        if (!survival.Alive()) return false;
    }

    // 6. The work, and 7. its error handling and the Finally step.
    QPointer<TWorkFlowOBJ> self(this);
    std::exception_ptr pending;
    try {
        DoWork(GoToTrueFlow);
    } catch (const fw::Exception& e) {
        if (!self) throw;
        FLastErrorMsg = e.Message();
        ErrorFlag = true;
        Notify(this, uwf::FlowRunNotice::Error, FLastErrorMsg);
        try {
            DoExcept(GoToTrueFlow);
        } catch (...) {
            pending = std::current_exception();
        }
    } catch (...) {
        // Not of the framework's family: passed on after the Finally step.
        pending = std::current_exception();
    }
    if (self) DoFinally(GoToTrueFlow);  // its own error leaves now and replaces any in flight
    if (pending) std::rethrow_exception(pending);
    return !self.isNull();
}

bool TWorkFlowOBJ::RunExtraExceptStep() {
    if (TWorkFlow* except = FLinks[lkExcept]) {
        QPointer<TWorkFlowOBJ> self(this);
        except->RunFlow(true);
        if (!self) return false;
    }
    if (FStopFlowIfExcept) {
        Resize();
        return false;
    }
    return true;
}

void TWorkFlowOBJ::DoWork(bool GoToTrueFlow) {
    QPointer<TWorkFlowOBJ> self(this);
    // An operation always takes the place of the matching event.
    if (FOperationBefore)
        FOperationBefore->Execute();
    else
        OnBeforeFocus(this, GoToTrueFlow);
    if (!self) return;
    if (FOperationsGroup)
        FOperationsGroup->RunOperations();
    else if (FOperationFocus)
        FOperationFocus->Execute();
    else
        OnFocus(this, GoToTrueFlow);
    if (!self) return;
    if (FOperationAfter)
        FOperationAfter->Execute();
    else
        OnAfterFocus(this, GoToTrueFlow);
}

void TWorkFlowOBJ::DoExcept(bool GoToTrueFlow) {
    QPointer<TWorkFlowOBJ> self(this);
    if (FOperationExcept)
        FOperationExcept->Execute();
    else if (OnExcept.Assigned())
        OnExcept(this, GoToTrueFlow);
    else if (TWorkFlow* except = FLinks[lkExcept])
        except->RunFlow(true);
    if (!self) return;
    TPackagePanel* panel = PackagePanel();
    if (TWorkFlowOBJ* process = panel ? panel->get_STD_Error_Process() : nullptr) process->RunFlow(true);
}

void TWorkFlowOBJ::DoFinally(bool GoToTrueFlow) {
    if (FOperationFinally)
        FOperationFinally->Execute();
    else if (OnFinally.Assigned())
        OnFinally(this, GoToTrueFlow);
    else if (TWorkFlow* finally = FLinks[lkFinally])
        finally->RunFlow(true);
}
