// The flow engine: run order, the ways a run ends, trace, pause, errors,
// decisions, the decision loop and destruction while a run waits.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <stdexcept>

#include "FlowFixture.h"

using namespace flowtest;
using namespace uwf;

namespace {

QStringList Logged(const Log& L) { return QStringList(L.begin(), L.end()); }

// The log of one complete, error-free step of a node that has no operations and was passed to
// RecordEvents. There is no except entry, because that handling belongs to failing steps.
QStringList Events(const QString& Node) {
    return {Node + ".before", Node + ".focus", Node + ".after", Node + ".finally"};
}

}  // namespace

TEST(FlowRun, RunsEachObjectsWorkInOrderAlongTheChain) {
    Board b;
    auto* a = b.Node("A");
    auto* n2 = b.Node("B");
    auto* c = b.Node("C");
    for (auto* n : {a, n2, c}) b.RecordEvents(n);
    Board::Chain({a, n2, c});
    // An operation takes the place of the matching event; a group runs instead of
    // the focus operation; names in a group that find no operation are skipped.
    a->set_Operation_Before(b.Operation("A.before-op"));
    a->set_Operation_Finally(b.Operation("A.finally-op"));
    auto* group = new TOperationsGroup(b.Form.get());
    TStringList lines;
    lines.setStrings({"g1", "missing", "g2"});
    group->set_Operations(&lines);
    // The group was given these names before the operations existed, so they are looked up when
    // the group runs and not when it is filled.
    b.Operation("g1");
    b.Operation("g2");
    // B has both a focus operation and a group; the expected log holds g1 and g2 but neither
    // B.focus-op nor B.focus.
    n2->set_Operation_Focus(b.Operation("B.focus-op"));
    n2->set_OperationsGroup(group);
    c->set_Operation_After(b.Operation("C.after-op"));

    a->RunFlow(true);

    EXPECT_EQ(Logged(b.Record), QStringList({"A.before-op", "A.focus", "A.after", "A.finally-op",  //
                                             "B.before", "g1", "g2", "B.after", "B.finally",       //
                                             "C.before", "C.focus", "C.after-op", "C.finally"}));
    // After the run the back links name the object that came before, which is how a node reached
    // by several paths can tell where it was entered from.
    EXPECT_EQ(n2->get_workflow_Prev(), a);
    EXPECT_EQ(c->get_workflow_Prev(), n2);
    // Reaching the end of the chain clears the panel's running mark; a run that stops halfway
    // leaves it set, as later tests show.
    EXPECT_FALSE(b.Panel->FlowRunning());
}

TEST(FlowRun, DisabledObjectsArePassedOverButADisabledDecisionStillBranches) {
    for (bool decide : {false, true}) {
        Board b;
        auto* a = b.Node("A");
        auto* d = b.Node("D", wfDecision);
        auto* yes = b.Node("Yes");
        auto* no = b.Node("No");
        for (auto* n : {a, d, yes, no}) b.RecordEvents(n);
        a->set_workflow_Next(d);
        d->set_workflow_True(yes);
        d->set_workflow_False(no);
        auto* cond = b.Operation("cond");
        cond->set_Calc_Value(decide);
        d->set_Condition_Operation(cond);
        // Disabling D takes away its own events but not its choice: the condition operation still
        // has to run, or there would be no branch to follow.
        d->set_FlowEnable(false);

        a->RunFlow(true);

        QStringList expected = Events("A");
        // The condition logs its own name when it is evaluated. No D entry may appear, although D
        // was recorded like the others.
        expected << "cond" << Events(decide ? "Yes" : "No");
        EXPECT_EQ(Logged(b.Record), expected) << decide;
    }
}

TEST(FlowRun, SteppingADisabledObjectDoesItsWorkAndRemembersTheNextOne) {
    Board b;
    auto* a = b.Node("A");
    auto* n2 = b.Node("B");
    b.RecordEvents(a);
    b.RecordEvents(n2);
    a->set_workflow_Next(n2);
    a->set_FlowEnable(false);

    // With false the call does one object and does not go on to the next. In this mode FlowEnable
    // does not hold back A's work, unlike in a full run.
    a->RunFlow(false);

    EXPECT_EQ(Logged(b.Record), Events("A"));
    // B has not run, but it is kept as the place where ContinueFlow would take up the flow.
    EXPECT_EQ(a->ResumeTarget(), n2);
}

