// The engine over one data file: opening and saving it, and the store the core asks for.
// The store's work is handed to the file's pieces.

#include "FileDataSet.h"

#include <filesystem>

#include "DataFile.h"
#include "PgDataSet.h"
#include "Text.h"

namespace rs {
namespace {

// 16 << 20 is 16,777,216 bytes (16 MiB), the limit handed to datafile::ReadFile for each schema
// read here.
constexpr std::size_t kMaxSchemaBytes = 16 << 20;

// The length test must come first: for "a" and ".SFD" the start 1 - 4 would wrap around as an
// unsigned number and substr would throw.
bool EndsWithNoCase(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           text::EqualsNoCase(std::string_view(s).substr(s.size() - suffix.size()), suffix);
}

}  // namespace

// ---- open / save -------------------------------------------------------------

void FileDataSet::OpenStore() {
    // With a schema alone only fields_ is filled and file_ stays closed, which StartView,
    // SaveToFile and GetPendingCount each test for.
    if (accessFile_.empty()) {
        if (schemaFile_.empty()) throw Error("Open: neither a data file nor a schema file is set");
        fields_ = ParseSchemaText(datafile::ReadFile(schemaFile_, kMaxSchemaBytes), schemaFile_);
        return;
    }
    datafile::RemoveStaleTemporaries(accessFile_);
    std::string why;
    switch (datafile::Probe(accessFile_, why)) {
    case datafile::FileKind::Missing: {
        // Read-only data is never created.
        if (readOnly_) throw Error(text::Quote(accessFile_) + ": no such file");
        // Without a schema file the new data file takes the fields already set in fields_.
        std::vector<FieldDef> defs =
            schemaFile_.empty() ? fields_
                                : ParseSchemaText(datafile::ReadFile(schemaFile_, kMaxSchemaBytes), schemaFile_);
        datafile::Create(accessFile_, defs);  // false: another user created it first; open theirs
        break;
    }
    case datafile::FileKind::DataFile: break;
    case datafile::FileKind::SchemaFile:
        throw Error(text::Quote(accessFile_) + " is a schema file, not a data file; it was not opened");
    case datafile::FileKind::ForeignDatabase:
        throw Error(text::Quote(accessFile_) +
                    " is a database of another program, not a data file of this record store; it was not opened");
    case datafile::FileKind::Unknown: throw Error(why);
    }
    // The fields the file really holds replace those in fields_, which matters when another user's
    // file won the race in Create. Open may also fall back to read-only when the folder or file
    // refuses writes, so the outcome is kept apart from the readOnly_ that was asked for.
    fields_ = file_.Open(accessFile_, readOnly_, relaxedDurability_);
    openedReadOnly_ = file_.ReadOnly();
    readOnlyReason_ = file_.ReadOnlyReason();
}

void FileDataSet::StartView() {
    if (!file_.IsOpen()) return;
    list_.PrepareStatements();
    list_.Start();
}

// The connection goes last, since file_.Close() destroys the prepared statements and the database
// handle that the other two work with.
void FileDataSet::CloseStore() noexcept {
    snapshot_.Reset();
    list_.Clear();
    file_.Close();
}

void FileDataSet::SaveToFile(const std::string& file) {
    if (file.empty()) throw Error("SaveToFile: no file name given");
    datafile::RemoveStaleTemporaries(file);
    std::string why;
    const datafile::FileKind existing = datafile::Probe(file, why);
    // The ending decides, in any case of letters: "backup.sfd" gets the field definitions and no
    // records, even while a data file is open.
    if (EndsWithNoCase(file, ".SFD") || !file_.IsOpen()) {
        if (existing != datafile::FileKind::Missing && existing != datafile::FileKind::SchemaFile)
            throw Error("SaveToFile: " + text::Quote(file) + " exists and is not a schema file; it was not replaced");
        datafile::WriteFileAtomically(file, FormatSchemaText(fields_));
        return;
    }
    std::error_code ec;
    // Saving onto the open file, also under another spelling or through a link, is done already.
    // SaveCopy would rename a new file over it, and the next CheckStillAtItsName would then throw.
    if (existing != datafile::FileKind::Missing && std::filesystem::equivalent(file, file_.Path(), ec)) return;
    if (existing != datafile::FileKind::Missing && existing != datafile::FileKind::DataFile)
        throw Error("SaveToFile: " + text::Quote(file) +
                    " exists and is not a data file of this record store; it was "
                    "not replaced");
    file_.SaveCopy(file);
}

// ---- the view and the records ------------------------------------------------

void FileDataSet::RereadView() {
    // The view's statements depend on the filter and the order, so they are prepared anew before
    // the list is rebuilt with them.
    list_.PrepareStatements();
    list_.Rebuild(list_.CurrentRowid());
}

std::int64_t FileDataSet::ViewSize() { return list_.Count(); }

bool FileDataSet::IsLastRecord() {
    RequireActive("IsLastRecord");
    const std::int64_t pos = list_.Position();
    // The list may be loaded only in part, so the row after the current one is asked for before
    // the size is trusted: at position 4 with 5 rowids loaded, 5 >= 5 means the last record.
    list_.EnsureLoaded(pos + 1);
    return pos + 1 >= static_cast<std::int64_t>(list_.Rowids().size());
}

// A missing record and a NULL field both give an empty Value. In a file of more than 64 fields
// FieldBit sets all bits, so one field asks for the whole record.
Value FileDataSet::StoredValue(std::size_t field) {
    const std::uint64_t bit = FieldBit(field, fields_.size());
    snapshot_.Want(bit);
    if (!LoadCurrent(bit)) return Value();
    return snapshot_.IsNull(field) ? Value() : Value(snapshot_.Text(field));
}

bool FileDataSet::ReadCurrentForEdit() {
    if (!LoadCurrent(AllFields(fields_.size()))) return false;
    pending_.Clear(fields_.size());
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (snapshot_.IsNull(i)) continue;
        pending_.values[i] = snapshot_.Text(i);
        pending_.nulls[i] = 0;
    }
    // The update statement matches on rowid and version together, so an edit begun here changes no
    // row once another write has given the record a new version.
    pending_.rowid = snapshot_.CurrentRowid();
    pending_.version = snapshot_.CurrentVersion();
    return true;
}

