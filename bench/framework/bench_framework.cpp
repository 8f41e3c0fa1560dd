// Stored forms: reading, writing and destroying a form of N controls, all held
// by one parent (the form), half of which refer to another through a
// component-reference property.
//
// Ratios of the medians of five runs, printed after the runs (and failing the
// program's exit status when over their limits):
// - reading is linear in the controls of one parent: 40000 within 5 times 10000;
// - reading the stored form is within 1.2 times reading the same data from JSON
//   (BM_FormRead_Json: QJsonDocument parses it, and the same components are made,
//   named, parented, given their properties by name and their references by
//   name, as a generic reader of that JSON would).

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"

#include "framework/controls/Controls.h"
#include "framework/core/ClassRegistry.h"
#include "framework/core/Component.h"
#include "framework/stream/FormReader.h"
#include "framework/stream/FormWriter.h"

class TBenchItem : public TControl {
    Q_OBJECT
    Q_PROPERTY(int Value READ getValue WRITE setValue)
    Q_PROPERTY(QString Caption READ getCaption WRITE setCaption)
    Q_PROPERTY(TBenchItem* Link READ getLink WRITE setLink)
    Q_CLASSINFO("default:Value", "0")
    Q_CLASSINFO("default:Caption", "")

public:
    using TControl::TControl;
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

class TBenchForm : public TWinControl {
    Q_OBJECT
public:
    using TWinControl::TWinControl;
};

namespace {

const bool registered = [] {
    fw::RegisterClasses<TBenchItem, TBenchForm>();
    return true;
}();

// A form of Count items, all on the form; every odd item refers to the one before it.
std::unique_ptr<TBenchForm> MakeForm(int Count) {
    auto form = std::make_unique<TBenchForm>();
    form->setName(QStringLiteral("Form1"));
    TBenchItem* previous = nullptr;
    for (int i = 0; i < Count; ++i) {
        auto* item = static_cast<TBenchItem*>((*fw::FindClassFactory(QStringLiteral("TBenchItem")))(form.get()));
        item->setName(QStringLiteral("Item%1").arg(i));
        item->SetParent(form.get());
        item->SetBounds(i % 100 * 10, i / 100 * 10, 8, 8);
        item->setValue(i);
        item->setCaption(QStringLiteral("Item number %1").arg(i));
        if (i % 2 == 1) item->setLink(previous);
        previous = item;
    }
    return form;
}

// The same form as JSON: {"class", "name", "children": [{"class", "name",
// "properties": {...}}]}, the properties in the stored form's order.
QByteArray JsonOf(const TBenchForm* Form) {
    QJsonArray children;
    for (TComponent* c : Form->ComponentList()) {
        const auto* item = static_cast<const TBenchItem*>(c);
        QJsonObject props;
        props.insert(QStringLiteral("Left"), item->getLeft());
        props.insert(QStringLiteral("Top"), item->getTop());
        props.insert(QStringLiteral("Width"), item->getWidth());
        props.insert(QStringLiteral("Height"), item->getHeight());
        props.insert(QStringLiteral("Value"), item->getValue());
        props.insert(QStringLiteral("Caption"), item->getCaption());
        if (item->getLink()) props.insert(QStringLiteral("Link"), item->getLink()->getName());
        children.append(QJsonObject{{QStringLiteral("class"), QStringLiteral("TBenchItem")},
                                    {QStringLiteral("name"), item->getName()},
                                    {QStringLiteral("properties"), props}});
    }
    const QJsonObject root{{QStringLiteral("class"), QStringLiteral("TBenchForm")},
                           {QStringLiteral("name"), Form->getName()},
                           {QStringLiteral("children"), children}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Reads the JSON form into Form the generic way: components by class name,
// properties and references by name.
void ReadJsonForm(TBenchForm* Form, const QByteArray& Json) {
    const QJsonObject root = QJsonDocument::fromJson(Json).object();
    Form->setName(root.value(QLatin1String("name")).toString());
    struct Fixup {
        TComponent* Obj;
        QString Name;
    };
    std::vector<Fixup> fixups;
    std::vector<TComponent*> created;
    const QJsonArray children = root.value(QLatin1String("children")).toArray();
    created.reserve(static_cast<size_t>(children.size()));
    for (const QJsonValue& v : children) {
        const QJsonObject o = v.toObject();
        TComponent* c = (*fw::FindClassFactory(o.value(QLatin1String("class")).toString()))(Form);
        created.push_back(c);
        c->setName(o.value(QLatin1String("name")).toString());
        c->SetParentComponent(Form);
        const QJsonObject props = o.value(QLatin1String("properties")).toObject();
        for (auto it = props.begin(); it != props.end(); ++it) {
            if (it.key() == QLatin1String("Link")) {
                fixups.push_back({c, it.value().toString()});
                continue;
            }
            c->setProperty(it.key().toLatin1().constData(), it.value().toVariant());
        }
    }
    for (const Fixup& f : fixups) {
        QObject* target = Form->FindComponent(f.Name);
        f.Obj->setProperty("Link", QVariant::fromValue(static_cast<TBenchItem*>(target)));
    }
    for (TComponent* c : created) c->Loaded();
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

void BM_FormRead_Json(benchmark::State& State) {
    const int count = static_cast<int>(State.range(0));
    const QByteArray json = JsonOf(MakeForm(count).get());
    {
        auto form = std::make_unique<TBenchForm>();
        ReadJsonForm(form.get(), json);
        if (form->ComponentCount() != count || form->ControlCount() != count) State.SkipWithError("JSON form differs");
    }
    for (auto _ : State) {
        auto form = std::make_unique<TBenchForm>();
        ReadJsonForm(form.get(), json);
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

// The reads are compared by the medians of five runs each (the machine is shared).
BENCHMARK(BM_FormRead)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormRead_Json)->Arg(20000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormWrite)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormDestroy)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyBaseline)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Reading stays linear (40000 within 5 times 10000) and within 1.2 times
    // QJsonDocument over the same data; per component, writing and destroying
    // 20000 beside 2000 are for comparison.
    using benchratio::Judge;
    const std::string medians = "medians of 5 runs";
    benchratio::Reporter reporter({{"BM_FormRead/40000", "BM_FormRead/10000", 5, Judge::Real, medians},
                                   {"BM_FormRead/20000", "BM_FormRead_Json/20000", 1.2, Judge::Real, medians},
                                   {"BM_FormWrite/20000", "BM_FormWrite/2000", 0, Judge::Real, ""},
                                   {"BM_FormDestroy/20000", "BM_FormDestroy/2000", 0, Judge::Real, ""}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return benchratio::ExitCode();
}

#include "bench_framework.moc"
