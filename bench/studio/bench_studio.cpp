// BM_StudioOpen/N: read a document of N flow objects, each linked to the next,
// on one package panel, and paint it once (the panel with every symbol and
// link line), then close it: what opening a file in the studio costs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUndoStack>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchRatio.h"
#include "flow/PackagePanel.h"
#include "framework/app/Forms.h"
#include "studio/Document.h"
#include "studio/MainWindow.h"
#include "studio/StudioForm.h"

namespace {

QString DocumentText(int Count) {
    // A grid of nodes, 40 to a row, each linked to the next.
    const int perRow = 40;
    const int rows = (Count + perRow - 1) / perRow;
    QString t;
    t += QStringLiteral("object Form1: TStudioForm\n  Width = %1\n  Height = %2\n")
             .arg(perRow * 130 + 40)
             .arg(rows * 100 + 80);
    t += QStringLiteral(
             "  object PackagePanel1: TPackagePanel\n    Left = 8\n    Top = 8\n    Width = %1\n    Height = %2\n")
             .arg(perRow * 130 + 20)
             .arg(rows * 100 + 60);
    for (int i = 0; i < Count; ++i) {
        t += QStringLiteral(
                 "    object Node%1: TWorkFlowOBJ\n      Left = %2\n      Top = %3\n      Width = 100\n      Height = "
                 "60\n")
                 .arg(i)
                 .arg(10 + (i % perRow) * 130)
                 .arg(40 + (i / perRow) * 100);
        t += QStringLiteral("      _Descrip.Strings = (\n        'Step %1')\n      _WorkFlowType = wfProcess\n").arg(i);
        if (i + 1 < Count) t += QStringLiteral("      _workflow_Next = Node%1\n").arg(i + 1);
        t += QStringLiteral("    end\n");
    }
    t += QStringLiteral("  end\nend\n");
    return t;
}

void OpenOnce(const QString& Text) {
    std::unique_ptr<TForm> form(studio::ReadDocument(Text));
    TPackagePanel* panel = studio::Panels(form.get()).value(0);
    panel->PaintSurface();
    benchmark::DoNotOptimize(panel->Surface().constBits());
}

void BM_StudioOpen(benchmark::State& State) {
    const int count = static_cast<int>(State.range(0));
    const QString text = DocumentText(count);
    OpenOnce(text);  // the heap and the caches as every timed iteration finds them
    for (auto _ : State) OpenOnce(text);
    State.SetItemsProcessed(State.iterations() * count);
    State.counters["per_element"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Five runs of each size, judged by their medians.
constexpr int kRuns = 5;
BENCHMARK(BM_StudioOpen)->Arg(200)->Arg(2000)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Repetitions(kRuns);

// The studio's main window with a document of N flow objects, shown offscreen.
struct ShownDocument {
    explicit ShownDocument(int Count) {
        QFile f(Dir.filePath(QStringLiteral("large.dfm")));
        f.open(QIODevice::WriteOnly);
        f.write(DocumentText(Count).toUtf8());
        f.close();
        Window.resize(1200, 800);
        Window.show();
        Window.OpenFile(f.fileName());
        QCoreApplication::processEvents();
        Panel = studio::Panels(Window.Document()).value(0);
    }
    // A press and a release on Node I, as the mouse gives them.
    void Click(int I) {
        auto* node = qobject_cast<TControl*>(Window.Document()->FindComponent(QStringLiteral("Node%1").arg(I)));
        const QPoint at(node->getLeft() + 20, node->getTop() + 20);
        QWidget* w = Panel->Handle();
        for (auto [type, button, buttons] :
             {std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons()}}) {
            QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, {});
            QApplication::sendEvent(w, &e);
        }
        QCoreApplication::processEvents();
    }
    QTemporaryDir Dir;
    studio::MainWindow Window;
    TPackagePanel* Panel = nullptr;
};

// BM_StudioClick/N: a click on one of two flow objects in turn (the selection
// changes each time) in the main window, the screen updated after it; beside it
// the direct work, BM_StudioClickDirect/N: finding the element under the point
// and moving a frame to it.
void BM_StudioClick(benchmark::State& State) {
    ShownDocument doc(static_cast<int>(State.range(0)));
    int i = 0;
    for (auto _ : State) doc.Click(i++ % 2);
    if (doc.Window.UndoStack()->count() != 0) State.SkipWithError("a click became an edit");
}
BENCHMARK(BM_StudioClick)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(kRuns);

// BM_StudioNudge/N: one flow object moved a pixel with the arrow key's action,
// the undo step recorded and the screen updated (for the figures; no limit).
void BM_StudioNudge(benchmark::State& State) {
    ShownDocument doc(static_cast<int>(State.range(0)));
    doc.Window.Select(qobject_cast<TControl*>(doc.Window.Document()->FindComponent(QStringLiteral("Node0"))));
    int i = 0;
    for (auto _ : State) {
        doc.Window.MoveSelection(i++ % 2 ? -1 : 1, 0);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StudioNudge)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_StudioClickDirect(benchmark::State& State) {
    ShownDocument doc(static_cast<int>(State.range(0)));
    QFrame frame(doc.Window.Document()->Handle());
    int i = 0;
    for (auto _ : State) {
        auto* node =
            qobject_cast<TControl*>(doc.Window.Document()->FindComponent(QStringLiteral("Node%1").arg(i++ % 2)));
        TControl* hit = doc.Panel->ControlAtPos(QPoint(node->getLeft() + 20, node->getTop() + 20), false, true);
        frame.setGeometry(hit->getLeft() - 3, hit->getTop() - 3, hit->getWidth() + 6, hit->getHeight() + 6);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StudioClickDirect)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::Application()->Initialize();
    studio::RegisterStudioClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The cost per element at 2000 stays within 1.5 times the cost at 200.
    // Large documents: opening per element at 5000 within 1.2 times at 500, and a
    // click at 5000 within 1.2 times one at 500; beside it the direct work of a click.
    const std::string medians = "medians of " + std::to_string(kRuns) + " runs";
    benchratio::Reporter reporter(
        {{"BM_StudioOpen/2000", "BM_StudioOpen/200", 1.5, benchratio::Judge::Real, medians, 2000, 200},
         {"BM_StudioOpen/5000", "BM_StudioOpen/500", 1.2, benchratio::Judge::Real, medians, 5000, 500},
         {"BM_StudioClick/5000", "BM_StudioClick/500", 1.2, benchratio::Judge::Real, medians},
         {"BM_StudioClick/5000", "BM_StudioClickDirect/5000", 0, benchratio::Judge::Real, medians}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return benchratio::ExitCode();
}
