// Views of several thousand records: other users' writes (and the view's own)
// land where a fresh read of the file puts them, also at the first and last
// records of the view's blocks of rowids.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"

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

// Writes records with codes 00000, 00010, ... 89990 in the documented layout,
// as one write in one transaction (posting them one by one would take long).
void FillFile(const std::string& file) {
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
    std::vector<int> order(kRecords);
    for (int i = 0; i < kRecords; ++i) order[static_cast<std::size_t>(i)] = i * 10;
    std::shuffle(order.begin(), order.end(), rng);  // key order differs from rowid order
    for (int n : order) {
        const std::string code = Code(n);
        std::string key = code;
        key += '\0';
        key += '\x01';
        sqlite3_bind_blob(ins, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, code.data(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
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
        auto open = [&] {
            auto ds = rs::CreateFileDataSet();
            ds->PutAccessFile(file);
            rstest::AddPeopleFields(*ds);
            ds->PutOrderDescending(c.descending);
            if (c.filtered) {
                ds->AddFilterLine("City = 'Oslo'");
                ds->PutFiltered(true);
            }
            ds->Open();
            EXPECT_TRUE(ds->IsActive()) << ds->GetLastError();
            return ds;
        };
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
