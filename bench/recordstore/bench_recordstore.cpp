// Record store benchmarks: the engine against raw SQLite doing the same work,
// with the same journal mode (WAL), synchronous setting and page cache, in
// one run.
//
// The data files are built once and kept in $RS_BENCH_DIR (default
// /tmp/rs-bench-<uid>), so later runs start at once. Each engine file has a raw
// twin: a table t(code TEXT PRIMARY KEY, name, city, qty, note) with the same rows.
//
// At the end the program prints the ratios the engine is held to, of the
// medians of repeated runs.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "recordstore/Diagnostics.h"
#include "recordstore/IFileDataSet.h"

namespace {

namespace fs = std::filesystem;

const char* const kFieldNames[] = {"Code", "Name", "City", "Qty", "Note"};

// Each benchmark of a ratio runs this often; the ratios compare medians, so
// that a burst of load from other programs on the machine does not decide them.
constexpr int kRuns = 3;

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
    Exec(db, "PRAGMA cache_size = -16384");  // the engine's page cache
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
    // The engine file's name carries its layout version, so a cached file of
    // an older layout is not measured instead.
    FilePair p{dir + "/engine_l3_" + std::to_string(count) + ".XDB", dir + "/raw_" + std::to_string(count) + ".db"};
    if (fs::exists(p.engine) && fs::exists(p.raw)) return p;
    fs::remove(p.engine);
    fs::remove(p.raw);
    std::vector<std::int64_t> order(static_cast<size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937_64(42));

    // The engine creates its file; the records are then written in bulk in the
    // documented layout (FORMAT.md): rs_key of one key field = value, 00 01;
    // the load is one write, change number 1 (inserts are not logged).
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

// A private copy of a data file pair for benchmarks that write, made once per
// process, so the cached files stay as they were built.
FilePair WorkCopy(std::int64_t count) {
    static std::map<std::int64_t, FilePair> made;
    auto it = made.find(count);
    if (it != made.end()) return it->second;
    const FilePair source = Files(count);
    const std::string dir = DataDir();
    FilePair p{dir + "/work_" + std::to_string(count) + ".XDB", dir + "/work_raw_" + std::to_string(count) + ".db"};
    for (const std::string& f : {p.engine, p.raw})
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(f + suffix);
    fs::copy_file(source.engine, p.engine);
    fs::copy_file(source.raw, p.raw);
    made.emplace(count, p);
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
BENCHMARK(BM_AppendPost_Engine)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_AppendPost_RawSqlite)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_AppendPostRelaxed_Engine)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_AppendPostRelaxed_RawSqlite)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);

// The same two, one after the other in every iteration: the time a disk flush
// takes drifts on a shared machine, and pairs see the same drift. The counters
// give the mean time of each in microseconds and their ratio. Both files are on
// one file system, whose journal a flush of either writes: in the synced pair
// each side's flush also carries what the other left pending, so the separate
// pair above stays the measure of what one side's writes cost the disk.
double pairedRatio[2] = {0, 0};  // engine / raw SQLite, synced and relaxed

