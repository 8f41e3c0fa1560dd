// Data files under faults: a write-ahead log that holds what the file does
// not yet, a file removed or replaced while open, read-only opens that must
// change nothing, read-only folders, a full disk, and files at their limits.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "tests/support/ErrorOf.h"

using kvtest::ErrorOf;
using rstest::AddPerson;
using rstest::OpenPeople;
using rstest::RawExec;
using rstest::ReadAll;
using rstest::TempDir;
using rstest::ViewCodes;
using rstest::WriteAll;

namespace {

// Every file of a folder with its bytes and modification time.
std::map<std::string, std::string> FolderState(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        out[e.path().filename().string()] = ReadAll(e.path().string()) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
                                            std::to_string(st.st_mtim.tv_nsec);
    }
    return out;
}

std::vector<std::string> Names(const std::map<std::string, std::string>& state) {
    std::vector<std::string> out;
    for (const auto& [name, content] : state) out.push_back(name);
    return out;
}

// Writes `count` people (codes K000, K001, ...) in a child process that is
// killed after its last acknowledged post: the records stay in the -wal, as
// after a crash. `after` runs in the child before it dies, on a raw connection.
void WriteAndDie(const std::string& file, int count, const char* after = nullptr) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto ds = rs::CreateFileDataSet();
        ds->PutAccessFile(file);
        ds->AddField("Code", 6, true, false, false, nullptr, "", "", "");
        ds->AddField("Name", 200, false, false, false, nullptr, "", "", "");
        ds->AddField("City", 10, false, true, false, nullptr, "", "", "");
        ds->Open();
        if (!ds->IsActive()) ::_exit(3);
        for (int i = 0; i < count; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "K%03d", i);
            ds->Append();
            ds->SetFieldValue("Code", std::string(code));
            ds->SetFieldValue("Name", std::string(150, static_cast<char>('a' + i % 26)));
            if (!ds->Post()) ::_exit(4);
        }
        if (after) {
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
            if (sqlite3_exec(db, after, nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(5);
        }
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed with " << WEXITSTATUS(status);
}

std::vector<std::string> Codes(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "K%03d", i);
        out.emplace_back(code);
    }
    return out;
}

// An engine with the people fields, opened or not.
std::unique_ptr<rs::IFileDataSet> TryPeople(const std::string& file) {
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessFile(file);
    rstest::AddPeopleFields(*ds);
    ds->Open();
    return ds;
}

std::unique_ptr<rs::IFileDataSet> OpenAs(const std::string& file, bool readOnly) {
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessFile(file);
    ds->PutDataReadOnly(readOnly);
    ds->Open();
    return ds;
}

#ifdef RS_XDBTOOL
int RunTool(const std::string& file, std::string& out) {
    FILE* p = ::popen((std::string(RS_XDBTOOL) + " '" + file + "' 2>&1").c_str(), "r");
    char buf[4096];
    size_t n;
    out.clear();
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    return WEXITSTATUS(::pclose(p));
}
#endif

