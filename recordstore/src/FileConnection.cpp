// The open data file: its connection, settings and prepared statements.

#include "FileConnection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "DataFile.h"
#include "RecordWriter.h"
#include "Text.h"
#include "recordstore/FilterLine.h"

namespace rs {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// SQL function rs_match(value, pattern): wildcard match, NULL reads as ''.
void SqlMatch(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto view = [](sqlite3_value* v) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
    };
    sqlite3_result_int(ctx, MatchPattern(view(argv[0]), view(argv[1])) ? 1 : 0);
}

// SQL function rs_num(value): the number a text holds, or NULL when it holds none.
void SqlNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!p) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string_view s(p, static_cast<size_t>(sqlite3_value_bytes(argv[0])));
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, d);
}

}  // namespace

std::string FieldColumns(std::uint64_t fields, std::size_t fieldCount) {
    std::string cols;
    for (std::size_t i = 0; i < fieldCount; ++i)
        if (fields & FieldBit(i, fieldCount)) cols += ", f" + std::to_string(i + 1);
    return cols;
}

MapScope::~MapScope() {
    try {
        file_.Db().Exec("PRAGMA mmap_size = 0");
    } catch (...) {
        // Reading through the map still reads correctly.
    }
}

namespace {

struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool known = false;
};

// A name's identity, its times not asked for: a file system with fine-grained
// stamps (Linux since 6.13) stamps each write after a look at a file's times
// with a fresh fine-grained time, which made each synced save of the open file
// about a quarter slower when its -wal was looked at before each write.
std::optional<Identity> IdentityOf(const std::string& path) {
    struct statx sx {};
    const int rc = ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO, &sx);
    if (rc == 0 && (sx.stx_mask & STATX_INO))
        return Identity{makedev(sx.stx_dev_major, sx.stx_dev_minor), static_cast<ino_t>(sx.stx_ino), true};
    if (rc != 0 && errno != ENOSYS && errno != EPERM) return std::nullopt;
    // Where statx is not there (an old kernel, some sandboxes) or gives no inode.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return Identity{st.st_dev, st.st_ino, true};
}

// The folder's identity, modification and change times (a folder named
// through a link is the folder linked to). Every name made, removed or renamed
// in it sets both; the change time cannot be set back, as the modification
// time can (a copy that keeps times).
struct FolderState {
    Identity id;
    struct timespec modified {
    }, changed{};
};

std::optional<FolderState> FolderStateOf(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return std::nullopt;
    return FolderState{{st.st_dev, st.st_ino, true}, st.st_mtim, st.st_ctim};
}

std::string FolderOf(const std::string& path) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