TEST(FlowRun, WithoutRunEventTheTraceIsAskedButNoWorkRuns) {
    Board b;
    auto* a = b.Node("A");
    auto* n2 = b.Node("B");
    b.RecordEvents(a);
    b.RecordEvents(n2);
    a->set_workflow_Next(n2);
    a->set_Run_Event(false);
    // Run_Event must silence operations as well as events, so A gets one of each kind to prove
    // that neither runs.
    a->set_Operation_Before(b.Operation("A.before-op"));
    b.Panel->set_TraceProcessFlow(true);
    fw::ScriptedDialogs dialogs;
    // One answer for A and one for B: switching off A's work does not switch off its trace
    // question.
    dialogs->Answer(mrYes).Answer(mrYes);

    a->RunFlow(true);

    EXPECT_EQ(dialogs->Asks().size(), 2u);
    EXPECT_EQ(Logged(b.Record), Events("B"));
}

TEST(FlowRun, TraceAsksBeforeEachObjectAndNoStopsWithTheObjectHighlighted) {
    Board b;
    b.Panel->setName("Panel1");
    auto* a = b.Node("A");
    auto* n2 = b.Node("B");
    auto* c = b.Node("C");
    for (auto* n : {a, n2, c}) {
        b.RecordEvents(n);
        n->set_DelayMSecs(0);  // highlighted for the question even without a delay
    }
    Board::Chain({a, n2, c});
    b.Panel->set_TraceProcessFlow(true);
    fw::ScriptedDialogs dialogs;
    // Yes lets A work and No stops at B before its work, so C is not asked about and two answers
    // are enough.
    dialogs->Answer(mrYes).Answer(mrNo);

    a->RunFlow(true);

    ASSERT_EQ(dialogs->Asks().size(), 2u);
    EXPECT_EQ(dialogs->Asks()[0].Kind, "MessageDlg");
    EXPECT_EQ(dialogs->Asks()[0].Caption, "TraceFlow !!");
    EXPECT_EQ(dialogs->Asks()[0].Text, "PackagePanel:Panel1\r\n\r\nFlow Object: A\r\nContinue Trace ?");
    EXPECT_EQ(Logged(b.Record), Events("A"));
    // A finished its step, so it is back to its own colour; B was stopped at the question and
    // keeps the focus colour.
    EXPECT_EQ(a->ShownColor(), 14802045);
    EXPECT_EQ(n2->ShownColor(), n2->get_FocusColor());
    EXPECT_EQ(n2->get_Color(), 14802045) << "the highlight shows; the node's own colour stays";
    // Answering No leaves the run unfinished, so the panel still counts as running.
    EXPECT_TRUE(b.Panel->FlowRunning());
}

TEST(FlowRun, APausedObjectStopsAfterItsWorkAndContinueFlowGoesOn) {
    Board b;
    auto* a = b.Node("A");
    auto* n2 = b.Node("B");
    auto* c = b.Node("C");
    for (auto* n : {a, n2, c}) b.RecordEvents(n);
    Board::Chain({a, n2, c});
    a->set_Pause(true);
    // B is paused as well, to show that ContinueFlow lifts the pause of the object it resumes at;
    // otherwise the run would stop again after B and C would be missing from the log.
    n2->set_Pause(true);

    a->RunFlow(true);
    EXPECT_EQ(Logged(b.Record), Events("A"));
    EXPECT_EQ(a->ResumeTarget(), n2);

    // Emptied before each resume, so that the comparison sees the entries of that resume alone.
    b.Record.clear();
    a->ContinueFlow();  // clears B's pause and runs from B
    EXPECT_FALSE(n2->get_Pause());
    EXPECT_EQ(Logged(b.Record), Events("B") + Events("C"));

    b.Record.clear();
    a->ContinueFlow();  // the target is kept: it resumes again
    EXPECT_EQ(Logged(b.Record), Events("B") + Events("C"));
}

