// The flow engine: a flow object's RunFlow, ContinueFlow, EvaluateCondition and ShowFocus.
//
// A run goes from node to node in a loop (RunFlow): each node's own part is
// RunStep, which returns the node to continue with. Sub-flows (Except, Finally,
// the panel's standard error process, the extra Except step) are runs of their
// own, nested inside the node that waits for them.
//
// Waiting (the highlight's DelayWithMessages, the trace question) and any work a
// node calls out to may destroy the node, its panel or its form. A step checks
// that its node still exists after every such call (StepGuard: a mark on the
// node that its destructor sets, so the check is one load); when it does not,
// the run ends at once without touching it (an error in flight still goes on to
// the caller). Nothing of a step is paid for what the node does not do: no
// guard object per call, no highlight to undo when none is shown.

#include <QPointer>
#include <QThread>

#include "flow/FlowEngine.h"
#include "flow/Operations.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "flow/VariantBoolean.h"
#include "flow/WorkFlow.h"
#include "framework/app/Forms.h"

namespace uwf {

namespace {
// Asked at every step of every run: a pointer, null while nobody observes.
std::unique_ptr<FlowRunObserver> CurrentObserver;
const QString& NoWaitMessage() {
    static const QString none;
    return none;
}
}  // namespace

void DelayWithMessages(int MSecs) {
    const std::uint32_t start = fw::GetTickCount();
    for (;;) {
        fw::Application()->ProcessMessages();
        if (const FlowRunObserver* observer = CurrentObserver.get())
            (*observer)(nullptr, FlowRunNotice::Wait, NoWaitMessage());
        const std::int64_t elapsed = static_cast<std::uint32_t>(fw::GetTickCount() - start);
        if (elapsed >= MSecs) return;
        QThread::msleep(1);
    }
}

FlowRunObserver SetFlowRunObserver(FlowRunObserver Value) {
    FlowRunObserver previous = CurrentObserver ? std::move(*CurrentObserver) : FlowRunObserver();
    if (Value)
        CurrentObserver = std::make_unique<FlowRunObserver>(std::move(Value));
    else
        CurrentObserver.reset();
    return previous;
}

}  // namespace uwf

namespace {

int RunNesting = 0;

}  // namespace

int uwf::FlowNesting() { return RunNesting; }

namespace {
const QString NoMessage;

inline void Notify(TWorkFlowOBJ* Node, uwf::FlowRunNotice Notice, const QString& Message = NoMessage) {
    if (const uwf::FlowRunObserver* observer = uwf::CurrentObserver.get()) (*observer)(Node, Notice, Message);
}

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

// The helpers a step calls on its way are compiled into it: a step that has
// little to do then costs little more than the checks it makes.
#if defined(__GNUC__)
#define STEP_INLINE [[gnu::always_inline]] inline
#else
#define STEP_INLINE inline
#endif

// A step in progress: Back() after a call-out answers whether its node still
// exists, Alive() after a wait also whether the node's container and form do.
// The steps in progress form a stack (innermost first) that a node's
// destructor walks to mark its own steps; making one costs two stores.
class TWorkFlowOBJ::StepGuard {
public:
    explicit StepGuard(TWorkFlowOBJ* Node) : FNode(Node), FOuter(Innermost) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
        Innermost = this;  // taken off again by the destructor
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }
    ~StepGuard() { Innermost = FOuter; }
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;

    bool Back() const { return !FGone; }
    bool Alive() const {
        if (FGone || FNode->IsDestroying()) return false;
        if (const TWinControl* parent = FNode->Parent(); parent && parent->IsDestroying()) return false;
        if (const TComponent* form = FNode->getOwner(); form && form->IsDestroying()) return false;
        return true;
    }

    static void NodeDestroyed(const TWorkFlowOBJ* Node) {
        for (StepGuard* step = Innermost; step; step = step->FOuter)
            if (step->FNode == Node) step->FGone = true;
    }

private:
    static inline StepGuard* Innermost = nullptr;  // flows run on the GUI thread only
    TWorkFlowOBJ* FNode;
    StepGuard* FOuter;
    bool FGone = false;
};

