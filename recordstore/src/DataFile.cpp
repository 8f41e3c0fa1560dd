// The data file layout: probing, creating and checking a file, and the key encoding.
#include "DataFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Text.h"
#include "recordstore/Error.h"

namespace rs::datafile {
namespace {

// SQLite stores the numbers in its file header with the high byte first, whatever the machine. The
// casts come before the shifts because a plain unsigned char would be promoted to int, and a first
// byte of 0x80 or more would then shift into the sign bit. Bytes 00 00 10 00 give 4096.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::string Quoted(const std::string& path) { return text::Quote(path); }

// Changes A-Z alone and ignores the locale, so the bytes of non-ASCII names pass through
// untouched.
std::string Lowered(std::string t) {
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return t;
}

// Bytes from 0x80 up count as word characters, which keeps a name in UTF-8 together as one token.
bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Past blanks and comments from i: the index of the next token's first character.
std::size_t SkipBlanksAndComments(std::string_view sql, std::size_t i) {
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
        } else if (sql.substr(i, 2) == "--") {
            while (i < sql.size() && sql[i] != '\n') ++i;
        } else if (sql.substr(i, 2) == "/*") {
            const std::size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

// The quoted token starting at i (opened by c): its text without the quotes, a
// doubled closing quote read as one. Sets i past the closing quote.
std::string QuotedToken(std::string_view sql, std::size_t& i, char c) {
    const char close = c == '[' ? ']' : c;
    std::string t;
    std::size_t j = i + 1;
    while (j < sql.size()) {
        if (sql[j] == close) {
            // A doubled quote stands for one character of the token, so "a""b" reads as a"b.
            // Brackets have no such escape: the first ] ends the name.
            if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
                t += close;
                j += 2;
                continue;
            }
            break;
        }
        t += sql[j++];
    }
    // When the closing quote is missing, i ends up one past the end of the text. The loop in
    // SqlTokens tests i < sql.size(), so it stops there.
    i = j + 1;
    return t;
}

// SQL text as a list of tokens, so that two statements compare without regard
// to blanks, comments, the letter case of words and the quoting of names.
std::vector<std::string> SqlTokens(std::string_view sql) {
    // For example, CREATE TABLE "T1" (A text) and create table t1(a TEXT) both become: create,
    // table, t1, (, a, text, ).
    std::vector<std::string> out;
    for (std::size_t i = SkipBlanksAndComments(sql, 0); i < sql.size(); i = SkipBlanksAndComments(sql, i)) {
        const char c = sql[i];
        if (IsWordChar(c)) {
            std::size_t j = i;
            while (j < sql.size() && IsWordChar(sql[j])) ++j;
            out.push_back(Lowered(std::string(sql.substr(i, j - i))));
            i = j;
        } else if (c == '"' || c == '`' || c == '[' || c == '\'') {
            // A string literal keeps its letter case; a quoted name reads like a word.
            const std::string t = QuotedToken(sql, i, c);
            // The leading quote mark keeps a string literal apart from a word with the same
            // letters: 'abc' becomes 'abc without its closing quote, while "abc" becomes abc.
            out.push_back(c == '\'' ? "'" + t : Lowered(t));
        } else {
            // Any other character is a token of its own, so an operator such as <= gives two
            // tokens. Both sides of a comparison are split alike, so this does not affect the
            // result.
            out.emplace_back(1, c);
            ++i;
        }
    }
    return out;
}

// Reads up to 100 bytes from the start of a file, and its size, through the
// default SQLite file system: when the process has the file open with locks,
// closing hands the descriptor to SQLite to close once those are released.
bool ReadHead(const std::string& path, unsigned char (&head)[100], std::size_t& got, std::uintmax_t& size) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs) return false;
    // SQLite leaves it to the caller to provide szOsFile bytes for the file object. Elements of
    // max_align_t give the memory suitable alignment, and the extra one makes up for the division
    // rounding down: 120 bytes with 16-byte elements give 7 + 1 = 8 elements, or 128 bytes.
    std::vector<std::max_align_t> memory(static_cast<std::size_t>(vfs->szOsFile) / sizeof(std::max_align_t) + 1);
    auto* file = reinterpret_cast<sqlite3_file*>(memory.data());
    int flags = 0;
    if (vfs->xOpen(vfs, path.c_str(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) != SQLITE_OK) {
        // By the rules of the SQLite file system interface, a failed xOpen that still set pMethods
        // has left something to close.
        if (file->pMethods) file->pMethods->xClose(file);
        return false;
    }
    sqlite3_int64 bytes = 0;
    bool ok = file->pMethods->xFileSize(file, &bytes) == SQLITE_OK && bytes >= 0;
    if (ok) {
        size = static_cast<std::uintmax_t>(bytes);
        got = static_cast<std::size_t>(std::min<sqlite3_int64>(bytes, sizeof head));
        const int rc = file->pMethods->xRead(file, head, static_cast<int>(got), 0);
        // A short read can happen when the file shrinks between the size query and the read; it is
        // accepted, since SQLite fills the rest of the buffer with zeros.
        ok = rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
    }
    file->pMethods->xClose(file);
    return ok;
}

}  // namespace

