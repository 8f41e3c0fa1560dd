// Runs in the main window offscreen: Stop, Pause, breakpoints, the Locals pane,
// the document put back after a run, where runs start, the bounded output pane,
// and the problems list.

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QUndoStack>
#include <functional>

#include "flow/Variable.h"
#include "framework/app/Dialogs.h"
#include "framework/stream/FormWriter.h"
#include "studio/Document.h"
#include "studio/LocalsPane.h"
#include "studio/MainWindow.h"
#include "studio/OutputPane.h"
#include "studio/Problems.h"
#include "studio/ProblemsPane.h"
#include "studio/RunControls.h"
#include "tests/studio/StudioFixture.h"

using namespace studiotest;
using studio::MainWindow;
using studio::RunMode;

namespace {

// A document of one package panel holding Body.
QString Doc(const QString& Body) {
    // The panel is still open where Body is inserted, and the two "end" lines after it close the
    // panel and then the form. Body must therefore consist of complete object blocks.
    return QStringLiteral(
               "object Form1: TStudioForm\n  Width = 700\n  Height = 500\n"
               "  object PackagePanel1: TPackagePanel\n    Left = 8\n    Top = 8\n    Width = 660\n"
               "    Height = 460\n") +
           Body + QStringLiteral("  end\nend\n");
}

// A flow object; Extra are its further property lines.
QString Node(const QString& Name, const QString& Style, const QString& Extra = QString(), int Left = 30) {
    // Extra is inserted directly before the closing "end", so each of its lines needs its own line
    // break. The default Left suits a single object; callers pass 150, 200 or 300 to keep 90-wide
    // objects from overlapping.
    return QStringLiteral(
               "    object %1: TWorkFlowOBJ\n      Left = %2\n      Top = 50\n      Width = 90\n"
               "      Height = 60\n      _WorkFlowType = %3\n%4    end\n")
        .arg(Name)
        .arg(Left)
        .arg(Style, Extra);
}

// Value is placed between quotes as it is, so it must not contain a quote itself. Top = 300 keeps
// the variable below the flow objects, which end at 110.
QString Variable(const QString& Name, const QString& Value) {
    return QStringLiteral(
               "    object %1: TVariable\n      Left = 30\n      Top = 300\n      Width = 120\n"
               "      Height = 32\n      _Value = '%2'\n    end\n")
        .arg(Name, Value);
}

// Two process objects linked to each other by Next; A counts its rounds.
QString EndlessLoop() {
    // A names B before B has been declared, so the links can only be resolved once later objects
    // are read. Only A has work to do: its one PDL line runs through OnFocus.
    return Doc(Node("A", "wfProcess",
                    "      _PDL.Strings = (\n        'inc Count')\n      _workflow_Next = B\n"
                    "      OnFocus = RunPDL\n") +
               Node("B", "wfProcess", "      _workflow_Next = A\n", 200) + Variable("Count", "0"));
}

// Gives each test a new main window and a temporary folder for its documents. Tests open a
// document, start a run that returns only when it has ended, and act on it in the meantime through
// timers and the Paused signal. They then compare the output and the written form with what was
// there before.
class StudioRuns : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureStudio();
        QStandardPaths::setTestModeEnabled(true);
        // Cleared before the window is built, so that it cannot start with entries from an earlier
        // test.
        QSettings().remove(QStringLiteral("recentFiles"));
        Window = std::make_unique<MainWindow>();
    }
    void TearDown() override {
        // The window goes first, so the removal below also catches whatever it stored while
        // closing.
        Window.reset();
        QSettings().remove(QStringLiteral("recentFiles"));
    }
    // Closing the file before OpenFile makes sure the text is on disk when the window reads it. A
    // failing ASSERT in this helper leaves the helper only; the calling test goes on.
    void Open(const QString& Text) {
        const QString path = Dir.filePath(QStringLiteral("doc.dfm"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Text.toUtf8());
        f.close();
        ASSERT_TRUE(Window->OpenFile(path));
    }
    // A copy of an example in the test's own folder (the examples menu's copies
    // are shared with other tests).
    void OpenExample(const QString& Name) {
        const QString copy = Dir.filePath(Name + QStringLiteral(".dfm"));
        // QFile::copy refuses to overwrite an existing file, so an older copy has to go first.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(Example(Name + QStringLiteral(".dfm")), copy));
        ASSERT_TRUE(Window->OpenFile(copy));
    }
    TForm* DocForm() const { return Window->Document(); }
    // Writes the whole form as text, so comparing two results shows a change in any property that
    // gets written, not just in the ones a test names.
    QString Text() const { return fw::WriteForm(DocForm()); }
    // Gives null both when no component has that name and when it has another type, which lets
    // tests use it to check that an object was deleted.
    template <class T = TControl>
    T* Find(const QString& Name) const {
        return qobject_cast<T*>(DocForm()->FindComponent(Name));
    }
    QString Out() const { return Window->Output()->toPlainText(); }
    // Calls Then each time the run pauses (the n-th time with n = 0, 1, ...).
    void OnPause(std::function<void(int)> Then) {
        // The counter belongs to the lambda, hence mutable, and starts at 0 for each connection.
        // Then runs inside the Paused signal, so the tests mostly post Continue, Step or Stop with
        // a zero timer instead of calling them from there. Variables it captures by reference must
        // live until the run has ended.
        QObject::connect(Window->Runs(), &studio::RunControls::Paused, Window.get(),
                         [this, Then, n = 0]() mutable { Then(n++); });
    }

    QTemporaryDir Dir;
    std::unique_ptr<MainWindow> Window;
};

}  // namespace