TEST(FlowRun, EveryWayARunEnds) {
    struct Case {
        const char* name;
        std::function<void(Board&, TWorkFlowOBJ* A, TWorkFlowOBJ* B)> setup;
        bool highlightUndone;
        bool flowRunning;
        bool resumeIsB;
        bool raises;
    };
    // Makes the focus work of A fail with a framework error, which the engine handles inside the
    // run instead of passing it to the caller.
    auto fail = [](Board& b, TWorkFlowOBJ* a) {
        a->set_Operation_Focus(b.Operation("work", [] { throw fw::Exception("boom"); }));
    };
    // The flags after each setup stand for: highlight undone, panel still marked as running,
    // resume target is B, and RunFlow raises. Stopping early (No, a pause, an error) leaves both
    // highlight and mark in place, while ending normally removes both. Of these endings the pause
    // alone leaves a resume target.
    const std::vector<Case> cases = {
        {"trace answered No", [](Board& b, TWorkFlowOBJ*, TWorkFlowOBJ*) { b.Panel->set_TraceProcessFlow(true); },
         false, true, false, false},
        {"paused", [](Board&, TWorkFlowOBJ* a, TWorkFlowOBJ*) { a->set_Pause(true); }, false, true, true, false},
        {"stopped by an error", [&](Board& b, TWorkFlowOBJ* a, TWorkFlowOBJ*) { fail(b, a); }, false, true, false,
         false},
        {"extra Except step with stop",
         [](Board& b, TWorkFlowOBJ* a, TWorkFlowOBJ*) {
             // Stop_flow_if_except is not set in this table, so this case and the error case rely
             // on the value a node starts with.
             a->set_GotoExceptFlow(true);
             a->set_workflow_Except(b.Node("X"));
             qobject_cast<TWorkFlowOBJ*>(a->get_workflow_Except())->set_DelayMSecs(0);
         },
         true, false, false, false},
        {"last object", [](Board&, TWorkFlowOBJ* a, TWorkFlowOBJ*) { a->set_workflow_Next(nullptr); }, true, false,
         false, false},
        {"error escaping the Finally step",
         [](Board& b, TWorkFlowOBJ* a, TWorkFlowOBJ*) {
             a->set_Operation_Finally(b.Operation("fin", [] { throw fw::Exception("finally failed"); }));
         },
         false, true, false, true},
    };
    for (const Case& c : cases) {
        Board b;
        fw::ScriptedDialogs dialogs;
        // The trace case is the one that switches questions on, so the single No is meant for it.
        dialogs->Answer(mrNo);
        b.Panel->set_DebugProcessFlow(true);
        auto* a = b.Node("A");
        auto* n2 = b.Node("B");
        // The highlight needs debug mode together with a delay above zero; one millisecond is
        // enough to switch it on without slowing the test.
        a->set_DelayMSecs(1);
        a->set_workflow_Next(n2);
        c.setup(b, a, n2);
        if (c.raises)
            EXPECT_THROW(a->RunFlow(true), fw::Exception) << c.name;
        else
            EXPECT_NO_THROW(a->RunFlow(true)) << c.name;
        // ShownColor is what is painted and get_Color is the node's own setting. The highlight may
        // change the first, but the second must hold the same value after every ending.
        EXPECT_EQ(a->ShownColor() == 14802045, c.highlightUndone) << c.name;
        EXPECT_EQ(a->get_Color(), 14802045) << c.name;
        EXPECT_EQ(b.Panel->FlowRunning(), c.flowRunning) << c.name;
        EXPECT_EQ(a->ResumeTarget() == n2, c.resumeIsB) << c.name;
        // Checked in addition to the line above, so that a target other than B or null would fail
        // as well.
        EXPECT_EQ(a->ResumeTarget() == nullptr, !c.resumeIsB) << c.name;
    }
}