// The field count affects rs_records alone, so callers that need just the names or the other
// statements pass 0. A change to a statement here, beyond blanks, letter case or quoting, makes
// CheckSchema refuse files created with the old one. The change log must stay last, because
// AddChangeLog takes it with back().
std::vector<SchemaObject> ExpectedSchema(std::size_t fieldCount) {
    std::string records =
        "CREATE TABLE rs_records(rs_rowid INTEGER PRIMARY KEY, rs_version INTEGER NOT NULL, rs_key BLOB";
    // Without fields the separator has to go too, or the statement would end in a stray comma.
    // With two fields the added part is ", f1 TEXT, f2 TEXT".
    if (fieldCount > 0) records += ", " + ColumnList(fieldCount, "", " TEXT");
    records += ")";
    // The same columns once more as name and type pairs, for CheckColumns. They must keep the
    // order and types of the statement above.
    std::vector<std::pair<std::string, std::string>> recordColumns = {
        {"rs_rowid", "INTEGER"}, {"rs_version", "INTEGER"}, {"rs_key", "BLOB"}};
    for (std::size_t i = 1; i <= fieldCount; ++i) {
        std::string name(1, 'f');
        name.append(std::to_string(i));
        recordColumns.emplace_back(std::move(name), "TEXT");
    }
    return {
        {"table",
         "rs_layout",
         "CREATE TABLE rs_layout(format TEXT NOT NULL, version INTEGER NOT NULL, change_count INTEGER NOT NULL)",
         {{"format", "TEXT"}, {"version", "INTEGER"}, {"change_count", "INTEGER"}}},
        {"table",
         "rs_fields",
         "CREATE TABLE rs_fields(position INTEGER PRIMARY KEY, name TEXT NOT NULL, size INTEGER NOT NULL,"
         " is_key INTEGER NOT NULL, not_null INTEGER NOT NULL, flag INTEGER NOT NULL,"
         " text1 TEXT NOT NULL, text2 TEXT NOT NULL, text3 TEXT NOT NULL)",
         {{"position", "INTEGER"},
          {"name", "TEXT"},
          {"size", "INTEGER"},
          {"is_key", "INTEGER"},
          {"not_null", "INTEGER"},
          {"flag", "INTEGER"},
          {"text1", "TEXT"},
          {"text2", "TEXT"},
          {"text3", "TEXT"}}},
        {"table", "rs_records", records, std::move(recordColumns)},
        {"index", "rs_records_key", "CREATE UNIQUE INDEX rs_records_key ON rs_records(rs_key)", {}},
        {"table",
         kChangeLog,
         "CREATE TABLE rs_changes(version INTEGER PRIMARY KEY, record INTEGER NOT NULL, old_key BLOB)",
         {{"version", "INTEGER"}, {"record", "INTEGER"}, {"old_key", "BLOB"}}},
    };
}

FileKind Probe(const std::string& path, std::string& why) {
    std::error_code ec;
    const auto link = std::filesystem::symlink_status(path, ec);
    if (ec || !std::filesystem::exists(link)) return FileKind::Missing;
    if (std::filesystem::is_symlink(link)) {
        why = Quoted(path) + " refused: a data file may not be a symbolic link";
        return FileKind::Unknown;
    }
    if (!std::filesystem::is_regular_file(link)) {
        why = Quoted(path) + " is not a regular file";
        return FileKind::Unknown;
    }
    // Read through SQLite's own file layer: closing a plain descriptor of the
    // file would drop every lock this process's connections hold on it.
    unsigned char head[100] = {};
    std::size_t got = 0;
    std::uintmax_t size = 0;
    if (!ReadHead(path, head, got, size)) {
        why = Quoted(path) + " cannot be read: " + std::strerror(errno);
        return FileKind::Unknown;
    }
    static const char magic[] = "SQLite format 3";  // followed by a NUL byte
    if (got == sizeof head && std::memcmp(head, magic, sizeof magic) == 0) {
        if (BigEndian32(head + 68) != kApplicationId) return FileKind::ForeignDatabase;
        // Whether the file is whole is SQLite's to judge once it has read its
        // write-ahead log (see ShorterThanItsHeader).
        return FileKind::DataFile;
    }
    if (LooksLikeSchemaText(std::string_view(reinterpret_cast<const char*>(head), got))) return FileKind::SchemaFile;
    why = Quoted(path) + (got == 0 ? " is empty" : " is not a data file of this record store");
    return FileKind::Unknown;
}

