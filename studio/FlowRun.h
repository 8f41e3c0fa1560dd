#pragma once
// Runs of a document's flows with their output: one line per node a run visits,
// one per error a node catches, and the variables' values when a run ends.
//   -- stopped by the user      Stop ended the run (RunStopped)
//
//   Review                      a node starts its part of the run
//   ! Charge: Card declined     the node Charge caught an error (its LastErrorMsg)
//   Error: ...                  an error left the run (the run ended there)
//   Approvals = True            a variable and its current value

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "flow/WorkFlow.h"

class TComponent;

namespace studio {

// AsStored keeps the panel's own trace and debug switches; the others set them for the run.
enum class RunMode { AsStored, Plain, Trace, Debug };

// Raised by a hook to end a run at once (Stop). It is not an error of the
// framework's family, so no node takes it for an error of its work: it passes
// every node's Finally step and leaves the run.
struct RunStopped {};

class FlowRun {
public:
    using LineSink = std::function<void(const QString& Line)>;
    // Called when a node enters (before its output line) and at each turn of a
    // highlight's wait (Node null); may raise RunStopped.
    using Hook = std::function<void(TWorkFlowOBJ* Node)>;

    // Follows every run started while it exists (nested runs included). With
    // MaxSteps > 0 a run that visits more nodes is ended (see StepLimitHit).
    explicit FlowRun(LineSink Out, int MaxSteps = 0);
    ~FlowRun();
    FlowRun(const FlowRun&) = delete;
    FlowRun& operator=(const FlowRun&) = delete;

    // Runs from Node: the whole flow (FollowLinks) or the node alone (a step).
    // Mode sets the trace or debug switch of the node's package panel for the
    // run and puts it back afterwards. Errors leaving the run are reported as
    // "Error: ..." lines and return false.
    bool Run(TWorkFlowOBJ* Node, RunMode Mode, bool FollowLinks = true);
    // Resumes a paused or stepped run at Node's ResumeTarget (ContinueFlow).
    bool Continue(TWorkFlowOBJ* Node, RunMode Mode);

    void SetHook(Hook H) { FHook = std::move(H); }

    // The node that entered last (null when none or destroyed).
    TWorkFlowOBJ* Current() const { return FCurrent; }
    bool Running() const { return FDepth > 0; }
    bool StepLimitHit() const { return FLimitHit; }
    bool Stopped() const { return FStopped; }
    int Steps() const { return FSteps; }

    // "name = value" for every variable of Document, in ownership order.
    static QStringList VariableLines(TComponent* Document);

private:
    bool Guarded(TWorkFlowOBJ* Node, RunMode Mode, const std::function<void()>& Work);

    LineSink FOut;
    Hook FHook;
    int FMaxSteps;
    int FSteps = 0;
    int FDepth = 0;
    bool FLimitHit = false;
    bool FStopped = false;
    QPointer<TWorkFlowOBJ> FCurrent;
};

}  // namespace studio
