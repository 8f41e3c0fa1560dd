// Painting a package panel with N flow objects, each linked to the next with
// its label shown: the panel's own paint (board, title, every object's line and
// symbol, the snapshot) against the same primitives drawn with QPainter directly.
// BM_PanelPaint_Drawing runs the drawing functions alone, without the controls.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "flow/UwfBasicOBJ.h"
#include "framework/app/Forms.h"
#include "framework/app/Registration.h"

#include "framework/graphics/Canvas.h"
#include "render/FlowShapes.h"
#include "render/LinkLines.h"
#include "render/PanelPaint.h"

using namespace render;

namespace {

// Each cell is 10 pixels wider and taller than the node in it, and that gap is where the link
// lines, arrow heads and labels run.
constexpr int Columns = 20;
constexpr int CellWidth = 60;
constexpr int CellHeight = 50;
constexpr int NodeWidth = 50;
constexpr int NodeHeight = 40;
constexpr int TitleSpace = 30;

// N process nodes on a grid, row by row; each links to the next.
struct Layout {
    // All three scenes build their picture from this struct, so positions, sizes and captions
    // agree and only the way of drawing differs.
    int Width = 0;
    int Height = 0;
    std::vector<QRect> Nodes;
    std::vector<QStringList> Captions;

    explicit Layout(int N) {
        // Rounds up so a partly filled last row still gets its height: 100 nodes give 119 / 20 = 5
        // rows and a height of 30 + 250 + 10 = 290.
        const int Rows = (N + Columns - 1) / Columns;
        Width = Columns * CellWidth + 10;
        Height = TitleSpace + Rows * CellHeight + 10;
        for (int I = 0; I < N; ++I) {
            // The remainder picks the column and the quotient the row: node 21 lands in column 1
            // of row 1, at x 65 and y 80.
            Nodes.emplace_back(5 + (I % Columns) * CellWidth, TitleSpace + (I / Columns) * CellHeight, NodeWidth,
                               NodeHeight);
            Captions.push_back({QStringLiteral("S%1").arg(I)});
        }
    }
};

// Both hand-driven scenes take link end points from here, so their lines start and stop at the
// same places.
Anchors AnchorsOf(const QRect& R) { return AnchorsForBounds(R.x(), R.y(), R.width(), R.height()); }

class CanvasScene {
public:
    // The image takes its size from the layout, and both canvases draw into that one image.
    explicit CanvasScene(int N) : FLayout(N), FImage(FLayout.Width, FLayout.Height, QImage::Format_RGB32) {
        FImage.fill(Qt::white);
        FPanel.SetDevice(&FImage);
        FElement.SetDevice(&FImage);
    }

    void Paint() {
        PanelParams P;
        P.Width = FLayout.Width;
        P.Height = FLayout.Height;
        P.Title = QStringLiteral("Bench");
        P.Font = &FFont;
        PaintPackagePanel(&FPanel, P);

        LinkSurface Surface;
        Surface.Canvas = &FPanel;
        const std::size_t N = FLayout.Nodes.size();
        for (std::size_t I = 0; I < N; ++I) {
            const QRect& R = FLayout.Nodes[I];
            FlowLinks Links;
            Links.Style = uwf::wfProcess;
            Links.Source = AnchorsOf(R);
            // The last node has no successor, so its Next target stays at its default.
            if (I + 1 < N) Links.Target(LinkKind::Next) = AnchorsOf(FLayout.Nodes[I + 1]);
            DrawFlowLinks(Surface, Links);

            // The element canvas is moved to the node's corner, so the clip starts at 0,0 while
            // Left and Top below stay in panel coordinates. Links go through the other canvas,
            // which this origin and clip leave alone.
            FElement.SetOrigin(R.topLeft());
            FElement.SetClipRect(TRect(0, 0, R.width(), R.height()));
            ShapeParams S;
            S.Style = uwf::wfProcess;
            S.Left = R.x();
            S.Top = R.y();
            S.Width = R.width();
            S.Height = R.height();
            S.Descrip = FLayout.Captions[I];
            S.Font = &FFont;
            PaintFlowShape(&FElement, S);
        }
    }

private:
    // Member order matters: the layout must exist before the image is sized from it, and the image
    // must outlive the canvases that point at it.
    Layout FLayout;
    QImage FImage;
    TCanvas FPanel;
    TCanvas FElement;
    TFont FFont;
};

// A form with a package panel holding the N flow objects of the layout.
class PanelScene {
public:
    explicit PanelScene(int N) : FLayout(N) {
        FForm = std::make_unique<TForm>();
        // The panel and the nodes are created with the form as their owner, and this class keeps
        // plain pointers without deleting them.
        FPanel = new TPackagePanel(FForm.get());
        FPanel->SetParent(FForm.get());
        // Built at size 0, so the panel repaints nothing while it fills up.
        FPanel->SetBounds(0, 0, 0, 0);
        TWorkFlowOBJ* Prev = nullptr;
        for (int I = 0; I < N; ++I) {
            auto* Node = new TWorkFlowOBJ(FForm.get());
            Node->setName(QStringLiteral("Node%1").arg(I));
            Node->SetParent(FPanel);
            Node->set_WorkFlowType(uwf::wfProcess);
            const QRect& R = FLayout.Nodes[static_cast<std::size_t>(I)];
            Node->SetBounds(R.x(), R.y(), R.width(), R.height());
            Node->get_Descrip()->setStrings(FLayout.Captions[static_cast<std::size_t>(I)]);
            // A link can only be set once its target exists, so each node is linked from its
            // predecessor one step later. N nodes get N - 1 links.
            if (Prev) Prev->set_workflow_Next(Node);
            Prev = Node;
        }
        FPanel->set_Title(QStringLiteral("Bench"));
        // The real size comes last, after nodes, links and title are in place; setting it earlier
        // would bring back repaints during the build.
        FPanel->SetBounds(0, 0, FLayout.Width, FLayout.Height);
    }

