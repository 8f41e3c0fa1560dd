// A decision loop of flow objects (no operations, no highlight, no panel repaint
// inside the loop) against a hand-written loop that makes the same calls: one
// virtual call per step and one counting callback per decision.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "bench/BenchRatio.h"
#include "flow/UwfBasicOBJ.h"
#include "framework/app/Forms.h"

namespace {

// Two steps per round: the decision D (which counts down in its OnFocus) and N,
// which leads back to D. D's True link leaves the loop to End.
class EngineLoop {
public:
    EngineLoop() {
        FForm = std::make_unique<TForm>();
        auto* panel = new TPackagePanel(FForm.get());
        panel->SetParent(FForm.get());
        FDecision = Node("D", uwf::wfDecision, panel);
        auto* n = Node("N", uwf::wfProcess, panel);
        // Off the panel: the resize that ends the run repaints nothing.
        FEnd = Node("End", uwf::wfEnd, nullptr);
        FDecision->set_workflow_False(n);
        FDecision->set_workflow_True(FEnd);
        n->set_workflow_Next(FDecision);
        FDecision->OnFocus.Code = [this](TObject*, bool) {
            if (--FLeft == 0) FDecision->set_Condition_state(true);
        };
    }

    void Run(int Rounds) {
        FLeft = Rounds;
        FDecision->set_Condition_state(false);
        FDecision->RunFlow(true);
    }

    int Left() const { return FLeft; }

private:
    TWorkFlowOBJ* Node(const QString& Name, uwf::TWorkFlowStyle Style, TPackagePanel* Panel) {
        auto* node = new TWorkFlowOBJ(FForm.get());
        node->setName(Name);
        if (Panel) node->SetParent(Panel);
        node->set_WorkFlowType(Style);
        return node;
    }

    std::unique_ptr<TForm> FForm;
    TWorkFlowOBJ* FDecision = nullptr;
    TWorkFlowOBJ* FEnd = nullptr;
    int FLeft = 0;
};

// The same loop written by hand.
struct HandNode {
    virtual ~HandNode() = default;
    virtual HandNode* Step() = 0;
};

struct HandDecision : HandNode {
    std::function<void()> OnFocus;
    bool State = false;
    HandNode* True = nullptr;
    HandNode* False = nullptr;
    HandNode* Step() override {
        OnFocus();
        return State ? True : False;
    }
};

struct HandNext : HandNode {
    HandNode* Next = nullptr;
    HandNode* Step() override { return Next; }
};

void PerStep(benchmark::State& State, int Rounds) {
    // Rounds decisions, Rounds - 1 returns through N and the final step at End.
    const double steps = static_cast<double>(State.iterations()) * 2.0 * Rounds;
    State.SetItemsProcessed(static_cast<int64_t>(steps));
    State.counters["per_step"] = benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FlowLoop_Engine(benchmark::State& State) {
    const int rounds = static_cast<int>(State.range(0));
    EngineLoop loop;
    for (auto _ : State) {
        loop.Run(rounds);
        if (loop.Left() != 0) State.SkipWithError("the loop did not run to its end");
    }
    PerStep(State, rounds);
}
// Five runs each, judged by their medians: one run of a few milliseconds is at
// the mercy of the other programs on a shared machine.
constexpr int kRuns = 5;
BENCHMARK(BM_FlowLoop_Engine)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(kRuns);

void BM_FlowLoop_Baseline(benchmark::State& State) {
    const int rounds = static_cast<int>(State.range(0));
    HandDecision d;
    HandNext n;
    HandNext end;
    int left = 0;
    d.OnFocus = [&] {
        if (--left == 0) d.State = true;
    };
    d.True = &end;
    d.False = &n;
    n.Next = &d;
    for (auto _ : State) {
        left = rounds;
        d.State = false;
        HandNode* node = &d;
        while (node) {
            benchmark::DoNotOptimize(node);
            node = node->Step();
        }
        if (left != 0) State.SkipWithError("the loop did not run to its end");
    }
    PerStep(State, rounds);
}
BENCHMARK(BM_FlowLoop_Baseline)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(kRuns);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    uwf::RegisterFlowClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchratio::Reporter reporter({{"BM_FlowLoop_Engine/100000", "BM_FlowLoop_Baseline/100000", 10,
                                    benchratio::Judge::Real, "medians of " + std::to_string(kRuns) + " runs"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return benchratio::ExitCode();
}