void AppendPostPaired(benchmark::State& state, bool relaxed) {
    auto ds = NewEngine(FreshFile(relaxed ? "paired_engine_relaxed.XDB" : "paired_engine.XDB"), relaxed);
    sqlite3* db = OpenRaw(FreshFile(relaxed ? "paired_raw_relaxed.db" : "paired_raw.db"), relaxed);
    CreateRawTable(db);
    sqlite3_stmt *ins, *begin, *commit;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1, ?2, ?3, ?4, ?5)", -1, &ins, nullptr);
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    using Clock = std::chrono::steady_clock;
    Clock::duration engine{}, raw{};
    std::int64_t i = 0;
    for (auto _ : state) {
        const Row r = MakeRow(i++);
        const auto t0 = Clock::now();
        ds->Append();
        ds->SetFieldValue("Code", r.code);
        ds->SetFieldValue("Name", r.name);
        ds->SetFieldValue("City", r.city);
        ds->SetFieldValue("Qty", r.qty);
        ds->SetFieldValue("Note", r.note);
        ds->Post();
        const auto t1 = Clock::now();
        sqlite3_step(begin);
        sqlite3_reset(begin);
        const std::string* cols[] = {&r.code, &r.name, &r.city, &r.qty, &r.note};
        for (int c = 0; c < 5; ++c)
            sqlite3_bind_text(ins, c + 1, cols[c]->data(), static_cast<int>(cols[c]->size()), SQLITE_TRANSIENT);
        Check(sqlite3_step(ins), db, "insert");
        sqlite3_reset(ins);
        Check(sqlite3_step(commit), db, "commit");
        sqlite3_reset(commit);
        const auto t2 = Clock::now();
        engine += t1 - t0;
        raw += t2 - t1;
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_close(db);
    const double n = static_cast<double>(state.iterations());
    const double e = std::chrono::duration<double, std::micro>(engine).count() / n;
    const double rw = std::chrono::duration<double, std::micro>(raw).count() / n;
    state.counters["engine_us"] = e;
    state.counters["raw_us"] = rw;
    state.counters["ratio"] = e / rw;
    pairedRatio[relaxed ? 1 : 0] = e / rw;
}
void BM_AppendPost_Paired(benchmark::State& state) { AppendPostPaired(state, false); }
void BM_AppendPostRelaxed_Paired(benchmark::State& state) { AppendPostPaired(state, true); }
BENCHMARK(BM_AppendPost_Paired)->Unit(benchmark::kMicrosecond)->Iterations(4000);
BENCHMARK(BM_AppendPostRelaxed_Paired)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// ---- step to the next of 100,000 records in key order, read one field -------

void BM_NextRead_Engine(benchmark::State& state) {
    auto ds = NewEngine(Files(100000).engine, false);
    ds->GetRecordCount();  // the whole view, as any grid asks at once
    std::int64_t bytes = 0;
    for (auto _ : state) {
        if (ds->IsLastRecord())
            ds->First();
        else
            ds->Next();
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
BENCHMARK(BM_NextRead_Engine)->Unit(benchmark::kNanosecond)->Repetitions(kRuns)->DisplayAggregatesOnly(true);
BENCHMARK(BM_NextRead_RawSqlite)->Unit(benchmark::kNanosecond)->Repetitions(kRuns)->DisplayAggregatesOnly(true);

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
BENCHMARK(BM_MoveTo_Engine)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);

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
BENCHMARK(BM_MoveToOnly_Engine)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);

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
BENCHMARK(BM_RowidLookup_RawSqlite)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);

// ---- what a user waits for: open, go to the last record, save one ----------

// The engine opens the file, goes to the last record in key order (which needs
// the whole record list), reads it and appends one record (default
// durability). The record is deleted again outside the timing.
void BM_OpenLastSave_Engine(benchmark::State& state) {
    const std::string file = WorkCopy(state.range(0)).engine;
    std::int64_t i = 0;
    for (auto _ : state) {
        auto ds = NewEngine(file, false);
        ds->Last();
        benchmark::DoNotOptimize(ds->GetFieldValue("Name"));
        Row r = MakeRow(i++);
        ds->Append();
        r.code[0] = 'Z';  // after every other key
        ds->SetFieldValue("Code", r.code);
        ds->SetFieldValue("Name", r.name);
        ds->SetFieldValue("City", r.city);
        ds->SetFieldValue("Qty", r.qty);
        ds->SetFieldValue("Note", r.note);
        ds->Post();
        state.PauseTiming();
        ds->Delete();
        ds->Close();
        state.ResumeTiming();
    }
}