// The empty field set asks for no field values; on false both outputs are left as they were.
bool FileDataSet::ReadCurrentVersion(std::int64_t& rowid, std::int64_t& version) {
    if (!LoadCurrent(0)) return false;
    rowid = snapshot_.CurrentRowid();
    version = snapshot_.CurrentVersion();
    return true;
}

void FileDataSet::ForgetReads() {
    snapshot_.Forget();
    snapshot_.ForgetCurrent();
}

// ---- several users -----------------------------------------------------------

std::int64_t FileDataSet::GetPendingCount() {
    RequireActive("GetPendingCount");
    if (!file_.IsOpen()) return 0;
    return list_.PendingCount();
}

// Only the records others touched move; the whole view is read again only
// when the change log cannot tell what they touched.
void FileDataSet::TakeInOthersWrites() {
    bool inStep = false, changed = false;
    try {
        ReadSnapshot::Scope tx(snapshot_, true);
        inStep = list_.CatchUp(file_.ReadChangeCount(), changed);
    } catch (const Error&) {
        inStep = false;
    }
    // Runs after the snapshot's scope has ended and outside the try, so an error in the rebuild
    // reaches the caller, while an rs::Error in catching up only leads here.
    if (!inStep) list_.Rebuild(list_.CurrentRowid());
}

std::unique_ptr<IFileDataSet> CreateSqliteFileDataSet() { return std::make_unique<FileDataSet>(); }

// The pointer form of dynamic_cast gives null for another kind of engine, which is reported as 0
// bytes.
std::size_t SqliteViewHeapBytes(const IFileDataSet& engine) {
    const auto* ds = dynamic_cast<const FileDataSet*>(&engine);
    return ds ? ds->ViewHeapBytes() : 0;
}

}  // namespace rs