TEST_F(StudioRuns, StopEndsAnEndlessLoopQuicklyWhileTheWindowKeepsTakingMessages) {
    Open(EndlessLoop());
    const QString before = Text();
    QElapsedTimer clock;
    clock.start();
    // A timer stands for the window's messages: its gaps show how long none ran.
    qint64 last = 0, widest = 0, stopAt = -1;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        // The widest gap between two ticks is the longest time the run kept messages waiting. With
        // a tick every 5 ms, a gap near 50 ms means that about ten ticks were held up.
        widest = std::max(widest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    bool pauseEnabled = false, editable = true;
    // Fires from within RunSelected, which does not return before the run ends. The enabled states
    // are noted here because they differ again afterwards, when the test gets control back.
    QTimer::singleShot(400, Window.get(), [&] {
        pauseEnabled = Window->Action(QStringLiteral("Pause"))->isEnabled();
        editable = Window->Action(QStringLiteral("Delete"))->isEnabled() || Window->Palette()->isEnabled();
        stopAt = clock.elapsed();
        Window->Action(QStringLiteral("Stop"))->trigger();
    });
    // Runs when messages are first handled, so the time spent getting the run started is not
    // counted as a gap.
    QTimer::singleShot(0, &ticks, [&] {
        last = clock.elapsed();
        ticks.start();
    });
    Window->RunSelected(RunMode::Plain);
    const qint64 ended = clock.elapsed();
    ticks.stop();
    // Still -1 if the timer never fired during the run, in which case the times below would mean
    // nothing.
    ASSERT_GE(stopAt, 0) << "the window took no message during the run";
    EXPECT_LT(ended - stopAt, 500);
    EXPECT_LT(widest, 50) << "messages waited " << widest << " ms";
    EXPECT_TRUE(pauseEnabled);
    EXPECT_FALSE(editable);
    EXPECT_FALSE(Window->Running());
    // How many rounds were counted depends on the machine, so the text is checked only up to
    // "Count = ".
    EXPECT_TRUE(Out().contains(QLatin1String("\n-- stopped by the user\nCount = "))) << Out().right(200).toStdString();
    // The rounds it counted are gone with the run: the design is as it was.
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(Find<TVariable>(QStringLiteral("Count"))->get_Value(), QStringLiteral("0"));
    EXPECT_FALSE(Window->IsModified());
    EXPECT_TRUE(Window->Action(QStringLiteral("Delete"))->isEnabled());
}

TEST_F(StudioRuns, StopEndsARunDuringALongHighlight) {
    // The highlight alone would last five seconds. Stopping after 200 ms and ending within another
    // 500 ms shows that the wait is broken off rather than sat out.
    Open(Doc(Node("A", "wfStart", "      _DelayMSecs = 5000\n")));
    QElapsedTimer clock;
    clock.start();
    qint64 stopAt = -1;
    QTimer::singleShot(200, Window.get(), [&] {
        stopAt = clock.elapsed();
        Window->StopRun();
    });
    Window->RunSelected(RunMode::Debug);
    ASSERT_GE(stopAt, 0);
    EXPECT_LT(clock.elapsed() - stopAt, 500);
    // The document has no variable, so no values follow the stop line and it is the last text in
    // the pane.
    EXPECT_TRUE(Out().endsWith(QLatin1String("-- stopped by the user"))) << Out().toStdString();
    EXPECT_FALSE(Window->Running());
    // A run stopped in the middle of a highlight must still take the highlight off the object.
    EXPECT_FALSE(Find<TWorkFlowOBJ>(QStringLiteral("A"))->Highlighted());
}

TEST_F(StudioRuns, PauseDuringADebugRunWaitsBeforeAFlowObjectUntilContinueOrStop) {
    Open(EndlessLoop());
    const QString before = Text();
    QString at, rows;
    bool continueOn = false, pauseOff = false, paused = false;
    int pauses = 0;
    // The first pause notes the state of the window and the second reads the locals and ends the
    // run. Checks are left until after the run, and the variables keep what was seen.
    OnPause([&](int N) {
        pauses = N + 1;
        if (N == 0) {
            paused = Window->Paused();
            at = Window->Locals()->Current();
            continueOn = Window->Action(QStringLiteral("Continue"))->isEnabled();
            pauseOff = !Window->Action(QStringLiteral("Pause"))->isEnabled();
            // Continue, then pause again and stop.
            QTimer::singleShot(0, Window.get(), [&] { Window->ContinueRun(); });
            // Counted from the first pause, so the loop has roughly 200 ms to go round before it
            // is paused again.
            QTimer::singleShot(200, Window.get(), [&] { Window->PauseRun(); });
        } else {
            rows = Window->Locals()->Rows().join(u';');
            QTimer::singleShot(0, Window.get(), [&] { Window->StopRun(); });
        }
    });
    QTimer::singleShot(250, Window.get(), [&] { Window->Action(QStringLiteral("Pause"))->trigger(); });
    Window->RunSelected(RunMode::Debug);
    // Exactly two: one for each pause request, since the document has no breakpoint and Continue
    // must not pause again by itself.
    EXPECT_EQ(pauses, 2);
    EXPECT_TRUE(paused);
    // Which of the two objects comes next depends on when the timer fires, so either is accepted.
    EXPECT_TRUE(at == QLatin1String("At: A") || at == QLatin1String("At: B")) << at.toStdString();
    EXPECT_TRUE(continueOn);
    EXPECT_TRUE(pauseOff);
    EXPECT_TRUE(rows.startsWith(QLatin1String("Count = "))) << rows.toStdString();
    EXPECT_NE(rows, QStringLiteral("Count = 0"));  // the run went on between the pauses
    EXPECT_EQ(Text(), before);
}

TEST_F(StudioRuns, ABreakpointPausesBeforeItsObjectAndStepGoesToTheNextOne) {
    OpenExample(QStringLiteral("approval"));
    Window->Select(Find(QStringLiteral("Review")));
    // The action works on the selected object, so Review has to be selected first.
    Window->Action(QStringLiteral("ToggleBreakpoint"))->trigger();
    EXPECT_TRUE(Window->HasBreakpoint(Find(QStringLiteral("Review"))));
    QStringList seen;
    // The pauses are at Review, at Review again, and one step later at Approved. Continue goes
    // from the first to the second, and Step from there to the third, which has no breakpoint of
    // its own.
    OnPause([&](int N) {
        seen << Window->Locals()->Current() + u' ' + Window->Locals()->Rows().join(u',');
        if (N == 0) {
            QTimer::singleShot(0, Window.get(), [&] { Window->ContinueRun(); });
        } else if (N == 1) {
            QTimer::singleShot(0, Window.get(), [&] { Window->StepRun(); });
        } else {
            // Selecting and toggling a breakpoint are allowed while paused, unlike edits to the
            // document. The check after the run confirms that the breakpoint is gone.
            Window->Select(Find(QStringLiteral("Review")));
            Window->ToggleBreakpoint();
            QTimer::singleShot(0, Window.get(), [&] { Window->ContinueRun(); });
        }
    });
    Window->Select(nullptr);
    Window->RunSelected(RunMode::Plain);
    // Before Review's work (Rounds not yet counted), again in the second round,
    // then one step on: at Approved after Review's work.
    EXPECT_EQ(seen,
              (QStringList{"At: Review Approvals [0] = False,Rounds = 0", "At: Review Approvals [1] = False,Rounds = 1",
                           "At: Approved Approvals [2] = True,Rounds = 2"}));
    EXPECT_TRUE(Out().endsWith(QLatin1String("Archive\nApprovals = True\nRounds = 2"))) << Out().toStdString();
    EXPECT_FALSE(Window->HasBreakpoint(Find(QStringLiteral("Review"))));
}

TEST_F(StudioRuns, AValueEditedWhilePausedChangesTheRestOfTheRun) {
    OpenExample(QStringLiteral("approval"));
    // Not while no run is paused.
    EXPECT_EQ(Window->Locals()->Edit(QStringLiteral("Approvals"), QStringLiteral("True")),
              QStringLiteral("Values can be edited while a run is paused"));
    Window->Select(Find(QStringLiteral("Approved")));
    Window->ToggleBreakpoint();
    // Starts with a text that is not empty, so a callback that never ran cannot be mistaken for a
    // successful edit.
    QString edit = QStringLiteral("not paused");
    OnPause([&](int N) {
        // Approved is about to read the verdict, so changing it to True here sends the run
        // straight to Archive. Review has then run once, which leaves Rounds at 1 instead of 2.
        if (N == 0) edit = Window->Locals()->Edit(QStringLiteral("Approvals"), QStringLiteral("True"));
        QTimer::singleShot(0, Window.get(), [&] { Window->ContinueRun(); });
    });
    Window->RunSelected(RunMode::Plain);
    EXPECT_EQ(edit, QString());
    // Without the edit the first verdict is False and Review runs twice.
    EXPECT_EQ(Out(),
              QStringLiteral("-- Run from Submit\nSubmit\nReview\nApproved\nArchive\nApprovals = True\nRounds = 1"));
    // The edit touched the run's value only: after the run the design has its False back.
    EXPECT_EQ(Find<TVariable>(QStringLiteral("Approvals"))->get_Value(), QStringLiteral("False"));
}

TEST_F(StudioRuns, LocalsShowTheNestingOfSubFlowsAndTheLastError) {
    OpenExample(QStringLiteral("order_error"));
    Window->Select(Find(QStringLiteral("Notify")));
    Window->ToggleBreakpoint();
    QStringList stack;
    QString error;
    // Read at the pause before Notify, which is reached through the Except link of Charge after
    // that object failed.
    OnPause([&](int) {
        stack = Window->Locals()->Stack();
        error = Window->Locals()->LastError();
        QTimer::singleShot(0, Window.get(), [&] { Window->StopRun(); });
    });
    Window->RunSelected(RunMode::Plain);
    // The outermost object comes first. Each deeper level is indented by two spaces and names the
    // link it was entered by and the object that link belongs to.
    EXPECT_EQ(stack, (QStringList{"Charge", "  Notify (Except of Charge)"}));
    EXPECT_EQ(error, QStringLiteral("Last error: Charge: Card declined"));
    // Stopped before Notify; the Finally step's flow does not run either (Release).
    EXPECT_EQ(Out(), QStringLiteral("-- Run from Start\nStart\nCharge\n! Charge: Card declined\n"
                                    "-- stopped by the user\nStatus = charging\nClosed = False"));
}

TEST_F(StudioRuns, ARunLeavesTheDesignAsItWasUnlessItsValuesAreKept) {
    OpenExample(QStringLiteral("approval"));
    const QString first = Dir.filePath(QStringLiteral("before.dfm"));
    const QString second = Dir.filePath(QStringLiteral("after.dfm"));
    // Saving first gives the later byte comparison its base, and it makes the current state the
    // unmodified one.
    ASSERT_TRUE(Window->SaveTo(first));
    const QString before = Text();
    for (int run = 0; run < 2; ++run) {
        // Without this, a second run that never started would go unnoticed, because the text of
        // the first also ends with "Rounds = 2".
        Window->Output()->clear();
        Window->RunSelected(RunMode::Plain);
        // The same run each time: it starts from the same design.
        EXPECT_TRUE(Out().endsWith(QLatin1String("Rounds = 2"))) << Out().toStdString();
    }
    EXPECT_FALSE(Window->IsModified());
    // Putting the design back must not leave an entry on the undo stack, or the user could undo
    // something they never did.
    EXPECT_FALSE(Window->UndoStack()->canUndo());
    ASSERT_TRUE(Window->SaveTo(second));
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Comparing the saved files byte by byte also covers the path through SaveTo, beyond what the
    // window reports about itself.
    EXPECT_EQ(a.readAll(), b.readAll());

    // Keep values: what the run left stays, as one edit that undoes.
    Window->Action(QStringLiteral("KeepValues"))->setChecked(true);
    Window->RunSelected(RunMode::Plain);
    EXPECT_EQ(Find<TVariable>(QStringLiteral("Rounds"))->get_Value(), QStringLiteral("2"));
    EXPECT_TRUE(Window->IsModified());
    // A single undo has to take back everything the run changed. The document then matches its
    // saved state again and no longer counts as modified.
    Window->UndoStack()->undo();
    EXPECT_EQ(Text(), before);
    EXPECT_FALSE(Window->IsModified());
}

TEST_F(StudioRuns, RunsStartAtTheStartAndRunFromHereAtTheSelectedObject) {
    // The first object no link leads to is Orphan, but Begin is the start.
    Open(Doc(Node("Orphan", "wfProcess") + Node("Begin", "wfStart", "      _workflow_Next = Finish\n", 150) +
             Node("Finish", "wfEnd", QString(), 300)));
    // With neither a name nor a selected object given, the object of type wfStart wins over the
    // order in the document.
    EXPECT_EQ(studio::StartObject(DocForm(), QString(), nullptr), Find(QStringLiteral("Begin")));
    // Selecting Finish must not matter to a plain run, which still begins at Begin.
    Window->Select(Find(QStringLiteral("Finish")));
    Window->RunSelected(RunMode::Plain);
    EXPECT_EQ(Out(), QStringLiteral("-- Run from Begin\nBegin\nFinish"));
    Window->Output()->clear();
    Window->Select(Find(QStringLiteral("Orphan")));
    // Here the selection does decide. Orphan has no Next link, so the run ends after that one
    // object.
    Window->Action(QStringLiteral("RunFromHere"))->trigger();
    EXPECT_EQ(Out(), QStringLiteral("-- Run from Orphan\nOrphan"));
    // A double click runs from the flow object clicked.
    Window->Output()->clear();
    Window->Select(nullptr);
    Window->show();
    TControl* finish = Find(QStringLiteral("Finish"));
    QWidget* panel = finish->Parent()->Handle();
    // The event goes to the panel's widget, so the point is in the panel's coordinates. Twenty
    // pixels in from the corner is well inside an object of 90 by 60.
    const QPoint local(finish->getLeft() + 20, finish->getTop() + 20);
    QMouseEvent click(QEvent::MouseButtonDblClick, local, panel->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &click);
    // Handles messages still waiting after the click, so a run that was posted rather than started
    // directly is also finished before the output is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(Out(), QStringLiteral("-- Run from Finish\nFinish"));
}

TEST_F(StudioRuns, WhileARunIsOnTheDocumentTakesNoEditAndQuitAsksFirst) {
    Open(EndlessLoop());
    const QString before = Text();
    fw::ScriptedDialogs dialogs;
    // Answers are used up in order: No for the first close in the callback, Yes for the second.
    dialogs->Answer(mrNo).Answer(mrYes);
    QStringList refused;
    // Every attempt is recorded as text, so a single list comparison after the run shows which one
    // was let through. The attempts happen while the run is paused, which still counts as running.
    OnPause([&](int) {
        refused << (Window->AddFromPalette(0) ? QStringLiteral("added") : QStringLiteral("no add"));
        Window->Select(Find(QStringLiteral("B")));
        Window->DeleteSelected();
        refused << (Find(QStringLiteral("B")) ? QStringLiteral("no delete") : QStringLiteral("deleted"));
        // SetProperty reports a refusal through the text it returns, and that text goes into the
        // list as it is.
        refused << Window->SetProperty(Find(QStringLiteral("B")), QStringLiteral("Left"), QStringLiteral("400"));
        refused << (Window->Action(QStringLiteral("Save"))->isEnabled() ? QStringLiteral("save on")
                                                                        : QStringLiteral("save off"));
        // Quit: No keeps the run; Yes stops it, and the window closes after it.
        Window->close();
        refused << (Window->Running() ? QStringLiteral("running") : QStringLiteral("ended"));
        Window->close();
    });
    Window->show();
    QTimer::singleShot(100, Window.get(), [&] { Window->PauseRun(); });
    Window->RunSelected(RunMode::Plain);
    // The window closes only after the run has ended, so waiting messages are handled before its
    // visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(refused,
              (QStringList{"no add", "no delete", "Stop the run to edit the document", "save off", "running"}));
    ASSERT_EQ(dialogs->Asks().size(), 2u);
    EXPECT_EQ(dialogs->Asks()[0].Text, QStringLiteral("A flow is running. Stop it and quit?"));
    EXPECT_FALSE(Window->Running());
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Text(), before);
}

