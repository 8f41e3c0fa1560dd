// Record store benchmarks on a PostgreSQL server: the engine against raw libpq
// doing the same work with the same durability (every save committed with
// synchronous_commit on), in one run.
//
// The server is the one whose Unix socket folder RS_PG_SOCKET_DIR names
// (scripts/run-bench.sh starts a private one); the database is "rstest", the
// user "rs". At the end the program prints the ratios the engine is held to.

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "recordstore/Diagnostics.h"
#include "recordstore/IFileDataSet.h"
#include "recordstore/ServerTables.h"

namespace {

// Times the saves, moves, lookups, openings and change notices of the engine on a PostgreSQL
// server, with plain libpq calls as the yardstick. FreshTable names a new table for benchmarks
// that append from key 0; BuiltTable gives a filled table under a fixed name that several
// benchmarks share, so those that insert into it delete their records again. RatioReporter gathers
// the times of successful runs under names stripped of run settings, and its Finalize compares
// them in pairs. The paired benchmark hands over its result through this variable instead, which
// stays 0 when that benchmark has not run.
double pairedRatio = 0;  // engine / raw of BM_AppendPost_Paired

std::string SocketDir() {
    const char* dir = std::getenv("RS_PG_SOCKET_DIR");
    // An empty variable counts as unset, since it would leave the host in the connection strings
    // blank.
    if (!dir || !*dir) {
        std::cerr << "bench_pg: RS_PG_SOCKET_DIR is not set; run it through scripts/run-bench.sh, which starts a "
                     "server\n";
        std::exit(2);
    }
    return dir;
}

std::string Uri(const std::string& table) {
    return "postgresql:///rstest?host=" + SocketDir() + "&user=rs&table=" + table;
}

// The zero padding makes text order equal number order up to nine digits: 42 gives K000000042,
// which sorts before K000000100. Benchmarks rely on the fixed layout when they replace character 0
// or character 9 to place a key.
std::string Code(std::int64_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "K%09lld", static_cast<long long>(i));
    return buf;
}

struct Row {
    std::string code, name, city, qty, note;
};
// The contents depend on `i` alone, so both sides of a comparison store the same data. For 20000:
// 20000 * 7919 = 158380000 gives "Name 80000", 20000 % 6 = 2 gives Oslo, and 20000 % 997 = 60 is
// the quantity. `i` must not be negative, as it indexes the city list. BuiltTable repeats these
// formulas in SQL, so change both together.
Row MakeRow(std::int64_t i) {
    static const char* const cities[] = {"Taipei", "Tainan", "Oslo", "Bergen", "Lisboa", "Porto"};
    return {Code(i), "Name " + std::to_string(i * 7919 % 100000), cities[i % 6], std::to_string(i % 997),
            "note for record " + std::to_string(i)};
}

// A raw connection for the baselines and for building tables.
class Raw {
public:
    Raw() : c_(PQconnectdb(("host=" + SocketDir() + " dbname=rstest user=rs").c_str())) {
        if (PQstatus(c_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c_));
        // Silences the notice the server sends when DROP TABLE IF EXISTS finds no table.
        Exec("SET client_min_messages = warning");
        // Set for the session, so the baseline's commits wait for the log flush whatever the
        // server's default is.
        Exec("SET synchronous_commit = on");
    }
    ~Raw() { PQfinish(c_); }
    // A copy would hold the same connection, and both destructors would finish it.
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    // Runs one statement and returns the first column of its first row as text, or an empty string
    // when there are no rows. BuiltTable compares these texts directly: a true boolean arrives as
    // "t" and a count as its digits. A failed statement throws with the SQL in the message.
    std::string Exec(const std::string& sql) {
        PGresult* r = PQexec(c_, sql.c_str());
        const ExecStatusType st = PQresultStatus(r);
        // The value and the error text are copied into strings here because PQclear frees the
        // memory they point into. Clearing before the throw below also frees the result of a
        // failed statement.
        std::string first = st == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        const std::string error = PQresultErrorMessage(r);
        PQclear(r);
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) throw std::runtime_error(sql + ": " + error);
        return first;
    }
    // For libpq calls that Exec does not cover, such as prepared statements. The connection still
    // belongs to this object, so callers must not finish it.
    PGconn* Handle() { return c_; }

private:
    PGconn* c_;
};

