// Several users on one file: changes by others, pending changes, refused lost
// updates, and a process killed while it posts.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <set>

#include "TestSupport.h"
#include "tests/support/ErrorOf.h"

using kvtest::ErrorOf;
using rstest::AddPerson;
using rstest::OpenPeople;
using rstest::TempDir;
using rstest::ViewCodes;

namespace {

// Runs on a data file and on a table of the test server.
class TwoUsers : public ::testing::TestWithParam<rstest::Backend> {
protected:
    void SetUp() override {
        const std::string name = rstest::DataName(GetParam(), dir, "shared");
        a = OpenPeople(name, "ann");
        for (const char* code : {"A", "B", "C"}) AddPerson(*a, code, std::string("name ") + code);
        b = OpenPeople(name, "bob");
        a->First();
        b->First();
    }
    TempDir dir;
    std::unique_ptr<rs::IFileDataSet> a, b;
};

class Backends : public ::testing::TestWithParam<rstest::Backend> {};

INSTANTIATE_TEST_SUITE_P(Backends, TwoUsers, ::testing::Values(rstest::Backend::File, rstest::Backend::Server),
                         rstest::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, Backends, ::testing::Values(rstest::Backend::File, rstest::Backend::Server),
                         rstest::BackendName);

}  // namespace

TEST_P(TwoUsers, ChangesByOthersArePendingUntilProcessed) {
    EXPECT_EQ(ViewCodes(*b), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(a->IsRecordChangedByOthers());
    EXPECT_EQ(a->GetPendingCount(), 0);

    b->Edit();
    b->SetFieldValue("Name", "changed by bob");
    ASSERT_TRUE(b->Post());
    AddPerson(*b, "AA", "new by bob");
    b->MoveTo(4);  // C
    b->Delete();
    EXPECT_EQ(b->GetPendingCount(), 0);  // one's own writes are not pending

    // Ann still shows what she read, and knows it is stale.
    EXPECT_TRUE(a->IsRecordChangedByOthers());
    EXPECT_EQ(a->GetFieldValue("Name").AsString(), "name A");
    EXPECT_EQ(a->GetPendingCount(), 3);
    EXPECT_EQ(a->GetRecordCount(), 3);

    std::vector<std::string> events;
    a->SetViewResetHandler([&] { events.push_back("view:" + std::to_string(a->GetRecordCount())); });
    a->SetRecordChangedHandler([&] { events.push_back("record"); });
    a->ProcessPending();
    EXPECT_EQ(events, std::vector<std::string>{"view:3"});
    EXPECT_EQ(a->GetPendingCount(), 0);
    a->ProcessPending();  // nothing pending: nothing happens
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(ViewCodes(*a), (std::vector<std::string>{"A", "AA", "B"}));
    EXPECT_EQ(a->GetRecNo(), 1);  // still on A
    EXPECT_FALSE(a->IsRecordChangedByOthers());
    EXPECT_EQ(a->GetFieldValue("Name").AsString(), "changed by bob");

    // A record deleted by another user reads as changed, and cannot be edited.
    a->MoveTo(3);  // B
    b->MoveTo(3);
    b->Delete();
    EXPECT_TRUE(a->IsRecordChangedByOthers());
    a->StepPrior();
    a->StepNext();  // moving re-reads: the record is gone
    EXPECT_TRUE(a->GetFieldValue("Name").IsEmpty());
    EXPECT_NE(ErrorOf([&] { a->Edit(); }).find("deleted by another user"), std::string::npos);
}

TEST_P(TwoUsers, PostOfARecordChangedMeanwhileIsRefused) {
    a->Edit();
    a->SetFieldValue("Name", "ann's text");
    b->Edit();
    b->SetFieldValue("City", "Oslo");
    ASSERT_TRUE(b->Post());

    EXPECT_TRUE(a->IsRecordChangedByOthers());
    EXPECT_NE(ErrorOf([&] { a->Post(); }).find("Post refused: another user changed this record"), std::string::npos);
    EXPECT_EQ(a->GetState(), "Edit");
    EXPECT_EQ(a->GetFieldValue("Name").AsString(), "ann's text");  // nothing typed is lost

    a->Cancel();
    EXPECT_EQ(a->GetFieldValue("City").AsString(), "Oslo");  // Cancel re-reads
    a->Edit();
    a->SetFieldValue("Name", "ann's text");
    ASSERT_TRUE(a->Post());
    b->MoveTo(1);
    EXPECT_EQ(b->GetFieldValue("Name").AsString(), "ann's text");
    EXPECT_EQ(b->GetFieldValue("City").AsString(), "Oslo");  // bob's change survived

    // Deleted meanwhile.
    a->MoveTo(2);
    a->Edit();
    b->MoveTo(2);
    b->Delete();
    EXPECT_NE(ErrorOf([&] { a->Post(); }).find("another user deleted this record"), std::string::npos);
    EXPECT_EQ(a->GetState(), "Edit");
}

TEST_P(TwoUsers, OwnPostAfterOthersWroteRebuildsTheView) {
    AddPerson(*b, "AB", "bob's");
    a->MoveTo(3);
    AddPerson(*a, "AC", "ann's");
    // Ann's view now holds Bob's record too, and she stands on her own.
    EXPECT_EQ(ViewCodes(*a), (std::vector<std::string>{"A", "AB", "AC", "B", "C"}));
    EXPECT_EQ(a->GetFieldValue("Code").AsString(), "AC");
    EXPECT_EQ(a->GetPendingCount(), 0);
    EXPECT_EQ(b->GetPendingCount(), 1);

    // Two users posting the same new key: the second is refused.
    a->Append();
    a->SetFieldValue("Code", "Z");
    a->SetFieldValue("Name", "ann");
    AddPerson(*b, "Z", "bob");
    EXPECT_NE(ErrorOf([&] { a->Post(); }).find("duplicate key"), std::string::npos);
    EXPECT_EQ(a->GetState(), "Insert");
}

TEST_P(Backends, KilledProcessLosesNothingThatWasPosted) {
    TempDir dir;
    const std::string file = rstest::DataName(GetParam(), dir, "crash");
    int next = 0;
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            auto ds = rs::CreateFileDataSet();
            ds->PutAccessFile(file);
            rstest::AddPeopleFields(*ds);
            ds->Open();
            if (!ds->IsActive()) ::_exit(3);
            for (int i = next;; ++i) {
                ds->Append();
                ds->SetFieldValue("Code", std::to_string(i));
                ds->SetFieldValue("Name", "record " + std::to_string(i));
                if (!ds->Post()) ::_exit(4);
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(5);
            }
        }
        ::close(fds[1]);
        // Wait for some acknowledgements, then kill the writer in the middle of its loop.
        const int wanted = 20 + 15 * round;
        std::vector<int> acked;
        int value;
        while (static_cast<int>(acked.size()) < wanted && ::read(fds[0], &value, sizeof value) == sizeof value)
            acked.push_back(value);
        ::kill(pid, SIGKILL);
        while (::read(fds[0], &value, sizeof value) == sizeof value) acked.push_back(value);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself with " << WEXITSTATUS(status);
        ASSERT_EQ(static_cast<int>(acked.size()) >= wanted, true);

        auto ds = rs::CreateFileDataSet();
        ds->PutAccessFile(file);
        ds->Open();
        ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
        const auto codes = ViewCodes(*ds);
        const std::set<std::string> stored(codes.begin(), codes.end());
        for (int i : acked) EXPECT_TRUE(stored.count(std::to_string(i))) << "acknowledged record " << i << " is lost";
        // Beyond the acknowledged records, at most the one whose acknowledgement
        // was not sent yet may be stored.
        EXPECT_FALSE(stored.count(std::to_string(acked.back() + 2)));
        // The file takes new records after the crash.
        AddPerson(*ds, std::to_string(round) + "x", "ok");
        next = acked.back() + 2;
    }
}