TEST_F(StudioRuns, TheRunKeysAreTheOnesTheHelpMenuLists) {
    // Listed is a line of the help text, with the caption and the key separated by a tab. A
    // changed shortcut has to be changed in the action, in the help text and in this table.
    const struct {
        const char* Action;
        QKeySequence Key;
        const char* Listed;
    } keys[] = {
        {"Run", QKeySequence(Qt::Key_F9), "Run\tF9"},
        {"Trace", QKeySequence(Qt::SHIFT | Qt::Key_F9), "Trace\tShift+F9"},
        {"Debug", QKeySequence(Qt::CTRL | Qt::Key_F9), "Debug\tCtrl+F9"},
        {"Pause", QKeySequence(Qt::Key_F6), "Pause\tF6"},
        {"Step", QKeySequence(Qt::Key_F8), "Step\tF8"},
        {"Continue", QKeySequence(Qt::Key_F5), "Continue\tF5"},
        {"Stop", QKeySequence(Qt::SHIFT | Qt::Key_F5), "Stop\tShift+F5"},
        {"ToggleBreakpoint", QKeySequence(Qt::CTRL | Qt::Key_B), "Toggle breakpoint\tCtrl+B"},
    };
    fw::ScriptedDialogs dialogs;
    // The answer is set up before the action is triggered, so the help box gets its reply at once
    // and its text can be examined afterwards.
    dialogs->Answer(mrOk);
    Window->Action(QStringLiteral("RunKeys"))->trigger();
    ASSERT_EQ(dialogs->Asks().size(), 1u);
    for (const auto& k : keys) {
        SCOPED_TRACE(k.Action);
        // Checking the action's real shortcut as well as the listed text keeps the two from
        // drifting apart.
        EXPECT_EQ(Window->Action(QString::fromLatin1(k.Action))->shortcut(), k.Key);
        EXPECT_TRUE(dialogs->Asks()[0].Text.contains(QString::fromLatin1(k.Listed)));
    }
}

