// The designable element base: anchor points, run-time dragging with the XOR
// rubber band, dropping, and the panel refresh that follows a move.

#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "framework/stdctrls/ExtCtrls.h"

using namespace flowtest;
using namespace uwf;

TEST(Element, AnchorPointsLieFifteenPixelsInside) {
    struct Case {
        int l, t, w, h;
        TAnchorPoints expected;
    };
    // For the box at 100,50 sized 100 x 70, the first two points share x = 100 + 50 = 150 and lie
    // at y = 50 + 15 = 65 and 50 + 70 - 15 = 105. The next two share y = 85, at x = 115 and 185,
    // and the fifth is the middle. In the 20 x 20 box the insets cross: 15 comes first, then 20 -
    // 15 = 5.
    const std::vector<Case> cases = {
        {100, 50, 100, 70, {{150, 65}, {150, 105}, {115, 85}, {185, 85}, {150, 85}}},
        {0, 0, 101, 41, {{50, 15}, {50, 26}, {15, 20}, {86, 20}, {50, 20}}},  // odd sizes truncate
        {0, 0, 20, 20, {{10, 15}, {10, 5}, {15, 10}, {5, 10}, {10, 10}}},     // narrow: no correction
    };
    EnsureApp();
    for (const Case& c : cases) {
        ATomGraphicControls e;
        e.SetBounds(c.l, c.t, c.w, c.h);
        EXPECT_EQ(e.AnchorPoints, c.expected) << c.l << "," << c.t << " " << c.w << "x" << c.h;
    }
}

TEST(Element, OnlyALeftPressAtRunTimeStartsADrag) {
    struct Case {
        TMouseButton button;
        bool designing;
        bool drags;
    };
    for (const Case& c : {Case{mbLeft, false, true}, Case{mbRight, false, false}, Case{mbMiddle, false, false},
                          Case{mbLeft, true, false}}) {
        Board b;
        auto* e = b.Node("E", wfProcess, 30, 40);
        // Made after E, so finding E last in the control list shows that the press moved it there.
        b.Node("Above", wfProcess, 10, 10);
        e->SetDesigning(c.designing);
        // Starts from an empty rectangle, which the cases without a drag must leave as it is.
        b.Panel->SetDragRect(TRect());
        e->MouseDown(c.button, {}, 3, 3);
        EXPECT_EQ(fw::DragSource() == e, c.drags) << c.button << c.designing;
        if (c.drags) {
            EXPECT_EQ(b.Panel->DragRect(), TRect(30, 40, 130, 110));
            EXPECT_EQ(b.Panel->ControlList().back(), e);  // brought to the front
            // The drag source is reached without going through the board, so the drag is ended
            // before E is destroyed and the next case starts.
            fw::CancelDrag();
        } else {
            EXPECT_EQ(b.Panel->DragRect(), TRect());
        }
    }
}

TEST(Element, DraggingOverAnElementDrawsTheRubberBandOnlyOnAPanel) {
    EnsureApp();
    for (bool onPanel : {true, false}) {
        Board b;
        auto* other = new TCustomControl(b.Form.get());
        other->SetParent(b.Form.get());
        other->SetBounds(0, 0, 500, 400);
        TWinControl* container = onPanel ? static_cast<TWinControl*>(b.Panel) : other;
        auto* target = new TWorkFlowOBJ(b.Form.get());
        target->SetParent(container);
        target->SetBounds(200, 100, 100, 70);
        TVariable source(b.Form.get());  // 78 x 32
        // The panel's canvas is traced in both rounds, so the round with the element elsewhere can
        // show that nothing was drawn here.
        TCanvas* canvas = b.Panel->Canvas();
        canvas->SetTraceEnabled(true);
        canvas->ClearTrace();
        b.Panel->SetDragRect(TRect(0, 0, 10, 10));
        bool accept = false;
        target->DragOver(&source, 10, 20, dsDragMove, accept);
        EXPECT_TRUE(accept);
        // The rectangle is the panel's: it follows the mouse over an element on the
        // panel, and an element elsewhere leaves it alone.
        EXPECT_EQ(b.Panel->DragRect(),
                  onPanel ? TRect(200 + 10 - 39, 100 + 20 - 16, 200 + 10 + 39, 100 + 20 + 16) : TRect(0, 0, 10, 10));
        const auto& trace = canvas->Trace();
        if (!onPanel) {
            EXPECT_TRUE(trace.empty());
            continue;
        }
        // The old rectangle erased, the new one drawn: two times four dotted XOR lines.
        ASSERT_EQ(trace.size(), 10u);
        // Five calls make one rectangle: a MoveTo and four LineTo. Call 0 starts the old one at
        // 0,0, call 5 starts the new one at 171,104 (200 + 10 - 39 and 100 + 20 - 16), and call 9
        // closes it at the same corner.
        EXPECT_EQ(trace[0].ToString(), "MoveTo(0,0)");
        EXPECT_EQ(trace[5].ToString(), "MoveTo(171,104)");
        EXPECT_EQ(trace[9].ToString(), "LineTo(171,104)");
        for (const auto& call : trace) {
            EXPECT_EQ(call.PenMode, pmXor);
            EXPECT_EQ(call.PenStyle, psDot);
        }
        // The pen is shared with other drawing on the panel, so its mode and style must be back to
        // normal afterwards.
        EXPECT_EQ(canvas->Pen()->getMode(), pmCopy);
        EXPECT_EQ(canvas->Pen()->getStyle(), psSolid);
    }
}

TEST(Element, DrawingTheDragRectTwiceLeavesTheSurfaceAsItWas) {
    Board b;
    b.Panel->PaintSurface();
    const QImage before = b.Panel->Surface().copy();
    b.Panel->SetDragRect(TRect(20, 30, 120, 90));
    b.Panel->DrawDragRect();
    // Without this check a DrawDragRect that draws nothing would pass the final comparison too.
    EXPECT_NE(b.Panel->Surface(), before);
    b.Panel->DrawDragRect();
    EXPECT_EQ(b.Panel->Surface(), before);
}

TEST(Element, DroppingCentresTheSourceOnTheMouse) {
    Board b;
    auto* target = b.Node("T", wfProcess, 200, 100);
    TVisualOperation op(b.Form.get());
    op.SetBounds(0, 0, 40, 20);
    target->DragDrop(&op, 10, 10);
    // The mouse is at 200 + 10 = 210 and 100 + 10 = 110; taking off half of 40 x 20 gives 190,100.
    EXPECT_EQ(op.getLeft(), 190);
    EXPECT_EQ(op.getTop(), 100);
}

TEST(Element, MovingAnElementOnAPanelRefreshesTheSnapshot) {
    Board b;
    auto* e = b.Node("E", wfProcess, 10, 40);
    TImage* snapshot = b.Panel->SnapshotImage();
    b.Panel->RefreshSnapshot();
    const QImage before = snapshot->getPicture()->Image();
    e->setLeft(300);  // fires Resize: panel repaint; the hidden snapshot follows when asked for
    ASSERT_EQ(b.Panel->SnapshotImage(), snapshot);
    const QImage after = snapshot->getPicture()->Image();
    EXPECT_EQ(after.size(), QSize(600, 400));
    EXPECT_NE(after, before);
    // The anchors follow the move: 300 + 100 / 2 = 350 and 40 + 70 / 2 = 75.
    EXPECT_EQ(e->AnchorPoints.Center, TPoint(350, 75));
}