bool ShorterThanItsHeader(const std::string& path) {
    unsigned char head[100] = {};
    std::size_t got = 0;
    std::uintmax_t size = 0;
    if (!ReadHead(path, head, got, size) || got < sizeof head) return false;
    std::uint32_t pageSize = (std::uint32_t(head[16]) << 8) | head[17];
    if (pageSize == 1) pageSize = 65536;
    const std::uint32_t pages = BigEndian32(head + 28);
    // The page count is meant when the change counter (offset 24) equals the
    // version-valid-for number (offset 92).
    return BigEndian32(head + 24) == BigEndian32(head + 92) && pages > 0 && size < std::uintmax_t(pages) * pageSize;
}

// The columns are numbered from 1 and separated by commas: a count of 2 with the suffix " TEXT"
// gives "f1 TEXT, f2 TEXT", and a count of 0 gives an empty string.
std::string ColumnList(std::size_t count, const char* prefix, const char* suffix) {
    std::string out;
    for (std::size_t i = 1; i <= count; ++i) {
        if (i > 1) out += ", ";
        out += prefix;
        out += 'f';
        out += std::to_string(i);
        out += suffix;
    }
    return out;
}

// Encodes one value so that comparing whole keys byte by byte, as SQLite compares BLOBs, orders
// them value by value. Each part ends in 00 01, and a NUL inside a value becomes 00 FF, so the end
// of a value sorts before any continuation: "a" is 61 00 01 and comes before "ab", 61 62 00 01.
// The terminator also keeps the parts ("a", "bc") and ("ab", "c") from giving the same key.
void AppendKeyPart(std::string& key, std::string_view value) {
    for (char c : value) {
        if (c == '\0') {
            key += '\0';
            key += '\xFF';
        } else {
            key += c;
        }
    }
    key += '\0';
    key += '\x01';
}

namespace {

// The process id in a temporary name of our own making
// ("<name>.tmp-<pid>-<n>", perhaps followed by "-wal", "-shm" or "-journal"), or 0.
long TempNameOwner(std::string_view name) {
    // SQLite names its side files by adding to the database name, so one such ending is removed
    // before the name is taken apart: "d.XDB.tmp-4321-7-wal" is read as "d.XDB.tmp-4321-7" and
    // gives 4321.
    for (std::string_view suffix : {"-wal", "-shm", "-journal"}) {
        if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix) {
            name.remove_suffix(suffix.size());
            break;
        }
    }
    const std::size_t at = name.rfind(".tmp-");
    if (at == std::string_view::npos || at == 0) return 0;
    std::string_view rest = name.substr(at + 5);
    const std::size_t dash = rest.find('-');
    // Both numbers must be present. At most nine digits are accepted for the process id, so the
    // sum below cannot overflow even where long has 32 bits.
    if (dash == std::string_view::npos || dash == 0 || dash > 9 || dash + 1 == rest.size()) return 0;
    long pid = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (i == dash) continue;
        if (c < '0' || c > '9') return 0;
        if (i < dash) pid = pid * 10 + (c - '0');
    }
    return pid;
}

}  // namespace

// Goes through the whole directory of `path`, so leftovers of other data files there are removed
// as well. Errors are ignored throughout: a directory that cannot be read, or a file that cannot
// be removed, just leaves things as they are.
void RemoveStaleTemporaries(const std::string& path) {
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const long pid = TempNameOwner(it->path().filename().string());
        // Zero must not reach kill below, where it would address the caller's whole process group.
        // This process's own temporaries may still be in use. Signal 0 sends nothing and merely
        // asks whether the process exists; any failure other than ESRCH, such as EPERM for another
        // user's process, keeps the file.
        if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
        // Only a process that no longer runs leaves its temporaries behind for good.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::error_code removeError;
        std::filesystem::remove(it->path(), removeError);
    }
}

