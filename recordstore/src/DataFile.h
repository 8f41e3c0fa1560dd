// The data file layout (see recordstore/FORMAT.md): probing a file before SQLite
// touches it, creating a new file, checking an existing one, key encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Sqlite.h"
#include "recordstore/SchemaFile.h"

namespace rs::datafile {

inline constexpr std::uint32_t kApplicationId = 0x52535844;  // "RSXD"
// Layout 3 (the one new files get) logs updates and deletes but not inserts:
// new records get rowids above every rowid given before, so a view finds them
// past the highest rowid it has seen, and a save at the end touches the
// records and the key index only. Layout 2 logs every write and counts writes
// by the change log alone; layout 1 also counts them in rs_layout.change_count,
// and may lack the log.
inline constexpr int kLayoutVersion = 3;
inline constexpr const char* kFormatName = "rs-xdb";
inline constexpr const char* kChangeLog = "rs_changes";  // optional: older files have none

enum class FileKind { Missing, DataFile, SchemaFile, ForeignDatabase, Unknown };

// Looks at the first bytes of a file with plain reads. `why` explains Unknown
// (a symbolic link is refused).
FileKind Probe(const std::string& path, std::string& why);

// True when the header announces more pages than the file holds. That is no
// damage by itself: the write-ahead log may hold the rest (a checkpoint was
// cut short), so SQLite judges such a file after reading its log.
bool ShorterThanItsHeader(const std::string& path);

// Removes a -wal and -shm of `path` that lie beside no file (`path` is
// missing), so that a new file of that name does not take them in. Throws
// rs::Error when another process uses them or they cannot be removed.
void RemoveStaleCompanions(const std::string& path);

// One table or index of a data file: how the engine creates it and, for a
// table, its columns with their declared types.
struct SchemaObject {
    std::string type, name, sql;
    std::vector<std::pair<std::string, std::string>> columns;
};

// Everything a data file with `fieldCount` fields holds, in creation order.
// A file holding anything else, or declaring any of these otherwise, is refused.
std::vector<SchemaObject> ExpectedSchema(std::size_t fieldCount);

// Whether the file has the change log table, and adding it (one transaction)
// to a file written before the log existed.
bool HasChangeLog(sql::Db& db);
void AddChangeLog(sql::Db& db);

// Creates a data file holding the fields and no records. The file appears
// complete or not at all. Returns false when a file of that name appeared
// meanwhile (another user created it); that file is left alone.
bool Create(const std::string& path, const std::vector<FieldDef>& fields);

// Checks the layout of an opened data file without writing to it and returns
// its fields; `layoutVersion` receives its layout version. Throws rs::Error naming the
// file on any fault.
std::vector<FieldDef> CheckLayout(sql::Db& db, const std::string& path, int& layoutVersion);

// "f1, f2, ..., fn": the record columns, named by field position only.
std::string ColumnList(std::size_t count, const char* prefix = "", const char* suffix = "");

// Adds one key field's value to an index key; the concatenation sorts like the
// tuple of values, each compared byte by byte.
void AppendKeyPart(std::string& key, std::string_view value);

// Reads a whole file (up to maxBytes) or throws rs::Error.
std::string ReadFile(const std::string& path, std::size_t maxBytes);

// Replaces `path` with `content` atomically (temporary file, flush, rename).
void WriteFileAtomically(const std::string& path, std::string_view content);

// A unique temporary name beside `path`.
std::string TempNameBeside(const std::string& path);

// Removes, from the folder that holds `path`, the temporaries of this naming
// left by processes that no longer run (killed while creating or copying a
// file). Nothing else is touched.
void RemoveStaleTemporaries(const std::string& path);

// Flushes the directory that holds `path`, so a rename or a new name is durable.
void SyncDirectoryOf(const std::string& path);

}  // namespace rs::datafile
