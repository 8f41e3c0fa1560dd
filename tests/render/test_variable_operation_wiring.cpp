// Variables and operations on a package panel paint through their drawing
// routines, and the values the paints hand back reach the elements.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "flow/UwfBasicOBJ.h"
#include "framework/app/Forms.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/PanelFixture.h"

using namespace rendertest;
using namespace uwf;

namespace {

// Adds placing in one call and a trace for each element, so that tests can ask where an element
// wrote a given text.
struct Board : kvtest::PanelBoard {
    template <class E>
    E* Add(const QString& Name, int L, int T, int W, int H) {
        // The base class must be named: this Add hides the inherited one, and an unqualified call
        // would find only the version with five parameters.
        auto* e = PanelBoard::Add<E>(Name);
        e->SetBounds(L, T, W, H);
        return e;
    }
    // Paints the panel and its elements with fresh traces, then lets deferred
    // size changes settle.
    void Paint() {
        for (int i = 0; i < Panel->ControlCount(); ++i) {
            if (auto* element = qobject_cast<TGraphicControl*>(Panel->Controls(i))) {
                // Clearing comes before the paint, so the trace holds this call's paints only,
                // including repaints that the event loop brings.
                element->Canvas()->ClearTrace();
                element->Canvas()->SetTraceEnabled(true);
            }
        }
        Panel->PaintSurface();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // The positions at which Element's last paint wrote S, in its own coordinates.
    static std::vector<QPoint> TextAt(TGraphicControl* Element, const QString& S) {
        // An element that painted twice since its trace was cleared gives each position twice.
        // Text drawn with TextRect is not found, as only TextOut entries are searched.
        std::vector<QPoint> at;
        for (const TCanvasTraceEntry& e : Element->Canvas()->Trace())
            if (e.Op == "TextOut" && e.Text == S && e.Args.size() >= 2) at.emplace_back(e.Args[0], e.Args[1]);
        return at;
    }
};

}  // namespace

TEST(VariableWiring, AnArrayVariableShowsItsCurrentItemAndKeepsWhatItShowed) {
    Board b;
    auto* v = b.Add<TVariable>("Gender", 10, 20, 150, 40);
    v->set_ArrayCount(2);
    v->set_Desc("Driver");
    v->Values()->ValueItem(0)->setValue("male");
    v->Values()->ValueItem(1)->setVariableDesc("second");
    // Selects item 1 before its value is set, so the variable cannot have picked up "female" at
    // this point.
    v->set_Value_Index(1);
    v->Values()->ValueItem(1)->setValue("female");  // behind the writer's back
    b.Paint();
    EXPECT_EQ(b.TextAt(v, "Driver - second"), std::vector<QPoint>{QPoint(3, 2)});
    ASSERT_EQ(b.TextAt(v, "female").size(), 1u);
    EXPECT_EQ(b.TextAt(v, "female")[0].x(), 4);
    EXPECT_EQ(b.TextAt(v, "[ 1 ]").size(), 1u);
    EXPECT_EQ(b.TextAt(v, "2").size(), 1u);
    // The value shown by the paint has reached the variable, although it was set on the item
    // alone.
    EXPECT_EQ(v->get_Value(), "female");
    EXPECT_EQ(v->IndexCaption(), "[ 1 ]");

    // Back to a single value: index caption and item description disappear, and item 0 ("male") is
    // shown although the index was set to 1.
    v->set_ArrayCount(0);
    b.Paint();
    EXPECT_EQ(v->IndexCaption(), "");
    EXPECT_EQ(b.TextAt(v, "[ 1 ]").size(), 0u);
    EXPECT_EQ(b.TextAt(v, "Driver").size(), 1u);
    EXPECT_EQ(v->get_Value(), "male");
}

TEST(OperationWiring, AnAssignmentShowsItsVariablesOrItsDefaults) {
    Board b;
    auto* target = b.Add<TVariable>("Target", 10, 10, 80, 32);
    target->set_ArrayCount(3);
    target->set_Value_Index(2);
    auto* source = b.Add<TVariable>("Source", 10, 50, 80, 32);
    source->set_Desc("Src");
    source->set_ArrayCount(2);
    auto* op = b.Add<TProgOperation>("Assign1", 200, 10, 200, 40);
    // With no variable on either side the defaults are written one after the other and closed by a
    // semicolon: 7 and 2.5 give "72.5;".
    op->set_Var_Def_Value(7);
    op->set_Exp_Def_Value(2.5);
    b.Paint();
    EXPECT_EQ(b.TextAt(op, "72.5;").size(), 1u);
    EXPECT_EQ(b.TextAt(op, "Assign1").size(), 1u);  // the caption falls back to the name

    op->set_Variable(target);
    // An index of -1 leaves the choice to the variable, whose current index 2 appears as "[ 2 ]".
    // The 0 set for the expression is written as "[0]", without spaces.
    op->set_VariableIndex(-1);
    op->set_Expression(source);
    op->set_ExpressionIndex(0);
    op->set_Desc("copy");
    b.Paint();
    // Target has no description and appears by name, while Source appears by its description
    // "Src".
    EXPECT_EQ(b.TextAt(op, "Target[ 2 ]Src[0];").size(), 1u);
    EXPECT_EQ(b.TextAt(op, "copy").size(), 1u);
}

TEST(OperationWiring, AGroupRowsShowTheOperationsDescriptions) {
    Board b;
    auto* op = b.Add<TVisualOperation>("Op1", 10, 10, 140, 50);
    op->set_Desc("first step");
    auto* group = b.Add<TOperationsGroup>("Group1", 200, 10, 120, 80);
    // The group holds names only. "Op1" is looked up on the panel for its description; "Missing"
    // matches no element and is shown as it stands.
    group->get_Operations()->setStrings({"Op1", "Missing"});
    b.Paint();
    EXPECT_EQ(b.TextAt(op, "first step").size(), 1u);
    EXPECT_EQ(b.TextAt(group, "first step").size(), 1u);  // the row shows the description
    EXPECT_EQ(b.TextAt(group, "Missing").size(), 1u);
    EXPECT_EQ(b.TextAt(group, "Group1").size(), 1u);
}

TEST(OperationWiring, AnEventTakesItsPicturesSizeAndAnchorsOnItsEdges) {
    Board b;
    auto* event = b.Add<TEventOperation>("Event1", 40, 30, 82, 35);
    b.Paint();
    // Without a picture it grows to fit its caption, settling at the second paint.
    const int tw = event->Canvas()->TextWidth("NewEvent");
    // A caption 60 wide needs 90, more than 82, so the event would grow to 92.
    const bool grows = 82 < tw + 30;
    EXPECT_EQ(event->getWidth(), grows ? tw + 32 : 82);
    // Growing causes a second paint within the same Board::Paint, and the trace then holds each
    // text twice.
    EXPECT_EQ(b.TextAt(event, "< EVENT >").size(), grows ? 2u : 1u);
    EXPECT_EQ(b.TextAt(event, "NewEvent").size(), grows ? 2u : 1u);
    QImage image(50, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    TPicture picture;
    picture.SetImage(image);
    event->set_Picture(&picture);
    b.Paint();
    // The image's 50 x 20 plus 15 on each side gives 80 x 50; the position stays as it was.
    EXPECT_EQ(event->BoundsRect(), Bounds(40, 30, 80, 50));
    b.Paint();
    // Anchors are in panel coordinates: 40 + 80 / 2 = 80 and 30 + 50 / 2 = 55.
    EXPECT_EQ(event->AnchorPoints.Center, TPoint(80, 55));
    EXPECT_EQ(event->AnchorPoints.Top, TPoint(80, 30));
    EXPECT_EQ(event->AnchorPoints.Right, TPoint(120, 55));
    event->SetBounds(40, 30, 200, 200);  // any other size is undone
    b.Paint();
    EXPECT_EQ(event->BoundsRect(), Bounds(40, 30, 80, 50));
}
