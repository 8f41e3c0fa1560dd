// Record store benchmarks: the engine against raw SQLite doing the same work,
// with the same journal mode (WAL), synchronous setting, memory map and page cache, in
// one run.
//
// The data files are built once and kept in $RS_BENCH_DIR (default
// /tmp/rs-bench-<uid>), so later runs start at once. Each engine file has a raw
// twin: a table t(code TEXT PRIMARY KEY, name, city, qty, note) with the same rows.
//
// At the end the program prints the ratios the engine is held to.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "recordstore/IFileDataSet.h"

namespace {

namespace fs = std::filesystem;

const char* const kFieldNames[] = {"Code", "Name", "City", "Qty", "Note"};

std::string DataDir() {
    const char* env = std::getenv("RS_BENCH_DIR");
    fs::path dir = env && *env ? fs::path(env) : fs::temp_directory_path() / ("rs-bench-" + std::to_string(::getuid()));
    fs::create_directories(dir);
    return dir.string();
}

std::string Code(std::int64_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "K%09lld", static_cast<long long>(i));
    return buf;
}

// Deterministic record contents; `i` is the key's number.
struct Row {
    std::string code, name, city, qty, note;
};
Row MakeRow(std::int64_t i) {
    static const char* const cities[] = {"Taipei", "Tainan", "Oslo", "Bergen", "Lisboa", "Porto"};
    return {Code(i), "Name " + std::to_string(i * 7919 % 100000), cities[i % 6], std::to_string(i % 997),
            "note for record " + std::to_string(i)};
}

void Check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

void Exec(sqlite3* db, const char* sql) { Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }

sqlite3* OpenRaw(const std::string& file, bool relaxed) {
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db, "open");
    Exec(db, "PRAGMA journal_mode = WAL");
    Exec(db, relaxed ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
    Exec(db, "PRAGMA mmap_size = 268435456");  // the engine's memory map
    Exec(db, "PRAGMA cache_size = -16384");     // and page cache
    return db;
}

std::unique_ptr<rs::IFileDataSet> NewEngine(const std::string& file, bool relaxed) {
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessUser("bench");
    ds->PutAccessFile(file);
    ds->PutInitialOption1(relaxed);
    ds->AddField("Code", 10, true, false, false, nullptr, "", "", "");
    ds->AddField("Name", 20, false, true, false, nullptr, "", "", "");
    ds->AddField("City", 12, false, true, false, nullptr, "", "", "");
    ds->AddField("Qty", 6, false, true, false, nullptr, "", "", "");
    ds->AddField("Note", 30, false, true, false, nullptr, "", "", "");
    ds->Open();
    if (!ds->IsActive()) throw std::runtime_error("engine open failed: " + ds->GetLastError());
    return ds;
}

void CreateRawTable(sqlite3* db) {
    Exec(db, "CREATE TABLE IF NOT EXISTS t(code TEXT PRIMARY KEY, name TEXT, city TEXT, qty TEXT, note TEXT)");
}