// The direct way: one descent of the key index to the last row, reading it,
// one insert in its own transaction.
void BM_OpenLastSave_RawIndex(benchmark::State& state) {
    const std::string file = WorkCopy(state.range(0)).raw;
    std::int64_t i = 0;
    for (auto _ : state) {
        sqlite3* db = OpenRaw(file, false);
        sqlite3_stmt *scan, *read, *ins;
        sqlite3_prepare_v2(db, "SELECT rowid FROM t ORDER BY code DESC LIMIT 1", -1, &scan, nullptr);
        std::int64_t last = 0;
        if (sqlite3_step(scan) == SQLITE_ROW) last = sqlite3_column_int64(scan, 0);
        sqlite3_finalize(scan);
        sqlite3_prepare_v2(db, "SELECT code, name, city, qty, note FROM t WHERE rowid = ?1", -1, &read, nullptr);
        sqlite3_bind_int64(read, 1, last);
        if (sqlite3_step(read) == SQLITE_ROW) {
            std::string v(reinterpret_cast<const char*>(sqlite3_column_text(read, 1)));
            benchmark::DoNotOptimize(v);
        }
        sqlite3_finalize(read);
        Row r = MakeRow(i++);
        r.code[0] = 'Z';
        Exec(db, "BEGIN IMMEDIATE");
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1, ?2, ?3, ?4, ?5)", -1, &ins, nullptr);
        const std::string* cols[] = {&r.code, &r.name, &r.city, &r.qty, &r.note};
        for (int c = 0; c < 5; ++c)
            sqlite3_bind_text(ins, c + 1, cols[c]->data(), static_cast<int>(cols[c]->size()), SQLITE_TRANSIENT);
        Check(sqlite3_step(ins), db, "insert");
        sqlite3_finalize(ins);
        Exec(db, "COMMIT");
        state.PauseTiming();
        Exec(db, "DELETE FROM t WHERE code >= 'Z'");
        sqlite3_close(db);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLastSave_Engine)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_OpenLastSave_RawIndex)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);

// ---- the first save after opening against later saves ----------------------

// Saves often enough (untimed, without syncs) that SQLite checkpoints the
// write-ahead log and starts it over: later saves then overwrite it in place
// instead of making the file longer, which costs a sync of the file's size too.
// Both save benchmarks start so, whichever of them runs first.
void SettleLog(const std::string& file) {
    auto ds = NewEngine(file, true);
    for (int i = 0; i < 400; ++i) {
        ds->Edit();
        ds->SetFieldValue("Note", "settling " + std::to_string(i));
        ds->Post();
    }
}

// Opens (untimed), then times the first save: an edit of the record the view
// opens on. Only the head of the view has been read. Another engine keeps the
// file open meanwhile, as another user would: otherwise each close removes the
// WAL file and the first write of any program would create and sync it anew.
void BM_FirstSave_Engine(benchmark::State& state) {
    const std::string file = WorkCopy(state.range(0)).engine;
    auto keeper = NewEngine(file, false);
    SettleLog(file);
    std::int64_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ds = NewEngine(file, false);
        state.ResumeTiming();
        ds->Edit();
        ds->SetFieldValue("Note", "first save " + std::to_string(i++));
        ds->Post();
        state.PauseTiming();
        ds->Close();
        state.ResumeTiming();
    }
}

// The same save, made again and again on one open engine, a few milliseconds
// apart (untimed) as a person makes them, and as the first saves above are
// apart: saves within one tick of the file system's clock leave the log
// file's modification time, and with it a write of its inode, to the first.
void BM_LaterSave_Engine(benchmark::State& state) {
    const std::string file = WorkCopy(state.range(0)).engine;
    auto ds = NewEngine(file, false);
    SettleLog(file);
    std::int64_t i = 0;
    for (auto _ : state) {
        ds->Edit();
        ds->SetFieldValue("Note", "later save " + std::to_string(i++));
        ds->Post();
        state.PauseTiming();
        ::usleep(5000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSave_Engine)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_LaterSave_Engine)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);

// ---- bringing a view up to date after another engine's save -----------------

// Another engine inserts a record at a random place or deletes the one it
// inserted before (untimed); the view then takes that one change in.
void BM_ForeignChange(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const std::string file = WorkCopy(count).engine;
    auto view = NewEngine(file, true);
    auto other = NewEngine(file, true);
    if (view->GetRecordCount() < count) state.SkipWithError("wrong record count");
    std::mt19937_64 rng(3);
    bool inserted = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (inserted) {
            other->Delete();  // the record it posted last is its current record
        } else {
            Row r = MakeRow(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(count)));
            other->Append();
            r.code[9] = 'x';  // between two keys
            other->SetFieldValue("Code", r.code);
            other->SetFieldValue("Name", r.name);
            other->Post();
        }
        inserted = !inserted;
        state.ResumeTiming();
        view->ProcessPending();
        benchmark::DoNotOptimize(view->GetRecordCount());
    }
    if (inserted) other->Delete();
}
BENCHMARK(BM_ForeignChange)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);

