// Views of several thousand records: other users' writes (and the view's own)
// land where a fresh read of the file puts them, also at the first and last
// records of the view's blocks of rowids.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "recordstore/Diagnostics.h"

using rstest::AddPerson;
using rstest::TempDir;
using rstest::ViewCodes;

namespace {

constexpr int kRecords = 9000;  // a few blocks of the view's record list

std::string Code(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", n);
    return buf;
}

// Writes records with these codes in the documented layout, in shuffled
// order, as one write in one transaction (posting them one by one would take long).
void FillFileWith(const std::string& file, std::vector<std::string> codes) {
    {
        auto ds = rstest::OpenPeople(file);
        ds->Close();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* ins = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "INSERT INTO rs_records(rs_version, rs_key, f1, f2, f3) VALUES(1, ?1, ?2, 'n', ?3)", -1,
                           &ins, nullptr),
        SQLITE_OK);
    std::mt19937 rng(1);
    std::shuffle(codes.begin(), codes.end(), rng);  // key order differs from rowid order
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string& code = codes[i];
        std::string key = code;
        key += '\0';
        key += '\x01';
        sqlite3_bind_blob(ins, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, code.data(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
        const bool number = code.find_first_not_of("0123456789") == std::string::npos;
        const int n = number ? std::stoi(code) : static_cast<int>(i);
        sqlite3_bind_text(ins, 3, n % 3 ? "Rome" : "Oslo", -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(ins), SQLITE_DONE);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    // The load is one write, change number 1.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO rs_changes VALUES(1, last_insert_rowid(), NULL); COMMIT", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Records with codes 00000, 00010, ... 89990.
void FillFile(const std::string& file) {
    std::vector<std::string> codes;
    for (int i = 0; i < kRecords; ++i) codes.push_back(Code(i * 10));
    FillFileWith(file, codes);
}

}  // namespace

TEST(LargeView, TakesInOthersWritesAtEveryPlace) {
    struct Case {
        bool descending, filtered, wholeView;
    };
    const Case cases[] = {{false, false, true}, {true, false, true}, {false, false, false}, {false, true, true}};
    TempDir dir;
    const std::string source = dir.File("source.XDB");
    FillFile(source);
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "descending " << c.descending << ", filtered " << c.filtered << ", whole view " << c.wholeView);
        const std::string file = dir.File("large" + std::to_string(round++) + ".XDB");
        std::filesystem::copy_file(source, file);
        auto open = [&] { return rstest::OpenPeopleView(file, c.descending, c.filtered); };
        auto viewer = open();
        if (c.wholeView) viewer->GetRecordCount();
        auto writer = rstest::OpenPeople(file, "writer");
        writer->GetRecordCount();

        // The codes of the viewer's records at these positions (1-based).
        auto codesAt = [&](std::vector<std::int64_t> positions) {
            std::vector<std::string> out;
            for (std::int64_t p : positions) {
                viewer->MoveTo(p);
                out.push_back(viewer->GetFieldValue("Code").AsString());
            }
            viewer->First();
            return out;
        };
        // Takes the writer to the record with this code (its view is in key order).
        auto find = [&](const std::string& code) {
            std::int64_t lo = 1, hi = writer->GetRecordCount();
            while (lo < hi) {
                const std::int64_t mid = lo + (hi - lo) / 2;
                writer->MoveTo(mid);
                if (writer->GetFieldValue("Code").AsString() < code)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            writer->MoveTo(lo);
            return writer->GetFieldValue("Code").AsString() == code;
        };
        // A view read whole is compared whole; of one read in part, the part
        // read (reading the rest would make it whole).
        auto codes = [&](rs::IFileDataSet& ds) {
            if (c.wholeView) return ViewCodes(ds);
            std::vector<std::string> out;
            for (std::int64_t r = 1; r <= 200; ++r) {
                ds.MoveTo(r);
                out.push_back(ds.GetFieldValue("Code").AsString());
            }
            return out;
        };
        auto check = [&](const char* what) {
            SCOPED_TRACE(what);
            EXPECT_GT(viewer->GetPendingCount(), 0);
            viewer->ProcessPending();
            EXPECT_EQ(viewer->GetPendingCount(), 0);
            auto fresh = open();
            EXPECT_EQ(codes(*viewer), codes(*fresh));
        };

        // The records that start and end the blocks of a view read whole, and
        // the first and last records.
        std::vector<std::int64_t> edges = {1, 2, 2048, 2049, 2050, 4096, 4097, 6144, 6145};
        if (!c.wholeView) edges = {1, 2, 128, 255, 256};
        const std::int64_t count = c.wholeView ? viewer->GetRecordCount() : 256;
        if (c.wholeView) edges.push_back(count);
        edges.erase(std::remove_if(edges.begin(), edges.end(), [&](std::int64_t p) { return p > count; }), edges.end());
        const std::vector<std::string> atEdges = codesAt(edges);

        // One change at a time: a new record just before and just after each
        // edge record, one beyond both ends.
        for (const std::string& code : atEdges) {
            const int n = std::stoi(code);
            for (int d : {-3, 3}) {
                if (n + d < 0) continue;
                AddPerson(*writer, Code(n + d), "new", "Oslo");
                check(("new record beside " + code).c_str());
            }
        }
        AddPerson(*writer, "99999", "last", "Oslo");
        check("new record after all");
        // The edge records take other keys, then go.
        for (std::size_t i = 0; i < atEdges.size(); i += 2) {
            ASSERT_TRUE(find(atEdges[i]));
            writer->Edit();
            writer->SetFieldValue("Code", Code(std::stoi(atEdges[i]) + 5004));
            writer->SetFieldValue("City", i % 4 ? "Rome" : "Oslo");
            ASSERT_TRUE(writer->Post());
            check(("new key for " + atEdges[i]).c_str());
        }
        for (std::size_t i = 1; i < atEdges.size(); i += 2) {
            ASSERT_TRUE(find(atEdges[i]));
            writer->Delete();
            check(("deleted " + atEdges[i]).c_str());
        }

        // Many changes at once, some beside each other (a new record's
        // neighbour is then one the view has yet to place).
        std::mt19937 rng(static_cast<unsigned>(round));
        for (int op = 0; op < 40; ++op) {
            const int n = static_cast<int>(rng() % 9000) * 10 + 1;
            AddPerson(*writer, Code(n), "batch", op % 2 ? "Oslo" : "Rome");
            if (op % 4 == 0) AddPerson(*writer, Code(n + 1), "batch", "Oslo");
            if (op % 5 == 0) {
                writer->MoveTo(static_cast<std::int64_t>(rng() % static_cast<unsigned>(writer->GetRecordCount())) + 1);
                writer->Delete();
            }
        }
        check("a batch of changes");

        // The viewer's own post after others wrote lands in place too.
        AddPerson(*writer, "00006", "other", "Oslo");
        AddPerson(*viewer, Code(std::stoi(atEdges[2]) - 1), "own", "Oslo");
        EXPECT_EQ(viewer->GetPendingCount(), 0);
        auto fresh = open();
        EXPECT_EQ(ViewCodes(*viewer), ViewCodes(*fresh));
    }
}

// A reader that shows one field reads only that one; a field asked for later,
// and an edit, still get the stored values of every field.
TEST(LargeView, FieldsAskedForLaterReadTheirStoredValues) {
    TempDir dir;
    const std::string file = dir.File("fields.XDB");
    FillFile(file);
    auto ds = rstest::OpenPeople(file);
    auto city = [](int n) { return std::string(n % 3 ? "Rome" : "Oslo"); };
    for (int r = 1; r <= 600; ++r) {  // a walk over windows of records, one field
        ds->Next();
        ASSERT_EQ(ds->GetFieldValue("Code").AsString(), Code(r * 10));
    }
    for (int r : {601, 602, 3000, 3001}) {  // then the other fields, walking and jumping
        ds->MoveTo(r);
        const int n = (r - 1) * 10;
        EXPECT_EQ(ds->GetFieldValue("City").AsString(), city(n)) << "record " << r;
        EXPECT_EQ(ds->GetFieldValue("Code").AsString(), Code(n)) << "record " << r;
        EXPECT_EQ(ds->GetFieldValue("Name").AsString(), "n") << "record " << r;
    }
    auto walker = rstest::OpenPeople(file, "walker");
    for (int r = 1; r <= 300; ++r) walker->Next();
    ASSERT_EQ(walker->GetFieldValue("Code").AsString(), Code(3000));
    walker->Edit();  // only the code was read so far
    walker->SetFieldValue("Name", "edited");
    ASSERT_TRUE(walker->Post());
    auto check = rstest::OpenPeople(file, "check");
    check->MoveTo(301);
    EXPECT_EQ(check->GetFieldValue("Code").AsString(), Code(3000));
    EXPECT_EQ(check->GetFieldValue("Name").AsString(), "edited");
    EXPECT_EQ(check->GetFieldValue("City").AsString(), city(3000));
}

// A post on a view read only in part (its head after opening, its tail after
// Last, or what a lookup by key read) lands where a fresh read of the file puts
// it, whether its key falls in the part read, before it, after it or between
// the head and the tail; the view then equals a fresh one, and the posted
// record is current at its place.
TEST(LargeView, PostsIntoAViewReadInPartLandInPlace) {
    enum class Move { None, Last, Locate };
    enum class Write { Append, EditCurrent };
    struct Case {
        int records;
        bool descending;
        Move move;
        Write write;
        std::string key, next;  // the posted key, and the one appended after it
    };
    // Codes r1-1 ... r1-N in text order: r1-1, r1-10, r1-100, ..., r1-99.
    // r1-10x sorts among the first 256 (the head), r1-5x between the head and
    // the tail of 1,000 records, r1-95x among the last 256; "a" before all,
    // r2-1 after all.
    const std::pair<std::string, std::string> keys[] = {
        {"r2-1", "r2-2"}, {"a", "b"}, {"r1-10x", "r1-10y"}, {"r1-5x", "r1-5y"}, {"r1-95x", "r1-95y"}};
    std::vector<Case> cases;
    for (int records : {300, 1000})
        for (bool descending : {false, true})
            for (Move move : {Move::None, Move::Last, Move::Locate})
                for (Write write : {Write::Append, Write::EditCurrent})
                    for (const auto& [key, next] : keys) cases.push_back({records, descending, move, write, key, next});
    TempDir dir;
    std::map<int, std::string> sources;
    for (int records : {300, 1000}) {
        sources[records] = dir.File("source" + std::to_string(records) + ".XDB");
        std::vector<std::string> codes;
        for (int i = 1; i <= records; ++i) codes.push_back("r1-" + std::to_string(i));
        FillFileWith(sources[records], codes);
    }
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.records << " records, descending " << c.descending << ", move " << static_cast<int>(c.move)
                     << ", edit " << (c.write == Write::EditCurrent) << ", key " << c.key);
        const std::string file = dir.File("part" + std::to_string(round++) + ".XDB");
        std::filesystem::copy_file(sources[c.records], file);
        auto open = [&](const std::string& user) {
            auto ds = rs::CreateFileDataSet();
            ds->PutAccessUser(user);
            ds->PutAccessFile(file);
            rstest::AddPeopleFields(*ds);
            ds->PutOrderDescending(c.descending);
            ds->Open();
            EXPECT_TRUE(ds->IsActive()) << ds->GetLastError();
            return ds;
        };
        auto ds = open("tester");
        if (c.move == Move::Last) ds->Last();
        if (c.move == Move::Locate) {
            ASSERT_TRUE(ds->Locate({"Code"}, {rs::Value("r1-150")}));
        }
        if (c.write == Write::Append) {
            AddPerson(*ds, c.key, "new", "Oslo");
        } else {
            ds->Edit();
            ds->SetFieldValue("Code", c.key);
            ASSERT_TRUE(ds->Post());
        }
        EXPECT_EQ(ds->GetFieldValue("Code").AsString(), c.key);
        AddPerson(*ds, c.next, "next", "Rome");
        EXPECT_EQ(ds->GetFieldValue("Code").AsString(), c.next);
        const std::int64_t recNo = ds->GetRecNo();
        auto fresh = open("fresh");
        const std::vector<std::string> freshCodes = ViewCodes(*fresh);
        EXPECT_EQ(ViewCodes(*ds), freshCodes);
        ASSERT_GE(recNo, 1);
        ASSERT_LE(recNo, static_cast<std::int64_t>(freshCodes.size()));
        EXPECT_EQ(freshCodes[static_cast<std::size_t>(recNo - 1)], c.next);
    }
}

