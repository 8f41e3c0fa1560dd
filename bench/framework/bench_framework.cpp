// Stored forms: reading, writing and destroying a form of N components, half of
// which refer to another through a component-reference property. Compare the
// time per component at N = 2000 and N = 20000 (the target: within 1.5 times).

#include <benchmark/benchmark.h>

#include <QPointer>
#include <memory>
#include <vector>

#include "framework/ClassRegistry.h"
#include "framework/Component.h"
#include "framework/FormReader.h"
#include "framework/FormWriter.h"

class TBenchItem : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int Value READ getValue WRITE setValue)
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_PROPERTY(TBenchItem* Link READ getLink WRITE setLink)
    Q_CLASSINFO("default:Value", "0")
    Q_CLASSINFO("default:Caption", "")

public:
    using TComponent::TComponent;
    int getValue() const { return FValue; }
    void setValue(int V) { FValue = V; }
    QString getCaption() const { return FCaption; }
    void setCaption(const QString& V) { FCaption = V; }
    TBenchItem* getLink() const { return FLink; }
    void setLink(TBenchItem* V) { FLink = V; }

private:
    int FValue = 0;
    QString FCaption;
    QPointer<TBenchItem> FLink;
};

class TBenchForm : public TComponent {
    Q_OBJECT
public:
    using TComponent::TComponent;
};

namespace {

const bool registered = [] {
    fw::RegisterClasses<TBenchItem, TBenchForm>();
    return true;
}();

// A form of Count items; every odd item refers to the one before it.
std::unique_ptr<TBenchForm> MakeForm(int Count) {
    auto form = std::make_unique<TBenchForm>();
    form->setName(QStringLiteral("Form1"));
    TBenchItem* previous = nullptr;
    for (int i = 0; i < Count; ++i) {
        auto* item = static_cast<TBenchItem*>((*fw::FindClassFactory(QStringLiteral("TBenchItem")))(form.get()));
        item->setName(QStringLiteral("Item%1").arg(i));
        item->setValue(i);
        item->setCaption(QStringLiteral("Item number %1").arg(i));
        if (i % 2 == 1) item->setLink(previous);
        previous = item;
    }
    return form;
}

void PerComponent(benchmark::State& State, int Count) {
    State.SetItemsProcessed(State.iterations() * Count);
    State.counters["per_component"] = benchmark::Counter(
        static_cast<double>(Count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One read and close before timing, so every timed iteration finds the heap as
// the others do: a large form takes few iterations, and a first read that
// faults fresh memory in would otherwise weigh on its figure alone.
void WarmUp(const QString& Text) {
    auto form = std::make_unique<TBenchForm>();
    fw::ReadForm(form.get(), Text);
}

void BM_FormRead(benchmark::State& State) {
    const int count = static_cast<int>(State.range(0));
    const QString text = fw::WriteForm(MakeForm(count).get());
    WarmUp(text);
    for (auto _ : State) {
        auto form = std::make_unique<TBenchForm>();
        fw::ReadForm(form.get(), text);
        benchmark::DoNotOptimize(form->ComponentCount());
        State.PauseTiming();
        form.reset();
        State.ResumeTiming();
    }
    PerComponent(State, count);
}

void BM_FormWrite(benchmark::State& State) {
    const int count = static_cast<int>(State.range(0));
    auto form = MakeForm(count);
    for (auto _ : State) {
        QString text = fw::WriteForm(form.get());
        benchmark::DoNotOptimize(text.size());
    }
    PerComponent(State, count);
}

void BM_FormDestroy(benchmark::State& State) {
    const int count = static_cast<int>(State.range(0));
    const QString text = fw::WriteForm(MakeForm(count).get());
    WarmUp(text);
    for (auto _ : State) {
        State.PauseTiming();
        auto form = std::make_unique<TBenchForm>();
        fw::ReadForm(form.get(), text);
        State.ResumeTiming();
        form.reset();
    }
    PerComponent(State, count);
}

// Baseline for destroying: as many plain QObjects, each with a name of its own,
// freed last first. Freeing a working set that outgrows the caches costs more per
// object at the larger size whatever the framework does.
void BM_DestroyBaseline(benchmark::State& State) {
    const int count = static_cast<int>(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        std::vector<std::unique_ptr<QObject>> objects;
        objects.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            objects.push_back(std::make_unique<QObject>());
            objects.back()->setObjectName(QStringLiteral("Item%1").arg(i));
        }
        State.ResumeTiming();
        while (!objects.empty()) objects.pop_back();
    }
    PerComponent(State, count);
}

}  // namespace

BENCHMARK(BM_FormRead)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormWrite)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormDestroy)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyBaseline)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

#include "bench_framework.moc"