// An engine left idle holds no snapshot: another user's writes are checkpointed
// and the write-ahead log stays small instead of growing by all they write.
TEST(IdleEngine, LetsTheWriteAheadLogBeReused) {
    TempDir dir;
    const std::string file = dir.File("idle.XDB");
    auto writer = rs::CreateFileDataSet();
    writer->PutAccessFile(file);
    writer->PutInitialOption1(true);
    rstest::AddPeopleFields(*writer);
    writer->Open();
    ASSERT_TRUE(writer->IsActive()) << writer->GetLastError();
    AddPerson(*writer, "0", "first");

    auto idle = OpenPeople(file, "idle");
    idle->First();
    EXPECT_EQ(idle->GetFieldValue("Name").AsString(), "first");  // reads, then sits idle

    std::uintmax_t largest = 0;
    for (int i = 1; i <= 3000; ++i) {
        AddPerson(*writer, std::to_string(i), std::string(20, 'n'));
        if (i % 100 == 0) largest = std::max(largest, std::filesystem::file_size(file + "-wal"));
    }
    // SQLite checkpoints every 1000 pages (4 MB); 3000 records write about 36 MB of pages.
    EXPECT_LT(largest, 8u << 20) << "the log grew to " << largest << " bytes";
    EXPECT_EQ(idle->GetRecordCount(), 1);  // the idle view still shows what it read
    idle->ProcessPending();
    EXPECT_EQ(idle->GetRecordCount(), 3001);
}

