// FileConnection: one open data file, its connection and the statements
// prepared on it, with the counters every piece of the engine reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Sqlite.h"
#include "recordstore/SchemaFile.h"

namespace rs {

// Sets of fields as bits; a file with more than 64 fields is read whole.
inline std::uint64_t FieldBit(std::size_t field, std::size_t fieldCount) {
    return fieldCount > 64 ? ~std::uint64_t{0} : std::uint64_t{1} << field;
}
inline std::uint64_t AllFields(std::size_t fieldCount) {
    return fieldCount >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << fieldCount) - 1;
}
// ", f1, f3" for the fields of a set.
std::string FieldColumns(std::uint64_t fields, std::size_t fieldCount);

// Statements prepared once per open file.
struct FileStatements {
    // Prepared at the first use (FileConnection::Prepared): opening stays cheap for readers.
    struct Lazy {
        std::string text;
        sql::Stmt stmt;
    };
    Lazy readVersion, readKey, insert, update, remove, bumpCount, beginWrite, commitWrite, rollbackWrite;
    Lazy logChange, pruneLog, readLog;
    // Layout 3: the records inserted past a rowid, and the rowid floor for new
    // records raised past a deleted record that was the highest.
    Lazy readInserted, raiseRowidFloor;
    Lazy countRecords;  // all of them: SQLite counts an index's entries page by page
    sql::Stmt readTopRowid;
    Lazy nextByKey;  // depends on the order
    sql::Stmt readCount, dataVersion, beginRead, endRead;
    // View statements depend on the filter and the order.
    sql::Stmt viewHead, viewRest, viewTail, viewBefore, matchFilter;
    // Reading records, for each set of fields read: one record by rowid,
    // and the records of the view from a key on (which depends on the
    // filter and the order).
    std::unordered_map<std::uint64_t, sql::Stmt> readRecord, viewWindow;
};

class FileConnection {
public:
    FileConnection();
    ~FileConnection();
    FileConnection(const FileConnection&) = delete;
    FileConnection& operator=(const FileConnection&) = delete;

    // Opens a data file whose layout checks out and gives its fields.
    // `readOnly` keeps the connection query-only; `relaxedDurability` syncs less.
    std::vector<FieldDef> Open(const std::string& path, bool readOnly, bool relaxedDurability);
    void Close() noexcept;

    bool IsOpen() const { return db_ != nullptr; }
    sql::Db& Db() { return *db_; }
    sqlite3* Handle() { return db_->Handle(); }
    FileStatements& Statements() { return *statements_; }
    // A statement prepared at its first use.
    sql::Stmt& Prepared(FileStatements::Lazy& statement);
    const std::string& Path() const { return path_; }
    bool ReadOnly() const { return readOnly_; }  // the file refuses writes (or was opened read-only)
    // Why a file opened for writing is read-only ("the folder ... is read-only"); empty otherwise.
    const std::string& ReadOnlyReason() const { return readOnlyReason_; }
    // Throws rs::Error when the file at the open name (or its -wal or -shm)
    // is no longer the one open: removed, or replaced by another. Each write
    // checks it first, so no save goes into a file nobody can open again.
    void CheckStillAtItsName();
    bool HasLog() const { return hasLog_; }  // the file keeps the change log
    // Inserts are logged (layouts 1 and 2); in layout 3 they are found by rowid.
    bool LogsInserts() const { return layout_ < 3; }

    // The record of a rowid: its version and these fields.
    sql::Stmt& RecordStatement(std::uint64_t fields);
    // Adds 1 to the file's change counter (in a write transaction) and gives the new count.
    std::int64_t BumpChangeCount();
    std::int64_t ReadChangeCount();
    std::int64_t ReadDataVersion();
    // The highest rowid of a stored record (0 when there is none).
    std::int64_t ReadTopRowid();
    // The key of a stored record; false when it does not exist.
    bool ReadKey(std::int64_t rowid, std::string& key);
    // Writes a copy of the file to `file`, beside it first and renamed over it when complete.
    void SaveCopy(const std::string& file);

private:
    struct Identities;
    void OpenForReading(const std::string& path);
    void Configure(bool relaxedDurability);
    void PrepareStatements(std::size_t fieldCount);

    std::unique_ptr<sql::Db> db_;
    std::unique_ptr<FileStatements> statements_;
    std::string path_;
    std::string folder_;  // the folder path_ is in, looked at before each write
    std::size_t fieldCount_ = 0;
    bool readOnly_ = false, hasLog_ = false;
    int layout_ = 0;  // the open file's layout version
    std::string readOnlyReason_;
    std::unique_ptr<Identities> identities_;  // of the file, its -wal and -shm, for writers
    std::string privateCopy_;                 // a folder with a copy read instead of the file
};

// Reads the file through a memory map while the scope lasts: a scan over
// the whole view (a filter reads every record) is much faster so. Outside
// such scans the engine reads without one, since SQLite drops the map
// whenever another user has written, and its pages are faulted in again.
class MapScope {
public:
    // The pager's own setting, not only the file's: with a map allowed, SQLite
    // looks every page up in the WAL before its cache, which slows all reads.
    explicit MapScope(FileConnection& file) : file_(file) { file_.Db().Exec("PRAGMA mmap_size = 268435456"); }
    ~MapScope();
    MapScope(const MapScope&) = delete;
    MapScope& operator=(const MapScope&) = delete;

private:
    FileConnection& file_;
};

}  // namespace rs
