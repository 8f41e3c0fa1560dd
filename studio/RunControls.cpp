#include "studio/RunControls.h"

#include <QAction>

#include "framework/Forms.h"
#include "studio/Document.h"
#include "studio/MainWindow.h"
#include "studio/PropertyPane.h"

namespace studio {

RunControls::RunControls(MainWindow* Window) : QObject(Window), FWindow(Window) {}

void RunControls::Forget() {
    FResumeFrom = nullptr;
    UpdateActions();
}

void RunControls::UpdateActions() {
    const bool running = Running();
    for (const char* name : {"Run", "Trace", "Debug", "Step"})
        if (QAction* a = FWindow->Action(QString::fromLatin1(name))) a->setEnabled(!running);
    if (QAction* a = FWindow->Action(QStringLiteral("Continue")))
        a->setEnabled(!running && FResumeFrom && FResumeFrom->ResumeTarget());
    if (QAction* a = FWindow->Action(QStringLiteral("Pause"))) a->setEnabled(running);
}

void RunControls::Start(Launch Kind, TWorkFlowOBJ* Node, RunMode Mode, const QString& Header) {
    FWindow->OutputLine(Header);
    FlowRun run([this](const QString& L) { FWindow->OutputLine(L); });
    FRun = &run;
    UpdateActions();
    QPointer<TWorkFlowOBJ> node(Node);
    switch (Kind) {
    case Launch::Run: run.Run(node, Mode); break;
    case Launch::Step: run.Run(node, Mode, false); break;
    case Launch::Continue: run.Continue(node, Mode); break;
    }
    FRun = nullptr;
    End(run);
}

void RunControls::End(FlowRun& Run) {
    TWorkFlowOBJ* last = Run.Current();
    if (FPausedByUser) {
        FPausedByUser->set_Pause(false);
        FPausedByUser = nullptr;
    }
    FResumeFrom = last && last->ResumeTarget() ? last : nullptr;
    if (FResumeFrom)
        FWindow->OutputLine(tr("-- stopped at %1; Continue goes on at %2")
                                .arg(FResumeFrom->getName(), FResumeFrom->ResumeTarget()->getName()));
    for (const QString& line : FlowRun::VariableLines(FWindow->Document())) FWindow->OutputLine(line);
    // What a run leaves in the elements (back links, values) is not an edit.
    FWindow->Rebaseline();
    UpdateActions();
    FWindow->UpdateSelectionFrame();
    if (FWindow->PropertyInspector()->Inspected()) FWindow->PropertyInspector()->Refresh();
}

void RunControls::Run(RunMode Mode) {
    if (Running() || !FWindow->Document()) return;
    FWindow->Commit(tr("Edit"));
    auto* start = qobject_cast<TWorkFlowOBJ*>(FWindow->Selected());
    if (!start) {
        QString error;
        start = StartObject(FWindow->Document(), QString(), &error);
        if (!start) {
            FWindow->Status(error);
            return;
        }
    }
    static const char* const names[] = {"Run", "Run", "Trace", "Debug"};
    Start(Launch::Run, start, Mode,
          tr("-- %1 from %2").arg(QLatin1String(names[static_cast<int>(Mode)]), start->getName()));
}

void RunControls::Pause() {
    if (!Running()) {
        FWindow->Status(tr("No run to pause"));
        return;
    }
    TWorkFlowOBJ* node = FRun->Current();
    if (!node || node->get_Pause()) return;
    node->set_Pause(true);
    FPausedByUser = node;
    FWindow->Status(tr("The run pauses after %1").arg(node->getName()));
}

void RunControls::Step() {
    if (Running() || !FWindow->Document()) return;
    FWindow->Commit(tr("Edit"));
    TWorkFlowOBJ* node = nullptr;
    if (FResumeFrom) node = qobject_cast<TWorkFlowOBJ*>(FResumeFrom->ResumeTarget());
    if (!node) node = qobject_cast<TWorkFlowOBJ*>(FWindow->Selected());
    if (!node) node = StartObject(FWindow->Document(), QString(), nullptr);
    if (!node) {
        FWindow->Status(tr("The document has no flow object to step through"));
        return;
    }
    Start(Launch::Step, node, RunMode::AsStored, tr("-- Step %1").arg(node->getName()));
}

void RunControls::Continue() {
    if (Running() || !FResumeFrom || !FResumeFrom->ResumeTarget()) {
        FWindow->Status(tr("No paused run to continue"));
        return;
    }
    TWorkFlowOBJ* from = FResumeFrom;
    Start(Launch::Continue, from, RunMode::AsStored, tr("-- Continue at %1").arg(from->ResumeTarget()->getName()));
}

}  // namespace studio