TEST(FlowRun, AnErrorRunsExceptThenTheStandardErrorProcessThenFinally) {
    for (bool stop : {true, false}) {
        Board b;
        auto* a = b.Node("A");
        auto* n2 = b.Node("B");
        auto* e = b.Node("E");
        b.RecordEvents(n2);
        b.RecordEvents(e);
        a->set_workflow_Next(n2);
        a->set_Stop_flow_if_except(stop);
        a->set_Operation_Focus(b.Operation("A.work", [] { throw fw::Exception("boom"); }));
        a->set_Operation_After(b.Operation("A.after-op"));
        a->set_Operation_Except(b.Operation("A.except-op"));
        a->set_Operation_Finally(b.Operation("A.finally-op"));
        b.Panel->set_STD_Error_Process(e);

        // The framework error ends inside the run, whether or not the flow goes on afterwards.
        EXPECT_NO_THROW(a->RunFlow(true));

        // A.after-op is missing because the error in the focus work skips the rest of the normal
        // work. E then runs as a complete step of its own, before A's finally operation.
        QStringList expected{"A.work", "A.except-op"};
        expected << Events("E") << "A.finally-op";
        // Stop_flow_if_except decides whether the run goes on to B; the error handling before it
        // is the same in both rounds.
        if (!stop) expected << Events("B");
        EXPECT_EQ(Logged(b.Record), expected) << stop;
        // The message stays readable on the node after the run, since no exception reaches the
        // caller to carry it.
        EXPECT_EQ(a->LastErrorMsg(), "boom");
    }
}

TEST(FlowRun, WithoutExceptOperationOrEventTheExceptLinkRunsAsAWholeSubFlow) {
    Board b;
    auto* a = b.Node("A");
    auto* x = b.Node("X");
    auto* y = b.Node("Y");
    auto* e = b.Node("E");
    for (auto* n : {x, y, e}) b.RecordEvents(n);
    // X leads on to Y, so the log can show that the Except link runs to the end of its chain and
    // not just for one object.
    Board::Chain({x, y});
    a->set_workflow_Except(x);
    a->set_Operation_Focus(b.Operation("A.work", [] { throw fw::Exception("boom"); }));
    a->set_Operation_Finally(b.Operation("A.finally-op"));
    b.Panel->set_STD_Error_Process(e);

    a->RunFlow(true);

    QStringList expected{"A.work"};
    // The whole sub-flow comes first, then the standard error process, and A's finally operation
    // closes the step.
    expected << Events("X") << Events("Y") << Events("E") << "A.finally-op";
    EXPECT_EQ(Logged(b.Record), expected);
}

TEST(FlowRun, ErrorsThatLeaveTheRunAfterTheFinallyStep) {
    struct Case {
        const char* name;
        std::function<void()> work;
        std::function<void()> except;
        std::function<void()> finally;
        QStringList log;
        QString message;  // of the fw::Exception that leaves; empty: a std::runtime_error leaves
    };
    const auto boom = [] { throw fw::Exception("work failed"); };
    // The first two cases show that a later framework error takes over from the first. The third
    // shows that a foreign exception skips the Except handling, yet the Finally step still runs
    // before it leaves.
    const std::vector<Case> cases = {
        {"error in the Except handling",
         boom,
         [] { throw fw::Exception("except failed"); },
         {},
         {"work", "except", "finally"},
         "except failed"},
        {"error in the Finally step replaces the one in flight",
         boom,
         {},
         [] { throw fw::Exception("finally failed"); },
         {"work", "except", "finally"},
         "finally failed"},
        {"error outside the framework's family",
         [] { throw std::runtime_error("not ours"); },
         {},
         {},
         {"work", "finally"},
         ""},
    };
    for (const Case& c : cases) {
        Board b;
        auto* a = b.Node("A");
        auto* n2 = b.Node("B");
        b.RecordEvents(n2);
        a->set_workflow_Next(n2);
        // With stop off, a handled error would go on to B. B is recorded and absent from the
        // expected logs, so these errors end the run by leaving it.
        a->set_Stop_flow_if_except(false);
        a->set_Operation_Focus(b.Operation("work", c.work));
        a->set_Operation_Except(b.Operation("except", c.except));
        a->set_Operation_Finally(b.Operation("finally", c.finally));
        try {
            a->RunFlow(true);
            // Reached when RunFlow returns normally, which would mean that the error was
            // swallowed.
            ADD_FAILURE() << c.name << ": nothing raised";
        } catch (const fw::Exception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.name;
        } catch (const std::runtime_error&) {
            // An empty message marks the case that expects a foreign exception; a framework case
            // landing here fails.
            EXPECT_TRUE(c.message.isEmpty()) << c.name;
        }
        EXPECT_EQ(Logged(b.Record), c.log) << c.name;
    }
}