// ---- a filter over 1,000,000 records -----------------------------------------

// The engine filters its whole view (key order) and counts the records.
void BM_Filter_Engine(benchmark::State& state) {
    auto ds = NewEngine(Files(state.range(0)).engine, false);
    ds->AddFilterLine("City = 'Oslo'");
    for (auto _ : state) {
        ds->PutFiltered(true);
        benchmark::DoNotOptimize(ds->GetRecordCount());
        state.PauseTiming();
        ds->First();
        ds->PutFiltered(false);
        state.ResumeTiming();
    }
}

// The direct way: the same condition, in the form the engine gives it to
// SQLite, in one scan of the table and a sort of the rows that pass by key
// ("+" keeps SQLite from walking the key index), keeping the rowids; with the
// memory map the engine uses for scans of a whole view.
void BM_Filter_RawScanSort(benchmark::State& state) {
    sqlite3* db = OpenRaw(Files(state.range(0)).raw, false);
    Exec(db, "PRAGMA mmap_size = 268435456");
    std::vector<std::int64_t> ids;
    for (auto _ : state) {
        ids.clear();
        sqlite3_stmt* s;
        sqlite3_prepare_v2(db, "SELECT rowid FROM t WHERE IFNULL(city, '') = ?1 ORDER BY +code", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, "Oslo", 4, SQLITE_STATIC);
        while (sqlite3_step(s) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(ids.size());
    }
    sqlite3_close(db);
}
BENCHMARK(BM_Filter_Engine)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_Filter_RawScanSort)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);

// ---- lookup by key -----------------------------------------------------------

