// A run of a document's flow, and the output lines it writes.
#include "studio/FlowRun.h"

#include "flow/FlowEngine.h"
#include "flow/PackagePanel.h"
#include "flow/Variable.h"
#include "studio/Document.h"

namespace studio {

// Follows flow runs through an observer and writes a line for each node entered and each error
// reported. Run and Continue both go through Guarded, which sets the panel's switches, does the
// work and turns exceptions into output lines and a false result. The observer captures this
// object, so the destructor takes it away. An exception thrown inside the observer, by the step
// limit or by the hook, is how a run is ended from here.
FlowRun::FlowRun(LineSink Out, int MaxSteps) : FOut(std::move(Out)), FMaxSteps(MaxSteps) {
    uwf::SetFlowRunObserver([this](TWorkFlowOBJ* Node, uwf::FlowRunNotice Notice, const QString& Message) {
        switch (Notice) {
        case uwf::FlowRunNotice::Enter:
            // With a limit of 3 the fourth node throws and FSteps stays 3. The count is not reset
            // between runs, so the limit covers all runs of this object together.
            if (FMaxSteps > 0 && FSteps >= FMaxSteps) {
                FLimitHit = true;
                throw fw::EAbort();
            }
            ++FSteps;
            FCurrent = Node;
            // If the hook raises, the node is already counted and current, but its line is not
            // written.
            if (FHook) FHook(Node);
            FOut(Node->getName());
            break;
        case uwf::FlowRunNotice::Wait:
            if (FHook && FDepth > 0) FHook(nullptr);
            break;
        case uwf::FlowRunNotice::PassOver: break;
        case uwf::FlowRunNotice::Error: FOut(QStringLiteral("! %1: %2").arg(Node->getName(), Message)); break;
        }
    });
}

FlowRun::~FlowRun() { uwf::SetFlowRunObserver({}); }

bool FlowRun::Guarded(TWorkFlowOBJ* Node, RunMode Mode, const std::function<void()>& Work) {
    if (!Node) return false;
    // The run may destroy the panel; the pointer is then null and the switches are not put back.
    QPointer<TPackagePanel> panel = Node->PackagePanel();
    const bool trace = panel && panel->get_TraceProcessFlow();
    const bool debug = panel && panel->get_DebugProcessFlow();
    if (panel && Mode == RunMode::Trace) panel->set_TraceProcessFlow(true);
    if (panel && Mode == RunMode::Debug) panel->set_DebugProcessFlow(true);
    if (panel && Mode == RunMode::Plain) {
        panel->set_TraceProcessFlow(false);
        panel->set_DebugProcessFlow(false);
    }
    bool ok = true;
    ++FDepth;
    try {
        Work();
    } catch (const RunStopped&) {
        FStopped = true;
        FOut(QStringLiteral("-- stopped by the user"));
        ok = false;
    } catch (const fw::EAbort&) {
        // An EAbort that does not come from the step limit ends the run without a line, but still
        // gives false.
        if (FLimitHit) FOut(QStringLiteral("Error: the run was stopped after %1 nodes").arg(FSteps));
        ok = false;
    } catch (const std::exception& e) {
        FOut(QStringLiteral("Error: %1").arg(QString::fromUtf8(e.what())));
        ok = false;
    }
    --FDepth;
    if (panel) {
        // The writers exclude each other: clear both, then set the one that was on.
        panel->set_TraceProcessFlow(false);
        panel->set_DebugProcessFlow(false);
        if (trace) panel->set_TraceProcessFlow(true);
        if (debug) panel->set_DebugProcessFlow(true);
    }
    return ok;
}

bool FlowRun::Run(TWorkFlowOBJ* Node, RunMode Mode, bool FollowLinks) {
    QPointer<TWorkFlowOBJ> node(Node);
    // Guarded returns before calling this when Node is null.
    return Guarded(Node, Mode, [&] { node->RunFlow(FollowLinks); });
}

bool FlowRun::Continue(TWorkFlowOBJ* Node, RunMode Mode) {
    QPointer<TWorkFlowOBJ> node(Node);
    return Guarded(Node, Mode, [&] { node->ContinueFlow(); });
}

QStringList FlowRun::VariableLines(TComponent* Document) {
    QStringList lines;
    for (TVariable* v : Variables(Document)) lines << QStringLiteral("%1 = %2").arg(v->getName(), v->get_Value());
    return lines;
}

}  // namespace studio