TEST(FlowRun, GotoExceptFlowRunsTheExceptLinkAfterSuccessfulWork) {
    for (bool stop : {true, false}) {
        Board b;
        auto* a = b.Node("A");
        auto* n2 = b.Node("B");
        auto* x = b.Node("X");
        for (auto* n : {a, n2, x}) b.RecordEvents(n);
        a->set_workflow_Next(n2);
        a->set_workflow_Except(x);
        a->set_GotoExceptFlow(true);
        // The stop flag counts here although nothing failed: once X has run, true ends the flow
        // and false goes on to B.
        a->set_Stop_flow_if_except(stop);
        int resized = 0;
        a->OnResize.Code = [&](TObject*) { ++resized; };

        a->RunFlow(true);

        QStringList expected = Events("A") + Events("X");
        if (!stop) expected << Events("B");
        EXPECT_EQ(Logged(b.Record), expected) << stop;
        // Resize marks the last object of a flow. With stop on A is that object and gets one call;
        // with stop off the flow moves on and A gets none.
        EXPECT_EQ(resized, stop ? 1 : 0) << stop;
    }
}

TEST(FlowRun, DecisionsBranchByTheirConditionSource) {
    struct Case {
        const char* name;
        std::function<void(Board&, TWorkFlowOBJ*)> setup;
        const char* branch;  // null: the run raises fw::EVariantError
    };
    // Builds a setup function. The value is captured by copy because the setup runs later, when
    // this call has long returned.
    auto operationValue = [](QVariant V) {
        return [V](Board& b, TWorkFlowOBJ* d) {
            auto* op = b.Operation("cond");
            op->set_Calc_Value(V);
            d->set_Condition_Operation(op);
        };
    };
    auto variable = [](int Count, QStringList Values, int Index) {
        return [=](Board& b, TWorkFlowOBJ* d) {
            auto* v = new TVariable(b.Form.get());
            v->set_ArrayCount(Count);
            // A value is written to the place the index selects, so the index moves first: for
            // {"false", "true"} the writes go to 0 and then 1.
            for (int i = 0; i < Values.size(); ++i) {
                v->set_Value_Index(i);
                v->set_Value(Values[i]);
            }
            // Set after the writes, which moved the index. It selects the value the decision
            // reads: index 1 of {"false", "true"} gives "true" and so branch T.
            v->set_Value_Index(Index);
            d->set_Condition_Variable(v);
        };
    };
    // An array is judged by its first element alone, so {0, 1} is false despite the 1. Text has to
    // read as a Boolean in either case of letters; "maybe" and an empty value raise instead of
    // counting as false.
    const std::vector<Case> cases = {
        {"operation, array decides by element 0", operationValue(QVariantList{true, false}), "T"},
        {"operation, array of zero first", operationValue(QVariantList{0, 1}), "F"},
        {"operation, number", operationValue(2.5), "T"},
        {"operation, text FALSE", operationValue(QStringLiteral("FALSE")), "F"},
        {"operation, text that is no Boolean", operationValue(QStringLiteral("maybe")), nullptr},
        {"operation, empty value", operationValue(QVariant()), nullptr},
        {"variable without array: its first value", variable(0, {"True"}, 0), "T"},
        {"array variable: its current value", variable(2, {"false", "true"}, 1), "T"},
        {"array variable: index 0", variable(2, {"false", "true"}, 0), "F"},
        {"no source: the stored state true", [](Board&, TWorkFlowOBJ* d) { d->set_Condition_state(true); }, "T"},
        {"no source: the stored state false", [](Board&, TWorkFlowOBJ*) {}, "F"},
    };
    for (const Case& c : cases) {
        Board b;
        auto* d = b.Node("D", wfDecision);
        auto* t = b.Node("T");
        auto* f = b.Node("F");
        b.RecordEvents(t);
        b.RecordEvents(f);
        d->set_workflow_True(t);
        d->set_workflow_False(f);
        c.setup(b, d);
        if (!c.branch) {
            EXPECT_THROW(d->RunFlow(true), fw::EVariantError) << c.name;
            continue;
        }
        d->RunFlow(true);
        const QStringList ran(b.Record.begin(), b.Record.end());
        // The filter drops the "cond" entry that the operation cases log, leaving the events of T
        // and F. Comparing the full list also shows that the other branch did not run.
        EXPECT_EQ(ran.filter(QRegularExpression("^[TF]\\.")), Events(c.branch)) << c.name;
        // The outcome is written back to the stored state, also when an operation or a variable
        // supplied it.
        EXPECT_EQ(d->get_Condition_state(), QString(c.branch) == "T") << c.name;
    }
}

