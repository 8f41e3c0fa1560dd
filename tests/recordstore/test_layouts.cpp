// Layout versions of data files: a new file counts its writes by its change
// log alone; a file of layout 1 keeps counting in rs_layout as well, so that
// programs that know only layout 1 go on working with it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "TestSupport.h"

using rstest::AddPerson;
using rstest::OpenPeople;
using rstest::TempDir;
using rstest::ViewCodes;

namespace {

void RawExec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::int64_t RawNumber(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const std::int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

// Writes, edits and deletes by one engine reach another; an edit of a record
// changed meanwhile is refused.
void CheckTwoUsers(const std::string& file) {
    auto a = OpenPeople(file, "a");
    auto b = OpenPeople(file, "b");
    b->GetRecordCount();
    for (const char* code : {"B", "D", "F"}) AddPerson(*a, code, "n");
    a->First();
    a->Edit();
    a->SetFieldValue("Code", "E");
    ASSERT_TRUE(a->Post());
    EXPECT_EQ(b->GetPendingCount(), 4);
    b->ProcessPending();
    EXPECT_EQ(ViewCodes(*b), (std::vector<std::string>{"B", "C", "D", "E", "F"}));

    b->MoveTo(3);  // D
    b->Edit();
    a->MoveTo(3);
    ASSERT_EQ(a->GetFieldValue("Code").AsString(), "D");
    a->Delete();
    b->SetFieldValue("Name", "late");
    EXPECT_THROW(b->Post(), rs::Error);
    b->Cancel();
    b->ProcessPending();
    EXPECT_EQ(ViewCodes(*b), (std::vector<std::string>{"B", "C", "E", "F"}));
}

}  // namespace

TEST(Layouts, NewFileCountsItsWritesByTheChangeLog) {
    TempDir dir;
    const std::string file = dir.File("new.XDB");
    {
        auto ds = OpenPeople(file);
        for (const char* code : {"A", "C"}) AddPerson(*ds, code, "n");
    }
    CheckTwoUsers(file);
    EXPECT_EQ(RawNumber(file, "SELECT version FROM rs_layout"), 2);
    EXPECT_EQ(RawNumber(file, "SELECT change_count FROM rs_layout"), 0);
    EXPECT_EQ(RawNumber(file, "SELECT max(version) FROM rs_changes"), 7);
    EXPECT_EQ(RawNumber(file, "SELECT rs_version FROM rs_records WHERE f1 = 'E'"), 6);

    // Another program writes as the format says: the next version is one more
    // than the newest log entry.
    auto viewer = OpenPeople(file, "viewer");
    viewer->GetRecordCount();
    RawExec(file,
            "BEGIN IMMEDIATE;"
            "INSERT INTO rs_records(rs_version, rs_key, f1, f2) SELECT max(version) + 1, x'41420001', 'AB', 'raw'"
            " FROM rs_changes;"
            "INSERT INTO rs_changes(version, record, old_key) SELECT max(version) + 1, last_insert_rowid(), NULL"
            " FROM rs_changes;"
            "COMMIT");
    EXPECT_EQ(viewer->GetPendingCount(), 1);
    viewer->ProcessPending();
    EXPECT_EQ(ViewCodes(*viewer), (std::vector<std::string>{"AB", "B", "C", "E", "F"}));
    viewer->Close();

    // Without its log such a file cannot tell its writes apart: it is refused.
    RawExec(file, "DROP TABLE rs_changes");
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessFile(file);
    ds->Open();
    EXPECT_FALSE(ds->IsActive());
    EXPECT_NE(ds->GetLastError().find("it has no table \"rs_changes\""), std::string::npos) << ds->GetLastError();
}

TEST(Layouts, FileOfLayoutOneKeepsItsCounter) {
    struct Case {
        const char* name;
        bool withLog;  // files written before the log existed have none
    };
    for (const Case& c : {Case{"with log", true}, Case{"without log", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.File("old.XDB");
        {
            auto ds = OpenPeople(file);
            for (const char* code : {"A", "C"}) AddPerson(*ds, code, "n");
        }
        // The file as a program knowing only layout 1 left it.
        RawExec(file, std::string("UPDATE rs_layout SET version = 1, change_count = 2;") +
                          (c.withLog ? "" : "DROP TABLE rs_changes;"));
        CheckTwoUsers(file);
        EXPECT_EQ(RawNumber(file, "SELECT version FROM rs_layout"), 1);
        EXPECT_EQ(RawNumber(file, "SELECT change_count FROM rs_layout"), 7);
        EXPECT_EQ(RawNumber(file, "SELECT max(version) FROM rs_changes"), 7);
        EXPECT_EQ(RawNumber(file, "SELECT rs_version FROM rs_records WHERE f1 = 'E'"), 6);
    }
}
