// Data grid benchmarks, in one run:
//
//   BM_GridRefill/N      one data source broadcast refilling a 10-row, 4-column
//                        grid over a file of N records (it touches only the shown
//                        rows, so N should not matter)
//   BM_GridLast/N        the navigator's Last (the grids re-anchored, the engine's
//                        Last, whose callback refills the grid with the last ten
//                        records) over N records
//   BM_NavigatorNext/N   a Next click on a navigator, with one grid and two edits
//                        bound to the same data source
//   BM_QtTableLast/N     what a Qt application does for the same: a QSqlTableModel
//                        (Qt's SQLite driver) over a table of the same records,
//                        shown in a QTableView, scrolled to its last row
//
// Neither side paints: both end with their view holding the last rows.
//
// The data files are built once and kept in $DC_BENCH_DIR (default
// /tmp/dc-bench-<uid>). Each engine file has a raw twin, a table
// t(code TEXT PRIMARY KEY, name, city, qty) with the same rows.
//
// At the end the program prints the ratios.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlTableModel>
#include <QTableView>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/BenchRatio.h"
#include "datacontrols/TarvelDBEdit.h"
#include "datacontrols/TarvelDBGrid.h"
#include "datacontrols/TarvelDBNavigator.h"
#include "datacontrols/TarvelDataSource.h"
#include "datacontrols/TarvelRegistration.h"
#include "filedata/UTarvelDataSet.h"
#include "framework/app/Forms.h"
#include "framework/app/Registration.h"
#include "recordstore/IFileDataSet.h"

namespace {

namespace fs = std::filesystem;

std::string DataDir() {
    const char* env = std::getenv("DC_BENCH_DIR");
    fs::path dir = env && *env ? fs::path(env) : fs::temp_directory_path() / ("dc-bench-" + std::to_string(::getuid()));
    fs::create_directories(dir);
    return dir.string();
}

void Check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

void Exec(sqlite3* db, const char* sql) { Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }

struct FilePair {
    std::string engine, raw;
};

// Builds (once) an engine data file and its raw twin holding Count records.
FilePair Files(std::int64_t Count) {
    const std::string dir = DataDir();
    FilePair p{dir + "/grid_" + std::to_string(Count) + ".XDB", dir + "/grid_" + std::to_string(Count) + ".db"};
    if (fs::exists(p.engine) && fs::exists(p.raw)) return p;
    const std::string tmpEngine = p.engine + ".building", tmpRaw = p.raw + ".building";
    for (const std::string& f : {p.engine, p.raw, tmpEngine, tmpRaw}) fs::remove(f);
    {
        auto ds = rs::CreateFileDataSet();
        ds->PutAccessFile(tmpEngine);
        ds->AddField("Code", 10, true, false, false, nullptr, "", "", "");
        ds->AddField("Name", 20, false, true, false, nullptr, "", "", "");
        ds->AddField("City", 12, false, true, false, nullptr, "", "", "");
        ds->AddField("Qty", 6, false, true, false, nullptr, "", "", "");
        ds->Open();
        if (!ds->IsActive()) throw std::runtime_error("engine open failed: " + ds->GetLastError());
        ds->Close();
    }
    static const char* const cities[] = {"Taipei", "Tainan", "Oslo", "Bergen", "Lisboa", "Porto"};
    for (int pass = 0; pass < 2; ++pass) {
        sqlite3* db = nullptr;
        Check(sqlite3_open_v2((pass == 0 ? tmpEngine : tmpRaw).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr),
              db, "open");
        Exec(db, "PRAGMA journal_mode = WAL");
        Exec(db, "PRAGMA synchronous = OFF");
        if (pass == 1) Exec(db, "CREATE TABLE t(code TEXT PRIMARY KEY, name TEXT, city TEXT, qty TEXT)");
        // The engine's layout (recordstore/FORMAT.md): rs_key of one key field = value, 00 01.
        const char* sql =
            pass == 0 ? "INSERT INTO rs_records(rs_version, rs_key, f1, f2, f3, f4) VALUES(1, ?5, ?1, ?2, ?3, ?4)"
                      : "INSERT INTO t VALUES(?1, ?2, ?3, ?4)";
        sqlite3_stmt* ins = nullptr;
        Check(sqlite3_prepare_v2(db, sql, -1, &ins, nullptr), db, "prepare");
        Exec(db, "BEGIN");
        for (std::int64_t i = 0; i < Count; ++i) {
            char code[32];
            std::snprintf(code, sizeof code, "K%09lld", static_cast<long long>(i));
            const std::string cols[] = {code, "Name " + std::to_string(i * 7919 % 100000), cities[i % 6],
                                        std::to_string(i % 997)};
            for (int c = 0; c < 4; ++c)
                sqlite3_bind_text(ins, c + 1, cols[c].data(), static_cast<int>(cols[c].size()), SQLITE_TRANSIENT);
            if (pass == 0) {
                std::string key = cols[0];
                key += '\0';
                key += '\x01';
                sqlite3_bind_blob(ins, 5, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            }
            Check(sqlite3_step(ins), db, "insert");
            sqlite3_reset(ins);
        }
        Exec(db, "COMMIT");
        sqlite3_finalize(ins);
        Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        sqlite3_close(db);
    }
    fs::rename(tmpEngine, p.engine);
    fs::rename(tmpRaw, p.raw);
    return p;
}

// A form with a dataset over the file, a data source and a 10-row, 4-column grid.
struct GridForm {
    explicit GridForm(const std::string& File) {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 700, 420);
        dataSet = new TTarvelDataSet(form.get());
        dataSet->setAccessUser("bench");
        dataSet->setAccessFile(QString::fromStdString(File));
        dataSet->setActive(true);
        if (!dataSet->getActive()) throw std::runtime_error("cannot open " + File);
        source = new TTarvelDataSource(form.get());
        source->setDataSet(dataSet);
        grid = new TTarvelDBGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 680, 400);
        grid->setDataSource(source);
        if (grid->getColumns()->Count() != 4 || grid->RowCount() != 10)
            throw std::runtime_error("the grid is not 10 rows by 4 columns");
    }
    brindle::IFileDataSet& Engine() const { return *dataSet->Engine(); }