// The last 40 codes of a view from its end backwards, read without asking
// for a record number.
static std::vector<std::string> TailCodes(rs::IFileDataSet& ds) {
    std::vector<std::string> out;
    ds.Last();
    for (int i = 0; i < 40; ++i) {
        out.push_back(ds.GetFieldValue("Code").AsString());
        ds.Prior();
    }
    return out;
}

// Another user's inserts, key changes, edits and deletes reach a view through
// the change log: the view equals a freshly read one, in every order and
// filter, whether it was read whole or only its head, and stays on its record.
TEST_P(Backends, ForeignWritesReachTheViewAsIfItWereReadAgain) {
    struct Case {
        bool descending, filtered, wholeView, atEnd;  // atEnd: opened and went to the last record
    };
    const Case cases[] = {{false, false, true, false},  {true, false, true, false},  {false, true, true, false},
                          {false, false, false, false}, {true, false, false, false}, {false, true, false, false},
                          {false, false, false, true},  {true, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "descending " << c.descending << ", filtered " << c.filtered
                                          << ", whole view " << c.wholeView << ", at the end " << c.atEnd);
        TempDir dir;
        const std::string file = rstest::DataName(GetParam(), dir, "log");
        auto writer = rs::CreateFileDataSet();
        writer->PutAccessFile(file);
        writer->PutInitialOption1(true);
        rstest::AddPeopleFields(*writer);
        writer->Open();
        ASSERT_TRUE(writer->IsActive()) << writer->GetLastError();
        char code[16];
        for (int i = 0; i < 600; i += 2) {  // more than the head of 256 a view reads first
            std::snprintf(code, sizeof code, "%04d", i);
            AddPerson(*writer, code, "n", i % 3 == 0 ? "Oslo" : "Rome");
        }
        auto open = [&] { return rstest::OpenPeopleView(file, c.descending, c.filtered); };
        auto viewer = open();
        if (c.wholeView) viewer->GetRecordCount();
        if (c.atEnd) {
            viewer->Last();
            for (int i = 0; i < 20; ++i) viewer->Prior();
        } else {
            viewer->MoveTo(20);
        }
        const std::string standing = viewer->GetFieldValue("Code").AsString();

        std::mt19937 rng(11);
        for (int op = 0; op < 60; ++op) {
            const int n = static_cast<int>(rng() % 700);
            std::snprintf(code, sizeof code, "%04d", n);
            const std::string city = rng() % 2 ? "Oslo" : "Rome";
            writer->MoveTo(static_cast<std::int64_t>(rng() % static_cast<unsigned>(writer->GetRecordCount())) + 1);
            if (writer->GetFieldValue("Code").AsString() == standing) continue;  // keep the viewer's record
            switch (op % 3) {
            case 0:  // a new record somewhere
                writer->Append();
                writer->SetFieldValue("Code", std::string(code) + "n");
                writer->SetFieldValue("Name", "new");
                writer->SetFieldValue("City", city);
                ASSERT_TRUE(writer->Post());
                break;
            case 1:  // a new key and city for a record
                writer->Edit();
                writer->SetFieldValue("Code", std::string(code) + "k");
                writer->SetFieldValue("City", city);
                try {
                    writer->Post();
                } catch (const rs::Error&) {
                    writer->Cancel();  // that key is taken
                }
                break;
            case 2: writer->Delete(); break;
            }
        }
        EXPECT_GT(viewer->GetPendingCount(), 0);
        viewer->ProcessPending();
        EXPECT_EQ(viewer->GetPendingCount(), 0);
        EXPECT_EQ(viewer->GetFieldValue("Code").AsString(), standing);
        auto fresh = open();
        // A view holding only its tail walks it as a fresh one does, then reads the rest.
        if (c.atEnd) {
            EXPECT_EQ(TailCodes(*viewer), TailCodes(*fresh));
        }
        EXPECT_EQ(ViewCodes(*viewer), ViewCodes(*fresh));

        // The viewer's own post takes in the writer's later changes as well.
        if (c.atEnd) {
            viewer = open();
            viewer->Last();
        }
        const std::string own = c.atEnd ? "0697v" : "0003v";  // in the part the viewer holds
        writer->First();
        writer->Delete();
        AddPerson(*writer, "0001x", "late", "Oslo");
        writer->Last();
        writer->Delete();
        AddPerson(*writer, "0698x", "late", "Oslo");
        AddPerson(*viewer, own, "own", "Oslo");
        EXPECT_EQ(viewer->GetFieldValue("Code").AsString(), own);
        EXPECT_EQ(viewer->GetPendingCount(), 0);
        auto fresh2 = open();
        if (c.atEnd) {
            EXPECT_EQ(TailCodes(*viewer), TailCodes(*fresh2));
        }
        EXPECT_EQ(ViewCodes(*viewer), ViewCodes(*fresh2));
    }
}