// A file name as an SQLite URI ("file:" with ?, # and % escaped).
std::string UriOf(const std::string& path) {
    std::string out = "file:";
    for (char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

std::uintmax_t SizeOr0(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

}  // namespace

struct FileConnection::Identities {
    Identity file, wal, shm;
    // The folder as it was at a full check, when it had been still for long
    // enough then (by its change time): while it stays the same, no name in it was removed, renamed
    // or made since, and the three need not be looked up again.
    FolderState folder;
    bool folderStill = false;
    // The folder is on a local file system that stamps its changes from the
    // kernel's clock (ext4, XFS, Btrfs, tmpfs, F2FS): a change after a moment
    // carries a time at or past the coarse clock's reading at that moment.
    bool kernelStamps = false;
};

namespace {

// Elsewhere (a network file system stamps with its server's clock), how long a
// folder must have been unchanged before its modification time stands for its
// names.
constexpr std::int64_t kStillNanoseconds = 2'000'000'000;

std::int64_t Nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameFolder(const FolderState& a, const FolderState& b) {
    return a.id.dev == b.id.dev && a.id.ino == b.id.ino && SameTime(a.modified, b.modified) &&
           SameTime(a.changed, b.changed);
}

// The step of a file system's stamps as far as a stamp shows it: the largest
// power of ten its nanoseconds are a multiple of; a whole second stands for the
// coarsest (two seconds, as FAT keeps them).
std::int64_t StampStep(const struct timespec& t) {
    if (t.tv_nsec == 0) return 2'000'000'000;
    std::int64_t step = 1;
    while (step < 1'000'000'000 && t.tv_nsec % (step * 10) == 0) step *= 10;
    return step;
}

// Whether any change to the folder after `before` (read before the folder was
// looked at) must carry a change time other than `time`. With kernel stamps a change
// after `before` is stamped at `before` or later, cut down to the stamps' step:
// so once `before` is a step past the folder's time, which happens within a
// clock tick (a few milliseconds) of the folder's last change.
bool StillSince(const struct timespec& time, const struct timespec& before, bool kernelStamps) {
    const std::int64_t gap = Nanoseconds(before) - Nanoseconds(time);
    return kernelStamps ? gap >= StampStep(time) : gap > kStillNanoseconds;
}

bool StampsFromTheKernelClock(const std::string& folder) {
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0x01021994:  // tmpfs
    case 0xF2F52010:  // F2FS
        return true;
    default: return false;
    }
}

}  // namespace

FileConnection::FileConnection() = default;
FileConnection::~FileConnection() { Close(); }

std::vector<FieldDef> FileConnection::Open(const std::string& path, bool readOnly, bool relaxedDurability) {
    // A file that cannot be written, or one in a folder that cannot be
    // written (where SQLite cannot keep its -wal and -shm), is read as read-only data.
    readOnlyReason_.clear();
    if (!readOnly) {
        if (::access(FolderOf(path).c_str(), W_OK) != 0)
            readOnlyReason_ =
                "the folder " + text::Quote(FolderOf(path)) + " is read-only (" + std::strerror(errno) + ")";
        else if (::access(path.c_str(), W_OK) != 0)
            readOnlyReason_ =
                "the data file " + text::Quote(path) + " cannot be written (" + std::strerror(errno) + ")";
    }
    readOnly_ = readOnly || !readOnlyReason_.empty();
    // One engine is used from one thread at a time: its connection needs no mutex.
    if (readOnly_)
        OpenForReading(path);
    else
        db_ = std::make_unique<sql::Db>(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    sqlite3* h = db_->Handle();
    sqlite3_busy_timeout(h, kBusyTimeoutMs);
    // Nothing is written before the layout has been checked.
    db_->Exec("PRAGMA query_only = 1");
    std::vector<FieldDef> fields = datafile::CheckLayout(*db_, path, layout_);
    // A header that announces more pages than the file holds is no damage
    // when the write-ahead log holds the rest; SQLite, having read the log, judges.
    if (datafile::ShorterThanItsHeader(path)) {
        sql::Stmt check = db_->Prepare("PRAGMA quick_check");
        if (!check.Step() || check.Text(0) != "ok")
            throw Error(text::Quote(path) + " is damaged: " + std::string(check.Text(0)));
    }
    if (!readOnly_ && sqlite3_db_readonly(h, "main") == 1) {
        readOnly_ = true;
        readOnlyReason_ = "the data file " + text::Quote(path) + " cannot be written";
    }
    if (!readOnly_) {
        db_->Exec("PRAGMA query_only = 0");
        db_->Exec("PRAGMA journal_mode = WAL");
        // A file written before the change log existed gets one; when that
        // fails (another user holds the file), views are rebuilt instead.
        try {
            if (!datafile::HasChangeLog(*db_)) datafile::AddChangeLog(*db_);
        } catch (const Error&) {}
    }
    hasLog_ = datafile::HasChangeLog(*db_);
    Configure(relaxedDurability);
    path_ = path;
    folder_ = FolderOf(path);
    fieldCount_ = fields.size();
    PrepareStatements(fields.size());
    if (!readOnly_) {
        // What each write checks: the file at the name is still the one open.
        identities_ = std::make_unique<Identities>();
        identities_->kernelStamps = StampsFromTheKernelClock(folder_);
        if (auto id = IdentityOf(path)) identities_->file = *id;
        if (auto id = IdentityOf(path + "-wal")) identities_->wal = *id;
        if (auto id = IdentityOf(path + "-shm")) identities_->shm = *id;
    }
    return fields;
}

// Read-only data is read without changing a byte of the file or of its
// -wal and -shm: SQLite's read-only mode, its write-ahead log read through a
// read-only -shm. A log without its -shm (which SQLite would have to build)
// is read from a private copy of the two.
void FileConnection::OpenForReading(const std::string& path) {
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    std::error_code ec;
    const bool shm = std::filesystem::exists(path + "-shm", ec);
    if (shm) {
        db_ = std::make_unique<sql::Db>(UriOf(path) + "?mode=ro&readonly_shm=1", flags);
        return;
    }
    if (SizeOr0(path + "-wal") == 0) {
        // A file at rest, without a log: no writer has it open. SQLite would
        // make a -wal and -shm beside it to read it; as an unchanging file it
        // reads it alone (and so does not follow writers that come later).
        db_ = std::make_unique<sql::Db>(UriOf(path) + "?immutable=1", flags);
        return;
    }
    std::string dir = (std::filesystem::temp_directory_path(ec) / "rs-read-XXXXXX").string();
    if (!::mkdtemp(dir.data())) throw Error("cannot read " + text::Quote(path) + ": no private folder for its log");
    privateCopy_ = dir;
    const std::string copy = dir + "/data";
    std::filesystem::copy_file(path, copy, ec);
    if (!ec) std::filesystem::copy_file(path + "-wal", copy + "-wal", ec);
    if (ec) throw Error("cannot read " + text::Quote(path) + " with its log: " + ec.message());
    db_ = std::make_unique<sql::Db>(UriOf(copy) + "?mode=ro", flags);
}

void FileConnection::CheckStillAtItsName() {
    if (!identities_) return;
    Identities& ids = *identities_;
    struct timespec before {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &before);
    const std::optional<FolderState> folder = FolderStateOf(folder_);
    if (folder && ids.folderStill && SameFolder(*folder, ids.folder)) return;
    auto same = [](Identity& recorded, const std::string& name) {
        const std::optional<Identity> now = IdentityOf(name);
        if (!recorded.known) {
            if (now) recorded = *now;  // made since the open (the first write of a file)
            return true;
        }
        return now && now->dev == recorded.dev && now->ino == recorded.ino;
    };
    if (!same(ids.file, path_) || !same(ids.wal, path_ + "-wal") || !same(ids.shm, path_ + "-shm"))
        throw Error("the data file " + text::Quote(path_) +
                    " (or its -wal or -shm) was removed or replaced while it was open; nothing was saved. "
                    "Close the data and open it again");
    // All three are there as they were. A folder still for long enough since
    // then lets the next writes skip the look-ups until it changes.
    ids.folderStill = folder && ids.file.known && ids.wal.known && ids.shm.known &&
                      StillSince(folder->changed, before, ids.kernelStamps);
    if (folder) ids.folder = *folder;
}

void FileConnection::Configure(bool relaxedDurability) {
    sqlite3* h = db_->Handle();
    db_->Exec(relaxedDurability ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
    // SQLite syncs the folder of the write-ahead log once per connection, at
    // its first sync: done now, the first save costs what later saves cost.
    if (!readOnly_ && !relaxedDurability) {
        sqlite3_file* wal = nullptr;
        if (sqlite3_file_control(h, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) == SQLITE_OK && wal && wal->pMethods)
            wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL);
    }
    // Up to 16 MB of pages are cached, taken only as pages are read. The file
    // is read through a memory map only during scans of the whole view (see
    // MapScope): SQLite drops the map whenever another user has written, and a
    // view that follows others' writes was several times slower with one.
    db_->Exec("PRAGMA mmap_size = 0");
    db_->Exec("PRAGMA cache_size = -16384");
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY;
    sqlite3_create_function_v2(h, "rs_match", 2, flags, nullptr, SqlMatch, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "rs_num", 1, flags, nullptr, SqlNumber, nullptr, nullptr, nullptr);
}

void FileConnection::PrepareStatements(std::size_t n) {
    const std::string cols = n ? ", " + datafile::ColumnList(n) : std::string();
    statements_ = std::make_unique<FileStatements>();
    FileStatements& st = *statements_;
    RecordStatement(AllFields(n));  // the statement that reads whole records, as Edit does
    st.readVersion.text = "SELECT rs_version FROM rs_records WHERE rs_rowid = ?1";
    st.readKey.text = "SELECT rs_key FROM rs_records WHERE rs_rowid = ?1";
    std::string values, sets;
    for (std::size_t i = 0; i < n; ++i) {
        values += ", ?" + std::to_string(i + 2);
        sets += ", f" + std::to_string(i + 1) + " = ?" + std::to_string(i + 2);
    }
    // A record's version is the file's change number of the write that made it,
    // so no two writes ever leave the same version behind. In layout 3 a new
    // record's rowid is above every rowid given before: above the highest
    // stored, and above rs_layout.change_count, the highest a deleted record
    // had when it was the highest.
    const std::string rowid = layout_ >= 3 ? "rs_rowid, " : "";
    const std::string newRowid = layout_ >= 3 ? "(SELECT max(ifnull((SELECT max(rs_rowid) FROM rs_records), 0),"
                                                " (SELECT change_count FROM rs_layout)) + 1), "
                                              : "";
    st.insert.text = "INSERT INTO rs_records(" + rowid + "rs_key" + cols + ", rs_version) VALUES(" + newRowid + "?1" +
                     values + ", ?" + std::to_string(n + 2) + ")";
    st.update.text = "UPDATE rs_records SET rs_key = ?1" + sets + ", rs_version = ?" + std::to_string(n + 4) +
                     " WHERE rs_rowid = ?" + std::to_string(n + 2) + " AND rs_version = ?" + std::to_string(n + 3);
    st.remove.text = "DELETE FROM rs_records WHERE rs_rowid = ?1";
    // A file of layout 3 counts its writes by the newest entry of its change
    // log or the version of its newest record, whichever is higher: the
    // newest write was an update or delete, or the insert of the record with
    // the highest rowid. One of layout 2 by the newest log entry alone (which
    // is never pruned there), one of layout 1 in rs_layout, too.
    if (layout_ >= 3) {
        const std::string newest =
            "SELECT max(ifnull((SELECT max(version) FROM rs_changes), 0),"
            " ifnull((SELECT rs_version FROM rs_records ORDER BY rs_rowid DESC LIMIT 1), 0))";
        st.readCount = db_->Prepare(newest);
        st.bumpCount.text = newest + " + 1";
    } else if (layout_ == 2) {
        st.readCount = db_->Prepare("SELECT ifnull(max(version), 0) FROM rs_changes");
        st.bumpCount.text = "SELECT ifnull(max(version), 0) + 1 FROM rs_changes";
    } else {
        st.readCount = db_->Prepare("SELECT change_count FROM rs_layout");
        st.bumpCount.text = "UPDATE rs_layout SET change_count = change_count + 1 RETURNING change_count";
    }
    st.logChange.text = "INSERT INTO rs_changes(version, record, old_key) VALUES(?1, ?2, ?3)";
    st.pruneLog.text = "DELETE FROM rs_changes WHERE version <= ?1";
    st.readLog.text =
        "SELECT version, record, old_key FROM rs_changes WHERE version > ?1 AND version <= ?2 ORDER BY version";
    st.readInserted.text = "SELECT rs_rowid FROM rs_records WHERE rs_rowid > ?1 ORDER BY rs_rowid";
    st.raiseRowidFloor.text =
        "UPDATE rs_layout SET change_count = ?1 WHERE ?1 > change_count"
        " AND ?1 > ifnull((SELECT max(rs_rowid) FROM rs_records), 0)";
    st.countRecords.text = "SELECT count(*) FROM rs_records";
    st.readTopRowid = db_->Prepare("SELECT ifnull(max(rs_rowid), 0) FROM rs_records");
    st.dataVersion = db_->Prepare("PRAGMA data_version");
    st.beginWrite.text = "BEGIN IMMEDIATE";
    st.commitWrite.text = "COMMIT";
    st.rollbackWrite.text = "ROLLBACK";
    st.beginRead = db_->Prepare("BEGIN DEFERRED");
    st.endRead = db_->Prepare("COMMIT");
    // A writable engine prepares its writing statements now: its first save
    // then costs what later saves cost.
    if (!readOnly_)
        for (FileStatements::Lazy* l : {&st.readVersion, &st.readKey, &st.insert, &st.update, &st.remove, &st.bumpCount,
                                        &st.beginWrite, &st.commitWrite, &st.rollbackWrite})
            Prepared(*l);
    if (!readOnly_ && hasLog_)
        for (FileStatements::Lazy* l : {&st.logChange, &st.pruneLog, &st.readLog}) Prepared(*l);
    if (!readOnly_ && layout_ >= 3)
        for (FileStatements::Lazy* l : {&st.readInserted, &st.raiseRowidFloor}) Prepared(*l);
}

void FileConnection::Close() noexcept {
    statements_.reset();
    if (db_) db_->Close();
    db_.reset();
    readOnly_ = false;
    identities_.reset();
    if (!privateCopy_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(privateCopy_, ec);
        privateCopy_.clear();
    }
}

sql::Stmt& FileConnection::Prepared(FileStatements::Lazy& statement) {
    if (!statement.stmt) statement.stmt = db_->Prepare(statement.text);
    return statement.stmt;
}

sql::Stmt& FileConnection::RecordStatement(std::uint64_t fields) {
    auto& cache = statements_->readRecord;
    auto it = cache.find(fields);
    if (it == cache.end())
        it = cache
                 .emplace(fields, db_->Prepare("SELECT rs_version" + FieldColumns(fields, fieldCount_) +
                                               " FROM rs_records WHERE rs_rowid = ?1"))
                 .first;
    return it->second;
}

std::int64_t FileConnection::BumpChangeCount() {
    sql::Stmt& s = Prepared(statements_->bumpCount);
    sql::StmtScope scope(s);
    if (!s.Step()) throw Error("the data file's layout table is empty");
    // Past 2^63-1 SQLite counts in floating point: no change number is left.
    if (sqlite3_column_type(s.Handle(), 0) != SQLITE_INTEGER) throw NoRoomError();
    const std::int64_t count = s.Int(0);
    while (s.Step()) {}
    return count;
}

std::int64_t FileConnection::ReadChangeCount() {
    sql::Stmt& s = statements_->readCount;
    sql::StmtScope scope(s);
    if (!s.Step()) throw Error("the data file's layout table is empty");
    return s.Int(0);
}

std::int64_t FileConnection::ReadDataVersion() {
    sql::Stmt& s = statements_->dataVersion;
    sql::StmtScope scope(s);
    s.Step();
    return s.Int(0);
}

std::int64_t FileConnection::ReadTopRowid() {
    sql::Stmt& s = statements_->readTopRowid;
    sql::StmtScope scope(s);
    s.Step();
    return s.Int(0);
}

bool FileConnection::ReadKey(std::int64_t rowid, std::string& key) {
    sql::Stmt& s = Prepared(statements_->readKey);
    sql::StmtScope scope(s);
    s.Bind(1, rowid);
    if (!s.Step()) return false;
    key.assign(s.Blob(0));
    return true;
}

void FileConnection::SaveCopy(const std::string& file) {
    std::error_code ec;
    const std::string temp = datafile::TempNameBeside(file);
    try {
        {
            sql::Db target(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            sqlite3_backup* b = sqlite3_backup_init(target.Handle(), "main", db_->Handle(), "main");
            if (!b) throw Error("SaveToFile: copying failed: " + target.ErrorMessage());
            int rc;
            while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(10);
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE) throw Error("SaveToFile: copying failed: " + target.ErrorMessage());
            target.Exec("PRAGMA journal_mode = WAL");
            target.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        if (::rename(temp.c_str(), file.c_str()) != 0)
            throw Error("SaveToFile: cannot write " + text::Quote(file) + ": " + std::strerror(errno));
        datafile::SyncDirectoryOf(file);
    } catch (...) {
        std::filesystem::remove(temp, ec);
        std::filesystem::remove(temp + "-wal", ec);
        std::filesystem::remove(temp + "-shm", ec);
        throw;
    }
}

}  // namespace rs