void TWorkFlowOBJ::MarkStepsGone() const { StepGuard::NodeDestroyed(this); }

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
        TWorkFlowOBJ* object = next->AsFlowObject();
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

void TWorkFlowOBJ::EvaluateCondition() {
    StepGuard guard(this);
    Evaluate(guard);
}

STEP_INLINE bool TWorkFlowOBJ::Evaluate(const StepGuard& Guard) {
    if (FConditionOperation) {
        QPointer<TVisualOperation> operation(FConditionOperation);
        operation->Execute();
        if (!Guard.Back()) return false;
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

STEP_INLINE TWorkFlow* TWorkFlowOBJ::MoveOn(const StepGuard& Guard) {
    TWorkFlow* target;
    if (IsDecision()) {
        if (!Evaluate(Guard)) return nullptr;
        target = FConditionState ? FLinks[lkTrue] : FLinks[lkFalse];
    } else {
        target = FLinks[lkNext];
    }
    if (!target) {
        // The flow ends here: anchor points, panel repaint and snapshot.
        Resize();
        return nullptr;
    }
    // The target's back link, through its writer: first null, then this node.
    // A target whose back link already is this node (every turn of a loop) keeps it.
    if (TWorkFlowOBJ* object = target->AsFlowObject(); object && object->FPrev != this) {
        object->set_workflow_Prev(nullptr);
        object->set_workflow_Prev(this);
    }
    return target;
}

TWorkFlow* TWorkFlowOBJ::RunStep(bool FollowLinks) {
    StepGuard guard(this);
    // 1. A disabled node is passed over: no work, nothing shown; a disabled
    //    decision still evaluates its condition and branches.
    if (!get_FlowEnable() && FollowLinks) {
        Notify(this, uwf::FlowRunNotice::PassOver);
        return guard.Back() ? MoveOn(guard) : nullptr;
    }
    Notify(this, uwf::FlowRunNotice::Enter);
    if (!guard.Back()) return nullptr;

    // 2. Preparation. Events get GoToTrueFlow by value; it stays false.
    bool errorFlag = false;
    const bool goToTrueFlow = false;
    // A highlight an earlier run left on (it stopped here) goes now.
    if (Highlighted()) ClearHighlight();
    FResumeTarget = nullptr;
    TPackagePanel* panel = KnownPackagePanel();
    if (panel) panel->SetFlowRunning(true);

    // 3. Trace: highlight, then ask; No ends the run with the node highlighted.
    if (panel && panel->get_TraceProcessFlow()) {
        if (!AskTraceQuestion(guard, panel)) return nullptr;
        panel = KnownPackagePanel();  // the question waited for the user
    }

    // 4. - 7. The events' work, its error handling and the Finally step.
    if (FRunEvent && !RunEventWork(guard, panel, goToTrueFlow, errorFlag)) return nullptr;

    // 8. Pause or step: remember where to go on; the highlight stays.
    if (get_Pause() || !FollowLinks) {
        if (IsDecision()) {
            if (!Evaluate(guard)) return nullptr;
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
    if (Highlighted()) ClearHighlight();
    if ((panel = KnownPackagePanel())) panel->SetFlowRunning(false);

    // 11. The extra Except step.
    if (FRunEvent && FGotoExceptFlow && !RunExtraExceptStep(guard)) return nullptr;

    // 12. Move on.
    return MoveOn(guard);
}

bool TWorkFlowOBJ::AskTraceQuestion(const StepGuard& Guard, const TPackagePanel* Panel) {
    // A copy: the wait below may destroy the panel.
    const QString panelName = Panel->getName();  // NOLINT(performance-unnecessary-copy-initialization)
    ShowFocus();
    if (!Guard.Alive()) return false;
    const QString question = QStringLiteral("PackagePanel:") + panelName + QStringLiteral("\r\n\r\n") +
                             QStringLiteral("Flow Object: ") + getName() + QStringLiteral("\r\n") +
                             QStringLiteral("Continue Trace ?");
    const TModalResult answer =
        fw::MessageDlg(question, mtConfirmation, TMsgDlgButtons(mbYes | mbNo), QStringLiteral("TraceFlow !!"));
    if (!Guard.Alive() || answer != mrYes) return false;
    // The colour comes back; a picture the highlight hid stays hidden for now.
    SetHighlightColor(std::nullopt);
    return true;
}

STEP_INLINE bool TWorkFlowOBJ::RunEventWork(const StepGuard& Guard, const TPackagePanel* Panel, bool GoToTrueFlow,
                                            bool& ErrorFlag) {
    // 5. Highlight.
    const bool highlight = IsDesigning()
                               ? FDelayMSecs > 0
                               : Panel && Panel->get_DebugProcessFlow() && Panel->getVisible() && FDelayMSecs > 0;
    if (highlight) {
        ShowFocus();
        if (!Guard.Alive()) return false;
    }

    // 6. The work, and 7. its error handling and the Finally step.
    std::exception_ptr pending;
    try {
        DoWork(Guard, GoToTrueFlow);
    } catch (const fw::Exception& e) {
        if (!Guard.Back()) throw;
        FLastErrorMsg = e.Message();
        ErrorFlag = true;
        Notify(this, uwf::FlowRunNotice::Error, FLastErrorMsg);
        try {
            if (Guard.Back()) DoExcept(Guard, GoToTrueFlow);
        } catch (...) {
            pending = std::current_exception();
        }
    } catch (...) {
        // Not of the framework's family: passed on after the Finally step.
        pending = std::current_exception();
    }
    if (Guard.Back()) DoFinally(GoToTrueFlow);  // its own error leaves now and replaces any in flight
    if (pending) std::rethrow_exception(pending);
    return Guard.Back();
}

bool TWorkFlowOBJ::RunExtraExceptStep(const StepGuard& Guard) {
    if (TWorkFlow* except = FLinks[lkExcept]) {
        except->RunFlow(true);
        if (!Guard.Back()) return false;
    }
    if (FStopFlowIfExcept) {
        Resize();
        return false;
    }
    return true;
}

STEP_INLINE void TWorkFlowOBJ::DoWork(const StepGuard& Guard, bool GoToTrueFlow) {
    // An operation always takes the place of the matching event. The node is
    // checked after each call that was made.
    if (FOperationBefore) {
        FOperationBefore->Execute();
        if (!Guard.Back()) return;
    } else if (OnBeforeFocus.Assigned()) {
        OnBeforeFocus(this, GoToTrueFlow);
        if (!Guard.Back()) return;
    }
    if (FOperationsGroup) {
        FOperationsGroup->RunOperations();
        if (!Guard.Back()) return;
    } else if (FOperationFocus) {
        FOperationFocus->Execute();
        if (!Guard.Back()) return;
    } else if (OnFocus.Assigned()) {
        OnFocus(this, GoToTrueFlow);
        if (!Guard.Back()) return;
    }
    if (FOperationAfter)
        FOperationAfter->Execute();
    else
        OnAfterFocus(this, GoToTrueFlow);
}

void TWorkFlowOBJ::DoExcept(const StepGuard& Guard, bool GoToTrueFlow) {
    if (FOperationExcept) {
        FOperationExcept->Execute();
        if (!Guard.Back()) return;
    } else if (OnExcept.Assigned()) {
        OnExcept(this, GoToTrueFlow);
        if (!Guard.Back()) return;
    } else if (TWorkFlow* except = FLinks[lkExcept]) {
        except->RunFlow(true);
        if (!Guard.Back()) return;
    }
    TPackagePanel* panel = KnownPackagePanel();
    if (TWorkFlowOBJ* process = panel ? panel->get_STD_Error_Process() : nullptr) process->RunFlow(true);
}

STEP_INLINE void TWorkFlowOBJ::DoFinally(bool GoToTrueFlow) {
    if (FOperationFinally)
        FOperationFinally->Execute();
    else if (OnFinally.Assigned())
        OnFinally(this, GoToTrueFlow);
    else if (TWorkFlow* finally = FLinks[lkFinally])
        finally->RunFlow(true);
}