// A writer that keeps no change log (another program, or an older version of
// this one) is noticed, and the view is read again.
TEST(ForeignWrites, WithoutTheLogTheViewIsReadAgain) {
    TempDir dir;
    const std::string file = dir.File("nolog.XDB");
    auto a = OpenPeople(file);
    for (const char* code : {"A", "B", "C"}) AddPerson(*a, code, "n");
    a->Close();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // As a program that knows only layout 1, without the log, left it.
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE rs_changes; UPDATE rs_layout SET version = 1, change_count = 3", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    a->Open();  // a file without the log opens and gets one
    ASSERT_TRUE(a->IsActive()) << a->GetLastError();
    EXPECT_EQ(ViewCodes(*a), (std::vector<std::string>{"A", "B", "C"}));
    {
        // A write as FORMAT.md describes it, without a log entry.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "BEGIN IMMEDIATE; UPDATE rs_layout SET change_count = change_count + 1;"
                               "INSERT INTO rs_records(rs_version, rs_key, f1, f2) SELECT change_count, x'41410001', "
                               "'AA', 'raw' FROM rs_layout; COMMIT",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    AddPerson(*OpenPeople(file, "other"), "AB", "logged");
    EXPECT_EQ(a->GetPendingCount(), 2);
    a->ProcessPending();
    EXPECT_EQ(ViewCodes(*a), (std::vector<std::string>{"A", "AA", "AB", "B", "C"}));
}

// Two processes add to one counter at once, each reading, adding one and
// posting, and trying again when its post is refused: no addition is lost.
TEST_P(Backends, TwoProcessesLoseNoUpdate) {
    TempDir dir;
    const std::string name = rstest::DataName(GetParam(), dir, "counter");
    auto ds = OpenPeople(name);
    AddPerson(*ds, "N", "0");
    constexpr int kEach = 25;
    pid_t pids[2];
    for (pid_t& pid : pids) {
        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid != 0) continue;
        try {
            auto own = rs::CreateFileDataSet();
            own->PutAccessFile(name);
            own->Open();
            if (!own->IsActive()) ::_exit(3);
            for (int done = 0; done < kEach;) {
                own->First();
                own->Edit();
                own->SetFieldValue("Name", std::to_string(std::stoi(own->GetFieldValue("Name").AsString()) + 1));
                try {
                    if (own->Post()) ++done;
                } catch (const rs::Error&) {
                    own->Cancel();  // changed meanwhile: read again
                }
            }
            ::_exit(0);
        } catch (...) {
            ::_exit(4);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed with " << status;
    }
    ds->Cancel();
    ds->First();
    EXPECT_EQ(ds->GetFieldValue("Name").AsString(), std::to_string(2 * kEach));
}

// A view that read only part of its records (its head, or its tail after
// Last) takes a posted record whose key lies in the part not read yet exactly
// once: reading that part brings the record along.
TEST_P(Backends, APostBeyondWhatAViewReadShowsTheRecordOnce) {
    struct Case {
        bool descending, atEnd;
        const char* code;
    };
    const Case cases[] = {{false, false, "0599z"}, {false, false, "0300z"}, {true, false, "0001z"},
                          {false, true, "0001z"},  {true, true, "0599z"},   {false, true, "0598z"}};
    TempDir dir;
    const std::string file = rstest::DataName(GetParam(), dir, "partly");
    {
        auto w = OpenPeople(file);
        w->PutInitialOption1(true);
        char code[16];
        for (int i = 0; i < 600; i += 2) {  // more than the 256 records a view reads first
            std::snprintf(code, sizeof code, "%04d", i);
            AddPerson(*w, code, "n");
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << ", descending " << c.descending << ", at the end " << c.atEnd);
        auto open = [&] {
            auto ds = rs::CreateFileDataSet();
            ds->PutAccessFile(file);
            rstest::AddPeopleFields(*ds);
            ds->PutOrderDescending(c.descending);
            ds->Open();
            EXPECT_TRUE(ds->IsActive()) << ds->GetLastError();
            return ds;
        };
        auto ds = open();
        if (c.atEnd) ds->Last();
        AddPerson(*ds, c.code, "posted");
        EXPECT_EQ(ds->GetFieldValue("Code").AsString(), c.code);
        EXPECT_EQ(ViewCodes(*ds), ViewCodes(*open()));
        EXPECT_EQ(ds->GetFieldValue("Code").AsString(), c.code);
        ds->Delete();
    }
}

// Another user's saves of the current record and of its neighbours, taken in
// by ProcessPending or by a delete: the view stays on the current record, and
// a delete removes that one.
TEST_P(Backends, OthersSavesOfTheCurrentRecordKeepTheViewOnIt) {
    const std::vector<std::vector<int>> cases = {{6}, {5, 6}, {6, 5}, {6, 7}, {4, 5, 6, 7}};
    for (const std::vector<int>& edited : cases) {
        for (const bool deleting : {false, true}) {
            SCOPED_TRACE(::testing::PrintToString(edited) + (deleting ? " then a delete" : " then ProcessPending"));
            TempDir dir;
            const std::string name = rstest::DataName(GetParam(), dir, "around");
            auto a = OpenPeople(name, "ann");
            for (const char* code : {"A", "B", "C", "D", "E", "F", "G"})
                AddPerson(*a, code, std::string("name ") + code);
            auto b = OpenPeople(name, "bob");
            a->MoveTo(6);  // F
            for (int recNo : edited) {
                b->MoveTo(recNo);
                b->Edit();
                b->SetFieldValue("Name", "by bob");
                ASSERT_TRUE(b->Post());
            }
            if (deleting) {
                a->Delete();
                EXPECT_EQ(ViewCodes(*a), (std::vector<std::string>{"A", "B", "C", "D", "E", "G"}));
            } else {
                a->ProcessPending();
                EXPECT_EQ(a->GetRecNo(), 6);
                EXPECT_EQ(a->GetFieldValue("Code").AsString(), "F");
                EXPECT_EQ(a->GetFieldValue("Name").AsString(), "by bob");
            }
        }
    }
}