TEST(OutputPane, KeepsTheNewestLinesAndSaysHowManyWereDroppedOrSkipped) {
    EnsureStudio();
    studio::OutputPane pane;
    using studio::OutputPane;
    // The whole batches that fit in MaxLines plus five more, so the total is over the bound
    // whatever the remainder of the division is.
    const int batches = OutputPane::MaxLines / OutputPane::MaxBatch + 5;
    int line = 0;
    for (int b = 0; b < batches; ++b) {
        // Exactly one full batch goes in before each flush, so no line is skipped and only the
        // dropping of old lines is tested.
        for (int i = 0; i < OutputPane::MaxBatch; ++i) pane.Append(QStringLiteral("line %1").arg(line++));
        pane.Flush();
    }
    const int dropped = line - OutputPane::MaxLines;
    // The extra block is the notice at the top, which does not count towards MaxLines.
    EXPECT_EQ(pane.blockCount(), OutputPane::MaxLines + 1);
    EXPECT_EQ(pane.Dropped(), dropped);
    EXPECT_EQ(pane.document()->firstBlock().text(), QStringLiteral("-- %1 earlier lines were dropped").arg(dropped));
    EXPECT_EQ(pane.document()->firstBlock().next().text(), QStringLiteral("line %1").arg(dropped));
    EXPECT_EQ(pane.document()->lastBlock().text(), QStringLiteral("line %1").arg(line - 1));
    // Nothing of the dropped lines is kept for an undo.
    EXPECT_EQ(pane.document()->availableUndoSteps(), 0);
    // More lines than a batch shows between two flushes: the newest are shown,
    // the others counted; the top keeps its bound.
    for (int i = 0; i < 3 * OutputPane::MaxBatch + 7; ++i) pane.Append(QStringLiteral("more %1").arg(i));
    pane.Flush();
    EXPECT_EQ(pane.blockCount(), OutputPane::MaxLines + 1);
    // Of the 3 * MaxBatch + 7 lines, numbered from 0, the newest MaxBatch are shown. That leaves 2
    // * MaxBatch + 7 to be counted as skipped.
    EXPECT_EQ(pane.document()->lastBlock().text(), QStringLiteral("more %1").arg(3 * OutputPane::MaxBatch + 6));
    // Block 0 is the notice at the top and the last block has number MaxLines. The newest batch
    // fills the final MaxBatch blocks, so the note about skipped lines stands just before them, at
    // MaxLines - MaxBatch.
    EXPECT_EQ(pane.document()->findBlockByNumber(OutputPane::MaxLines - OutputPane::MaxBatch).text(),
              QStringLiteral("-- %1 lines skipped").arg(2 * OutputPane::MaxBatch + 7));
    // A short run's lines are kept whole.
    pane.clear();
    pane.Append(QStringLiteral("a"));
    pane.Append(QStringLiteral("b"));
    pane.Flush();
    // No notice appears at the top, so clear() has also reset the count of dropped lines.
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("a\nb"));
}

