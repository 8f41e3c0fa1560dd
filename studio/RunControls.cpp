// The run controls and their session: run, pause, step, continue, stop and breakpoints.
#include "studio/RunControls.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QTimer>

#include "flow/FlowEngine.h"
#include "flow/PackagePanel.h"
#include "framework/app/Forms.h"
#include "framework/stream/FormWriter.h"
#include "studio/Document.h"
#include "studio/LocalsPane.h"
#include "studio/MainWindow.h"
#include "studio/OutputPane.h"
#include "studio/PropertyPane.h"

namespace studio {

// A run is one synchronous call: Start puts a FlowRun on the stack, and the engine calls Hook
// between flow objects, where the session tracks its frames, pumps messages or suspends. While
// Suspend loops inside that hook, the user's Step, Continue and Stop arrive through the event loop
// and only change flags and wake it. FActive spans the whole session but FRun only the engine's
// call; a session with FActive set and FRun null is stopped at a resume target. Finish closes the
// session and restores the snapshot or commits the values.
RunControls::RunControls(MainWindow* Window) : QObject(Window), FWindow(Window) { FClock.start(); }

void RunControls::Forget() {
    FResumeFrom = nullptr;
    UpdateActions();
}

TWorkFlowOBJ* RunControls::Current() const {
    if (FSuspendedAt) return FSuspendedAt;
    if (FResumeFrom) return FResumeFrom;
    return FRun ? FRun->Current() : nullptr;
}

QStringList RunControls::Stack() const {
    QStringList lines;
    for (int i = 0; i < FFrames.size(); ++i) {
        TWorkFlowOBJ* node = FFrames[i].Node;
        if (!node) continue;
        // Two spaces per level: the outermost run has none, the third has four.
        QString line = QString(qsizetype{2} * i, u' ') + node->getName();
        TWorkFlowOBJ* parent = i > 0 ? FFrames[i - 1].Node.data() : nullptr;
        TWorkFlowOBJ* first = FFrames[i].First;
        // How a nested run began is read from its first flow object, compared with the parent's
        // links. Except is tested before Finally, so an object that serves as both is shown as
        // Except.
        if (parent && first) {
            TPackagePanel* panel = parent->PackagePanel();
            if (parent->Link(TWorkFlowOBJ::lkExcept) == first)
                line += tr(" (Except of %1)").arg(parent->getName());
            else if (parent->Link(TWorkFlowOBJ::lkFinally) == first)
                line += tr(" (Finally of %1)").arg(parent->getName());
            else if (panel && panel->get_STD_Error_Process() == first)
                line += tr(" (standard error process, after %1)").arg(parent->getName());
            else
                line += tr(" (started by %1)").arg(parent->getName());
        }
        lines << line;
    }
    return lines;
}

// Breakpoints are held by name, so a renamed flow object loses its breakpoint, and another one
// given the old name takes it over.
void RunControls::ToggleBreakpoint(TWorkFlowOBJ* Node) {
    if (!Node) return;
    const QString name = Node->getName();
    if (FBreakpoints.contains(name))
        FBreakpoints.remove(name);
    else
        FBreakpoints.insert(name);
    FWindow->UpdateSelectionFrame();
}

bool RunControls::HasBreakpoint(const TWorkFlowOBJ* Node) const {
    return Node && !FBreakpoints.isEmpty() && FBreakpoints.contains(Node->getName());
}

QList<TWorkFlowOBJ*> RunControls::BreakpointObjects() const {
    QList<TWorkFlowOBJ*> list;
    if (FBreakpoints.isEmpty()) return list;
    for (TWorkFlowOBJ* o : FlowObjects(FWindow->Document()))
        if (FBreakpoints.contains(o->getName())) list << o;
    return list;
}

void RunControls::ClearBreakpoints() { FBreakpoints.clear(); }

void RunControls::UpdateActions() {
    auto enable = [this](const char* Name, bool On) {
        if (QAction* a = FWindow->Action(QString::fromLatin1(Name))) a->setEnabled(On);
    };
    const bool engine = EngineRunning();
    for (const char* name : {"Run", "Trace", "Debug", "RunFromHere"}) enable(name, !FActive);
    enable("Pause", engine && !FSuspended);
    // Step works with no session, at a resume target and while suspended; only a run in motion
    // disables it.
    enable("Step", !engine || FSuspended);
    enable("Continue", FSuspended || (FActive && !engine && FResumeFrom && FResumeFrom->ResumeTarget()));
    enable("Stop", FActive);
    // Editing stays locked for the whole session, also while it waits at a resume target with no
    // engine running.
    FWindow->SetEditing(!FActive);
}

void RunControls::ShowState() {
    FWindow->FlushOutput();
    TWorkFlowOBJ* current = Current();
    // The last argument is true while the session is open but no flow object is executing:
    // suspended, or stopped at a resume target.
    FWindow->Locals()->Show(FWindow->Document(), current ? current->getName() : QString(), Stack(), FLastError,
                            FSuspended || (FActive && !FRun));
    FWindow->UpdateSelectionFrame();
}

// The one launch sequence of every run: the snapshot at the session's start,
// the run with its output, and what follows when it ends.
void RunControls::Start(Launch Kind, TWorkFlowOBJ* Node, RunMode Mode, const QString& Header) {
    // Only a new session takes a snapshot. Going on from a resume target keeps the first one, so
    // Finish returns to the state before the whole session and not to the last stop.
    if (!FActive) {
        FWindow->Commit(tr("Edit"));
        FSnapshot = fw::WriteForm(FWindow->Document());
        FActive = true;
        FLastError.clear();
        FFrames.clear();
    }
    FStopRequested = FPauseRequested = FStepping = false;
    FResumeFrom = nullptr;
    FWindow->OutputLine(Header);
    FlowRun run([this](const QString& L) {
        // A line that starts with "! " is also remembered as the last error without the mark: "!
        // No file" is kept as "No file".
        if (L.startsWith(QLatin1String("! "))) FLastError = L.mid(2);
        FWindow->OutputLine(L);
    });
    run.SetHook([this](TWorkFlowOBJ* N) { Hook(N); });
    // FRun points at a local object, so it is cleared as soon as the engine returns; other methods
    // take a null FRun to mean that no engine is running.
    FRun = &run;
    FLastPump = FClock.elapsed();
    UpdateActions();
    FWindow->Status(tr("Running"));
    QPointer<TWorkFlowOBJ> node(Node);
    switch (Kind) {
    case Launch::Run: run.Run(node, Mode); break;
    case Launch::Step: run.Run(node, Mode, false); break;
    case Launch::Continue: run.Continue(node, Mode); break;
    }
    FRun = nullptr;
    FSuspended = FStepping = FPauseRequested = false;
    FSuspendedAt = nullptr;
    TWorkFlowOBJ* last = run.Current();
    const bool stopped = FStopRequested || run.Stopped();
    // The session stays open only if the run was not stopped and its last flow object has a resume
    // target; otherwise it ends here.
    FResumeFrom = !stopped && last && last->ResumeTarget() ? last : nullptr;
    if (!FResumeFrom) {
        Finish();
        return;
    }
    FWindow->OutputLine(tr("-- stopped at %1; Continue goes on at %2")
                            .arg(FResumeFrom->getName(), FResumeFrom->ResumeTarget()->getName()));
    for (const QString& line : FlowRun::VariableLines(FWindow->Document())) FWindow->OutputLine(line);
    // The nested runs ended with the engine's call, so the stack is down to the one object to go
    // on from.
    FFrames = {Frame{FResumeFrom, FResumeFrom}};
    UpdateActions();
    ShowState();
    FWindow->Status(tr("Stopped at %1; Continue goes on at %2, Stop ends the run")
                        .arg(FResumeFrom->getName(), FResumeFrom->ResumeTarget()->getName()));
    emit Paused();
}

void RunControls::Finish() {
    // The variables are written out first, because restoring the snapshot below takes back what
    // the run left in them.
    for (const QString& line : FlowRun::VariableLines(FWindow->Document())) FWindow->OutputLine(line);
    FActive = false;
    FStopRequested = false;
    FResumeFrom = nullptr;
    FFrames.clear();
    UpdateActions();
    // What the run left in the elements (values, back links, decisions) is not
    // kept unless asked for, and then as one undoable edit.
    QAction* keep = FWindow->Action(QStringLiteral("KeepValues"));
    // Where the run stopped is in the output and the Locals pane; no flow object stays highlighted.
    for (TWorkFlowOBJ* o : FlowObjects(FWindow->Document())) o->ClearHighlight();
    if (keep && keep->isChecked())
        FWindow->Commit(tr("Keep run values"));
    else if (fw::WriteForm(FWindow->Document()) != FSnapshot)
        FWindow->Restore(FSnapshot);
    FSnapshot.clear();
    ShowState();
    if (FWindow->PropertyInspector()->Inspected()) FWindow->PropertyInspector()->Refresh();
    FWindow->Status(tr("The run ended"));
    emit Ended();
}

void RunControls::Hook(TWorkFlowOBJ* Node) {
    // Runs that the messages let through start (none while the document is
    // locked) are not this session's to suspend or stop.
    if (FInHook) return;
    // The exception unwinds the engine's call back towards Start, which then finds FStopRequested
    // set and finishes the session.
    if (FStopRequested) throw RunStopped();
    if (!Node) {
        // A highlight's wait: it lets the messages run itself.
        FLastPump = FClock.elapsed();
        return;
    }
    Track(Node);
    // A step takes precedence over a pause, and a pause over a breakpoint, in the text shown.
    // Suspending lets messages flow by itself, so Pump is needed only when the run goes on.
    if (FStepping || FPauseRequested || HasBreakpoint(Node))
        Suspend(Node, FStepping         ? tr("Stepped to %1")
                      : FPauseRequested ? tr("Paused before %1")
                                        : tr("Breakpoint: paused before %1"));
    else if (FClock.elapsed() - FLastPump >= PumpMSecs)
        Pump();
    // Stop can arrive while Suspend or Pump handles messages; without this second test the flow
    // object would still be executed.
    if (FStopRequested) throw RunStopped();
}

// Keeps one frame per nesting level. With frames at A and B, a call for C at depth 1 drops B's
// frame and moves A's to C; a call for C at depth 3 appends a frame that begins and ends at C.
void RunControls::Track(TWorkFlowOBJ* Node) {
    const int depth = std::max(1, uwf::FlowNesting());
    if (FFrames.size() > depth) FFrames.resize(depth);
    if (FFrames.size() == depth) {
        // The same run goes on along a link, or a new run at that depth begins.
        TWorkFlowOBJ* previous = FFrames.last().Node;
        const bool along =
            previous && (previous->Link(TWorkFlowOBJ::lkNext) == Node || previous->Link(TWorkFlowOBJ::lkTrue) == Node ||
                         previous->Link(TWorkFlowOBJ::lkFalse) == Node);
        // First changes only when Node was not reached by a Next, True or False link. Stack
        // depends on this, since it compares First with the parent's links to tell how the run was
        // started.
        if (!along) FFrames.last().First = Node;
        FFrames.last().Node = Node;
        return;
    }
    while (FFrames.size() < depth) FFrames.append(Frame{Node, Node});
}

void RunControls::Pump() {
    // While this is set, Hook returns at once, so a flow started by one of these messages neither
    // disturbs the frames nor suspends inside this one.
    FInHook = true;
    FWindow->FlushOutput();
    if (TWorkFlowOBJ* node = FRun ? FRun->Current() : nullptr)
        FWindow->Status(tr("Running: %1 (%2 flow objects so far)").arg(node->getName()).arg(FRun->Steps()));
    QCoreApplication::processEvents();
    FInHook = false;
    // Read after the messages ran, so the time they took does not count towards the next
    // PumpMSecs.
    FLastPump = FClock.elapsed();
}

void RunControls::Suspend(TWorkFlowOBJ* Node, const QString& Why) {
    FSuspended = true;
    FStepping = FPauseRequested = false;
    FSuspendedAt = Node;
    UpdateActions();
    ShowState();
    FWindow->Status(Why.arg(Node->getName()) + tr(" (Continue F5, Step F8, Stop Shift+F5)"));
    emit Paused();
    // The loop below sleeps until an event comes and tests its flags only between events, which is
    // why whoever changes them calls Wake.
    FInHook = true;
    while (FSuspended && !FStopRequested) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    FInHook = false;
    FSuspended = false;
    FSuspendedAt = nullptr;
    FLastPump = FClock.elapsed();
    UpdateActions();
    ShowState();
}

void RunControls::Wake() {
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

void RunControls::Run(RunMode Mode, TWorkFlowOBJ* From) {
    if (FActive || !FWindow->Document()) return;
    TWorkFlowOBJ* start = From;
    if (!start) {
        QString error;
        start = StartObject(FWindow->Document(), QString(), &error);
        if (!start) {
            FWindow->Status(error);
            return;
        }
    }
    // Indexed by the value of RunMode, so the entries must follow the order of that enumeration;
    // values 0 and 1 both read "Run".
    static const char* const names[] = {"Run", "Run", "Trace", "Debug"};
    Start(Launch::Run, start, Mode,
          tr("-- %1 from %2").arg(QLatin1String(names[static_cast<int>(Mode)]), start->getName()));
}

void RunControls::Pause() {
    if (!FRun || FSuspended) {
        FWindow->Status(tr("No run to pause"));
        return;
    }
    // Only a request: the next call of Hook with a flow object sees it and suspends there.
    FPauseRequested = true;
    FWindow->Status(tr("Pausing before the next flow object"));
}

void RunControls::Step() {
    if (FSuspended) {
        // Releases the waiting loop with FStepping set, so the next flow object suspends again;
        // Continue releases it without the flag.
        FStepping = true;
        FSuspended = false;
        Wake();
        return;
    }
    if (FRun || !FWindow->Document()) return;
    TWorkFlowOBJ* node = nullptr;
    if (FActive && FResumeFrom) node = qobject_cast<TWorkFlowOBJ*>(FResumeFrom->ResumeTarget());
    // The document's start is used only when no session is open; in an open one, a missing resume
    // target must not begin the flow anew.
    if (!node && !FActive) node = StartObject(FWindow->Document(), QString(), nullptr);
    if (!node) {
        FWindow->Status(tr("The document has no flow object to step through"));
        return;
    }
    Start(Launch::Step, node, RunMode::AsStored, tr("-- Step %1").arg(node->getName()));
}

void RunControls::Continue() {
    if (FSuspended) {
        FSuspended = false;
        Wake();
        return;
    }
    if (FRun || !FActive || !FResumeFrom || !FResumeFrom->ResumeTarget()) {
        FWindow->Status(tr("No paused run to continue"));
        return;
    }
    TWorkFlowOBJ* from = FResumeFrom;
    Start(Launch::Continue, from, RunMode::AsStored, tr("-- Continue at %1").arg(from->ResumeTarget()->getName()));
}

void RunControls::Stop() {
    if (!FActive) return;
    // With the engine running, only flags are set, and Start calls Finish once the engine has
    // returned. At a resume target there is no such call to wait for, so Finish is called
    // directly.
    if (FRun) {
        // The run ends at its next flow object or turn of a wait.
        FStopRequested = true;
        FSuspended = false;
        FWindow->Status(tr("Stopping the run"));
        Wake();
        return;
    }
    FWindow->OutputLine(tr("-- stopped by the user"));
    Finish();
}

}  // namespace studio