// Builds (once) an engine data file and its raw twin holding `count` records,
// written in a shuffled key order so that key order differs from physical order.
struct FilePair {
    std::string engine, raw;
};
FilePair Files(std::int64_t count) {
    const std::string dir = DataDir();
    FilePair p{dir + "/engine_" + std::to_string(count) + ".XDB", dir + "/raw_" + std::to_string(count) + ".db"};
    if (fs::exists(p.engine) && fs::exists(p.raw)) return p;
    fs::remove(p.engine);
    fs::remove(p.raw);
    std::vector<std::int64_t> order(static_cast<size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937_64(42));

    // The engine creates its file; the records are then written in bulk in the
    // documented layout (FORMAT.md): rs_key of one key field = value, 00 01.
    const std::string tmpEngine = p.engine + ".building", tmpRaw = p.raw + ".building";
    fs::remove(tmpEngine);
    fs::remove(tmpRaw);
    NewEngine(tmpEngine, true)->Close();
    for (int pass = 0; pass < 2; ++pass) {
        sqlite3* db = OpenRaw(pass == 0 ? tmpEngine : tmpRaw, true);
        Exec(db, "PRAGMA synchronous = OFF");
        if (pass == 1) CreateRawTable(db);
        sqlite3_stmt* ins = nullptr;
        const char* sql = pass == 0 ? "INSERT INTO rs_records(rs_version, rs_key, f1, f2, f3, f4, f5) "
                                      "VALUES(1, ?6, ?1, ?2, ?3, ?4, ?5)"
                                    : "INSERT INTO t VALUES(?1, ?2, ?3, ?4, ?5)";
        Check(sqlite3_prepare_v2(db, sql, -1, &ins, nullptr), db, "prepare");
        Exec(db, "BEGIN");
        for (std::int64_t i : order) {
            Row r = MakeRow(i);
            const std::string* cols[] = {&r.code, &r.name, &r.city, &r.qty, &r.note};
            for (int c = 0; c < 5; ++c)
                sqlite3_bind_text(ins, c + 1, cols[c]->data(), static_cast<int>(cols[c]->size()), SQLITE_TRANSIENT);
            if (pass == 0) {
                std::string key = r.code;
                key += '\0';
                key += '\x01';
                sqlite3_bind_blob(ins, 6, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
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

std::string FreshFile(const char* name) {
    const std::string f = DataDir() + "/" + name;
    fs::remove(f);
    fs::remove(f + "-wal");
    fs::remove(f + "-shm");
    return f;
}

// ---- append, set five fields, post: one transaction each ---------------------

void AppendPostEngine(benchmark::State& state, bool relaxed) {
    auto ds = NewEngine(FreshFile(relaxed ? "append_engine_relaxed.XDB" : "append_engine.XDB"), relaxed);
    std::int64_t i = 0;
    for (auto _ : state) {
        Row r = MakeRow(i++);
        ds->Append();
        ds->SetFieldValue("Code", r.code);
        ds->SetFieldValue("Name", r.name);
        ds->SetFieldValue("City", r.city);
        ds->SetFieldValue("Qty", r.qty);
        ds->SetFieldValue("Note", r.note);
        ds->Post();
    }
    state.SetItemsProcessed(state.iterations());
}

void AppendPostRaw(benchmark::State& state, bool relaxed) {
    sqlite3* db = OpenRaw(FreshFile(relaxed ? "append_raw_relaxed.db" : "append_raw.db"), relaxed);
    CreateRawTable(db);
    sqlite3_stmt *ins, *begin, *commit;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1, ?2, ?3, ?4, ?5)", -1, &ins, nullptr);
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    std::int64_t i = 0;
    for (auto _ : state) {
        Row r = MakeRow(i++);
        sqlite3_step(begin);
        sqlite3_reset(begin);
        const std::string* cols[] = {&r.code, &r.name, &r.city, &r.qty, &r.note};
        for (int c = 0; c < 5; ++c)
            sqlite3_bind_text(ins, c + 1, cols[c]->data(), static_cast<int>(cols[c]->size()), SQLITE_TRANSIENT);
        Check(sqlite3_step(ins), db, "insert");
        sqlite3_reset(ins);
        Check(sqlite3_step(commit), db, "commit");
        sqlite3_reset(commit);
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}

void BM_AppendPost_Engine(benchmark::State& state) { AppendPostEngine(state, false); }
void BM_AppendPost_RawSqlite(benchmark::State& state) { AppendPostRaw(state, false); }
void BM_AppendPostRelaxed_Engine(benchmark::State& state) { AppendPostEngine(state, true); }
void BM_AppendPostRelaxed_RawSqlite(benchmark::State& state) { AppendPostRaw(state, true); }
BENCHMARK(BM_AppendPost_Engine)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_AppendPost_RawSqlite)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_AppendPostRelaxed_Engine)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_AppendPostRelaxed_RawSqlite)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// ---- step to the next of 100,000 records in key order, read one field -------

void BM_NextRead_Engine(benchmark::State& state) {
    auto ds = NewEngine(Files(100000).engine, false);
    ds->GetRecordCount();  // the whole view, as any grid asks at once
    std::int64_t bytes = 0;
    for (auto _ : state) {
        if (ds->IsLastRecord()) ds->First(); else ds->Next();
        rs::Value v = ds->GetFieldValue("Name");
        bytes += static_cast<std::int64_t>(v.AsString().size());
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations());
}

void BM_NextRead_RawSqlite(benchmark::State& state) {
    sqlite3* db = OpenRaw(Files(100000).raw, false);
    sqlite3_stmt* s;
    sqlite3_prepare_v2(db, "SELECT name FROM t ORDER BY code", -1, &s, nullptr);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        if (sqlite3_step(s) != SQLITE_ROW) {
            sqlite3_reset(s);
            sqlite3_step(s);
        }
        std::string v(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        bytes += static_cast<std::int64_t>(v.size());
    }
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(s);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextRead_Engine)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_NextRead_RawSqlite)->Unit(benchmark::kNanosecond);

// ---- move to random positions and read one field ----------------------------

void BM_MoveTo_Engine(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    auto ds = NewEngine(Files(count).engine, false);
    ds->GetRecordCount();
    std::mt19937_64 rng(7);
    std::vector<std::int64_t> targets(1 << 16);
    for (auto& t : targets) t = static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(count)) + 1;
    for (std::int64_t t : targets) {  // warm the caches the way a long session would
        ds->MoveTo(t);
        benchmark::DoNotOptimize(ds->GetFieldValue("Name"));
    }
    size_t k = 0;
    for (auto _ : state) {
        ds->MoveTo(targets[k++ & (targets.size() - 1)]);
        benchmark::DoNotOptimize(ds->GetFieldValue("Name"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveTo_Engine)->Arg(10000)->Arg(1000000)->Unit(benchmark::kNanosecond);

// The positioning alone, without reading the record: what the rowid vector buys.
void BM_MoveToOnly_Engine(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    auto ds = NewEngine(Files(count).engine, false);
    ds->GetRecordCount();
    std::mt19937_64 rng(7);
    std::vector<std::int64_t> targets(1 << 16);
    for (auto& t : targets) t = static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(count)) + 1;
    size_t k = 0;
    for (auto _ : state) {
        ds->MoveTo(targets[k++ & (targets.size() - 1)]);
        benchmark::DoNotOptimize(ds->GetRecNo());
    }
}
BENCHMARK(BM_MoveToOnly_Engine)->Arg(10000)->Arg(1000000)->Unit(benchmark::kNanosecond);

// The same random record reads done by raw SQLite (rowid lookups), to show how
// much of the growth is SQLite's own.
void BM_RowidLookup_RawSqlite(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    sqlite3* db = OpenRaw(Files(count).raw, false);
    Exec(db, "BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(db, "SELECT name FROM t WHERE rowid = ?1", -1, &s, nullptr);
    std::mt19937_64 rng(7);
    std::vector<std::int64_t> targets(1 << 16);
    for (auto& t : targets) t = static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(count)) + 1;
    auto read = [&](std::int64_t rowid) {
        sqlite3_bind_int64(s, 1, rowid);
        std::string v;
        if (sqlite3_step(s) == SQLITE_ROW)
            v.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                     static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        sqlite3_reset(s);
        benchmark::DoNotOptimize(v);
    };
    for (std::int64_t t : targets) read(t);
    size_t k = 0;
    for (auto _ : state) read(targets[k++ & (targets.size() - 1)]);
    sqlite3_finalize(s);
    Exec(db, "COMMIT");
    sqlite3_close(db);
}
BENCHMARK(BM_RowidLookup_RawSqlite)->Arg(10000)->Arg(1000000)->Unit(benchmark::kNanosecond);

// ---- open and stand on the first record in key order ------------------------

void BM_Open_Engine(benchmark::State& state) {
    const std::string file = Files(state.range(0)).engine;
    for (auto _ : state) {
        auto ds = rs::CreateFileDataSet();
        ds->PutAccessFile(file);
        ds->Open();
        if (!ds->IsActive()) {
            state.SkipWithError(ds->GetLastError().c_str());
            break;
        }
        benchmark::DoNotOptimize(ds->GetFieldValue("Code"));
    }
}

void BM_Open_RawSqlite(benchmark::State& state) {
    const std::string file = Files(state.range(0)).raw;
    for (auto _ : state) {
        sqlite3* db = OpenRaw(file, false);
        sqlite3_stmt* s;
        sqlite3_prepare_v2(db, "SELECT code, name, city, qty, note FROM t ORDER BY code", -1, &s, nullptr);
        sqlite3_step(s);
        std::string v(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        benchmark::DoNotOptimize(v);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_Open_Engine)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Open_RawSqlite)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// ---- memory of an open view --------------------------------------------------

// Heap bytes the engine holds for an open view of the whole file, beyond what
// SQLite itself holds (its page cache, schema and statements).
void BM_ViewMemory_Engine(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const std::string file = Files(count).engine;
    double perRecord = 0, sqlitePerRecord = 0;
    for (auto _ : state) {
        const auto heapBefore = static_cast<double>(mallinfo2().uordblks);
        const auto sqliteBefore = static_cast<double>(sqlite3_memory_used());
        auto ds = rs::CreateFileDataSet();
        ds->PutAccessFile(file);
        ds->Open();
        ds->Last();
        if (ds->GetRecordCount() != count) state.SkipWithError("wrong record count");
        const double heap = static_cast<double>(mallinfo2().uordblks) - heapBefore;
        const double sqlite = static_cast<double>(sqlite3_memory_used()) - sqliteBefore;
        perRecord = (heap - sqlite) / static_cast<double>(count);
        sqlitePerRecord = sqlite / static_cast<double>(count);
    }
    state.counters["bytes_per_record"] = perRecord;
    state.counters["sqlite_bytes_per_record"] = sqlitePerRecord;
}
BENCHMARK(BM_ViewMemory_Engine)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Prints the ratios after the usual console output, of real time (what the
// limits are about) and of CPU time (steadier on a machine shared with others).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration) {
                std::string name = r.benchmark_name();
                name = name.substr(0, name.find("/min_time"));
                times_[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [&](const std::string& a, const std::string& b, double limit) {
            if (!times_.count(a) || !times_.count(b)) return;
            const double real = times_[a].first / times_[b].first;
            const double cpu = times_[a].second / times_[b].second;
            std::cout << "ratio " << a << " / " << b << " = " << real << " real, " << cpu << " cpu";
            if (limit > 0)
                std::cout << " (at most " << limit << ")" << (real <= limit ? "" : "  EXCEEDED");
            else
                std::cout << " (for comparison)";
            std::cout << "\n";
        };
        ratio("BM_AppendPost_Engine", "BM_AppendPost_RawSqlite", 1.5);
        ratio("BM_AppendPostRelaxed_Engine", "BM_AppendPostRelaxed_RawSqlite", 1.5);
        ratio("BM_NextRead_Engine", "BM_NextRead_RawSqlite", 3);
        ratio("BM_MoveTo_Engine/1000000", "BM_MoveTo_Engine/10000", 2);
        ratio("BM_MoveToOnly_Engine/1000000", "BM_MoveToOnly_Engine/10000", 0);
        ratio("BM_RowidLookup_RawSqlite/1000000", "BM_RowidLookup_RawSqlite/10000", 0);
        ratio("BM_Open_Engine/1000000", "BM_Open_RawSqlite/1000000", 2);
    }

private:
    std::map<std::string, std::pair<double, double>> times_;  // real, cpu
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