TEST(Problems, EachRuleFlagsTheDocumentThatShowsItAndNotTheOneThatDoesNot) {
    EnsureStudio();
    const QString steps = QStringLiteral("      _PDL.Strings = (\n        'inc Count')\n      OnFocus = RunPDL\n");
    // Each pair differs in little more than the point of its rule. An Except link is enough to
    // make an object reachable, a decision may send both branches to one object, and a cycle is
    // accepted if a decision leads out of it to an end. A missing variable is reported at the
    // object whose step names it, and a missing operation at the group that lists it.
    const struct {
        const char* Rule;
        QString Shows;
        QString DoesNot;
        const char* Object;
    } cases[] = {
        {"unreachable", Node("Begin", "wfStart") + Node("Stray", "wfProcess", "", 150),
         Node("Begin", "wfStart", "      _workflow_Except = Stray\n") + Node("Stray", "wfProcess", "", 150), "Stray"},
        {"decision",
         Node("Begin", "wfStart", "      _workflow_Next = D\n") +
             Node("D", "wfDecision", "      _workflow_True = E\n", 150) + Node("E", "wfEnd", "", 300),
         Node("Begin", "wfStart", "      _workflow_Next = D\n") +
             Node("D", "wfDecision", "      _workflow_True = E\n      _workflow_False = E\n", 150) +
             Node("E", "wfEnd", "", 300),
         "D"},
        {"loop",
         Node("A", "wfStart", "      _workflow_Next = B\n") + Node("B", "wfProcess", "      _workflow_Next = A\n", 150),
         Node("A", "wfStart", "      _workflow_Next = D\n") +
             Node("D", "wfDecision", "      _workflow_True = A\n      _workflow_False = E\n", 150) +
             Node("E", "wfEnd", "", 300),
         "A"},
        {"no end",
         Node("A", "wfStart", "      _workflow_Next = D\n") +
             Node("D", "wfDecision", "      _workflow_True = A\n      _workflow_False = A\n", 150),
         Node("A", "wfStart", "      _workflow_Next = D\n") +
             Node("D", "wfDecision", "      _workflow_True = A\n      _workflow_False = E\n", 150) +
             Node("E", "wfEnd", "", 300),
         "A"},
        {"unused", Node("A", "wfStart") + Variable("Count", "0"), Node("A", "wfStart", steps) + Variable("Count", "0"),
         "Count"},
        {"unused",
         Node("A", "wfStart") + QStringLiteral("    object Op: TProgOperation\n      Left = 300\n      Top = 300\n"
                                               "      Width = 100\n      Height = 40\n    end\n"),
         Node("A", "wfStart", "      _Operation_Focus = Op\n") +
             QStringLiteral("    object Op: TProgOperation\n      Left = 300\n      Top = 300\n"
                            "      Width = 100\n      Height = 40\n    end\n"),
         "Op"},
        {"missing", Node("A", "wfStart", steps), Node("A", "wfStart", steps) + Variable("Count", "0"), "A"},
        {"missing",
         Node("A", "wfStart", "      _OperationsGroup = G\n") +
             QStringLiteral("    object G: TOperationsGroup\n      Left = 300\n      Top = 300\n      Width = 100\n"
                            "      Height = 40\n      _Operations.Strings = (\n        'Gone')\n    end\n"),
         Node("A", "wfStart", "      _OperationsGroup = G\n") +
             QStringLiteral("    object G: TOperationsGroup\n      Left = 300\n      Top = 300\n      Width = 100\n"
                            "      Height = 40\n      _Operations.Strings = (\n        'Op')\n    end\n"
                            "    object Op: TProgOperation\n      Left = 300\n      Top = 360\n"
                            "      Width = 100\n      Height = 40\n    end\n"),
         "G"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rule);
        // Reduces each finding to "rule:object", for example "loop:A", so the wording of the
        // messages can change without touching the table.
        auto rules = [&](const QString& Body) {
            std::unique_ptr<TForm> doc(studio::ReadDocument(Doc(Body)));
            QStringList found;
            for (const studio::Problem& p : studio::FindProblems(doc.get())) found << p.Rule + u':' + p.Object;
            return found;
        };
        const QString expected = QString::fromLatin1(c.Rule) + u':' + QString::fromLatin1(c.Object);
        // The whole list is compared, so a document in Shows must break its own rule once and no
        // other. A new rule that also matches one of these documents will fail here.
        EXPECT_EQ(rules(c.Shows), QStringList{expected});
        EXPECT_EQ(rules(c.DoesNot), QStringList{});
    }
    // The examples are sound.
    for (const char* example : {"approval.dfm", "order_error.dfm", "traced_run.dfm"}) {
        SCOPED_TRACE(example);
        std::unique_ptr<TForm> doc(studio::LoadDocument(Example(QString::fromLatin1(example))));
        QStringList found;
        // Collects the message texts, so that a failure shows what was found in the example.
        for (const studio::Problem& p : studio::FindProblems(doc.get())) found << p.Text;
        EXPECT_EQ(found, QStringList{});
    }
}