TEST(FlowRun, OnlyTheLastObjectOfAChainResizes) {
    Board b;
    auto* a = b.Node("A");
    auto* n2 = b.Node("B");
    a->set_workflow_Next(n2);
    int resizedA = 0, resizedB = 0;
    a->OnResize.Code = [&](TObject*) { ++resizedA; };
    n2->OnResize.Code = [&](TObject*) { ++resizedB; };
    a->RunFlow(true);
    EXPECT_EQ(resizedA, 0);
    // B has no successor, so the run ends there and its handler is called once; A merely passes
    // the flow on.
    EXPECT_EQ(resizedB, 1);
}

TEST(FlowRun, DebugHighlightShowsTheFocusColourOrHidesThePicture) {
    struct Case {
        int delay;
        bool picture;
        TColor colourDuringWork;
        bool pictureDuringWork;
    };
    // A delay of 0 switches the highlight off. With a delay, a node without a picture shows the
    // focus colour, while a node with one keeps its colour and hides the picture.
    for (const Case& c : {Case{0, false, 14802045, false}, Case{2, false, 16711808, false},
                          Case{2, true, 14802045, false}, Case{0, true, 14802045, true}}) {
        Board b;
        b.Panel->set_DebugProcessFlow(true);
        auto* a = b.Node("A");
        a->set_DelayMSecs(c.delay);
        a->set_DrawPicture(c.picture);
        TColor seenColour = 0;
        bool seenPicture = true;
        // Sampled while the work runs, because the highlight is gone again by the time RunFlow
        // returns.
        a->OnFocus.Code = [&](TObject*, bool) {
            seenColour = a->ShownColor();
            seenPicture = a->PictureShown();
        };
        a->RunFlow(true);
        EXPECT_EQ(seenColour, c.colourDuringWork) << c.delay << c.picture;
        EXPECT_EQ(seenPicture, c.pictureDuringWork) << c.delay << c.picture;
        // Undone once the object completes.
        EXPECT_EQ(a->get_Color(), 14802045);
        EXPECT_EQ(a->get_DrawPicture(), c.picture);
    }
}

TEST(FlowRun, ADecisionLoopRunsInConstantStack) {
    Board b;
    auto* d = b.Node("D", wfDecision);
    auto* n = b.Node("N");
    auto* end = b.Node("End");
    d->set_workflow_False(n);
    d->set_workflow_True(end);
    // Closes the loop D, N, D. D has no condition source, so its stored state decides, and that
    // stays false until the handler changes it.
    n->set_workflow_Next(d);
    const int steps = 1'000'000;
    int left = steps;
    std::uintptr_t lowest = UINTPTR_MAX, highest = 0;
    d->OnFocus.Code = [&](TObject*, bool) {
        int marker = 0;
        // The address of a local variable shows how deep the stack is at this step. The lowest and
        // highest address seen give the spread over the whole loop.
        const auto at = reinterpret_cast<std::uintptr_t>(&marker);
        lowest = std::min(lowest, at);
        highest = std::max(highest, at);
        // The state is read after the focus work, so setting it on the last count leads to End in
        // the same pass. Were it read before, D would run once more and left would end at -1.
        if (--left == 0) d->set_Condition_state(true);
    };
    bool ended = false;
    end->OnFocus.Code = [&](TObject*, bool) { ended = true; };

    d->RunFlow(true);

    EXPECT_TRUE(ended);
    EXPECT_EQ(left, 0);
    // If a step called the next one, a million steps would spread the addresses far beyond 1024
    // bytes, or overflow the stack first.
    EXPECT_LT(highest - lowest, 1024u) << "the stack grew with the number of steps";
}

