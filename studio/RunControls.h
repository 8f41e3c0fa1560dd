#pragma once
// The run controls of the main window, and the run session they drive.
//
// A session begins with Run, Trace, Debug, Run from here or Step and lasts until
// its flow ends or Stop ends it. It takes a snapshot of the document when it
// begins and puts the document back to it when it ends (or, with Keep values,
// keeps what the run left as one undoable edit), so a run never changes the
// design; the document cannot be edited meanwhile.
//
// The run goes on inside the call that launched it. Between flow objects it lets
// the pending messages run at least every PumpMSecs, so the window repaints and
// takes input however tight the flow. Pause, a breakpoint or a step suspends the
// run before a flow object: the run waits there, messages flowing, until
// Continue, Step or Stop. Stop ends the run at the next flow object or turn of a
// highlight's wait (RunStopped). A flow object whose _Pause is set, and Step
// from no run, end the engine's run with a resume target as the engine does;
// the session stays open and Continue goes on from there (ContinueFlow).

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include "flow/WorkFlow.h"
#include "studio/FlowRun.h"

namespace studio {

class MainWindow;

class RunControls : public QObject {
    Q_OBJECT
public:
    static constexpr int PumpMSecs = 20;

    explicit RunControls(MainWindow* Window);

    // Runs from the document's start, or from From.
    void Run(RunMode Mode, TWorkFlowOBJ* From = nullptr);
    void Pause();
    void Step();
    void Continue();
    void Stop();

    // A session is open (running, suspended or stopped at a resume target).
    bool Active() const { return FActive; }
    // The engine is running (possibly suspended).
    bool EngineRunning() const { return FRun != nullptr; }
    bool Suspended() const { return FSuspended; }
    // The flow object the run is at: the one it is suspended before, the last one entered.
    TWorkFlowOBJ* Current() const;
    // The nesting of runs at the current flow object, outermost first: "Review",
    // "  Notify (Except of Charge)".
    QStringList Stack() const;
    const QString& LastError() const { return FLastError; }

    void ToggleBreakpoint(TWorkFlowOBJ* Node);
    bool HasBreakpoint(const TWorkFlowOBJ* Node) const;
    QList<TWorkFlowOBJ*> BreakpointObjects() const;
    void ClearBreakpoints();
    // A new document was shown: nothing to continue.
    void Forget();
    void UpdateActions();

signals:
    // The run is suspended before a flow object, or stopped at a resume target.
    void Paused();
    // The session ended and the document is back as it was (or kept).
    void Ended();

private:
    enum class Launch { Run, Step, Continue };
    void Start(Launch Kind, TWorkFlowOBJ* Node, RunMode Mode, const QString& Header);
    void Finish();
    void Hook(TWorkFlowOBJ* Node);
    void Track(TWorkFlowOBJ* Node);
    void Suspend(TWorkFlowOBJ* Node, const QString& Why);
    void Pump();
    void Wake();
    void ShowState();

    struct Frame {
        QPointer<TWorkFlowOBJ> First;  // the flow object this run began with
        QPointer<TWorkFlowOBJ> Node;   // the one it is at
    };

    MainWindow* FWindow;
    FlowRun* FRun = nullptr;
    bool FActive = false;
    bool FSuspended = false;
    bool FStepping = false;
    bool FPauseRequested = false;
    bool FStopRequested = false;
    bool FInHook = false;
    QString FSnapshot;                   // the document's stored form when the session began
    QPointer<TWorkFlowOBJ> FResumeFrom;  // the node a paused or stepped run goes on from
    QPointer<TWorkFlowOBJ> FSuspendedAt;
    QList<Frame> FFrames;
    QString FLastError;
    QSet<QString> FBreakpoints;  // flow object names
    QElapsedTimer FClock;
    qint64 FLastPump = 0;
};

}  // namespace studio
