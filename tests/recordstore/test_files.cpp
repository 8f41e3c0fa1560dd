// Data files and schema files: creation, reopening, copies, large views, the
// command-line tool, and every kind of bad input.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "TestSupport.h"

using rstest::AddPerson;
using rstest::OpenPeople;
using rstest::RawExec;
using rstest::ReadAll;
using rstest::TempDir;
using rstest::ViewCodes;
using rstest::WriteAll;

namespace {

// The listing covers one level and includes folders. The directory iterator gives names in no
// fixed order, so they are sorted; callers compare the result with == against lists that must be
// sorted too.
std::vector<std::string> Siblings(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Writes a file, then opens it again with wrong, matching and no definitions. The later steps rely
// on the values stored in the first block, so a change to a field there must be carried into the
// cases and the final checks.
TEST(DataFile, IsCreatedFromDefinitionsAndKeepsThemWithTheRecords) {
    TempDir dir;
    const std::string file = dir.File("概念車.XDB");
    {
        auto ds = rs::CreateFileDataSet();
        ds->PutAccessFile(file);
        // The fourth argument is the reverse of FieldDef::notNull: false here makes the field "not
        // empty". The tab inside the second text is there to show that it comes back intact below.
        ASSERT_TRUE(ds->AddField("車種", 10, true, false, true, nullptr, "一", "two\tparts", ""));
        ASSERT_TRUE(ds->AddField("Color", 8, false, true, false, nullptr, "", "", "3"));
        ds->Open();
        ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
        ds->Append();
        ds->SetFieldValue("車種", "跑車");
        // The field was added as "Color"; the lower-case name has to find it all the same. The
        // number is read back with AsInteger after the file has been reopened.
        ds->SetFieldValue("color", 12);
        ASSERT_TRUE(ds->Post());
    }
    // The engine must be gone by now: while a file is open, its -wal and -shm may stand beside it
    // and would show up in this list.
    EXPECT_EQ(Siblings(dir.Path()), std::vector<std::string>{"概念車.XDB"});  // no temporary left over
    // Definitions in the engine that differ from those of an existing file are
    // refused with the difference; the same definitions, or none, open it.
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessFile(file);
    // One set of definitions to offer to the stored file, with the part of the error message it
    // must bring.
    struct Given {
        std::vector<rs::FieldDef> fields;
        const char* expected;  // nullptr: opens
    };
    // The comparison stops at the first difference: the number of fields, then field by field,
    // counted from 1. Name, size, key and not-empty count. The flag and the three texts do not:
    // the last case gives flag false and no texts for "車種", stored with flag true and "一", and
    // still opens.
    const Given cases[] = {
        {{{"Other", 3, false, false, false, "", "", ""}}, "2 fields are stored where 1 were given"},
        {{{"車種", 11, true, true, true, "", "", ""}, {"Color", 8, false, false, false, "", "", ""}},
         "field 1: \"車種\" (size 10, key, not empty) is stored where \"車種\" (size 11, key, not empty) was given"},
        {{{"車種", 10, true, true, true, "", "", ""}, {"Color", 8, false, true, false, "", "", ""}},
         "field 2: \"Color\" (size 8) is stored where \"Color\" (size 8, not empty) was given"},
        {{{"車種", 10, true, true, false, "", "", ""}, {"Color", 8, false, false, false, "", "", ""}}, nullptr},
    };
    for (const Given& g : cases) {
        SCOPED_TRACE(g.expected ? g.expected : "the same definitions");
        // Definitions outlive a refused open, so without the reset the fields of one case would be
        // added to those of the case before.
        ASSERT_TRUE(ds->ResetFields());
        for (const rs::FieldDef& f : g.fields)
            ASSERT_TRUE(ds->AddField(f.name, f.size, f.isKey, !f.notNull, f.flag, nullptr, f.text1, f.text2, f.text3));
        // Open does not throw on a mismatch; the engine stays inactive and GetLastError holds the
        // difference.
        ds->Open();
        EXPECT_EQ(ds->IsActive(), g.expected == nullptr) << ds->GetLastError();
        if (g.expected) {
            EXPECT_NE(ds->GetLastError().find(g.expected), std::string::npos) << ds->GetLastError();
        }
        ds->Close();
    }
    // Fields read from one file are no definitions for the next one opened.
    {
        auto people = OpenPeople(dir.File("people.XDB"));
        people->Close();
        // The engine has just held the three people fields. If they still counted as definitions,
        // this open would be refused, since two fields are stored in the file.
        people->PutAccessFile(file);
        people->Open();
        EXPECT_TRUE(people->IsActive()) << people->GetLastError();
    }
    // Now no definitions are given, so what the engine reports next can come from the file alone.
    ASSERT_TRUE(ds->ResetFields());
    ds->Open();
    ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
    ASSERT_EQ(ds->GetFieldCount(), 2);
    // The stored flag and texts are still those of the creation, so the earlier open with flag
    // false and empty texts did not overwrite them.
    EXPECT_EQ(ds->GetFieldDef(0), (rs::FieldDef{"車種", 10, true, true, true, "一", "two\tparts", ""}));
    EXPECT_EQ(ds->GetFieldDef(1), (rs::FieldDef{"Color", 8, false, false, false, "", "", "3"}));
    EXPECT_TRUE(ds->IsFieldNotNull("車種"));
    EXPECT_EQ(ds->GetRecordCount(), 1);
    EXPECT_EQ(ds->GetFieldValue("車種").AsString(), "跑車");
    EXPECT_EQ(ds->GetFieldValue("Color").AsInteger(), 12);
}

TEST(DataFile, SchemaFileGivesFieldsAndCreatesMissingDataFiles) {
    TempDir dir;
    const std::string schema = dir.File("people.SFD");
    {
        auto ds = rs::CreateFileDataSet();
        rstest::AddPeopleFields(*ds);
        ds->SaveToFile(schema);  // definitions only: a schema file
    }
    // rfind with position 0 tries a match at the very start and nowhere else, which makes this a
    // "begins with" check.
    EXPECT_EQ(ReadAll(schema).rfind("RS-SCHEMA 1\n", 0), 0u);

    // With a schema file and no data file the engine becomes active and shows the fields, but it
    // has nowhere to keep a record: the count is 0 and Append throws.
    auto only = rs::CreateFileDataSet();
    only->PutSchemaFile(schema);
    only->Open();
    ASSERT_TRUE(only->IsActive()) << only->GetLastError();
    EXPECT_EQ(only->GetFieldCount(), 3);
    EXPECT_TRUE(only->IsKeyField("code"));
    EXPECT_EQ(only->GetRecordCount(), 0);
    EXPECT_EQ(only->GetState(), "Browse");
    EXPECT_THROW(only->Append(), rs::Error);

    // With both files named and the data file missing, the schema takes the place of AddField
    // calls: its fields become those of the new data file.
    auto created = rs::CreateFileDataSet();
    created->PutAccessFile(dir.File("new.XDB"));
    created->PutSchemaFile(schema);
    created->Open();
    ASSERT_TRUE(created->IsActive()) << created->GetLastError();
    EXPECT_EQ(created->GetFieldName(2), "City");
    AddPerson(*created, "A", "Ann");
    EXPECT_EQ(created->GetRecordCount(), 1);

    auto loaded = rs::CreateFileDataSet();
    // LoadSchemaFile fills the definitions at once; no Open is needed before the fields can be
    // asked for.
    loaded->LoadSchemaFile(schema);
    EXPECT_EQ(loaded->GetFieldCount(), 3);
    EXPECT_EQ(loaded->GetFieldSize("Name"), 20);

    // Loading a schema into an open engine leaves the open file's fields alone.
    auto bare = rs::CreateFileDataSet();
    bare->PutAccessFile(dir.File("bare.XDB"));
    bare->Open();  // no definitions: a data file without fields
    ASSERT_TRUE(bare->IsActive()) << bare->GetLastError();
    bare->LoadSchemaFile(schema);
    EXPECT_EQ(bare->GetFieldCount(), 0);
    bare->Append();  // a record without fields is still a record
    EXPECT_TRUE(bare->Post());
    EXPECT_EQ(bare->GetRecordCount(), 1);
    // The physical number belongs to the stored record and not to its fields, so a record with no
    // fields has one as well.
    EXPECT_GT(bare->GetPhysicalRecNo(), 0);
}

TEST(DataFile, SaveToFileCopiesWhatTheEngineHolds) {
    TempDir dir;
    auto ds = OpenPeople(dir.File("a.XDB"));
    AddPerson(*ds, "B", "Bob");
    AddPerson(*ds, "A", "Ann");
    ds->SaveToFile(dir.File("a.XDB"));  // onto itself: nothing to do
    // The copy is taken while the source stays open, and must include records that were posted but
    // may still be in the source's write-ahead log.
    ds->SaveToFile(dir.File("副本.XDB"));
    // The same engine with the same records writes only its definitions here; the one difference
    // from the call before is the ending of the name.
    ds->SaveToFile(dir.File("a.SFD"));
    AddPerson(*ds, "C", "Cid");  // after the copy: not in it

    auto copy = rs::CreateFileDataSet();
    copy->PutAccessFile(dir.File("副本.XDB"));
    copy->Open();
    ASSERT_TRUE(copy->IsActive()) << copy->GetLastError();
    // Bob was posted before Ann; the view of the copy follows the key and not the order of entry.
    EXPECT_EQ(ViewCodes(*copy), (std::vector<std::string>{"A", "B"}));
    AddPerson(*copy, "D", "Dan");  // the copy is a working data file
    EXPECT_EQ(rs::ParseSchemaText(ReadAll(dir.File("a.SFD")), "a.SFD").size(), 3u);

    // A file that is not ours is never replaced.
    WriteAll(dir.File("notes.XDB"), "my notes");
    // Both files have a fitting ending, so the refusal has to come from looking at their content.
    // Reading them back afterwards shows that they were not emptied before the check.
    WriteAll(dir.File("notes.SFD"), "my notes");
    EXPECT_THROW(ds->SaveToFile(dir.File("notes.XDB")), rs::Error);
    EXPECT_THROW(ds->SaveToFile(dir.File("notes.SFD")), rs::Error);
    EXPECT_EQ(ReadAll(dir.File("notes.XDB")), "my notes");
    EXPECT_EQ(ReadAll(dir.File("notes.SFD")), "my notes");
}

TEST(DataFile, LargeViewReadsBeyondItsHeadOnDemand) {
    TempDir dir;
    const std::string file = dir.File("big.XDB");
    {
        auto ds = rs::CreateFileDataSet();
        ds->PutInitialOption1(true);  // quick commits for the set-up
        ds->PutAccessFile(file);
        ASSERT_TRUE(ds->AddField("N", 5, true, false, false, nullptr, "", "", ""));
        ds->Open();
        // Records go in from the highest code to the lowest, so key order is the reverse of the
        // order of entry, and a view that followed the latter would begin at "0700".
        for (int i = 700; i >= 1; --i) {
            char code[16];
            // The zeros in front make text order equal to number order: without them "10" would
            // sort before "9", and the positions checked below would not match the codes.
            std::snprintf(code, sizeof code, "%04d", i);
            ds->Append();
            ds->SetFieldValue("N", code);
            ds->Post();
        }
    }
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessFile(file);
    ds->Open();
    ASSERT_TRUE(ds->IsActive());
    EXPECT_EQ(ds->GetFieldValue("N").AsString(), "0001");
    // The view opens on record 1, so 299 steps lead to record 300, whose code is "0300".
    for (int i = 1; i < 300; ++i) ds->Next();
    EXPECT_EQ(ds->GetRecNo(), 300);
    EXPECT_EQ(ds->GetFieldValue("N").AsString(), "0300");
    // Record 300 of 700 must not count as the last one, even if the view has read no further yet;
    // Last then has to reach the true end.
    EXPECT_FALSE(ds->IsLastRecord());
    ds->Last();
    EXPECT_EQ(ds->GetFieldValue("N").AsString(), "0700");
    EXPECT_EQ(ds->GetRecordCount(), 700);

    // A post while only the head is read lands in its place.
    auto other = rs::CreateFileDataSet();
    other->PutAccessFile(file);
    other->PutOrderDescending(true);
    other->Open();
    EXPECT_EQ(other->GetFieldValue("N").AsString(), "0700");
    other->Append();
    // In ascending order "0450a" comes right after "0450", so in this descending view it comes
    // right before it. The 250 codes from 0700 down to 0451 precede it, which gives position 251.
    other->SetFieldValue("N", "0450a");
    other->Post();
    EXPECT_EQ(other->GetRecNo(), 251);  // 700..451 come first
    other->StepNext();
    EXPECT_EQ(other->GetFieldValue("N").AsString(), "0450");
    EXPECT_EQ(other->GetRecordCount(), 701);

    // The filter must compare as numbers: as text "0690" is less than "690", because '0' sorts
    // before '6', and no record would pass. As numbers 690 to 700 pass, which are 11 records.
    other->AddFilterLine("N >= 690");
    other->PutFiltered(true);
    EXPECT_EQ(other->GetRecordCount(), 11);
    // Positions count from 1 within the filtered view, so in descending order the eleventh and
    // last is the smallest code that passes.
    other->MoveTo(11);
    EXPECT_EQ(other->GetFieldValue("N").AsString(), "0690");
}

// Each case builds one bad file, then opens it and checks three things: the reason is named, the
// engine keeps its own definitions, and neither the file nor its folder has changed.
TEST(DataFile, BadFilesAreRefusedAndLeftUntouched) {
    TempDir dir;
    // A valid data file with a few pages of records to damage.
    const std::string good = dir.File("good.XDB");
    {
        auto ds = OpenPeople(good);
        // OpenPeople returns an engine that is already open, so it is closed to set the
        // quick-commit option before an open, as the large view test does.
        ds->Close();
        ds->PutInitialOption1(true);
        ds->Open();
        // The codes run from 100000 to 100299 and have six characters, which is the full size of
        // the field Code.
        for (int i = 0; i < 300; ++i) AddPerson(*ds, std::to_string(100000 + i), std::string(18, 'x'));
    }
    // Read after the engine has closed, when the log has been taken into the file; copies made
    // from these bytes need no -wal to be complete.
    const std::string goodBytes = ReadAll(good);
    // The cases below need this size: half of it must still be more than 4096 bytes, and the
    // corrupt case must find bytes past 4096 to overwrite.
    ASSERT_GT(goodBytes.size(), 8192u);

    // `make` creates the file at the path it is given; `expected` is a part of the error message,
    // which must also contain `name`.
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        std::string expected;
    };
    // Cases built on goodBytes start from a file that opens, then spoil one thing about it, so
    // that the message checked can be traced to that one thing.
    const Case cases[] = {
        {"empty.XDB", [](const std::string& f) { WriteAll(f, ""); }, "is empty"},
        {"text.XDB", [](const std::string& f) { WriteAll(f, "just some text\n"); }, "is not a data file"},
        {"schema.XDB", [](const std::string& f) { WriteAll(f, "RS-SCHEMA 1\n"); }, "is a schema file"},
        {"foreign.XDB", [](const std::string& f) { RawExec(f, "CREATE TABLE t(a); INSERT INTO t VALUES(1)"); },
         "database of another program"},
        {"truncated.XDB", [&](const std::string& f) { WriteAll(f, goodBytes.substr(0, goodBytes.size() / 2)); },
         "malformed"},
        {"corrupt.XDB",
         [&](const std::string& f) {
             std::string bytes = goodBytes;
             // The first 4096 bytes and the length stay as they were, so the file still looks like
             // a database and is not merely cut short. The pattern depends on the position alone:
             // byte 4096 becomes 0xA5, byte 4097 becomes 0xA2, the same on each run.
             for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
             WriteAll(f, bytes);
         },
         "not a usable data file"},
        {"newer.XDB",
         [&](const std::string& f) {
             // The tables stay as this engine made them; the higher version number alone must be
             // enough for the refusal.
             WriteAll(f, goodBytes);
             RawExec(f, "UPDATE rs_layout SET version = 4");
         },
         "newer version of the record store (layout 4"},
        {"nofields.XDB",
         [&](const std::string& f) {
             WriteAll(f, goodBytes);
             RawExec(f, "DROP TABLE rs_fields");
         },
         "not a usable data file"},
        {"badcolumns.XDB",
         [&](const std::string& f) {
             // Field n is kept in column fn. After the drop rs_fields still lists three fields
             // while rs_records has only f1 and f2.
             WriteAll(f, goodBytes);
             RawExec(f, "ALTER TABLE rs_records DROP COLUMN f3");
         },
         "record table does not match its fields"},
        {"directory.XDB", [](const std::string& f) { std::filesystem::create_directory(f); }, "not a regular file"},
        // Hostile files: anything the engine does not create is refused by name.
        {"trigger.XDB",
         [&](const std::string& f) {
             // If the file were accepted, the first update of a record would delete all the
             // others. The name begins with rs_ like the engine's own tables, so a check of the
             // prefix would let it through.
             WriteAll(f, goodBytes);
             RawExec(f,
                     "CREATE TRIGGER rs_evil AFTER UPDATE ON rs_records BEGIN"
                     " DELETE FROM rs_records WHERE rs_rowid <> new.rs_rowid; END");
         },
         "it holds trigger \"rs_evil\""},
        {"view.XDB",
         [&](const std::string& f) {
             WriteAll(f, goodBytes);
             RawExec(f, "CREATE VIEW rs_peek AS SELECT f1 FROM rs_records");
         },
         "it holds view \"rs_peek\""},
        {"table.XDB",
         [&](const std::string& f) {
             WriteAll(f, goodBytes);
             RawExec(f, "CREATE TABLE rs_extra(a TEXT)");
         },
         "it holds table \"rs_extra\""},
        {"index.XDB",
         [&](const std::string& f) {
             // An index changes no result, yet it is refused like the trigger, view and table: the
             // rule is what the engine creates, not what does harm.
             WriteAll(f, goodBytes);
             RawExec(f, "CREATE INDEX rs_by_name ON rs_records(f2)");
         },
         "it holds index \"rs_by_name\""},
        {"integer.XDB",
         [&](const std::string& f) {
             // The table is rebuilt with the right column names, and only the type of f1 differs.
             // With INTEGER, SQLite would turn a text such as "0012" into 12. Dropping the old
             // table drops its index too, so the index is made again last, under the same name.
             WriteAll(f, goodBytes);
             RawExec(f,
                     "CREATE TABLE r2(rs_rowid INTEGER PRIMARY KEY, rs_version INTEGER NOT NULL, rs_key BLOB,"
                     " f1 INTEGER, f2 TEXT, f3 TEXT);"
                     "INSERT INTO r2 SELECT * FROM rs_records; DROP TABLE rs_records;"
                     "ALTER TABLE r2 RENAME TO rs_records;"
                     "CREATE UNIQUE INDEX rs_records_key ON rs_records(rs_key)");
         },
         "column \"f1\" of \"rs_records\" is declared \"INTEGER\" instead of TEXT"},
        {"collate.XDB",
         [&](const std::string& f) {
             // Here all names and types are right, and only the COLLATE clause differs, which
             // would make "Ann" and "ann" equal. A check of column names and types does not see
             // it; the declaration itself has to be compared.
             WriteAll(f, goodBytes);
             RawExec(f,
                     "CREATE TABLE r2(rs_rowid INTEGER PRIMARY KEY, rs_version INTEGER NOT NULL, rs_key BLOB,"
                     " f1 TEXT, f2 TEXT COLLATE NOCASE, f3 TEXT);"
                     "INSERT INTO r2 SELECT * FROM rs_records; DROP TABLE rs_records;"
                     "ALTER TABLE r2 RENAME TO rs_records;"
                     "CREATE UNIQUE INDEX rs_records_key ON rs_records(rs_key)");
         },
         "its table \"rs_records\" is not declared as this record store declares it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(c.name);
        c.make(file);
        // Listed after `make`, so that whatever building the file left in the folder is part of
        // the state the engine must leave alone.
        const auto before = Siblings(dir.Path());
        // One case makes a folder instead of a file; it has no bytes to read, and the comparison
        // at the end skips it.
        const std::string bytes = std::filesystem::is_regular_file(file) ? ReadAll(file) : "";
        auto ds = rs::CreateFileDataSet();
        // This definition matches none of the files. The expected messages speak of the file
        // itself, so its faults must be reported before any difference in definitions.
        ASSERT_TRUE(ds->AddField("Mine", 4, false, true, false, nullptr, "", "", ""));
        ds->PutAccessFile(file);
        ds->Open();
        EXPECT_FALSE(ds->IsActive());
        EXPECT_EQ(ds->GetState(), "InActive");
        EXPECT_NE(ds->GetLastError().find(c.expected), std::string::npos) << ds->GetLastError();
        EXPECT_NE(ds->GetLastError().find(c.name), std::string::npos) << ds->GetLastError();
        EXPECT_EQ(ds->GetFieldName(0), "Mine");  // the definitions are kept
        EXPECT_EQ(Siblings(dir.Path()), before);
        if (std::filesystem::is_regular_file(file)) {
            EXPECT_EQ(ReadAll(file), bytes);
        }
    }
}

// Another program that follows FORMAT.md (its own spacing, comments and letter
// case) writes a file the engine opens.
TEST(DataFile, FileWrittenByAnotherProgramOpens) {
    TempDir dir;
    const std::string file = dir.File("other.XDB");
    // The comparison of declarations must overlook lower-case keywords, line breaks, quoted names
    // and both kinds of SQL comment, although it has to notice an added COLLATE clause as above.
    // The layout number is 1, so an older layout is accepted where 4 is refused.
    RawExec(file,
            "PRAGMA application_id = 1381193796; PRAGMA journal_mode = WAL;"
            "create table rs_layout(\n  format TEXT NOT NULL,  -- always 'rs-xdb'\n"
            "  version INTEGER NOT NULL, change_count INTEGER NOT NULL);\n"
            "CREATE TABLE \"rs_fields\"(position INTEGER PRIMARY KEY, name TEXT NOT NULL, size INTEGER NOT NULL,"
            " is_key INTEGER NOT NULL, not_null INTEGER NOT NULL, flag INTEGER NOT NULL, /* kept */"
            " text1 TEXT NOT NULL, text2 TEXT NOT NULL, text3 TEXT NOT NULL);"
            "CREATE TABLE rs_records(rs_rowid INTEGER PRIMARY KEY, rs_version INTEGER NOT NULL,"
            " rs_key BLOB, f1 text);"
            "CREATE UNIQUE INDEX rs_records_key ON rs_records(rs_key);"
            "INSERT INTO rs_layout VALUES('rs-xdb', 1, 1);"
            "INSERT INTO rs_fields VALUES(1, 'Code', 5, 1, 1, 0, '', '', '');"
            "INSERT INTO rs_records VALUES(1, 1, x'4B34320001', 'K42')");
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessFile(file);
    ds->Open();
    ASSERT_TRUE(ds->IsActive()) << ds->GetLastError();
    EXPECT_EQ(ViewCodes(*ds), std::vector<std::string>{"K42"});
}

// A process killed while creating or copying a file leaves its temporaries
// behind; the next open in that folder removes those, and nothing else.
TEST(DataFile, OpeningRemovesTemporariesOfProcessesThatNoLongerRun) {
    TempDir dir;
    // The child exists to supply a process number that belonged to a real process and no longer
    // does.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // shares in copy with the test program.
    if (child == 0) ::_exit(0);
    // Waiting is needed for more than order: until it is waited for, an ended child remains in the
    // process table, and its number would still seem to be in use.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child), parent = std::to_string(::getppid()),
                      self = std::to_string(::getpid());
    // The names to be removed: a file name, ".tmp-", the number of a dead process, a dash and a
    // counter, with or without one of SQLite's endings -wal, -shm or -journal.
    const std::vector<std::string> stale = {"people.XDB.tmp-" + dead + "-0", "people.XDB.tmp-" + dead + "-0-wal",
                                            "people.XDB.tmp-" + dead + "-0-shm", "other.SFD.tmp-" + dead + "-7",
                                            "copy.XDB.tmp-" + dead + "-12-journal"};
    // The later names hold the dead process's number but break the pattern: no counter, a counter
    // that is not a number, something after the counter, nothing before "tmp-", or an ending that
    // merely begins like -wal.
    std::vector<std::string> kept = {"people.XDB.tmp-" + parent + "-0",  // its process still runs
                                     "people.XDB.tmp-" + self + "-99",   // this process's own
                                     "notes.tmp-" + dead,
                                     "notes.tmp-" + dead + "-x",
                                     "people.XDB.tmp-" + dead + "-0.bak",
                                     "tmp-" + dead + "-0",
                                     "people.XDB.tmp-" + dead + "-0-wal2"};
    for (const std::string& name : kept) WriteAll(dir.File(name), "keep");
    // This name fits the pattern in full; it must stay because it is a folder.
    std::filesystem::create_directory(dir.File("folder.tmp-" + dead + "-0"));
    kept.push_back("folder.tmp-" + dead + "-0");
    kept.push_back("people.XDB");
    std::sort(kept.begin(), kept.end());
    for (int round = 0; round < 2; ++round) {  // creating the data file, then opening it
        SCOPED_TRACE(round);
        // Written anew in each round, since the open of the first round has removed them.
        for (const std::string& name : stale) WriteAll(dir.File(name), "left behind");
        auto ds = OpenPeople(dir.File("people.XDB"));
        // Closed before the listing, so that the -wal and -shm of the open file do not appear
        // among the names.
        ds->Close();
        EXPECT_EQ(Siblings(dir.Path()), kept);
    }
}

TEST(DataFile, BadSchemaFileIsRefusedWithItsLine) {
    TempDir dir;
    const std::string schema = dir.File("bad.SFD");
    WriteAll(schema, "RS-SCHEMA 1\nFIELD\tA\t5\t0\t0\t0\t\t\t\nFIELD\tB\tfive\t0\t0\t0\t\t\t\n");
    auto ds = rs::CreateFileDataSet();
    ASSERT_TRUE(ds->AddField("Mine", 4, false, true, false, nullptr, "", "", ""));
    try {
        ds->LoadSchemaFile(schema);
        ADD_FAILURE() << "no error";
    } catch (const rs::Error& e) {
        EXPECT_NE(std::string(e.what()).find("line 3: size \"five\""), std::string::npos) << e.what();
    }
    // Still the one field "Mine": a schema that fails part way neither replaces the definitions
    // nor adds field A to them.
    EXPECT_EQ(ds->GetFieldCount(), 1);
    EXPECT_THROW(ds->LoadSchemaFile(dir.File("missing.SFD")), rs::Error);

    ds->PutSchemaFile(schema);
    ds->PutAccessFile(dir.File("fromschema.XDB"));
    // The same fault is reported in another way here: LoadSchemaFile throws, while Open leaves the
    // engine inactive with the message in GetLastError. The schema is read before the data file is
    // made, so none is left behind.
    ds->Open();
    EXPECT_FALSE(ds->IsActive());
    EXPECT_NE(ds->GetLastError().find("line 3"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("fromschema.XDB")));

    auto none = rs::CreateFileDataSet();
    none->Open();
    EXPECT_FALSE(none->IsActive());
    EXPECT_NE(none->GetLastError().find("neither a data file nor a schema file"), std::string::npos);
}

#ifdef RS_XDBTOOL
namespace {
// The arguments pass through a shell, so callers put paths in single quotes. Error output is
// joined to normal output, which lets tests look for messages in `out`; the result is the tool's
// exit status.
int RunTool(const std::string& args, std::string& out) {
    FILE* p = ::popen((std::string(RS_XDBTOOL) + " " + args + " 2>&1").c_str(), "r");
    char buf[4096];
    size_t n;
    out.clear();
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    return WEXITSTATUS(::pclose(p));
}
}  // namespace

TEST(Xdbtool, PrintsFieldsAndRecordsAndChangesNothing) {
    TempDir dir;
    const std::string file = dir.File("車.XDB");
    {
        auto ds = OpenPeople(file);
        AddPerson(*ds, "B", "Bob", "Oslo");
        // A tab in a value would look like a column break in the tool's output, so it has to be
        // printed as a backslash and a "t".
        AddPerson(*ds, "A", "Ann\tLee");
        ds->SaveToFile(dir.File("車.SFD"));
    }
    const std::string bytes = ReadAll(file);
    std::string out;
    EXPECT_EQ(RunTool("'" + file + "'", out), 0) << out;
    EXPECT_NE(out.find("  1\tCode\tsize 6\tkey\tnot-null\n"), std::string::npos) << out;
    // Ann comes first by key, and her empty City leaves a tab at the end of the line.
    EXPECT_NE(out.find("records: 2\nCode\tName\tCity\nA\tAnn\\tLee\t\nB\tBob\tOslo\n"), std::string::npos) << out;
    EXPECT_EQ(RunTool("--filter \"Name = 'B*'\" '" + file + "'", out), 0) << out;
    EXPECT_NE(out.find("records: 1\n"), std::string::npos) << out;
    EXPECT_EQ(RunTool("'" + dir.File("車.SFD") + "'", out), 0) << out;
    EXPECT_NE(out.find("fields: 3"), std::string::npos) << out;
    EXPECT_EQ(ReadAll(file), bytes);
    // The list to return to: after the change of journal mode and another run, the folder must
    // hold the same names.
    const auto files = Siblings(dir.Path());

    // A file another program keeps with a rollback journal keeps it: the tool
    // changes no byte of it and leaves nothing beside it.
    RawExec(file, "PRAGMA journal_mode = DELETE");
    // Read again because changing the journal mode writes to the file's header, so the earlier
    // bytes no longer serve for comparison.
    const std::string rollbackBytes = ReadAll(file);
    EXPECT_EQ(RunTool("'" + file + "'", out), 0) << out;
    EXPECT_NE(out.find("records: 2\n"), std::string::npos) << out;
    EXPECT_TRUE(ReadAll(file) == rollbackBytes) << "the file's bytes changed";
    EXPECT_EQ(::testing::PrintToString(Siblings(dir.Path())), ::testing::PrintToString(files));

    EXPECT_EQ(RunTool("'" + dir.File("missing.XDB") + "'", out), 1);
    // SQLite creates a missing file by default when it opens one, so the exit status alone would
    // not show that nothing was made.
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.XDB")));
    WriteAll(dir.File("x.XDB"), "text");
    EXPECT_EQ(RunTool("'" + dir.File("x.XDB") + "'", out), 1);
    EXPECT_NE(out.find("is not a data file"), std::string::npos) << out;
    EXPECT_EQ(RunTool("--filter \"Nope = 1\" '" + file + "'", out), 1);
    EXPECT_NE(out.find("unknown field \"Nope\""), std::string::npos) << out;
}
#endif
