// BM_StudioOpen/N: read a document of N flow objects, each linked to the next,
// on one package panel, and paint it once (the panel with every symbol and
// link line), then close it: what opening a file in the studio costs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "bench/BenchRatio.h"
#include "flow/PackagePanel.h"
#include "framework/Forms.h"
#include "studio/Document.h"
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
BENCHMARK(BM_StudioOpen)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(kRuns);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::Application()->Initialize();
    studio::RegisterStudioClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The cost per element at 2000 stays within 1.5 times the cost at 200.
    benchratio::Reporter reporter({{"BM_StudioOpen/2000", "BM_StudioOpen/200", 1.5, benchratio::Judge::Real,
                                    "medians of " + std::to_string(kRuns) + " runs", 2000, 200}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return benchratio::ExitCode();
}