    // Calls the paint directly, so no event loop or window update enters the measured time.
    void Paint() { FPanel->PaintSurface(); }

private:
    Layout FLayout;
    std::unique_ptr<TForm> FForm;
    TPackagePanel* FPanel = nullptr;
};

// The same primitives through one QPainter: board, title bar, then per node its
// line, arrow head and label on the panel, and its filled rectangle and caption.
class RawScene {
public:
    explicit RawScene(int N) : FLayout(N), FImage(FLayout.Width, FLayout.Height, QImage::Format_RGB32) {
        FImage.fill(Qt::white);
        // Converted from a default TFont, as CanvasScene uses, and done once here so that the
        // conversion stays out of the timed loop.
        FFont = TFont().ToQFont();
    }

    void Paint() {
        QPainter P(&FImage);
        P.fillRect(FImage.rect(), QColor(192, 192, 192));
        P.setFont(FFont);
        const QFontMetrics FM(FFont);
        const int W = FLayout.Width;
        const int H = FLayout.Height;
        P.setPen(Qt::black);
        P.setBrush(QColor(192, 192, 192));
        // A one pixel outline covers one pixel more than the width given, so W - 1 ends on the
        // last column.
        P.drawRect(0, 0, W - 1, H - 1);
        const QString Title = QStringLiteral("◇   Bench");
        const int TH = FM.height();
        P.setBrush(QColor(0x8D, 0x9D, 0xE9));
        P.drawRect(2, 2, W - 5, TH + 5);
        // In opaque mode text fills its own background, so the background colour has to match the
        // surface before each drawText: title bar, board, then node.
        P.setBackgroundMode(Qt::OpaqueMode);
        P.setBackground(QColor(0x8D, 0x9D, 0xE9));
        // drawText takes a baseline, so the ascent is added to the wanted top edge, here and for
        // every label below.
        P.drawText(4, 5 + FM.ascent(), Title);

        const QColor Silver(192, 192, 192), Fill(0x7D, 0xDC, 0xE1);
        const QString Label = QStringLiteral("NEXT");
        const std::size_t N = FLayout.Nodes.size();
        for (std::size_t I = 0; I < N; ++I) {
            const QRect& R = FLayout.Nodes[I];
            if (I + 1 < N) {
                const Anchors S = AnchorsOf(R), T = AnchorsOf(FLayout.Nodes[I + 1]);
                const int TW = FM.horizontalAdvance(Label);
                P.setClipping(false);
                P.setPen(Qt::black);
                P.setBackground(Silver);
                // Nodes in one row share a height. Node 19 at y 30 links to node 20 at y 80 and
                // takes the other branch; with 1000 nodes that is 49 of the 999 links.
                if (T.Left.y() == S.Right.y()) {  // straight right
                    P.drawLine(S.Right, QPoint(T.Left.x(), S.Right.y()));
                    P.drawLine(T.Left + QPoint(-4, -4), T.Left);
                    P.drawLine(T.Left, T.Left + QPoint(-4, 4));
                    P.drawText(S.Right.x() + 2, S.Right.y() - TH - 2 + FM.ascent(), Label);
                } else {  // down-left to the next row
                    P.drawLine(S.Bottom, QPoint(S.Bottom.x(), T.Right.y()));
                    P.drawLine(QPoint(S.Bottom.x(), T.Right.y()), T.Right);
                    P.drawLine(T.Right + QPoint(4, -4), T.Right);
                    P.drawLine(T.Right, T.Right + QPoint(4, 4));
                    // Subtracting the label width makes the text end at the corner of the line.
                    P.drawText(S.Bottom.x() - TW, T.Right.y() + 2 + FM.ascent(), Label);
                }
            }
            // Without the matching restore, the translation would add up from node to node and the
            // clip would cut off the next link.
            P.save();
            P.translate(R.topLeft());
            P.setClipRect(0, 0, R.width(), R.height());
            P.setBrush(Fill);
            // A 50 by 40 node gets an 18 by 8 rectangle at 15,15.
            P.drawRect(15, 15, R.width() - 32, R.height() - 32);
            const QString& Caption = FLayout.Captions[I].front();
            P.setBackground(Fill);
            // Centres the caption by halves: in a 50 wide node, a 12 pixel caption starts at 25 -
            // 6 = 19.
            P.drawText(R.width() / 2 - FM.horizontalAdvance(Caption) / 2, R.height() / 2 - TH / 2 + FM.ascent(),
                       Caption);
            P.restore();
        }
        // Painting has to finish before the image is copied.
        P.end();
        // The panel keeps a snapshot of what it drew.
        FSnapshot = FImage.copy(1, 1, W - 1, H - 1);
    }

private:
    Layout FLayout;
    QImage FImage;
    QImage FSnapshot;
    QFont FFont;
};

// Call this after the timing loop, when the iteration count is final. The inverted rate is time
// per object: 10 paints of 1000 nodes in 0.02 s give 2 microseconds.
void PerObject(benchmark::State& State, int N) {
    State.SetItemsProcessed(State.iterations() * N);
    State.counters["per_object"] = benchmark::Counter(static_cast<double>(State.iterations()) * N,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PanelPaint(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    // Built before the loop, so only painting is timed.
    PanelScene Scene(N);
    for (auto _ : State) Scene.Paint();
    PerObject(State, N);
}
// Five runs each, judged by their medians.
constexpr int kRuns = 5;
// The arguments become part of the benchmark names, which main spells out in its ratio list;
// change both together.
BENCHMARK(BM_PanelPaint)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(kRuns);

void BM_PanelPaint_Drawing(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    CanvasScene Scene(N);
    for (auto _ : State) Scene.Paint();
    PerObject(State, N);
}
BENCHMARK(BM_PanelPaint_Drawing)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(kRuns);

void BM_PanelPaint_RawQPainter(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    RawScene Scene(N);
    for (auto _ : State) Scene.Paint();
    PerObject(State, N);
}
BENCHMARK(BM_PanelPaint_RawQPainter)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(kRuns);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform on construction. A value already set
    // by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    fw::RegisterFrameworkClasses();
    uwf::RegisterFlowClasses();
    // Removes the flags it knows from argv, so anything left over is reported as unrecognized and
    // ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The panel's own paint within 1.5 times the same primitives drawn with
    // QPainter directly, and its cost per object at 1000 within 1.5 times the
    // cost at 100.
    const std::string medians = "medians of " + std::to_string(kRuns) + " runs";
    // The trailing 1000 and 100 are the object counts for the per object comparison: if 100 nodes
    // take 2 ms, 1000 may take up to 30 ms.
    benchratio::Reporter reporter({
        {"BM_PanelPaint/1000", "BM_PanelPaint_RawQPainter/1000", 1.5, benchratio::Judge::Real, medians},
        {"BM_PanelPaint/1000", "BM_PanelPaint/100", 1.5, benchratio::Judge::Real, medians, 1000, 100},
        {"BM_PanelPaint_Drawing/1000", "BM_PanelPaint_RawQPainter/1000", 0, benchratio::Judge::Real, medians},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Read after the run, once the reporter has received the results.
    return benchratio::ExitCode();
}
