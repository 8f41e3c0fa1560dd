// Layout versions of data files: a new file logs its updates and deletes and
// finds inserted records by rowid; a file of layout 2 logs every write; one of
// layout 1 keeps counting in rs_layout as well. A file keeps its layout, so
// that programs that know only the older one go on working with it.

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

// A new file takes layout 3 and logs its updates and deletes only; a file of
// layout 2 stays so and logs every write. Either takes in an insert another
// program made by its rules, and without its log is refused.
TEST(Layouts, EachLayoutLogsWhatItsRulesSay) {
    struct Case {
        const char* name;
        const char* prepare;  // turns the new file into one of another layout
        int layout, logEntries;
        const char* rawInsert;  // another program's insert, as the layout says
    };
    const Case cases[] = {
        {"layout 3, as new files", "", 3, 2,
         // The next version is one more than the newest log entry's or the
         // newest record's, whichever is higher; the rowid is above every
         // rowid given before.
         "INSERT INTO rs_records(rs_rowid, rs_version, rs_key, f1, f2) SELECT"
         " max((SELECT max(rs_rowid) FROM rs_records), (SELECT change_count FROM rs_layout)) + 1,"
         " max((SELECT max(version) FROM rs_changes),"
         "     (SELECT rs_version FROM rs_records ORDER BY rs_rowid DESC LIMIT 1)) + 1,"
         " x'41420001', 'AB', 'raw';"},
        {"layout 2", "UPDATE rs_layout SET version = 2; INSERT INTO rs_changes VALUES(1, 1, NULL), (2, 2, NULL);", 2, 7,
         // The next version is one more than the newest log entry's, and the insert is logged.
         "INSERT INTO rs_records(rs_version, rs_key, f1, f2) SELECT max(version) + 1, x'41420001', 'AB', 'raw'"
         " FROM rs_changes;"
         "INSERT INTO rs_changes(version, record, old_key) SELECT max(version) + 1, last_insert_rowid(), NULL"
         " FROM rs_changes;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.File("file.XDB");
        {
            auto ds = OpenPeople(file);
            for (const char* code : {"A", "C"}) AddPerson(*ds, code, "n");
        }
        RawExec(file, c.prepare);
        CheckTwoUsers(file);
        EXPECT_EQ(RawNumber(file, "SELECT version FROM rs_layout"), c.layout);
        // Seven writes: five inserts, the edit of A into E (version 6) and the delete of D.
        EXPECT_EQ(RawNumber(file, "SELECT count(*) FROM rs_changes"), c.logEntries);
        EXPECT_EQ(RawNumber(file, "SELECT count(*) FROM rs_changes WHERE version IN (6, 7)"), 2);
        EXPECT_EQ(RawNumber(file, "SELECT max(version) FROM rs_changes"), 7);
        EXPECT_EQ(RawNumber(file, "SELECT rs_version FROM rs_records WHERE f1 = 'E'"), 6);
        EXPECT_EQ(RawNumber(file, "SELECT change_count FROM rs_layout"), 0);  // the highest record was never deleted

        auto viewer = OpenPeople(file, "viewer");
        viewer->GetRecordCount();
        RawExec(file, std::string("BEGIN IMMEDIATE;") + c.rawInsert + "COMMIT");
        EXPECT_EQ(viewer->GetPendingCount(), 1);
        viewer->ProcessPending();
        EXPECT_EQ(ViewCodes(*viewer), (std::vector<std::string>{"AB", "B", "C", "E", "F"}));
        AddPerson(*viewer, "G", "n");
        EXPECT_EQ(RawNumber(file, "SELECT rs_version FROM rs_records WHERE f1 = 'G'"), 9);
        viewer->Close();

        // Without its log such a file cannot tell its writes apart: it is refused.
        RawExec(file, "DROP TABLE rs_changes");
        auto ds = rs::CreateFileDataSet();
        ds->PutAccessFile(file);
        ds->Open();
        EXPECT_FALSE(ds->IsActive());
        EXPECT_NE(ds->GetLastError().find("it has no table \"rs_changes\""), std::string::npos) << ds->GetLastError();
    }
}

// A record inserted after the highest one was deleted gets a rowid above the
// deleted one's, even when lower rowids are free: a view that read the file
// before finds it past the highest rowid it saw.
TEST(Layouts, RowidOfADeletedHighestRecordIsNotGivenAgain) {
    for (const bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "keyed" : "without key");
        TempDir dir;
        const std::string file = dir.File("reuse.XDB");
        auto open = [&](const char* user) {
            auto ds = rs::CreateFileDataSet();
            ds->PutAccessUser(user);
            ds->PutAccessFile(file);
            ds->AddField("Code", 10, keyed, false, false, nullptr, "", "", "");
            ds->AddField("Name", 20, false, false, false, nullptr, "", "", "");
            ds->Open();
            EXPECT_TRUE(ds->IsActive()) << ds->GetLastError();
            return ds;
        };
        auto writer = open("writer");
        for (const char* code : {"A", "B", "C", "D", "E"}) AddPerson(*writer, code, "n");  // rowids 1 to 5
        for (int i = 0; i < 3; ++i) {  // B, C and D: the rowids 2 to 4 are free
            writer->MoveTo(2);
            writer->Delete();
        }
        auto viewer = open("viewer");
        EXPECT_EQ(ViewCodes(*viewer), (std::vector<std::string>{"A", "E"}));

        writer->Last();
        writer->Delete();  // E, the highest rowid
        EXPECT_EQ(RawNumber(file, "SELECT change_count FROM rs_layout"), 5);
        AddPerson(*writer, "F", "n");
        EXPECT_EQ(RawNumber(file, "SELECT rs_rowid FROM rs_records WHERE f1 = 'F'"), 6);
        EXPECT_EQ(viewer->GetPendingCount(), 2);
        viewer->ProcessPending();
        EXPECT_EQ(ViewCodes(*viewer), (std::vector<std::string>{"A", "F"}));
        EXPECT_EQ(ViewCodes(*viewer), ViewCodes(*open("fresh")));
    }
}

// A floor no rowid fits above (a damaged or hostile file) refuses the insert
// and leaves the file as it was.
TEST(Layouts, InsertAboveTheHighestPossibleRowidIsRefused) {
    TempDir dir;
    const std::string file = dir.File("full.XDB");
    OpenPeople(file)->Close();
    RawExec(file, "UPDATE rs_layout SET change_count = 9223372036854775807");
    auto ds = OpenPeople(file);
    ds->Append();
    ds->SetFieldValue("Code", "A");
    ds->SetFieldValue("Name", "n");
    EXPECT_THROW(ds->Post(), rs::Error);
    ds->Cancel();
    EXPECT_EQ(ds->GetRecordCount(), 0);
    EXPECT_EQ(RawNumber(file, "SELECT count(*) FROM rs_records"), 0);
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