// Locate of a random record by its key on an open view, reading one field.
void BM_Locate(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    auto ds = NewEngine(Files(count).engine, false);
    std::mt19937_64 rng(5);
    for (auto _ : state) {
        const std::string code = Code(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(count)));
        if (!ds->Locate({"Code"}, {code})) {
            state.SkipWithError("a record was not found");
            break;
        }
        benchmark::DoNotOptimize(ds->GetFieldValue("Name"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Locate)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRuns)
    ->DisplayAggregatesOnly(true);

// The first Locate on a view just opened: what the demonstration's Query costs.
void BM_OpenLocate(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const std::string file = Files(count).engine;
    for (auto _ : state) {
        auto ds = NewEngine(file, false);
        if (!ds->Locate({"Code"}, {Code(count - 1)})) state.SkipWithError("the last record was not found");
        benchmark::DoNotOptimize(ds->GetFieldValue("Name"));
    }
}
BENCHMARK(BM_OpenLocate)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same, then the record number and the count a grid asks for to show the
// record found.
void BM_OpenLocateRecNo_Engine(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const std::string file = Files(count).engine;
    for (auto _ : state) {
        auto ds = NewEngine(file, false);
        if (!ds->Locate({"Code"}, {Code(count - 1)})) state.SkipWithError("the last record was not found");
        if (ds->GetRecNo() != count || ds->GetRecordCount() != count) state.SkipWithError("wrong record number");
        benchmark::DoNotOptimize(ds->GetFieldValue("Name"));
    }
}
BENCHMARK(BM_OpenLocateRecNo_Engine)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The direct way: open, one lookup in the key index, and the table's count
// (the last key's number; SQLite counts an index page by page).
void BM_OpenLocateRecNo_RawSqlite(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const std::string file = Files(count).raw;
    for (auto _ : state) {
        sqlite3* db = OpenRaw(file, false);
        sqlite3_stmt* find = nullptr;
        sqlite3_stmt* total = nullptr;
        Check(sqlite3_prepare_v2(db, "SELECT name FROM t WHERE code = ?1", -1, &find, nullptr), db, "prepare");
        Check(sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &total, nullptr), db, "prepare");
        const std::string code = Code(count - 1);
        sqlite3_bind_text(find, 1, code.data(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(find) != SQLITE_ROW) state.SkipWithError("the last record was not found");
        benchmark::DoNotOptimize(sqlite3_column_text(find, 0));
        if (sqlite3_step(total) != SQLITE_ROW || sqlite3_column_int64(total, 0) != count)
            state.SkipWithError("wrong count");
        sqlite3_finalize(find);
        sqlite3_finalize(total);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_OpenLocateRecNo_RawSqlite)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- memory of an open view --------------------------------------------------

// Heap bytes of an open view of the whole file, counted from the view's own
// containers (the programs allocate with mimalloc, which the C library's
// statistics do not see).
void BM_ViewMemory_Engine(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const std::string file = Files(count).engine;
    double perRecord = 0;
    for (auto _ : state) {
        auto ds = rs::CreateFileDataSet();
        ds->PutAccessFile(file);
        ds->Open();
        ds->Last();
        ds->MoveTo(count / 2);  // a record before the tail: the list is read whole
        if (ds->GetRecordCount() != count || ds->GetRecNo() != count / 2) state.SkipWithError("wrong record count");
        perRecord = static_cast<double>(rs::ViewHeapBytes(*ds)) / static_cast<double>(count);
    }
    state.counters["bytes_per_record"] = perRecord;
}
BENCHMARK(BM_ViewMemory_Engine)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Prints the ratios after the usual console output, of real time (what the
// limits are about) and of CPU time (steadier on a machine shared with others).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // A single run, or the median of repeated runs.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            times_[Name(r.run_name.str())] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::cout << "ratios of the medians of " << kRuns << " runs each:\n";
        auto ratio = [&](const std::string& a, const std::string& b, double limit) {
            if (!benchratio::Print(times_, a, b, limit)) exceeded = true;
        };
        ratio("BM_AppendPost_Engine", "BM_AppendPost_RawSqlite", 1.5);
        ratio("BM_AppendPostRelaxed_Engine", "BM_AppendPostRelaxed_RawSqlite", 1.5);
        const char* const turns = "one save of each in turn, every iteration";
        if (pairedRatio[0] > 0 &&
            !benchratio::PrintValue("BM_AppendPost_Paired engine / raw SQLite", pairedRatio[0], 1.5, turns))
            exceeded = true;
        if (pairedRatio[1] > 0 &&
            !benchratio::PrintValue("BM_AppendPostRelaxed_Paired engine / raw SQLite", pairedRatio[1], 1.5, turns))
            exceeded = true;
        ratio("BM_NextRead_Engine", "BM_NextRead_RawSqlite", 2);
        ratio("BM_MoveTo_Engine/1000000", "BM_MoveTo_Engine/10000", 2);
        ratio("BM_MoveToOnly_Engine/1000000", "BM_MoveToOnly_Engine/10000", 0);
        ratio("BM_RowidLookup_RawSqlite/1000000", "BM_RowidLookup_RawSqlite/10000", 0);
        ratio("BM_OpenLastSave_Engine/1000000", "BM_OpenLastSave_RawIndex/1000000", 3);
        ratio("BM_FirstSave_Engine/1000000", "BM_LaterSave_Engine/1000000", 2);
        ratio("BM_ForeignChange/1000000", "BM_ForeignChange/10000", 2);
        ratio("BM_Filter_Engine/1000000", "BM_Filter_RawScanSort/1000000", 2);
        ratio("BM_Locate/1000000", "BM_Locate/10000", 2);
        ratio("BM_OpenLocateRecNo_Engine/1000000", "BM_OpenLocateRecNo_RawSqlite/1000000", 2);
    }

    bool exceeded = false;  // a ratio over its limit

private:
    // The benchmark's name and arguments, without its run settings.
    static std::string Name(std::string name) {
        for (const char* setting : {"/min_time:", "/iterations:", "/repeats:"}) {
            const std::size_t at = name.find(setting);
            if (at == std::string::npos) continue;
            const std::size_t end = name.find('/', at + 1);
            name.erase(at, end == std::string::npos ? std::string::npos : end - at);
        }
        return name;
    }

    benchratio::Times times_;  // real, cpu
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return benchratio::ExitCode();
}