TEST_F(StudioRuns, TheProblemsPaneFollowsTheDocumentAndAClickSelectsTheObject) {
    Window->AddFromPalette(0);  // Start1
    const auto& entries = studio::PaletteEntries();
    int decision = -1;
    // Finds the decision by its caption, so its place in the palette may change. The start object,
    // by contrast, is expected at index 0.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Caption == QLatin1String("Decision")) decision = static_cast<int>(i);
    Window->AddFromPalette(decision);
    studio::ProblemsPane* pane = Window->Problems();
    // The test runs no event loop between the edits and this check, so the pane has to be up to
    // date when AddFromPalette returns.
    ASSERT_EQ(pane->count(), 2);
    EXPECT_EQ(pane->item(1)->text(), QStringLiteral("Decision1: the decision has no True and False links"));
    // Emits the pane's own signal instead of imitating a mouse click, so the pane need not be
    // visible.
    emit pane->itemClicked(pane->item(1));
    EXPECT_EQ(Window->Selected(), Find(QStringLiteral("Decision1")));
    // The kind set here applies to the links made after it, so it has to be chosen before each
    // LinkElements call. An empty text from LinkElements means the link was made.
    Window->SetLinkKind(TWorkFlowOBJ::lkNext);
    ASSERT_EQ(Window->LinkElements(Find(QStringLiteral("Start1")), Find(QStringLiteral("Decision1"))), QString());
    Window->SetLinkKind(TWorkFlowOBJ::lkTrue);
    ASSERT_EQ(Window->LinkElements(Find(QStringLiteral("Decision1")), Find(QStringLiteral("Start1"))), QString());
    Window->SetLinkKind(TWorkFlowOBJ::lkFalse);
    ASSERT_EQ(Window->LinkElements(Find(QStringLiteral("Decision1")), Find(QStringLiteral("Start1"))), QString());
    // Both branches of the decision now lead back to Start1. That settles the two earlier problems
    // and leaves a new one, reported at the start of the flow.
    ASSERT_EQ(pane->count(), 1);
    EXPECT_EQ(pane->item(0)->text(), QStringLiteral("Start1: the flow from here has no end; every path comes back"));
}