// Opens an engine on the table with the five fields of Row. The order of the AddField calls
// matters: BuiltTable fills the columns f1 to f5 in this same order.
std::unique_ptr<rs::IFileDataSet> NewEngine(const std::string& table) {
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessUser("bench");
    ds->PutAccessFile(Uri(table));
    ds->AddField("Code", 10, true, false, false, nullptr, "", "", "");
    ds->AddField("Name", 20, false, true, false, nullptr, "", "", "");
    ds->AddField("City", 12, false, true, false, nullptr, "", "", "");
    ds->AddField("Qty", 6, false, true, false, nullptr, "", "", "");
    ds->AddField("Note", 40, false, true, false, nullptr, "", "", "");
    ds->Open();
    // The outcome of Open is read from IsActive, and a failure becomes an exception so that no
    // benchmark goes on with a closed engine.
    if (!ds->IsActive()) throw std::runtime_error(ds->GetLastError());
    return ds;
}

// A fresh, empty table name for each run of a benchmark.
std::string FreshTable(const std::string& name) {
    // The process id separates runs of the program and the counter separates calls within one, as
    // in append_raw_4242_3. The library may call a benchmark function several times while it looks
    // for an iteration count, and each call starts again at key 0, which would collide with the
    // rows of the call before in a reused table.
    static int n = 0;
    Raw raw;
    const std::string table = name + "_" + std::to_string(::getpid()) + "_" + std::to_string(++n);
    // Clears away a table left by an earlier process that had the same id.
    raw.Exec("DROP TABLE IF EXISTS \"" + table + "\"");
    return table;
}

// ---- append, set five fields, post; versus one INSERT ------------------------

