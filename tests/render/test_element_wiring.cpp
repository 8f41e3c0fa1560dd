/*
 * Paints real flow objects on a package panel and checks what arrives there: pixels, the number of
 * paints, sizes and traced text. PanelBoard places the nodes, paints the panel and runs the event
 * loop, because a node that outgrows its bounds is resized after its paint. Checks on pixels or
 * sizes therefore belong after PanelBoard::Paint.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "flow/UwfBasicOBJ.h"
#include "framework/app/Forms.h"
#include "render/FlowShapes.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/PanelFixture.h"

using namespace rendertest;
using namespace uwf;

namespace {

// A flow object that counts its paints.
class TCountingFlowOBJ : public TWorkFlowOBJ {
public:
    using TWorkFlowOBJ::TWorkFlowOBJ;
    int Paints = 0;
    void Paint() override {
        ++Paints;
        // The real paint must still run, since it is what makes a node grow.
        TWorkFlowOBJ::Paint();
    }
};

// A form with a 600 x 400 package panel.
struct PanelBoard : kvtest::PanelBoard {
    template <class E = TWorkFlowOBJ>
    E* Node(const QString& Name, TWorkFlowStyle Style, int L, int T, int W = 100, int H = 70) {
        auto* N = Add<E>(Name);
        N->set_WorkFlowType(Style);
        N->SetBounds(L, T, W, H);
        return N;
    }

    // Paints the panel and its elements, then lets deferred size changes settle.
    void Paint() {
        Panel->PaintSurface();
        // Several rounds, because a deferred resize can itself queue another paint.
        for (int I = 0; I < 3; ++I) QCoreApplication::processEvents();
    }
    TColor Pixel(int X, int Y) { return fw::FromQColor(Panel->Surface().pixelColor(X, Y)); }
};

}  // namespace

TEST(ElementWiring, LinesAndSymbolsFollowTheZOrder) {
    // The Next line of A ends on B's left point, which B's outline covers only
    // when B paints after A.
    for (bool TargetOnTop : {true, false}) {
        PanelBoard B;
        TWorkFlowOBJ* Target = nullptr;
        // Nodes added later lie on top, so the order of creation sets the Z order under test.
        if (!TargetOnTop) Target = B.Node("Target", wfProcess, 300, 100);
        TWorkFlowOBJ* Source = B.Node("Source", wfProcess, 50, 100);
        if (TargetOnTop) Target = B.Node("Target", wfProcess, 300, 100);
        Source->set_Line_Next_Color(clRed);
        Source->set_workflow_Next(Target);
        B.Paint();
        // Source ends at x 150 and Target starts at 300, so x 250 lies in the gap; y 135 is the
        // middle of both nodes, 100 + 70 / 2.
        EXPECT_EQ(B.Pixel(250, 135), clRed);  // the line between the two
        // This point lies 15 pixels inside Target's bounds, where its outline and the line's end
        // meet.
        EXPECT_EQ(B.Pixel(315, 135), TargetOnTop ? clBlack : clRed) << TargetOnTop;
    }
}

TEST(ElementWiring, AGrownNodePaintsTwiceAtMost) {
    struct Row {
        const char* Name;
        TWorkFlowStyle Style;
        int Width;
        QStringList Descrip;
        int Paints;
    };
    const Row Rows[] = {
        {"fits", wfProcess, 100, {"ok"}, 1},
        {"description wider than the node", wfProcess, 40, {"a description much wider than forty pixels"}, 2},
        {"default label wider than the node", wfOffLineStorage, 30, {}, 2},
    };
    for (const Row& R : Rows) {
        PanelBoard B;
        auto* N = B.Node<TCountingFlowOBJ>("Node", R.Style, 20, 40, R.Width, 70);
        N->get_Descrip()->setStrings(R.Descrip);
        // Paints caused while setting up must not count.
        N->Paints = 0;
        B.Paint();
        EXPECT_EQ(N->Paints, R.Paints) << R.Name;
        const QString Caption = R.Descrip.isEmpty() ? render::DefaultFlowLabel(R.Style) : R.Descrip.front();
        const int TW = N->Canvas()->TextWidth(Caption);
        // A description widens the node to exactly the text's width, a default label to the text
        // plus 40; a node that fits keeps its width.
        EXPECT_EQ(N->getWidth(), R.Paints == 1 ? R.Width : R.Descrip.isEmpty() ? TW + 40 : TW) << R.Name;
        B.Paint();  // a later paint of the panel finds nothing to change
        EXPECT_EQ(N->Paints, R.Paints + 1) << R.Name;
    }
}

TEST(ElementWiring, PanelTitleAndPictureCaptionLandOnThePanel) {
    PanelBoard B;
    B.Panel->set_Title("Orders");
    TWorkFlowOBJ* N = B.Node("Pic", wfProcess, 40, 60, 80, 50);
    N->set_DrawPicture(true);
    N->get_Descrip()->setStrings({"under"});
    B.Panel->Canvas()->SetTraceEnabled(true);
    B.Paint();
    const QStringList Trace = B.Panel->Canvas()->TraceStrings();
    EXPECT_TRUE(Trace.contains(Text(4, 5, QStringLiteral("◇   Orders")))) << Trace.join(' ').toStdString();
    // The caption starts at y 112, 2 pixels below the node's bottom edge (60 + 50). That is
    // outside the node, so it appears in the panel's trace and in the panel's coordinates.
    EXPECT_TRUE(Trace.contains(Text(55, 112, "under"))) << Trace.join(' ').toStdString();
}