// A small file system of its own (root only): a tmpfs of `kilobytes`
// mounted on a fresh folder. Unmounted when the test ends.
class SmallFileSystem {
public:
    explicit SmallFileSystem(int kilobytes) {
        if (::geteuid() != 0) {
            why_ = "mounting a small file system needs root";
            return;
        }
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (::mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("mount of a tmpfs failed: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(dir_.Path().c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    // Empty when mounted, else why not (the test is skipped with it).
    const std::string& WhyNot() const { return why_; }
    bool MakeReadOnly() { return ::mount("tmpfs", dir_.Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
    std::string File(const std::string& name) const { return dir_.File(name); }
    const std::string& Path() const { return dir_.Path(); }

private:
    TempDir dir_;
    std::string why_;
    bool mounted_ = false;
};

}  // namespace

// A checkpoint cut short leaves a header that announces pages only the log
// holds; SQLite recovers them, so the file is whole.
TEST(FileFaults, AHeaderAheadOfTheFileIsNoDamageWhenTheLogHoldsTheRest) {
    TempDir dir;
    const std::string file = dir.File("ahead.XDB");
    WriteAndDie(file, 40);
    // Copy the newest page 1 from the log into the file, as a checkpoint that
    // wrote page 1 and was killed before it wrote the pages that follow.
    const std::string wal = ReadAll(file + "-wal");
    ASSERT_GT(wal.size(), 32u);
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t(static_cast<unsigned char>(wal[at])) << 24) |
               (std::uint32_t(static_cast<unsigned char>(wal[at + 1])) << 16) |
               (std::uint32_t(static_cast<unsigned char>(wal[at + 2])) << 8) |
               std::uint32_t(static_cast<unsigned char>(wal[at + 3]));
    };
    const std::size_t pageSize = be32(8);
    std::string page1;
    for (std::size_t at = 32; at + 24 + pageSize <= wal.size(); at += 24 + pageSize)
        if (be32(at) == 1) page1 = wal.substr(at + 24, pageSize);
    ASSERT_EQ(page1.size(), pageSize);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f.write(page1.data(), static_cast<std::streamsize>(page1.size()));
    }
    const std::uint32_t announced = (std::uint32_t(static_cast<unsigned char>(page1[28])) << 24) |
                                    (std::uint32_t(static_cast<unsigned char>(page1[29])) << 16) |
                                    (std::uint32_t(static_cast<unsigned char>(page1[30])) << 8) |
                                    std::uint32_t(static_cast<unsigned char>(page1[31]));
    ASSERT_LT(std::filesystem::file_size(file), std::uintmax_t(announced) * pageSize);  // as the checkpoint left it

    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        auto ds = OpenAs(file, readOnly);
        ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
        EXPECT_EQ(ViewCodes(*ds), Codes(40));
    }
    // A file that is really cut short is still called damaged.
    const std::string cut = dir.File("cut.XDB");
    {
        auto ds = OpenPeople(cut);
        for (int i = 0; i < 60; ++i) AddPerson(*ds, "C" + std::to_string(i), std::string(20, 'x'));
    }
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    auto ds = OpenAs(cut, true);
    EXPECT_FALSE(ds->IsActive());
    EXPECT_NE(ds->GetLastError().find("cut.XDB"), std::string::npos) << ds->GetLastError();
}

// A full disk fails the save it stops, which stays pending; once there is
// room again, it is saved, and the file opens with every acknowledged record.
TEST(FileFaults, AFullDiskLosesNothingAcknowledgedAndTheFileOpensAfterwards) {
    SmallFileSystem fs(768);
    if (!fs.WhyNot().empty()) GTEST_SKIP() << "no small file system for the disk-full case: " << fs.WhyNot();
    const std::string file = fs.File("full.XDB");
    const std::string filler = fs.File("filler");
    std::vector<std::string> acknowledged;
    {
        auto ds = OpenPeople(file);
        {
            std::ofstream f(filler, std::ios::binary);
            const std::string block(4096, 'f');
            while (f.write(block.data(), static_cast<std::streamsize>(block.size())) && f.flush()) {}
        }
        bool full = false;
        for (int i = 0; i < 2000 && !full; ++i) {
            const std::string code = "F" + std::to_string(i);
            ds->Append();
            ds->SetFieldValue("Code", code);
            ds->SetFieldValue("Name", std::string(20, 'n'));
            const std::string error = ErrorOf([&] { ds->Post(); });
            if (error.empty()) {
                acknowledged.push_back(code);
                continue;
            }
            full = true;
            EXPECT_NE(error.find("disk is full"), std::string::npos) << error;
            EXPECT_EQ(ds->GetState(), "Insert");
            // Room again: the pending record is saved.
            std::filesystem::resize_file(filler, std::filesystem::file_size(filler) / 2);
            ASSERT_TRUE(ds->Post());
            acknowledged.push_back(code);
        }
        ASSERT_TRUE(full) << "the disk never filled";
        // Fill it again, so that the checkpoint at the close is cut short.
        std::ofstream f(filler, std::ios::binary | std::ios::app);
        const std::string block(4096, 'g');
        while (f.write(block.data(), static_cast<std::streamsize>(block.size())) && f.flush()) {}
    }
    std::filesystem::remove(filler);
    std::sort(acknowledged.begin(), acknowledged.end());
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        auto ds = OpenAs(file, readOnly);
        ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
        EXPECT_EQ(ViewCodes(*ds), acknowledged);
    }
}

