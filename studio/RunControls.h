#pragma once
// The run controls of the main window: Run, Trace, Debug, Pause, Step and
// Continue, each a launch of the document's flows through one sequence that
// records pending edits, writes the run's output, and tidies up after it.

#include <QObject>
#include <QPointer>

#include "flow/WorkFlow.h"
#include "studio/FlowRun.h"

namespace studio {

class MainWindow;

class RunControls : public QObject {
    Q_OBJECT
public:
    explicit RunControls(MainWindow* Window);

    void Run(RunMode Mode);
    void Pause();
    void Step();
    void Continue();
    bool Running() const { return FRun && FRun->Running(); }
    // A new document was shown: nothing to continue.
    void Forget();
    void UpdateActions();

private:
    enum class Launch { Run, Step, Continue };
    void Start(Launch Kind, TWorkFlowOBJ* Node, RunMode Mode, const QString& Header);
    void End(FlowRun& Run);

    MainWindow* FWindow;
    FlowRun* FRun = nullptr;
    QPointer<TWorkFlowOBJ> FResumeFrom;  // the node a paused or stepped run goes on from
    QPointer<TWorkFlowOBJ> FPausedByUser;
};

}  // namespace studio
