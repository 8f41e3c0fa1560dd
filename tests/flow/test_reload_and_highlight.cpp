// What a stored form keeps when it is read again, and what a run's highlight
// leaves of a flow object once the run has stopped.
#include <gtest/gtest.h>

#include <QImage>

#include "FlowFixture.h"
#include "framework/app/Dialogs.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"

using namespace flowtest;
using namespace uwf;

namespace {

// Joined with a bar, the whole text compares in one expectation, and an extra or missing line
// shows up as a changed string.
QString Lines(TStrings* S) { return S->getStrings().join(QLatin1Char('|')); }

// The stored values differ on purpose from what the linked objects would supply. A reader that let
// the operation or variable writers apply their side effects would replace them, and the
// comparison would fail.
TEST(StoredForm, ReadingKeepsAFlowObjectsDescriptionAndAnAssignmentsIndexes) {
    Board b;
    b.Panel->setName("Panel1");
    auto* op = b.Operation("Op");
    op->set_Desc("what the operation does");
    auto* decision = b.Node("D", wfDecision);
    auto* cond = b.Operation("Cond");
    cond->set_Desc("the condition");
    decision->set_Condition_Operation(cond);
    auto* a = b.Node("A");
    a->set_Operation_Focus(op);
    // Edited after the operation set it.
    a->get_Descrip()->setText("my own words");
    // Written after the condition operation, because choosing that operation puts its own text
    // into the description.
    decision->get_Descrip()->setText("is it so?");

    auto* var = new TVariable(b.Form.get());
    var->setName("Var1");
    var->SetParent(b.Panel);
    var->set_ArrayCount(3);
    auto* assign = new TProgOperation(b.Form.get());
    assign->setName("Assign1");
    assign->SetParent(b.Panel);
    assign->set_Variable(var);
    assign->set_Expression(var);
    // The indexes come after the variable and the expression: choosing a variable rewrites the
    // index, as the null variable at the end of the test shows.
    assign->set_VariableIndex(2);
    assign->set_ExpressionIndex(1);
    // The variable stands at 0, so the 2 and 1 read back below can only come from the stored
    // indexes.
    ASSERT_EQ(var->get_Value_Index(), 0);

    const QString text = fw::WriteForm(b.Form.get());
    TForm copy;
    fw::ReadForm(&copy, text);
    auto* a2 = qobject_cast<TWorkFlowOBJ*>(copy.FindComponent("A"));
    auto* d2 = qobject_cast<TWorkFlowOBJ*>(copy.FindComponent("D"));
    auto* assign2 = qobject_cast<TProgOperation*>(copy.FindComponent("Assign1"));
    // Stops the test here when a lookup or cast gave null, since the lines below dereference all
    // three.
    ASSERT_TRUE(a2 && d2 && assign2);
    EXPECT_EQ(a2->get_Operation_Focus(), copy.FindComponent("Op"));
    EXPECT_EQ(Lines(a2->get_Descrip()), "my own words");
    EXPECT_EQ(d2->get_Condition_Operation(), copy.FindComponent("Cond"));
    EXPECT_EQ(Lines(d2->get_Descrip()), "is it so?");
    EXPECT_EQ(assign2->get_Variable(), copy.FindComponent("Var1"));
    EXPECT_EQ(assign2->get_VariableIndex(), 2);
    EXPECT_EQ(assign2->get_ExpressionIndex(), 1);
    // Writing the copy again covers the properties not compared one by one: a value lost or
    // altered in reading would change the text.
    EXPECT_EQ(fw::WriteForm(&copy), text);

    // Outside reading, choosing an operation or a variable still takes their values.
    a2->set_Operation_Focus(nullptr);
    // The reference was cleared just before, so this is a real change and the operation's text
    // replaces "my own words".
    a2->set_Operation_Focus(qobject_cast<TVisualOperation*>(copy.FindComponent("Op")));
    EXPECT_EQ(Lines(a2->get_Descrip()), "what the operation does");
    assign2->set_Variable(nullptr);
    EXPECT_EQ(assign2->get_VariableIndex(), -1);
}

// Runs that stop with the highlight on: the highlight shows, the settings stay.
TEST(FlowRun, AStoppedRunsHighlightLeavesTheColourAndComesOffAtTheNextRun) {
    struct Case {
        const char* What;
        bool Pause;
        bool Trace;  // trace, answered No; else debug
        bool Fails;  // the work raises, with stop on error
    };
    // Three ways to end a run early. The first two run in debug mode, the third in trace mode,
    // where the question is answered No.
    for (const Case& c : {Case{"paused", true, false, false}, Case{"stopped by an error", false, false, true},
                          Case{"trace answered No", false, true, false}}) {
        SCOPED_TRACE(c.What);
        Board b;
        b.Panel->setName("Panel1");
        auto* a = b.Node("A");
        a->set_Color(clAqua);
        a->set_FocusColor(clRed);
        a->set_DelayMSecs(1);
        a->set_Pause(c.Pause);
        a->set_Stop_flow_if_except(c.Fails);
        if (c.Fails) a->OnFocus.Code = [](TObject*, bool) { throw fw::Exception("broken"); };
        if (c.Trace)
            b.Panel->set_TraceProcessFlow(true);
        else
            b.Panel->set_DebugProcessFlow(true);
        fw::ScriptedDialogs dialogs;
        dialogs->Answer(mrNo);

        a->RunFlow(true);
        EXPECT_TRUE(a->Highlighted());
        // ShownColor is what the node displays during the highlight, while get_Color stays the
        // setting. Keeping the two apart lets a form be stored in this state.
        EXPECT_EQ(a->ShownColor(), clRed);
        EXPECT_EQ(a->get_Color(), clAqua);
        // clRed is 255. The leading underscore keeps the red _FocusColor from matching, and the
        // line break keeps out longer numbers that start with 255.
        EXPECT_FALSE(fw::WriteForm(b.Form.get()).contains("_Color = 255\n")) << "the stored colour is the node's own";

        // The next run starts from the node's own colour and ends without a highlight.
        a->set_Pause(false);
        // The same node runs again, so the settings that stopped it are undone first. The handler
        // that raised is replaced below.
        a->set_Stop_flow_if_except(false);
        b.Panel->set_TraceProcessFlow(false);
        b.Panel->set_DebugProcessFlow(true);
        // Starts as neither red nor aqua, so the check on it fails if the handler does not run.
        TColor seen = 0;
        a->OnFocus.Code = [&](TObject*, bool) { seen = a->ShownColor(); };
        a->RunFlow(true);
        EXPECT_EQ(seen, clRed);
        EXPECT_FALSE(a->Highlighted());
        EXPECT_EQ(a->ShownColor(), clAqua);
        EXPECT_EQ(a->get_Color(), clAqua);
    }
}

// The trace highlight takes the picture off while the work runs. With a delay of 0 as well as 2,
// it must be back when the run ends.
TEST(FlowRun, APictureTheRunHidGoesBackOnWhateverTheDelay) {
    for (int delay : {0, 2}) {
        SCOPED_TRACE(delay);
        Board b;
        auto* a = b.Node("A");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        TPicture picture;
        picture.SetImage(image);
        a->set_Picture(&picture);
        a->set_DrawPicture(true);
        a->set_DelayMSecs(delay);
        b.Panel->set_TraceProcessFlow(true);
        // Starts as true, so a handler that is not called makes the expectation below fail.
        bool shownDuringWork = true;
        a->OnFocus.Code = [&](TObject*, bool) { shownDuringWork = a->PictureShown(); };
        fw::ScriptedDialogs dialogs;
        // Yes lets the run go on to the work, unlike the No in the test above.
        dialogs->Answer(mrYes);

        a->RunFlow(true);
        EXPECT_FALSE(shownDuringWork) << "hidden by the trace question's highlight";
        // The stored setting and the momentary state are checked separately: hiding the picture
        // must not switch _DrawPicture off.
        EXPECT_TRUE(a->get_DrawPicture());
        EXPECT_TRUE(a->PictureShown());
        EXPECT_FALSE(a->Highlighted());
    }
}

}  // namespace