// Before each write the engine checks that the file at its name is the one
// it has open; otherwise the save fails and the record stays pending.
TEST(FileFaults, AFileRemovedOrReplacedWhileOpenRefusesTheSave) {
    const struct {
        const char* name;
        std::function<void(const std::string& file, const std::string& other)> fault;
    } cases[] = {
        {"the file removed", [](const std::string& f, const std::string&) { std::filesystem::remove(f); }},
        {"the file and its companions removed",
         [](const std::string& f, const std::string&) {
             for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(f + s);
         }},
        {"the -wal and -shm removed",
         [](const std::string& f, const std::string&) {
             for (const char* s : {"-wal", "-shm"}) std::filesystem::remove(f + s);
         }},
        {"another file renamed over it",
         [](const std::string& f, const std::string& other) { std::filesystem::rename(other, f); }},
        {"another file renamed over it, the folder's time put back as it was",
         [](const std::string& f, const std::string& other) {
             const auto folder = std::filesystem::path(f).parent_path();
             const auto time = std::filesystem::last_write_time(folder);
             std::filesystem::rename(other, f);
             std::filesystem::last_write_time(folder, time);
         }},
    };
    // In a folder just made; in one still for a few clock ticks since the last
    // save, the fault coming right after the next, where the folder's unchanged
    // times let writes skip looking up the three names; and in one whose
    // modification time was set back.
    enum class Folder { Fresh, StillForTicks, TimeSetBack };
    for (const Folder settled : {Folder::Fresh, Folder::StillForTicks, Folder::TimeSetBack})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (settled == Folder::Fresh           ? ""
                                                : settled == Folder::StillForTicks ? ", the folder still for ticks"
                                                                                   : ", the folder's time set back"));
            TempDir dir;
            const std::string file = dir.File("open.XDB"), other = dir.File("other.XDB");
            { OpenPeople(other); }
            auto ds = OpenPeople(file);
            AddPerson(*ds, "A", "Ann");
            if (settled != Folder::Fresh) {
                const auto folder = std::filesystem::path(file).parent_path();
                if (settled == Folder::StillForTicks)
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                else
                    std::filesystem::last_write_time(
                        folder, std::filesystem::last_write_time(folder) - std::chrono::seconds(10));
                AddPerson(*ds, "B0", "Bea");  // checked in full, the folder still since
                AddPerson(*ds, "B1", "Bob");  // the folder's times alone
            }
            c.fault(file, other);
            ds->Append();
            ds->SetFieldValue("Code", "B");
            ds->SetFieldValue("Name", "typed after fault");
            const std::string error = ErrorOf([&] { ds->Post(); });
            EXPECT_NE(error.find("was removed or replaced while it was open"), std::string::npos) << error;
            EXPECT_EQ(ds->GetState(), "Insert");
            EXPECT_EQ(ds->GetFieldValue("Name").AsString(), "typed after fault");
            ds->Cancel();
            EXPECT_NE(ErrorOf([&] { ds->Delete(); }).find("was removed or replaced"), std::string::npos);
        }
}

// A -wal and -shm left by an earlier file of that name are no part of a new one.
TEST(FileFaults, ANewFileDoesNotTakeInAStaleLog) {
    TempDir dir;
    const std::string file = dir.File("reused.XDB");
    WriteAndDie(file, 5);
    std::filesystem::remove(file);  // the log stays behind
    ASSERT_TRUE(std::filesystem::exists(file + "-wal"));
    {
        auto ds = OpenPeople(file);
        EXPECT_EQ(ds->GetRecordCount(), 0);
        AddPerson(*ds, "N", "New");
    }
    auto ds = OpenAs(file, true);
    ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
    EXPECT_EQ(ViewCodes(*ds), (std::vector<std::string>{"N"}));
}

// Read-only data changes no byte of the file or of its -wal and -shm, and
// leaves nothing beside it; what the log holds is read all the same.
TEST(FileFaults, ReadOnlyOpensChangeNoByte) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* refused;  // nullptr: the records read
    } cases[] = {
        {"a log with its -shm", [](const std::string& f) { WriteAndDie(f, 12); }, nullptr},
        {"a log without its -shm",
         [](const std::string& f) {
             WriteAndDie(f, 12);
             std::filesystem::remove(f + "-shm");
         },
         nullptr},
        {"a file at rest",
         [](const std::string& f) {
             WriteAndDie(f, 12);
             auto ds = OpenAs(f, false);  // closing takes the log in
         },
         nullptr},
        {"a log that adds a trigger",
         [](const std::string& f) {
             WriteAndDie(f, 12, "CREATE TRIGGER t1 AFTER INSERT ON rs_records BEGIN SELECT 1; END");
         },
         "trigger \"t1\""},
        {"a virtual table for a layout table",
         [](const std::string& f) {
             RawExec(f,
                     "PRAGMA application_id = 1381193796; PRAGMA journal_mode = WAL;"
                     "CREATE VIRTUAL TABLE rs_layout USING fts5(format, version, change_count);"
                     "INSERT INTO rs_layout VALUES('rs-xdb', 3, 0)");
         },
         "rs_layout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.File("data.XDB");
        c.make(file);
        const auto before = FolderState(dir.Path());
        {
            auto ds = OpenAs(file, true);
            if (c.refused) {
                EXPECT_FALSE(ds->IsActive());
                EXPECT_NE(ds->GetLastError().find(c.refused), std::string::npos) << ds->GetLastError();
            } else {
                ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
                EXPECT_EQ(ViewCodes(*ds), Codes(12));
            }
        }
#ifdef RS_XDBTOOL
        std::string out;
        EXPECT_EQ(RunTool(file, out), c.refused ? 1 : 0) << out;
        if (!c.refused) {
            EXPECT_NE(out.find("records: 12\n"), std::string::npos) << out;
        }
#endif
        const auto after = FolderState(dir.Path());
        EXPECT_EQ(Names(after), Names(before));
        EXPECT_TRUE(after == before) << "a file's bytes or time changed";
    }
}

