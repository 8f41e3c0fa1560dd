// Several users on one file: changes by others, pending changes, refused lost
// updates, and a process killed while it posts.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "TestSupport.h"

using rstest::AddPerson;
using rstest::OpenPeople;
using rstest::TempDir;
using rstest::ViewCodes;

namespace {

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rs::Error& e) {
        return e.what();
    }
    return "(no error)";
}

class TwoUsers : public ::testing::Test {
protected:
    void SetUp() override {
        a = OpenPeople(dir.File("shared.XDB"), "ann");
        for (const char* code : {"A", "B", "C"}) AddPerson(*a, code, std::string("name ") + code);
        b = OpenPeople(dir.File("shared.XDB"), "bob");
        a->First();
        b->First();
    }
    TempDir dir;
    std::unique_ptr<rs::IFileDataSet> a, b;
};

}  // namespace

TEST_F(TwoUsers, ChangesByOthersArePendingUntilProcessed) {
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

TEST_F(TwoUsers, PostOfARecordChangedMeanwhileIsRefused) {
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

TEST_F(TwoUsers, OwnPostAfterOthersWroteRebuildsTheView) {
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

TEST(KilledProcess, LosesNothingThatWasPosted) {
    TempDir dir;
    const std::string file = dir.File("crash.XDB");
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