namespace {

// Answers every message box with Yes after running a hook, as a modal box
// processes messages while it is open.
class HookedDialogs : public fw::ScriptedDialogService {
public:
    std::function<void()> Hook;
    TModalResult MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                            const QString& Caption) override {
        // The hook may destroy the node, the panel or the form whose run is asking, so the engine
        // gets its answer back with that object already gone.
        if (Hook) Hook();
        // Queued just before it is used, so the script holds an answer for each question, however
        // many come.
        Answer(mrYes);
        return ScriptedDialogService::MessageDlg(Text, Type, Buttons, Caption);
    }
};

}  // namespace

TEST(FlowRun, DestroyedWhileWaitingTheRunEndsWithoutTouchingIt) {
    enum Victim { TheObject, ThePanel, TheForm };
    for (bool inTrace : {false, true}) {
        for (Victim victim : {TheObject, ThePanel, TheForm}) {
            auto b = std::make_unique<Board>();
            auto* a = b->Node("A");
            auto* n2 = b->Node("B");
            bool secondRan = false;
            n2->OnFocus.Code = [&](TObject*, bool) { secondRan = true; };
            bool afterRan = false;
            a->OnAfterFocus.Code = [&](TObject*, bool) { afterRan = true; };
            a->set_workflow_Next(n2);
            a->set_DelayMSecs(3);
            // A QPointer turns null when its object is destroyed, so it can be asked about A after
            // the run, when the plain pointer may no longer be used.
            QPointer<TWorkFlowOBJ> watch(a);
            // Deleting the panel or the form takes A with it, which the check on watch confirms
            // for all three victims.
            auto destroy = [&] {
                if (victim == TheObject) delete a;
                if (victim == ThePanel) delete b->Panel;
                if (victim == TheForm) b->Form.reset();
            };
            // The plain pointer is kept to set the hook below, because ownership passes to the
            // installed service on the next line.
            auto* service = new HookedDialogs;
            auto previous = fw::SetDialogService(std::unique_ptr<fw::DialogService>(service));
            if (inTrace) {
                b->Panel->set_TraceProcessFlow(true);
                service->Hook = destroy;
            } else {
                b->Panel->set_DebugProcessFlow(true);
                // Queued before the run starts and delivered when the delay inside RunFlow
                // processes messages, so the object disappears in the middle of the wait.
                QTimer::singleShot(0, qApp, destroy);
            }
            EXPECT_NO_THROW(a->RunFlow(true)) << inTrace << victim;
            // The previous service goes back before the checks, so the next round and later tests
            // do not meet this hook.
            fw::SetDialogService(std::move(previous));
            EXPECT_TRUE(watch.isNull()) << inTrace << victim;
            EXPECT_FALSE(afterRan) << inTrace << victim;
            // Yes was answered in the trace rounds, so the run stops here because A is gone and
            // not because of the answer.
            EXPECT_FALSE(secondRan) << inTrace << victim;
        }
    }
}