// The record number and the count of a view holding only its tail (after
// Last) are those of a view read whole, also after writes of others and of
// its own before and in the tail; getting them does not read the whole list,
// and moves by record number then land on the records a fresh view has there.
TEST(LargeView, RecordNumberOfATailIsAbsolute) {
    enum class After { Nothing, OthersInsertBefore, OthersInsertInTail, OthersDeleteBefore, OwnInTail, OwnBefore };
    TempDir dir;
    int round = 0;
    for (int records : {256, 5000}) {
        const std::string source = dir.File("tail" + std::to_string(records) + ".XDB");
        std::vector<std::string> codes;
        for (int i = 0; i < records; ++i) codes.push_back(Code(i * 10));
        FillFileWith(source, codes);
        for (bool descending : {false, true})
            for (After after : {After::Nothing, After::OthersInsertBefore, After::OthersInsertInTail,
                                After::OthersDeleteBefore, After::OwnInTail, After::OwnBefore}) {
                SCOPED_TRACE(::testing::Message() << records << " records, descending " << descending << ", after "
                                                  << static_cast<int>(after));
                const std::string file = dir.File("tailcopy" + std::to_string(round++) + ".XDB");
                std::filesystem::copy_file(source, file);
                auto open = [&](const std::string& user) {
                    auto ds = rs::CreateFileDataSet();
                    ds->PutAccessUser(user);
                    ds->PutAccessFile(file);
                    rstest::AddPeopleFields(*ds);
                    ds->PutOrderDescending(descending);
                    ds->Open();
                    EXPECT_TRUE(ds->IsActive()) << ds->GetLastError();
                    return ds;
                };
                // Codes in the view's tail and before it (in view order).
                const std::string low = "00015", high = Code(records * 10 - 15);
                const std::string inTail = descending ? low : high, beforeTail = descending ? high : low;
                const std::string firstInView = descending ? Code((records - 1) * 10) : Code(0);

                auto viewer = open("viewer");
                viewer->Last();
                EXPECT_EQ(viewer->GetRecNo(), records);
                EXPECT_EQ(viewer->GetRecordCount(), records);
                if (records > 256) {  // the list holds its tail only (a block of rowids, of several)
                    auto whole = open("whole");
                    whole->GetRecordCount();
                    EXPECT_LT(rs::ViewHeapBytes(*viewer) * 2, rs::ViewHeapBytes(*whole));
                }
                auto writer = open("writer");
                switch (after) {
                case After::Nothing: break;
                case After::OthersInsertBefore: AddPerson(*writer, beforeTail, "other", "Oslo"); break;
                case After::OthersInsertInTail: AddPerson(*writer, inTail, "other", "Oslo"); break;
                case After::OthersDeleteBefore:
                    ASSERT_TRUE(writer->Locate({"Code"}, {rs::Value(firstInView)}));
                    writer->Delete();
                    break;
                case After::OwnInTail: AddPerson(*viewer, inTail, "own", "Oslo"); break;
                case After::OwnBefore: AddPerson(*viewer, beforeTail, "own", "Oslo"); break;
                }
                viewer->ProcessPending();
                auto fresh = open("fresh");
                const std::vector<std::string> freshCodes = ViewCodes(*fresh);
                const auto count = static_cast<std::int64_t>(freshCodes.size());
                EXPECT_EQ(viewer->GetRecordCount(), count);
                const std::int64_t recNo = viewer->GetRecNo();
                ASSERT_GE(recNo, 1);
                ASSERT_LE(recNo, count);
                EXPECT_EQ(viewer->GetFieldValue("Code").AsString(), freshCodes[static_cast<std::size_t>(recNo - 1)]);
                for (std::int64_t p : {count, count - 1, count - 100, std::int64_t{1}, count / 2, count - 2}) {
                    viewer->MoveTo(p);
                    EXPECT_EQ(viewer->GetRecNo(), p);
                    EXPECT_EQ(viewer->GetFieldValue("Code").AsString(), freshCodes[static_cast<std::size_t>(p - 1)])
                        << "at " << p;
                }
            }
    }
}
