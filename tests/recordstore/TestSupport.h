// Shared fixtures of the record store tests: a temporary folder and a recorder
// of engine callbacks.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "recordstore/IFileDataSet.h"

namespace rstest {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "rstest-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Where a test's data lives: a data file, or a table on the test server.
enum class Backend { File, Server };

inline void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::File ? "File" : "Server"); }

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::File ? "File" : "Server";
}

// The test server's socket folder (the ctest fixture starts the server and
// sets RS_PG_SOCKET_DIR); a test that needs it fails when it is not set.
inline std::string ServerSocketDir() {
    const char* dir = std::getenv("RS_PG_SOCKET_DIR");
    if (!dir || !*dir)
        throw std::runtime_error(
            "RS_PG_SOCKET_DIR is not set: run the tests with ctest, which starts the test server "
            "(scripts/pg-test-server.sh)");
    return dir;
}

// A connection URI of the test server for one table.
inline std::string ServerUri(const std::string& table) {
    return "postgresql:///rstest?host=" + ServerSocketDir() + "&user=rs&table=" + table;
}

// A table name no other test process uses.
inline std::string UniqueTableName(const std::string& name) {
    static int counter = 0;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return name + "_" + std::to_string(::getpid()) + "_" + std::to_string(now % 1000000007) + "_" +
           std::to_string(++counter);
}

// The name of a data file or a new server table for `name`.
inline std::string DataName(Backend backend, const TempDir& dir, const std::string& name) {
    return backend == Backend::File ? dir.File(name + ".XDB") : ServerUri(UniqueTableName(name));
}

// Fields of the small address table most tests use: Code is the key.
inline void AddPeopleFields(rs::IFileDataSet& ds) {
    ASSERT_TRUE(ds.AddField("Code", 6, true, false, false, nullptr, "", "", ""));
    ASSERT_TRUE(ds.AddField("Name", 20, false, false, false, nullptr, "", "", ""));
    ASSERT_TRUE(ds.AddField("City", 10, false, true, false, nullptr, "", "", ""));
}

inline std::unique_ptr<rs::IFileDataSet> OpenPeople(const std::string& file, const std::string& user = "tester") {
    auto ds = rs::CreateFileDataSet();
    ds->PutAccessUser(user);
    ds->PutAccessFile(file);
    AddPeopleFields(*ds);
    ds->Open();
    EXPECT_TRUE(ds->IsActive()) << ds->GetLastError();
    return ds;
}

// The address table as a view in one of the shapes the view tests vary: in
// descending key order or not, filtered to the people of Oslo or not; User is
// set when given.
inline std::unique_ptr<rs::IFileDataSet> OpenPeopleView(const std::string& file, bool descending, bool osloOnly,
                                                        const std::string& user = "") {
    auto ds = rs::CreateFileDataSet();
    if (!user.empty()) ds->PutAccessUser(user);
    ds->PutAccessFile(file);
    AddPeopleFields(*ds);
    ds->PutOrderDescending(descending);
    if (osloOnly) {
        ds->AddFilterLine("City = 'Oslo'");
        ds->PutFiltered(true);
    }
    ds->Open();
    EXPECT_TRUE(ds->IsActive()) << ds->GetLastError();
    return ds;
}

inline void AddPerson(rs::IFileDataSet& ds, const std::string& code, const std::string& name,
                      const std::string& city = "") {
    ds.Append();
    ds.SetFieldValue("Code", code);
    ds.SetFieldValue("Name", name);
    if (!city.empty()) ds.SetFieldValue("City", city);
    ASSERT_TRUE(ds.Post());
}

// The codes of the view, in view order, read with the quiet moves.
inline std::vector<std::string> ViewCodes(rs::IFileDataSet& ds, const std::string& field = "Code") {
    std::vector<std::string> out;
    const std::int64_t keep = ds.GetRecNo();
    for (std::int64_t r = 1; r <= ds.GetRecordCount(); ++r) {
        ds.MoveTo(r);
        out.push_back(ds.GetFieldValue(field).AsString());
    }
    ds.MoveTo(keep);
    return out;
}

// Records every callback with what the engine reports at that moment.
struct Recorder {
    std::vector<std::string> events;

    void Attach(rs::IFileDataSet& ds) {
        rs::IFileDataSet* p = &ds;
        ds.SetRecordChangedHandler([this, p] { events.push_back("record:" + std::to_string(p->GetRecNo())); });
        ds.SetStateChangedHandler([this, p] { events.push_back("state:" + p->GetState()); });
        ds.SetViewResetHandler([this] { events.push_back("view"); });
        ds.SetCollectValuesHandler([this, p] { events.push_back("collect:" + p->GetState()); });
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

// Runs SQL on a data file with SQLite itself, as another program would.
inline void RawExec(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

}  // namespace rstest