TEST(FlowRun, DestroyedByItsOwnWorkTheRunEndsWithoutTouchingIt) {
    // Each place where a step calls out; the sanitizers catch any touch of the
    // destroyed node.
    for (const std::string in : {"before", "focus", "after", "except", "finally", "condition"}) {
        Board b;
        auto* a = b.Node("A", in == "condition" ? wfDecision : wfProcess);
        auto* next = b.Node("B");
        bool nextRan = false;
        next->OnFocus.Code = [&](TObject*, bool) { nextRan = true; };
        if (in == "condition") {
            a->set_workflow_False(next);
            // The node is deleted while its own condition is being evaluated, so no branch may be
            // read from it afterwards.
            a->set_Condition_Operation(b.Operation("cond", [&] { delete a; }));
        } else {
            a->set_workflow_Next(next);
        }
        QPointer<TWorkFlowOBJ> watch(a);
        // The handler frees the node whose event is being called; after it returns, the engine may
        // not use that node for the rest of the step.
        auto destroy = [&](TObject*, bool) { delete a; };
        if (in == "before") a->OnBeforeFocus.Code = destroy;
        if (in == "focus") a->OnFocus.Code = destroy;
        if (in == "after") a->OnAfterFocus.Code = destroy;
        if (in == "finally") a->OnFinally.Code = destroy;
        if (in == "except") {
            // The Except event is reached through an error, so the focus work has to fail first.
            a->OnFocus.Code = [](TObject*, bool) { throw fw::Exception("boom"); };
            a->OnExcept.Code = destroy;
        }
        EXPECT_NO_THROW(a->RunFlow(true)) << in;
        EXPECT_TRUE(watch.isNull()) << in;
        EXPECT_FALSE(nextRan) << in;
    }
}

TEST(FlowRun, AStepWorksOnThePanelItsNodeIsOnAtEachMoment) {
    // A step marks its node's panel as running at its start and clears the mark
    // at its end, each on the panel the node is on at that moment.
    for (bool byItsWork : {false, true}) {
        Board b;
        auto* other = new TPackagePanel(b.Form.get());
        other->SetParent(b.Form.get());
        auto* a = b.Node("A");
        // Run once before the move, so that an engine keeping the panel from an earlier run would
        // mark or clear the wrong one below.
        a->RunFlow(true);  // a run on the first panel
        EXPECT_FALSE(b.Panel->FlowRunning());
        if (byItsWork) {
            // Moved by its own work: marked on the first panel, cleared on the other.
            other->SetFlowRunning(true);
            // The other panel was marked by hand beforehand, so its cleared mark can come from
            // nowhere but the end of this step. The first panel keeps the mark set at the start.
            a->OnFocus.Code = [&](TObject*, bool) { a->SetParent(other); };
            a->RunFlow(true);
            EXPECT_TRUE(b.Panel->FlowRunning());
            EXPECT_FALSE(other->FlowRunning());
        } else {
            // Moved before a run that pauses: marked on the other panel only.
            a->SetParent(other);
            // A run that completes would clear the mark again; the pause keeps it set, so it can
            // be seen which panel received it.
            a->set_Pause(true);
            a->RunFlow(true);
            EXPECT_FALSE(b.Panel->FlowRunning());
            EXPECT_TRUE(other->FlowRunning());
        }
    }
}

TEST(FlowRun, RunsNestedTooDeeplyRaiseInsteadOfExhaustingTheStack) {
    Board b;
    auto* a = b.Node("A");
    // Every error of A runs A again as the standard error process.
    a->set_Operation_Focus(b.Operation("work", [] { throw fw::Exception("boom"); }));
    // The error process fails like the step that called it, so runs nest inside each other without
    // end unless the engine sets a limit.
    b.Panel->set_STD_Error_Process(a);
    try {
        a->RunFlow(true);
        ADD_FAILURE() << "nothing raised";
    } catch (const fw::Exception& e) {
        // The limit's error is raised within the Except handling, so it leaves every level and
        // reaches this caller, with its own text in place of "boom".
        EXPECT_TRUE(e.Message().contains("nested")) << e.what();
    }
}

TEST(DelayWithMessages, ProcessesMessagesAtLeastOnceAndWaitsTheTime) {
    EnsureApp();
    for (int ms : {-5, 0, 20}) {
        bool delivered = false;
        // A zero timer fires when messages are processed, so delivered turns true only if the
        // delay does so, even for -5 and 0.
        QTimer::singleShot(0, qApp, [&] { delivered = true; });
        const std::uint32_t start = fw::GetTickCount();
        DelayWithMessages(ms);
        // Unsigned subtraction gives the right span even if the tick counter wraps to zero in
        // between.
        const std::uint32_t elapsed = fw::GetTickCount() - start;
        EXPECT_TRUE(delivered) << ms;
        // The cast keeps the comparison signed; against an unsigned value, -5 would turn into a
        // huge number and the check would fail.
        EXPECT_GE(static_cast<int>(elapsed), ms) << ms;
    }
}