    std::unique_ptr<TForm> form;
    TTarvelDataSet* dataSet = nullptr;
    TTarvelDataSource* source = nullptr;
    TTarvelDBGrid* grid = nullptr;
};

void BM_GridRefill(benchmark::State& state) {
    const FilePair files = Files(state.range(0));
    GridForm f(files.engine);
    f.Engine().MoveTo(state.range(0) / 2);
    for (auto _ : state) {
        f.source->ResetGridViews();
        f.source->RefreshControls();
    }
    if (f.grid->CellAt(1, 9)->CellText().isEmpty()) state.SkipWithError("the grid was not filled");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridRefill)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_GridLast(benchmark::State& state) {
    const FilePair files = Files(state.range(0));
    GridForm f(files.engine);
    for (auto _ : state) {
        state.PauseTiming();
        f.source->PrepareGridsForMove(TTarvelDataSource::TGridMove::First);
        f.Engine().First();
        state.ResumeTiming();
        // The navigator's Last: re-anchor the grids, then move (the callback refills).
        f.source->PrepareGridsForMove(TTarvelDataSource::TGridMove::Last);
        f.Engine().Last();
    }
    char last[32];
    std::snprintf(last, sizeof last, "K%09lld", static_cast<long long>(state.range(0) - 1));
    if (f.grid->CellAt(0, 9)->CellText() != QLatin1String(last)) state.SkipWithError("the last row is not shown");
}
BENCHMARK(BM_GridLast)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_NavigatorNext(benchmark::State& state) {
    const FilePair files = Files(state.range(0));
    GridForm f(files.engine);
    auto* navigator = new TTarvelDBNavigator(f.form.get());
    navigator->SetParent(f.form.get());
    navigator->setDataSource(f.source);
    for (const char* field : {"Name", "City"}) {
        auto* edit = new TTarvelDBEdit(f.form.get());
        edit->SetParent(f.form.get());
        edit->setDataSource(f.source);
        edit->setDataField(QString::fromLatin1(field));
    }
    f.Engine().MoveTo(state.range(0) / 2);
    for (auto _ : state) {
        if (f.Engine().IsLastRecord()) {
            state.PauseTiming();
            f.Engine().First();
            state.ResumeTiming();
        }
        navigator->PressButton(TTarvelDBNavigator::nbNext);
    }
    if (f.grid->LocateCurrentRow() < 0) state.SkipWithError("the grid does not show the current record");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NavigatorNext)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_QtTableLast(benchmark::State& state) {
    const FilePair files = Files(state.range(0));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(QString::fromStdString(files.raw));
        if (!db.open()) {
            state.SkipWithError(("Qt's SQLite driver: " + db.lastError().text().toStdString()).c_str());
            return;
        }
        QSqlTableModel model(nullptr, db);
        model.setTable(QStringLiteral("t"));
        model.setSort(0, Qt::AscendingOrder);
        QTableView view;
        view.resize(680, 400);
        view.setModel(&model);
        for (auto _ : state) {
            state.PauseTiming();
            model.select();  // back at the first rows, as a fresh table shows them
            view.scrollToTop();
            state.ResumeTiming();
            // The last row: the model must have fetched every row before it.
            while (model.canFetchMore()) model.fetchMore();
            view.scrollToBottom();
        }
        if (model.rowCount() != state.range(0)) state.SkipWithError("not every row was fetched");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}
BENCHMARK(BM_QtTableLast)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints the ratios after the usual console output, of real and of CPU time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration) {
                std::string name = r.benchmark_name();
                name = name.substr(0, name.find("/iterations"));
                times_[name] = {r.GetAdjustedRealTime() * Scale(r.time_unit),
                                r.GetAdjustedCPUTime() * Scale(r.time_unit)};
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [&](const std::string& a, const std::string& b, double limit) {
            benchratio::Print(times_, a, b, limit);
        };
        ratio("BM_GridRefill/1000000", "BM_GridRefill/10000", 1.5);
        ratio("BM_QtTableLast/1000000", "BM_GridLast/1000000", 0);
        ratio("BM_NavigatorNext/1000000", "BM_GridRefill/1000000", 0);
    }

private:
    static double Scale(benchmark::TimeUnit Unit) {
        switch (Unit) {
        case benchmark::kNanosecond: return 1e-9;
        case benchmark::kMicrosecond: return 1e-6;
        case benchmark::kMillisecond: return 1e-3;
        default: return 1.0;
        }
    }
    benchratio::Times times_;  // seconds: real, cpu
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::RegisterFrameworkClasses();
    tarvel::RegisterDataClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return benchratio::ExitCode();
}