void BM_AppendPost_Engine(benchmark::State& state) {
    auto ds = NewEngine(FreshTable("append_engine"));
    std::int64_t i = 0;
    for (auto _ : state) {
        // Making the row is inside the timed loop here and in the raw version, so both carry its
        // cost.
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
BENCHMARK(BM_AppendPost_Engine)->Unit(benchmark::kMicrosecond);

void BM_AppendPost_RawLibpq(benchmark::State& state) {
    Raw raw;
    const std::string table = FreshTable("append_raw");
    raw.Exec("CREATE TABLE \"" + table + "\" (code text PRIMARY KEY, name text, city text, qty text, note text)");
    // Prepared once, so the loop does not pay for parsing the statement each time. The null type
    // list leaves the parameter types to the server, which takes them from the columns.
    PGresult* p = PQprepare(raw.Handle(), "ins", ("INSERT INTO \"" + table + "\" VALUES($1, $2, $3, $4, $5)").c_str(),
                            5, nullptr);
    PQclear(p);
    std::int64_t i = 0;
    for (auto _ : state) {
        Row r = MakeRow(i++);
        // These pointers refer to the strings in `r`, which must stay alive until the call below
        // returns.
        const char* values[] = {r.code.c_str(), r.name.c_str(), r.city.c_str(), r.qty.c_str(), r.note.c_str()};
        // With null lengths and formats the values are sent as null-terminated text. There is no
        // BEGIN, so each insert is its own transaction with its own commit, matching one Post of
        // the engine.
        PGresult* res = PQexecPrepared(raw.Handle(), "ins", 5, values, nullptr, nullptr, 0);
        if (PQresultStatus(res) != PGRES_COMMAND_OK) state.SkipWithError(PQresultErrorMessage(res));
        PQclear(res);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendPost_RawLibpq)->Unit(benchmark::kMicrosecond);

// The same two, one after the other in every iteration: the time a disk flush
// takes drifts on a shared machine, and pairs see the same drift. The counters
// give the mean time of each in microseconds and their ratio.
void BM_AppendPost_Paired(benchmark::State& state) {
    auto ds = NewEngine(FreshTable("paired_engine"));
    Raw raw;
    const std::string table = FreshTable("paired_raw");
    raw.Exec("CREATE TABLE \"" + table + "\" (code text PRIMARY KEY, name text, city text, qty text, note text)");
    PGresult* p = PQprepare(raw.Handle(), "ins", ("INSERT INTO \"" + table + "\" VALUES($1, $2, $3, $4, $5)").c_str(),
                            5, nullptr);
    PQclear(p);
    using Clock = std::chrono::steady_clock;
    Clock::duration engine{}, rawTime{};
    std::int64_t i = 0;
    for (auto _ : state) {
        // Built before the first clock reading, so it counts for neither side.
        const Row r = MakeRow(i++);
        const auto t0 = Clock::now();
        ds->Append();
        ds->SetFieldValue("Code", r.code);
        ds->SetFieldValue("Name", r.name);
        ds->SetFieldValue("City", r.city);
        ds->SetFieldValue("Qty", r.qty);
        ds->SetFieldValue("Note", r.note);
        ds->Post();
        // One reading ends the engine's share and starts the raw one, leaving no gap between them.
        // Filling the pointer array and freeing the result fall into the raw share.
        const auto t1 = Clock::now();
        const char* values[] = {r.code.c_str(), r.name.c_str(), r.city.c_str(), r.qty.c_str(), r.note.c_str()};
        PGresult* res = PQexecPrepared(raw.Handle(), "ins", 5, values, nullptr, nullptr, 0);
        if (PQresultStatus(res) != PGRES_COMMAND_OK) state.SkipWithError(PQresultErrorMessage(res));
        PQclear(res);
        const auto t2 = Clock::now();
        engine += t1 - t0;
        rawTime += t2 - t1;
    }
    // The sums become means per save: 3000000 us of engine time over 1500 iterations is 2000 us,
    // and against a raw mean of 1000 us the ratio is 2.
    const double n = static_cast<double>(state.iterations());
    const double e = std::chrono::duration<double, std::micro>(engine).count() / n;
    const double r = std::chrono::duration<double, std::micro>(rawTime).count() / n;
    state.counters["engine_us"] = e;
    state.counters["raw_us"] = r;
    state.counters["ratio"] = e / r;
    // Kept outside the function because the reporter's table holds run times, not counters.
    pairedRatio = e / r;
}
// The fixed count makes the library run the loop once at this length instead of searching for one.
BENCHMARK(BM_AppendPost_Paired)->Unit(benchmark::kMicrosecond)->Iterations(1500);

// ---- MoveTo a random record and read a field, on a large and a small table ---

// A table of `count` records, built once per run by one INSERT ... SELECT in
// the engine's layout (the key encoded as the engine encodes it).
std::string BuiltTable(std::int64_t count) {
    // The name has no process id, so a later benchmark or a later run on the same server finds the
    // table again.
    const std::string table = "moveto_" + std::to_string(count);
    Raw raw;
    // The order of these tests matters: querying rs_tables before it exists would throw, and so
    // would counting a table that is missing. The exact count catches leftovers, so 1000001 rows
    // after an interrupted benchmark lead to a rebuild.
    if (raw.Exec("SELECT to_regclass('rs_tables') IS NOT NULL") == "t" &&
        raw.Exec("SELECT count(*) FROM rs_tables WHERE name = '" + table + "'") == "1" &&
        raw.Exec("SELECT count(*) FROM \"" + table + "\"") == std::to_string(count))
        return table;
    // The table and its catalogue row go together, so that the engine below starts from neither.
    raw.Exec("DROP TABLE IF EXISTS \"" + table + "\"");
    if (raw.Exec("SELECT to_regclass('rs_tables') IS NOT NULL") == "t")
        raw.Exec("DELETE FROM rs_tables WHERE name = '" + table + "'");
    // The temporary engine is destroyed at the end of this statement, before the bulk load begins.
    NewEngine(table);  // creates the table and its catalogue entry
    // Computes the rows of MakeRow on the server. SQL arrays start at 1, hence i % 6 + 1. The
    // bigint cast is needed because 999999 * 7919 is about 7.9 billion, beyond a 32-bit integer.
    // The key column is the code's bytes followed by 00 01, and the series ends at count - 1
    // because keys start at 0.
    raw.Exec(
        "INSERT INTO \"" + table +
        "\" (rs_key, rs_version, f1, f2, f3, f4, f5) SELECT convert_to(k, 'UTF8') || '\\x0001'::bytea, 1, k, "
        "'Name ' || (i::bigint * 7919 % 100000), (ARRAY['Taipei','Tainan','Oslo','Bergen','Lisboa','Porto'])[i % 6 + "
        "1], (i % 997)::text, 'note for record ' || i FROM (SELECT i, 'K' || lpad(i::text, 9, '0') AS k FROM "
        "generate_series(0, " +
        std::to_string(count - 1) + ") AS i) AS s");
    // Matches the version 1 that the load gave every row.
    raw.Exec("UPDATE rs_tables SET change_count = 1 WHERE name = '" + table + "'");
    // Gives the planner statistics for the freshly loaded rows. VACUUM cannot run inside a
    // transaction block, so it is sent as a statement of its own.
    raw.Exec("VACUUM ANALYZE \"" + table + "\"");
    return table;
}

void BM_MoveTo_Engine(benchmark::State& state) {
    auto ds = NewEngine(BuiltTable(state.range(0)));
    const std::int64_t n = ds->GetRecordCount();
    // An error reported before the loop makes the loop run no iterations, so a wrong table yields
    // no time.
    if (n != state.range(0)) state.SkipWithError("the table does not hold the records it should");
    // The fixed seed repeats the same sequence of positions in every run.
    std::mt19937_64 rng(7);
    for (auto _ : state) {
        // The remainder lies in 0 to n - 1 and record numbers start at 1, so the sum covers 1 to
        // n.
        ds->MoveTo(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(n)) + 1);
        benchmark::DoNotOptimize(ds->GetFieldValue("Name"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveTo_Engine)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Heap bytes per record of a view read whole (its record number and count
// asked for), counted from the view's own containers.
void BM_PgViewMemory(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const std::string table = BuiltTable(count);
    double perRecord = 0;
    for (auto _ : state) {
        auto ds = NewEngine(table);
        // Going to the last record and then checking both its number and the count shows that the
        // view covers the whole table before its memory is measured.
        ds->Last();
        if (ds->GetRecNo() != count || ds->GetRecordCount() != count) state.SkipWithError("wrong record count");
        perRecord = static_cast<double>(rs::ViewHeapBytes(*ds)) / static_cast<double>(count);
    }
    state.counters["bytes_per_record"] = perRecord;
}
// One iteration is enough, because the result is a byte count and not a time.
BENCHMARK(BM_PgViewMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- one raw round trip: the floor of anything that asks the server -------

void BM_PgRoundTrip(benchmark::State& state) {
    Raw raw;
    for (auto _ : state) {
        PGresult* r = PQexec(raw.Handle(), "SELECT 1");
        benchmark::DoNotOptimize(PQntuples(r));
        PQclear(r);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PgRoundTrip)->Unit(benchmark::kMicrosecond);

// ---- another engine's single save until this view holds it -----------------

// Another engine inserts a record at a random place or deletes the one it
// inserted before (untimed); the view waits for the notice and takes the one
// change in.
void BM_PgForeignChange(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const std::string table = BuiltTable(count);
    auto view = NewEngine(table);
    auto other = NewEngine(table);
    if (view->GetRecordCount() != count) state.SkipWithError("the table does not hold the records it should");
    std::mt19937_64 rng(3);
    bool inserted = false;
    // Alternates between count and count + 1 as the other engine inserts and deletes, and tells
    // the wait below when the change has arrived.
    std::int64_t expected = count;
    for (auto _ : state) {
        state.PauseTiming();
        if (inserted) {
            other->Delete();  // the record it posted last is its current record
            --expected;
        } else {
            Row r = MakeRow(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(count)));
            other->Append();
            // Replaces the last digit: K000001234 becomes K00000123x, which in byte order falls
            // after K000001239 and before K000001240. No built key contains an x, and the previous
            // such record is already deleted, so the key is free.
            r.code[9] = 'x';  // between two keys
            other->SetFieldValue("Code", r.code);
            other->SetFieldValue("Name", r.name);
            other->Post();
            ++expected;
        }
        inserted = !inserted;
        state.ResumeTiming();
        // A notice alone does not end the wait; the loop goes on until the view's own count shows
        // the change. The wait of 5000 milliseconds keeps a lost notice from hanging the program.
        while (view->GetRecordCount() != expected) {
            if (!rs::WaitForChanges(*view, 5000)) {
                state.SkipWithError("no notice within 5 seconds");
                break;
            }
            view->ProcessPending();
        }
    }
    // After an odd number of iterations the last insert is still there. Removing it restores the
    // count that BuiltTable checks before it reuses the table.
    if (inserted) other->Delete();
}
BENCHMARK(BM_PgForeignChange)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// ---- open, go to the last record, save one ----------------------------------

void BM_PgOpenLastSave(benchmark::State& state) {
    const std::string table = BuiltTable(state.range(0));
    std::int64_t i = 0;
    for (auto _ : state) {
        // Opening is part of what is timed, so the engine is created anew in every iteration.
        auto ds = NewEngine(table);
        ds->Last();
        benchmark::DoNotOptimize(ds->GetFieldValue("Name"));
        Row r = MakeRow(i++);
        r.code[0] = 'Z';  // after every other key
        ds->Append();
        ds->SetFieldValue("Code", r.code);
        ds->SetFieldValue("Name", r.name);
        ds->Post();
        state.PauseTiming();
        // Takes the saved record out again, so the next iteration opens a table of the same size.
        ds->Delete();
        // Destroys the engine while the clock is paused; left to the end of the scope, closing
        // would be timed.
        ds.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PgOpenLastSave)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- lookup by key --------------------------------------------------------------

void BM_Locate(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    auto ds = NewEngine(BuiltTable(count));
    std::mt19937_64 rng(5);
    for (auto _ : state) {
        // Keys 0 to count - 1 all exist in the built table, so a miss is an error and not a slow
        // case.
        if (!ds->Locate({"Code"}, {Code(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(count)))})) {
            state.SkipWithError("a record was not found");
            break;
        }
        benchmark::DoNotOptimize(ds->GetFieldValue("Name"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Locate)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// ---- a post while seven other writers post all the time ---------------------

// Seven processes edit a record each as fast as they can, through engines
// whose views hold only that record; this engine, on the whole table, edits
// its own record and posts, taking in the others' writes each time.
void BM_PgPostContended(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const std::string table = BuiltTable(count);
    constexpr int kOthers = 7;
    // Serves as a stop signal without any data. When the last write end closes, poll reports the
    // hang-up on the read end in every writer at once. That is why each child closes its copy of
    // the write end first; one left open would keep the writers running.
    int stop[2];
    if (::pipe(stop) != 0) {
        state.SkipWithError("pipe failed");
        return;
    }
    std::vector<pid_t> pids;
    for (int w = 0; w < kOthers; ++w) {
        // The parent notes the child and goes on forking. The child falls through to the writer
        // code and leaves through _exit, so it never returns into the benchmark library or flushes
        // output buffers copied from the parent.
        const pid_t pid = ::fork();
        if (pid != 0) {
            pids.push_back(pid);
            continue;
        }
        ::close(stop[1]);
        try {
            auto ds = rs::CreateFileDataSet();
            ds->PutAccessFile(Uri(table));
            // The writers take keys 0, 997, 1994 and so on up to 5982, which are distinct in both
            // table sizes.
            ds->AddFilterLine("Code = '" + Code(w * 997 % count) + "'");
            ds->PutFiltered(true);
            ds->Open();
            if (!ds->IsActive()) ::_exit(3);
            pollfd p{stop[0], POLLIN, 0};
            // A timeout of 0 makes poll a mere check, so the writer edits without pause until the
            // signal comes.
            for (int i = 0; ::poll(&p, 1, 0) == 0; ++i) {
                ds->Edit();
                ds->SetFieldValue("Note", "writer " + std::to_string(w) + " " + std::to_string(i));
                try {
                    // A failed post is cancelled, and the writer carries on with a new edit
                    // instead of ending.
                    ds->Post();
                } catch (...) {
                    ds->Cancel();
                }
            }
        } catch (...) {}
        ::_exit(0);
    }
    ::close(stop[0]);
    // Opened after the forks, so the children do not inherit this engine's connection.
    auto ds = NewEngine(table);
    // Record count / 2 + 1 holds key count / 2, for example 5000 of 10000, which is none of the
    // writers' keys.
    ds->MoveTo(count / 2 + 1);
    std::int64_t i = 0;
    for (auto _ : state) {
        ds->Edit();
        ds->SetFieldValue("Note", "contended " + std::to_string(i++));
        ds->Post();
    }
    ::close(stop[1]);
    // Waits until the writers are gone, so they do not load the server during the next benchmark.
    for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
    state.SetItemsProcessed(state.iterations());
}
// Much of a post is spent waiting for the server, which CPU time does not show, so iterations are
// chosen by elapsed time.
BENCHMARK(BM_PgPostContended)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- from one process's post to another process's view holding the record ---

void BM_NoticeToView(benchmark::State& state) {
    const std::string table = FreshTable("notice");
    auto viewer = NewEngine(table);
    // One byte through `go` asks the writer for one record; `stamp` brings back the time at which
    // it began to post.
    int go[2], stamp[2];
    if (::pipe(go) != 0 || ::pipe(stamp) != 0) {
        state.SkipWithError("pipe failed");
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(go[1]);
        ::close(stamp[0]);
        try {
            auto writer = NewEngine(table);
            char byte;
            // The read blocks until the parent asks for a record and returns 0 once the parent
            // closes its end, which ends the child.
            for (std::int64_t i = 0; ::read(go[0], &byte, 1) == 1; ++i) {
                const Row r = MakeRow(i);
                writer->Append();
                writer->SetFieldValue("Code", r.code);
                writer->SetFieldValue("Name", r.name);
                // Taken after the fields are set, so the measured span starts with the post
                // itself.
                const auto t0 = std::chrono::steady_clock::now().time_since_epoch().count();
                writer->Post();
                if (::write(stamp[1], &t0, sizeof t0) != sizeof t0) break;
            }
        } catch (...) {}
        ::_exit(0);
    }
    ::close(go[0]);
    ::close(stamp[1]);
    std::int64_t expected = 0;
    for (auto _ : state) {
        if (::write(go[1], "x", 1) != 1) {
            state.SkipWithError("the writer stopped");
            break;
        }
        ++expected;
        while (viewer->GetRecordCount() < expected) {
            if (!rs::WaitForChanges(*viewer, 5000)) {
                state.SkipWithError("no notice within 5 seconds");
                break;
            }
            viewer->ProcessPending();
        }
        // Read before waiting for the stamp, because the writer sends that only after Post returns
        // and the view may hold the record earlier.
        const auto seen = std::chrono::steady_clock::now().time_since_epoch().count();
        decltype(std::chrono::steady_clock::now().time_since_epoch().count()) t0 = 0;
        if (::read(stamp[0], &t0, sizeof t0) != sizeof t0) {
            state.SkipWithError("the writer stopped");
            break;
        }
        // The subtraction relies on both processes reading the same monotonic clock. With
        // nanosecond ticks, a difference of 850000 is passed on as 0.00085 seconds and shown as
        // 850 microseconds.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::duration(seen - t0)).count());
    }
    ::close(go[1]);
    ::close(stamp[0]);
    ::waitpid(pid, nullptr, 0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NoticeToView)->UseManualTime()->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    // Keeps the times of plain runs, passing over failed runs and aggregates, then lets the
    // console reporter print as usual. A later run of the same name replaces the earlier one.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration) {
                std::string name = r.benchmark_name();
                // The library appends run settings to the name, so
                // BM_PgOpenLastSave/10000/iterations:5 is cut to BM_PgOpenLastSave/10000, the form
                // Finalize asks for. A name without the setting stays whole.
                for (const char* setting : {"/min_time", "/manual_time", "/iterations:", "/real_time"})
                    name = name.substr(0, name.find(setting));
                times_[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // Runs after the last benchmark, when both sides of each pair have had their turn. The names
    // must match the registered benchmarks and their arguments exactly.
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [&](const std::string& a, const std::string& b, double limit) {
            if (!benchratio::Print(times_, a, b, limit)) exceeded = true;
        };
        ratio("BM_AppendPost_Engine", "BM_AppendPost_RawLibpq", 1.5);
        if (pairedRatio > 0) benchratio::PrintValue("BM_AppendPost_Paired engine / raw libpq", pairedRatio, 1.5);
        // Compares the engine with itself: a hundred times the records may at most double the
        // time.
        ratio("BM_MoveTo_Engine/1000000", "BM_MoveTo_Engine/10000", 2);
        ratio("BM_NoticeToView", "BM_AppendPost_RawLibpq", 0);
        ratio("BM_PgForeignChange/1000000", "BM_PgForeignChange/10000", 2);
        ratio("BM_PgForeignChange/1000000", "BM_PgRoundTrip", 20);
        ratio("BM_PgOpenLastSave/1000000", "BM_PgOpenLastSave/10000", 2);
        ratio("BM_Locate/1000000", "BM_Locate/10000", 2);
        ratio("BM_PgPostContended/1000000", "BM_PgPostContended/10000", 2);
    }

    bool exceeded = false;  // a ratio over its limit

private:
    benchratio::Times times_;  // real, cpu
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the arguments it knows, so anything left is a mistake on the
    // command line.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Called for its check alone, so a missing setting ends the program before any benchmark
    // starts.
    SocketDir();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return benchratio::ExitCode();
}