TEST(FileFaults, AReadOnlyOpenOfAMissingFileCreatesNothing) {
    TempDir dir;
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessFile(dir.File("missing.XDB"));
    rstest::AddPeopleFields(*ds);
    ds->PutDataReadOnly(true);
    ds->Open();
    EXPECT_FALSE(ds->IsActive());
    EXPECT_NE(ds->GetLastError().find("\"" + dir.File("missing.XDB") + "\": no such file"), std::string::npos)
        << ds->GetLastError();
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// A file in a read-only folder reads as read-only data; writing says why.
TEST(FileFaults, AFileInAReadOnlyFolderIsRead) {
    SmallFileSystem fs(4096);
    if (!fs.WhyNot().empty()) GTEST_SKIP() << "no file system to make read-only: " << fs.WhyNot();
    const std::string atRest = fs.File("rest.XDB"), logged = fs.File("logged.XDB");
    {
        auto ds = OpenPeople(atRest);
        AddPerson(*ds, "A", "Ann");
    }
    WriteAndDie(logged, 3);
    ASSERT_TRUE(fs.MakeReadOnly()) << std::strerror(errno);
    for (const std::string& file : {atRest, logged}) {
        SCOPED_TRACE(file);
        auto ds = OpenAs(file, false);
        ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
        EXPECT_TRUE(ds->GetDataReadOnly());
        EXPECT_EQ(ViewCodes(*ds), file == atRest ? std::vector<std::string>{"A"} : Codes(3));
        const std::string error = ErrorOf([&] { ds->Append(); });
        EXPECT_NE(error.find("the folder \"" + fs.Path() + "\" is read-only"), std::string::npos) << error;
    }
    // Creating a file there names the folder, not a temporary file.
    auto ds = TryPeople(fs.File("new.XDB"));
    EXPECT_FALSE(ds->IsActive());
    EXPECT_NE(ds->GetLastError().find("the folder \"" + fs.Path() + "\" cannot be written"), std::string::npos)
        << ds->GetLastError();
    EXPECT_EQ(ds->GetLastError().find(".tmp-"), std::string::npos) << ds->GetLastError();
}

TEST(FileFaults, LimitsAndLinksGiveClearMessages) {
    TempDir dir;
    const std::string file = dir.File("full.XDB");
    { OpenPeople(file); }
    std::filesystem::create_symlink(file, dir.File("link.XDB"));
    auto linked = TryPeople(dir.File("link.XDB"));
    EXPECT_FALSE(linked->IsActive());
    EXPECT_NE(linked->GetLastError().find("refused: a data file may not be a symbolic link"), std::string::npos)
        << linked->GetLastError();

    const struct {
        const char* name;
        const char* sql;
    } limits[] = {
        {"the highest rowid", "INSERT INTO rs_records VALUES(9223372036854775807, 1, x'4d0001', 'M', 'Max', NULL)"},
        {"the highest version", "INSERT INTO rs_records VALUES(7, 9223372036854775807, x'4d0001', 'M', 'Max', NULL)"},
    };
    for (const auto& l : limits) {
        SCOPED_TRACE(l.name);
        const std::string f = dir.File(std::string(l.name) + ".XDB");
        { OpenPeople(f); }
        RawExec(f, l.sql);
        auto ds = OpenPeople(f);
        ds->Append();
        ds->SetFieldValue("Code", "N");
        ds->SetFieldValue("Name", "one too many");
        EXPECT_EQ(ErrorOf([&] { ds->Post(); }), "the data file has no room for more records");
        EXPECT_EQ(ds->GetState(), "Insert");
    }
}
