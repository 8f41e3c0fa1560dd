// BM_StudioOpen/N: read a document of N flow objects, each linked to the next,
// on one package panel, and paint it once (the panel with every symbol and
// link line), then close it: what opening a file in the studio costs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <memory>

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
BENCHMARK(BM_StudioOpen)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// Prints the runs and, at the end, the per-element ratio of the largest to the smallest.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& r : Runs) {
            auto it = r.counters.find("per_element");
            if (it != r.counters.end() && r.run_type == Run::RT_Iteration)
                FPerElement[r.run_name.str()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(Runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto small = FPerElement.find("BM_StudioOpen/200");
        auto large = FPerElement.find("BM_StudioOpen/2000");
        if (small != FPerElement.end() && large != FPerElement.end() && small->second > 0)
            std::printf("BM_StudioOpen per-element ratio 2000/200: %.2f (limit 1.5)\n", large->second / small->second);
    }

private:
    std::map<std::string, double> FPerElement;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::Application()->Initialize();
    studio::RegisterStudioClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