// Staying in the target's directory keeps the temporary on the same file system, which link and
// rename require. The form must remain one that TempNameOwner can read, or leftovers are no longer
// found.
std::string TempNameBeside(const std::string& path) {
    // The process id tells processes apart and the counter tells calls within one process apart;
    // it is atomic so that concurrent calls get different numbers.
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// On POSIX systems a new or renamed directory entry is sure to survive a power loss only once the
// directory itself is synced. Failures are ignored, as the file already has its final name by
// then.
void SyncDirectoryOf(const std::string& path) {
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool HasChangeLog(sql::Db& db) {
    sql::Stmt s = db.Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'rs_changes'");
    return s.Step();
}

void AddChangeLog(sql::Db& db) {
    const std::vector<SchemaObject> schema = ExpectedSchema(0);
    // IMMEDIATE takes the write lock before the test for the table. With a plain BEGIN, two
    // connections could both find the log missing and both try to create it.
    db.Exec("BEGIN IMMEDIATE");
    try {
        if (!HasChangeLog(db)) db.Exec(schema.back().sql.c_str());
        db.Exec("COMMIT");
    } catch (...) {
        try {
            db.Exec("ROLLBACK");
        } catch (...) {
            // The error that stopped the change is the one to report.
        }
        throw;
    }
}

namespace {

// True when a process has the -shm of `path` locked: a connection of another
// process uses the file's write-ahead log.
bool CompanionsInUse(const std::string& path) {
    const int fd = ::open((path + "-shm").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool used = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return used;
}

}  // namespace

void RemoveStaleCompanions(const std::string& path) {
    std::error_code ec;
    const bool any = std::filesystem::exists(std::filesystem::symlink_status(path + "-wal", ec)) ||
                     std::filesystem::exists(std::filesystem::symlink_status(path + "-shm", ec));
    if (!any) return;
    // A log without its file belongs to no file; SQLite would take it into a
    // new file of that name, which it does not belong to.
    if (CompanionsInUse(path))
        throw Error("cannot create " + Quoted(path) + ": another program uses the " + Quoted(path + "-wal") +
                    " lying beside it");
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = path + suffix;
        if (::unlink(companion.c_str()) != 0 && errno != ENOENT)
            throw Error("cannot create " + Quoted(path) + ": the " + Quoted(companion) +
                        " of an earlier file lies beside it and cannot be removed (" + std::strerror(errno) + ")");
    }
}

bool Create(const std::string& path, const std::vector<FieldDef>& fields) {
    {
        std::filesystem::path dir = std::filesystem::path(path).parent_path();
        if (dir.empty()) dir = ".";
        if (::access(dir.c_str(), W_OK) != 0)
            throw Error("cannot create " + Quoted(path) + ": the folder " + Quoted(dir.string()) +
                        " cannot be written (" + std::strerror(errno) + ")");
    }
    RemoveStaleCompanions(path);
    const std::string temp = TempNameBeside(path);
    struct Cleanup {
        const std::string& name;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove(name, ec);
            std::filesystem::remove(name + "-wal", ec);
            std::filesystem::remove(name + "-shm", ec);
        }
    } cleanup{temp};
    {
        sql::Db db(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.Exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
        db.Exec("PRAGMA journal_mode = WAL");
        db.Exec("PRAGMA synchronous = FULL");
        db.Exec("BEGIN");
        for (const SchemaObject& o : ExpectedSchema(fields.size())) db.Exec(o.sql.c_str());
        sql::Stmt layout = db.Prepare("INSERT INTO rs_layout(format, version, change_count) VALUES(?1, ?2, 0)");
        layout.BindText(1, kFormatName).Bind(2, kLayoutVersion).Run();
        sql::Stmt field = db.Prepare(
            "INSERT INTO rs_fields(position, name, size, is_key, not_null, flag, text1, text2, text3)"
            " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const FieldDef& f = fields[i];
            field.Bind(1, static_cast<std::int64_t>(i + 1))
                .BindText(2, f.name)
                .Bind(3, f.size)
                .Bind(4, f.isKey)
                .Bind(5, f.notNull)
                .Bind(6, f.flag)
                .BindText(7, f.text1)
                .BindText(8, f.text2)
                .BindText(9, f.text3)
                .Run();
        }
        db.Exec("COMMIT");
        db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    // Publish the finished file under its name; never replace a file that appeared meanwhile.
    if (::link(temp.c_str(), path.c_str()) != 0) {
        if (errno == EEXIST) return false;
        throw Error("cannot create " + Quoted(path) + ": " + std::strerror(errno));
    }
    SyncDirectoryOf(path);
    return true;
}

namespace {

using Damaged = std::function<Error(const std::string&)>;

// The file holds no object (table, index, view, trigger) that the engine does not create.
void CheckObjects(sql::Db& db, const Damaged& damaged) {
    // Only type and name are compared here, and these do not depend on the fields, so a count of 0
    // will do. The tables SQLite adds itself, such as sqlite_stat1 after ANALYZE, are not in the
    // list either and make the file refused.
    const std::vector<SchemaObject> expected = ExpectedSchema(0);
    sql::Stmt list = db.Prepare("SELECT type, name FROM sqlite_schema ORDER BY rowid");
    while (list.Step()) {
        const std::string type(list.Text(0)), name(list.Text(1));
        const bool known = std::any_of(expected.begin(), expected.end(),
                                       [&](const SchemaObject& o) { return o.type == type && o.name == name; });
        if (!known)
            throw damaged("it holds " + type + " " + text::Quote(name) +
                          ", which is no part of a data file of this record store");
    }
}

// A table's columns are the engine's, in its order, with its declared types, none generated.
void CheckColumns(sql::Db& db, const SchemaObject& o, const Damaged& damaged) {
    sql::Stmt cols = db.Prepare("SELECT name, type, hidden FROM pragma_table_xinfo(?1) ORDER BY cid");
    cols.BindText(1, o.name);
    std::size_t i = 0;
    bool match = true;
    // A wrong name or a surplus column clears `match`; a missing column ends the loop with i below
    // the expected count. The test after the loop catches both.
    while (match && cols.Step()) {
        const std::string name(cols.Text(0)), type(cols.Text(1));
        if (i >= o.columns.size() || name != o.columns[i].first) {
            match = false;
            break;
        }
        if (cols.Int(2) != 0)
            throw damaged("column " + text::Quote(name) + " of " + text::Quote(o.name) + " is generated");
        std::string upper = type;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (upper != o.columns[i].second)
            throw damaged("column " + text::Quote(name) + " of " + text::Quote(o.name) + " is declared " +
                          text::Quote(type) + " instead of " + o.columns[i].second);
        ++i;
    }
    if (!match || i != o.columns.size()) {
        if (o.name == "rs_records") throw damaged("its record table does not match its fields");
        throw damaged("its table " + text::Quote(o.name) + " does not have the columns of this record store");
    }
}

// The number of fields the record table's declaration holds ("f1 TEXT" on),
// read from the schema alone.
std::size_t DeclaredFieldCount(sql::Db& db, const Damaged& damaged) {
    sql::Stmt read = db.Prepare("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'rs_records'");
    if (!read.Step()) throw damaged("it has no table \"rs_records\"");
    const std::size_t tokens = SqlTokens(read.Text(0)).size();
    const std::size_t bare = SqlTokens(ExpectedSchema(0)[2].sql).size();
    // Each field adds three tokens: ", fN TEXT". Anything else fails the comparison that follows.
    return tokens > bare ? (tokens - bare) / 3 : 0;
}

// Every table and index is declared exactly as the engine declares it; the
// change log may be missing (layout 1). A virtual table is refused before its
// columns are listed, so no module of one ever runs.
void CheckSchema(sql::Db& db, std::size_t fieldCount, const Damaged& damaged) {
    for (const SchemaObject& o : ExpectedSchema(fieldCount)) {
        sql::Stmt read = db.Prepare("SELECT sql FROM sqlite_schema WHERE type = ?1 AND name = ?2");
        read.BindText(1, o.type).BindText(2, o.name);
        if (!read.Step()) {
            if (o.name == kChangeLog) continue;
            throw damaged("it has no " + o.type + " " + text::Quote(o.name));
        }
        const std::string found(read.Text(0));
        const std::vector<std::string> tokens = SqlTokens(found);
        if (tokens.size() > 1 && tokens[1] == "virtual")
            throw damaged("its table " + text::Quote(o.name) + " is a virtual table: " + text::Quote(found));
        if (o.type == "table") CheckColumns(db, o, damaged);
        if (tokens != SqlTokens(o.sql))
            throw damaged("its " + o.type + " " + text::Quote(o.name) +
                          " is not declared as this record store declares it: " + text::Quote(found));
    }
}

}  // namespace

std::vector<FieldDef> CheckLayout(sql::Db& db, const std::string& path, int& layoutVersion) {
    auto damaged = [&](const std::string& why) { return Error(Quoted(path) + " is not a usable data file: " + why); };
    std::vector<FieldDef> fields;
    try {
        // The schema is checked before any table of the file is read: what a
        // table declared otherwise (a virtual table, say) would run never runs.
        CheckObjects(db, damaged);
        const std::size_t fieldCount = DeclaredFieldCount(db, damaged);
        const bool hasLog = HasChangeLog(db);
        CheckSchema(db, fieldCount, damaged);

        sql::Stmt layout = db.Prepare("SELECT format, version FROM rs_layout");
        if (!layout.Step()) throw damaged("its layout table is empty");
        const std::string format(layout.Text(0));
        const std::int64_t version = layout.Int(1);
        if (layout.Step()) throw damaged("its layout table has more than one row");
        if (format != kFormatName) throw damaged("unknown format " + text::Quote(format));
        if (version > kLayoutVersion)
            throw Error(Quoted(path) + " was written by a newer version of the record store (layout " +
                        std::to_string(version) + "; this program reads layout " + std::to_string(kLayoutVersion) +
                        ")");
        if (version < 1) throw damaged("bad layout version " + std::to_string(version));
        layoutVersion = static_cast<int>(version);
        // Files of layout 1 written before the log existed have none.
        if (!hasLog && layoutVersion != 1) throw damaged("it has no table \"rs_changes\"");

        sql::Stmt read = db.Prepare(
            "SELECT position, name, size, is_key, not_null, flag, text1, text2, text3 FROM rs_fields ORDER BY "
            "position");
        while (read.Step()) {
            if (read.Int(0) != static_cast<std::int64_t>(fields.size()) + 1)
                throw damaged("its field positions are not 1, 2, 3, ...");
            FieldDef f;
            f.name = std::string(read.Text(1));
            f.size = read.Int(2);
            f.isKey = read.Int(3) != 0;
            f.notNull = read.Int(4) != 0;
            f.flag = read.Int(5) != 0;
            f.text1 = std::string(read.Text(6));
            f.text2 = std::string(read.Text(7));
            f.text3 = std::string(read.Text(8));
            std::string why = CheckFieldDef(f, fields);
            if (!why.empty()) throw damaged(why);
            fields.push_back(std::move(f));
        }
        if (fields.size() != fieldCount) throw damaged("its record table does not match its fields");
    } catch (const Error& e) {
        const std::string msg = e.what();
        if (msg.rfind(Quoted(path), 0) == 0) throw;
        throw damaged(msg);
    }
    return fields;
}

std::string ReadFile(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("cannot read " + Quoted(path) + ": " + std::strerror(errno));
    std::string content;
    char buf[65536];
    // The last block is usually short: read then fails, but gcount still tells how many bytes
    // arrived. A file of 70000 bytes gives 65536, then 4464, then 0, which ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        content.append(buf, static_cast<size_t>(in.gcount()));
        // Checked after every block, so an oversized file is given up at most one buffer past the
        // limit instead of being read whole.
        if (content.size() > maxBytes)
            throw Error(Quoted(path) + " is too large (more than " + std::to_string(maxBytes) + " bytes)");
    }
    return content;
}

// Replaces an existing file, unlike Create. Readers see either the old content or the new, because
// rename swaps the name in one step.
void WriteFileAtomically(const std::string& path, std::string_view content) {
    const std::string temp = TempNameBeside(path);
    // O_EXCL refuses a temporary name that already exists instead of writing into that file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw Error("cannot write " + Quoted(path) + ": " + std::strerror(errno));
    size_t done = 0;
    bool ok = true;
    while (done < content.size()) {
        // write may take fewer bytes than asked, so each round continues after those already
        // written. A call interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    const int err = errno;
    // The content must be on disk before the rename; otherwise a power loss could leave the new
    // name on an incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = ok ? errno : err;
        ::unlink(temp.c_str());
        throw Error("cannot write " + Quoted(path) + ": " + std::strerror(e));
    }
    SyncDirectoryOf(path);
}

}  // namespace rs::datafile
