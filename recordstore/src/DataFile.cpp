#include "DataFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Text.h"
#include "recordstore/Error.h"

namespace rs::datafile {
namespace {

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::string Quoted(const std::string& path) { return text::Quote(path); }

}  // namespace

FileKind Probe(const std::string& path, std::string& why) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return FileKind::Missing;
    if (!std::filesystem::is_regular_file(status)) {
        why = Quoted(path) + " is not a regular file";
        return FileKind::Unknown;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = Quoted(path) + " cannot be read: " + std::strerror(errno);
        return FileKind::Unknown;
    }
    unsigned char head[100] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto got = static_cast<size_t>(in.gcount());
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    static const char magic[] = "SQLite format 3";  // followed by a NUL byte
    if (got == sizeof head && std::memcmp(head, magic, sizeof magic) == 0) {
        if (BigEndian32(head + 68) != kApplicationId) return FileKind::ForeignDatabase;
        // The page count in the header is trustworthy when the change counter
        // (offset 24) equals the version-valid-for number (offset 92).
        std::uint32_t pageSize = (std::uint32_t(head[16]) << 8) | head[17];
        if (pageSize == 1) pageSize = 65536;
        const std::uint32_t pages = BigEndian32(head + 28);
        if (BigEndian32(head + 24) == BigEndian32(head + 92) && pages > 0 && !ec &&
            size < std::uintmax_t(pages) * pageSize) {
            why = Quoted(path) + " is truncated: it holds " + std::to_string(size) + " bytes of the " +
                  std::to_string(std::uintmax_t(pages) * pageSize) + " its header announces";
            return FileKind::Unknown;
        }
        return FileKind::DataFile;
    }
    if (LooksLikeSchemaText(std::string_view(reinterpret_cast<const char*>(head), got))) return FileKind::SchemaFile;
    why = Quoted(path) + (got == 0 ? " is empty" : " is not a data file of this record store");
    return FileKind::Unknown;
}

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

std::string TempNameBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

void SyncDirectoryOf(const std::string& path) {
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool Create(const std::string& path, const std::vector<FieldDef>& fields) {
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
        db.Exec(
            "CREATE TABLE rs_layout(format TEXT NOT NULL, version INTEGER NOT NULL, change_count INTEGER NOT NULL);"
            "CREATE TABLE rs_fields(position INTEGER PRIMARY KEY, name TEXT NOT NULL, size INTEGER NOT NULL,"
            " is_key INTEGER NOT NULL, not_null INTEGER NOT NULL, flag INTEGER NOT NULL,"
            " text1 TEXT NOT NULL, text2 TEXT NOT NULL, text3 TEXT NOT NULL)");
        std::string records =
            "CREATE TABLE rs_records(rs_rowid INTEGER PRIMARY KEY, rs_version INTEGER NOT NULL, "
            "rs_key BLOB";
        if (!fields.empty()) records += ", " + ColumnList(fields.size(), "", " TEXT");
        records += ")";
        db.Exec(records.c_str());
        db.Exec("CREATE UNIQUE INDEX rs_records_key ON rs_records(rs_key)");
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

std::vector<FieldDef> CheckLayout(sql::Db& db, const std::string& path) {
    auto damaged = [&](const std::string& why) {
        return Error(Quoted(path) + " is not a usable data file: " + why);
    };
    std::vector<FieldDef> fields;
    try {
        sql::Stmt layout = db.Prepare("SELECT format, version FROM rs_layout");
        if (!layout.Step()) throw damaged("its layout table is empty");
        const std::string format(layout.Text(0));
        const std::int64_t version = layout.Int(1);
        if (layout.Step()) throw damaged("its layout table has more than one row");
        if (format != kFormatName) throw damaged("unknown format " + text::Quote(format));
        if (version > kLayoutVersion)
            throw Error(Quoted(path) + " was written by a newer version of the record store (layout " +
                        std::to_string(version) + "; this program reads layout " +
                        std::to_string(kLayoutVersion) + ")");
        if (version < 1) throw damaged("bad layout version " + std::to_string(version));

        sql::Stmt read = db.Prepare(
            "SELECT position, name, size, is_key, not_null, flag, text1, text2, text3 FROM rs_fields ORDER BY position");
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
        // The record table must have exactly the columns the fields need.
        sql::Stmt columns;
        try {
            columns = db.Prepare("SELECT * FROM rs_records LIMIT 0");
        } catch (const Error&) {
            throw damaged("it has no record table");
        }
        const int count = sqlite3_column_count(columns.Handle());
        bool match = count == static_cast<int>(fields.size()) + 3;
        for (int i = 0; match && i < count; ++i) {
            const char* name = sqlite3_column_name(columns.Handle(), i);
            std::string expected;
            if (i < 3) {
                expected = i == 0 ? "rs_rowid" : i == 1 ? "rs_version" : "rs_key";
            } else {
                expected = 'f';
                expected += std::to_string(i - 2);
            }
            match = name && expected == name;
        }
        if (!match) throw damaged("its record table does not match its fields");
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
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        content.append(buf, static_cast<size_t>(in.gcount()));
        if (content.size() > maxBytes)
            throw Error(Quoted(path) + " is too large (more than " + std::to_string(maxBytes) + " bytes)");
    }
    return content;
}

void WriteFileAtomically(const std::string& path, std::string_view content) {
    const std::string temp = TempNameBeside(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw Error("cannot write " + Quoted(path) + ": " + std::strerror(errno));
    size_t done = 0;
    bool ok = true;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    const int err = errno;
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
