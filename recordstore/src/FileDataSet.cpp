// The record store engine: one data file (or schema) behind IFileDataSet.
//
// The view is a vector of rowids in view order. Opening reads only its head
// (kHeadSize records), so opening a large file costs about as much as reading
// its first record; the rest is read by one keyset-continued SELECT the first
// time a position beyond the head, the record count or the last record is
// needed. Reading a record is one primary-key lookup of a prepared statement;
// the current record is read once per move.
//
// No read transaction stays open between calls, so other users' writes can
// always be checkpointed and the write-ahead log stays small. Records are read
// in windows of consecutive view positions, one short read transaction per
// window; the window doubles (up to kWindowMax records) while the reader walks
// on in one direction. What was read stands for the stored state until the
// engine writes, rebuilds the view, on Cancel, IsRecordChangedByOthers and
// GetPendingCount (which ask for the latest state), on Close, and until it is
// kSnapshotAge old.

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "DataFile.h"
#include "PgDataSet.h"
#include "RowidList.h"
#include "Sqlite.h"
#include "Text.h"
#include "recordstore/Diagnostics.h"
#include "recordstore/FilterLine.h"
#include "recordstore/IFileDataSet.h"

namespace rs {
namespace {

constexpr std::int64_t kHeadSize = 256;
constexpr int kBusyTimeoutMs = 5000;
constexpr std::size_t kMaxSchemaBytes = 16 << 20;
constexpr auto kSnapshotAge = std::chrono::seconds(1);
constexpr std::int64_t kWindowMax = 256;
// A view catches up with at most this many writes of others from the change
// log; beyond that it is read again. The log keeps about as many entries.
constexpr std::int64_t kCatchUpMax = 10000;
constexpr std::int64_t kLogKeep = 10000;
constexpr std::int64_t kLogPruneEvery = 1000;
// The binary searches over a view keep the keys of their first 13 levels
// (at most 8191 records while the view stands still).
constexpr int kKeyCacheDepth = 13;
constexpr std::size_t kKeyCacheMax = 4 << kKeyCacheDepth;

bool EndsWithNoCase(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && text::EqualsNoCase(std::string_view(s).substr(s.size() - suffix.size()), suffix);
}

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

const char* OpSql(FilterOp op) {
    switch (op) {
    case FilterOp::Equal: return " = ";
    case FilterOp::NotEqual: return " <> ";
    case FilterOp::Less: return " < ";
    case FilterOp::LessEqual: return " <= ";
    case FilterOp::Greater: return " > ";
    case FilterOp::GreaterEqual: return " >= ";
    }
    return " = ";
}

class FileDataSet final : public IFileDataSet {
public:
    FileDataSet() = default;
    ~FileDataSet() override { CloseQuietly(); }
    FileDataSet(const FileDataSet&) = delete;
    FileDataSet& operator=(const FileDataSet&) = delete;

    // ---- registrations -------------------------------------------------
    void SetRecordChangedHandler(Callback h) noexcept override { onRecordChanged_ = std::move(h); }
    void SetCollectValuesHandler(Callback h) noexcept override { onCollectValues_ = std::move(h); }
    void SetStateChangedHandler(Callback h) noexcept override { onStateChanged_ = std::move(h); }
    void SetViewResetHandler(Callback h) noexcept override { onViewReset_ = std::move(h); }
    void SetProcedureDefinitions(IProcedureDefinitions* d) noexcept override { procedures_ = d; }

    // ---- connection ----------------------------------------------------
    void PutAccessUser(const std::string& user) override { accessUser_ = user; }
    std::string GetAccessUser() const override { return accessUser_; }
    void PutAccessFile(const std::string& file) override { accessFile_ = file; }
    void PutSchemaFile(const std::string& file) override { schemaFile_ = file; }

    void LoadSchemaFile(const std::string& file) override {
        std::vector<FieldDef> defs = ParseSchemaText(datafile::ReadFile(file, kMaxSchemaBytes), file);
        if (state_ == St::Inactive) {
            fields_ = std::move(defs);
        } else {
            schemaFile_ = file;  // the open file keeps its fields; the schema serves the next open
        }
    }

    void SaveToFile(const std::string& file) override;
    void Open() override;

    void Close() override {
        RequireOutsideCallback("Close");
        CloseQuietly();
    }

    bool IsActive() const override { return state_ != St::Inactive; }
    void PutDataReadOnly(bool on) override { readOnly_ = on; }
    bool GetDataReadOnly() const override { return readOnly_ || fileReadOnly_; }

    void PutOrderDescending(bool on) override {
        if (on == orderDescending_) return;
        if (db_) RequireOutsideCallback("PutOrderDescending");
        orderDescending_ = on;
        if (db_) RebuildAndAnnounce();
    }
    bool GetOrderDescending() const override { return orderDescending_; }
    void PutInitialOption1(bool on) override { relaxedDurability_ = on; }
    void PutInitialOption2(bool on) override { option2_ = on; }

    // ---- structure -----------------------------------------------------
    bool ResetFields() override {
        if (state_ != St::Inactive) {
            lastError_ = "ResetFields: close the engine before changing its fields";
            return false;
        }
        fields_.clear();
        return true;
    }

    bool AddField(const std::string& name, std::int64_t size, bool isKey, bool mayBeNull, bool flag, IFileDataSet*,
                  const std::string& text1, const std::string& text2, const std::string& text3) override {
        if (state_ != St::Inactive) {
            lastError_ = "AddField: close the engine before changing its fields";
            return false;
        }
        FieldDef def{name, size, isKey, !mayBeNull, flag, text1, text2, text3};
        std::string why = CheckFieldDef(def, fields_);
        if (!why.empty()) {
            lastError_ = "AddField: " + why;
            return false;
        }
        fields_.push_back(std::move(def));
        return true;
    }

    int GetFieldCount() const override { return static_cast<int>(fields_.size()); }
    std::string GetFieldName(int index) const override { return FieldAt(index, "GetFieldName").name; }
    FieldDef GetFieldDef(int index) const override { return FieldAt(index, "GetFieldDef"); }
    std::int64_t GetFieldSize(const std::string& name) const override { return fields_[FieldIndex(name)].size; }
    bool IsKeyField(const std::string& name) const override { return fields_[FieldIndex(name)].isKey; }
    bool IsFieldNotNull(const std::string& name) const override { return fields_[FieldIndex(name)].notNull; }
    bool FieldExists(const std::string& name) const override { return FindField(name).has_value(); }

    // ---- records -------------------------------------------------------
    std::string GetState() const override {
        switch (state_) {
        case St::Inactive: return "InActive";
        case St::Browse: return "Browse";
        case St::Insert: return "Insert";
        case St::Edit: return "Edit";
        case St::Cancel: return "Cancel";
        }
        return "InActive";
    }

    Value GetFieldValue(const std::string& name) override {
        RequireActive("GetFieldValue");
        const std::size_t i = FieldIndex(name);
        if (onPending_) return bufferNull_[i] ? Value() : Value(buffer_[i]);
        wanted_ |= FieldBit(i);
        if (!LoadCurrent(FieldBit(i))) return Value();
        return CurrentSlot(i).null ? Value() : Value(CurrentText(i));
    }

    void SetFieldValue(const std::string& name, const Value& value) override;
    void Append() override;
    void Edit() override;
    bool Post() override;
    void Cancel() override;
    void Delete() override;

    void ResumeInsert() override {
        RequireActive("ResumeInsert");
        if (state_ != St::Insert && state_ != St::Edit)
            throw Error("ResumeInsert: no record is being inserted (state is \"" + GetState() + "\")");
        onPending_ = true;
        if (state_ == St::Edit) {
            if (auto at = FindInView(editRowid_)) SetPosition(static_cast<std::int64_t>(*at));
            onPending_ = true;
        }
    }

    // ---- navigation ----------------------------------------------------
    void First() override { LoudMove("First", 0); }
    void Prior() override { LoudMove("Prior", pos_ - 1); }
    void Next() override { LoudMove("Next", pos_ + 1); }
    void Last() override {
        RequireActive("Last");
        RequireOutsideCallback("Last");
        LoadRest();
        MoveToIndex(static_cast<std::int64_t>(ids_.size()) - 1);
        Fire(onRecordChanged_);
    }
    void MoveTo(std::int64_t recNo) override {
        RequireActive("MoveTo");
        MoveToIndex(recNo - 1);
    }
    void PutRecNo(std::int64_t recNo) override {
        RequireActive("PutRecNo");
        MoveToIndex(recNo - 1);
    }
    void StepNext() override {
        RequireActive("StepNext");
        MoveToIndex(pos_ + 1);
    }
    void StepPrior() override {
        RequireActive("StepPrior");
        MoveToIndex(pos_ - 1);
    }
    std::int64_t GetRecNo() override {
        RequireActive("GetRecNo");
        return pos_ + 1;
    }
    std::int64_t GetPhysicalRecNo() override {
        RequireActive("GetPhysicalRecNo");
        if (onPending_) return state_ == St::Edit ? editRowid_ : 0;
        return pos_ >= 0 ? ids_[static_cast<size_t>(pos_)] : 0;
    }
    bool IsFirstRecord() override {
        RequireActive("IsFirstRecord");
        return pos_ <= 0;
    }
    bool IsLastRecord() override {
        RequireActive("IsLastRecord");
        EnsureLoaded(pos_ + 1);
        return pos_ + 1 >= static_cast<std::int64_t>(ids_.size());
    }
    std::int64_t GetRecordCount() override {
        RequireActive("GetRecordCount");
        LoadRest();
        return static_cast<std::int64_t>(ids_.size());
    }

    // ---- filtering -----------------------------------------------------
    void PutFiltered(bool on) override {
        if (db_) RequireOutsideCallback("PutFiltered");
        filtered_ = on;
        if (db_) RebuildAndAnnounce();
    }
    bool GetFiltered() const override { return filtered_; }

    void ClearFilter() override {
        const bool rebuild = db_ && filtered_ && !filterLines_.empty();
        if (rebuild) RequireOutsideCallback("ClearFilter");
        filterLines_.clear();
        filterConditions_.clear();
        if (rebuild) RebuildAndAnnounce();
    }

    void AddFilterLine(const std::string& line) override {
        const bool rebuild = db_ && filtered_;
        if (rebuild) RequireOutsideCallback("AddFilterLine");
        FilterCondition c = ParseFilterLine(line, fields_);
        filterLines_.push_back(line);
        filterConditions_.push_back(std::move(c));
        if (rebuild) RebuildAndAnnounce();
    }

    // ---- several users -------------------------------------------------
    bool IsRecordChangedByOthers() override;
    std::int64_t GetPendingCount() override;
    void ProcessPending() override;

    std::string GetLastError() const override { return lastError_; }

    // The view's record list, its cache of keys (each entry a hash node with
    // its key, the key's text when it is longer than the string's own room)
    // and the continuation key.
    std::size_t ViewHeapBytes() const {
        std::size_t keys = keyCache_.bucket_count() * sizeof(void*);
        for (const auto& [rowid, key] : keyCache_)
            keys += sizeof(void*) + sizeof(rowid) + sizeof(key) + sizeof(std::size_t) +
                    (key.capacity() > 15 ? key.capacity() + 1 : 0);
        return ids_.HeapBytes() + keys + continuation_.capacity();
    }

private:
    enum class St { Inactive, Browse, Insert, Edit, Cancel };

    // Statements prepared once per open file.
    struct Statements {
        // Prepared at the first use: opening stays cheap for readers.
        struct Lazy {
            std::string text;
            sql::Stmt stmt;
        };
        Lazy readVersion, readKey, insert, update, remove, bumpCount, begin, commit, rollback;
        Lazy logChange, pruneLog, readLog;
        Lazy nextByKey;  // depends on the order
        sql::Stmt readCount, dataVersion, beginRead, endRead;
        // View statements depend on the filter and the order.
        sql::Stmt viewHead, viewRest, matchFilter;
        // Reading records, for each set of fields read: one record by rowid,
        // and the records of the view from a key on (which depends on the
        // filter and the order).
        std::unordered_map<std::uint64_t, sql::Stmt> readRecord, viewWindow;
    };

    // Records read together, for consecutive view positions.
    struct Slot {
        std::size_t offset, length;
        bool null;
    };
    struct Window {
        std::int64_t first = 0;  // view position of the first record
        std::uint64_t fields = 0;  // the fields read (see FieldBit); the others' slots are empty
        std::vector<std::int64_t> rowids, versions;
        std::vector<char> exists;
        std::vector<Slot> slots;  // the fields of record k start at k * field count
        std::string text;
        std::chrono::steady_clock::time_point readAt;
        bool valid = false;
        std::size_t size() const { return rowids.size(); }
    };

    class CallbackScope {
    public:
        explicit CallbackScope(int& depth) : depth_(depth) { ++depth_; }
        ~CallbackScope() { --depth_; }
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;

    private:
        int& depth_;
    };

    // ---- helpers -------------------------------------------------------
    std::optional<std::size_t> FindField(std::string_view name) const {
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (text::EqualsNoCase(fields_[i].name, name)) return i;
        return std::nullopt;
    }
    std::size_t FieldIndex(const std::string& name) const {
        if (auto i = FindField(name)) return *i;
        throw Error("unknown field " + text::Quote(name));
    }
    const FieldDef& FieldAt(int index, const char* op) const {
        if (index < 0 || static_cast<std::size_t>(index) >= fields_.size())
            throw Error(std::string(op) + ": field index " + std::to_string(index) + " is out of range (the engine has " +
                        std::to_string(fields_.size()) + " fields)");
        return fields_[static_cast<std::size_t>(index)];
    }
    void RequireActive(const char* op) const {
        if (state_ == St::Inactive) throw Error(std::string(op) + ": the engine is not open");
    }
    void RequireOutsideCallback(const char* op) const {
        if (callbackDepth_ > 0)
            throw Error(std::string(op) +
                        " cannot be called from inside an engine callback or trigger; only reads and quiet moves can");
    }
    void RequireDataFile(const char* op) const {
        if (!db_) throw Error(std::string(op) + ": no data file is open (the engine holds a schema only)");
    }
    void RequireWritable(const char* op) const {
        if (GetDataReadOnly()) throw Error(std::string(op) + ": the data is read-only");
    }

    void Fire(const Callback& handler) {
        if (!handler) return;
        Callback call = handler;  // the callee may replace the registration
        CallbackScope scope(callbackDepth_);
        call();
    }

    // Runs the triggers of one moment; false when a "before" trigger aborted.
    bool RunTriggers(TriggerTiming timing) {
        if (!procedures_) return true;
        const bool before = static_cast<int>(timing) % 2 == 1;
        CallbackScope scope(callbackDepth_);
        for (int i = 0; i < procedures_->GetCount(); ++i) {
            IProcedureDefinition& p = procedures_->GetItem(i);
            if (!p.IsTrigger() || p.GetTiming() != timing) continue;
            bool abort = false;
            p.Execute(accessUser_, abort);
            if (abort && before) return false;
        }
        return true;
    }

    void InvalidateCache() { cacheLoaded_ = false; }

    void SetPosition(std::int64_t index) {
        pos_ = index;
        onPending_ = false;
        InvalidateCache();
    }

    // Moves to a view index, clamped to the view.
    void MoveToIndex(std::int64_t index) {
        if (index < 0) index = 0;
        EnsureLoaded(index);
        const auto size = static_cast<std::int64_t>(ids_.size());
        SetPosition(size == 0 ? -1 : std::min(index, size - 1));
    }

    void LoudMove(const char* op, std::int64_t index) {
        RequireActive(op);
        RequireOutsideCallback(op);
        MoveToIndex(index);
        Fire(onRecordChanged_);
    }

    sql::Stmt& S(Statements::Lazy& l) {
        if (!l.stmt) l.stmt = db_->Prepare(l.text);
        return l.stmt;
    }

    // Runs what follows in one read transaction (unless one is open already)
    // and ends it when leaving the scope: between calls the engine holds none.
    class ReadTx {
    public:
        ReadTx(FileDataSet& ds, bool wanted) {
            if (wanted && sqlite3_get_autocommit(ds.db_->Handle())) {
                ds.st_->beginRead.Run();
                end_ = &ds.st_->endRead;
            }
        }
        ~ReadTx() {
            if (!end_) return;
            try {
                end_->Run();
            } catch (...) {
                // Ending a read cannot lose anything; SQLite ends it on close at the latest.
            }
        }
        ReadTx(const ReadTx&) = delete;
        ReadTx& operator=(const ReadTx&) = delete;

    private:
        sql::Stmt* end_ = nullptr;
    };

    // Reads the file through a memory map while the scope lasts: a scan over
    // the whole view (a filter reads every record) is much faster so. Outside
    // such scans the engine reads without one, since SQLite drops the map
    // whenever another user has written, and its pages are faulted in again.
    class MapScope {
    public:
        // The pager's own setting, not only the file's: with a map allowed, SQLite
        // looks every page up in the WAL before its cache, which slows all reads.
        explicit MapScope(FileDataSet& ds) : ds_(ds) { ds_.db_->Exec("PRAGMA mmap_size = 268435456"); }
        ~MapScope() {
            try {
                ds_.db_->Exec("PRAGMA mmap_size = 0");
            } catch (...) {
                // Reading through the map still reads correctly.
            }
        }
        MapScope(const MapScope&) = delete;
        MapScope& operator=(const MapScope&) = delete;

    private:
        FileDataSet& ds_;
    };

    // Forgets the records read so far: what is read next is the latest stored
    // state. The current record keeps the values it was read with.
    void EndRead() noexcept { window_.valid = false; }

    bool WindowHolds(std::int64_t index, std::int64_t rowid, std::uint64_t fields) {
        if (!window_.valid || (window_.fields & fields) != fields || index < window_.first ||
            index >= window_.first + static_cast<std::int64_t>(window_.size()) ||
            window_.rowids[static_cast<std::size_t>(index - window_.first)] != rowid)
            return false;
        if (std::chrono::steady_clock::now() - window_.readAt >= kSnapshotAge) {
            window_.valid = false;
            return false;
        }
        return true;
    }

    // Reads the records around view position `index` into the window: the
    // window doubles (up to kWindowMax) while the reader walks on in one
    // direction, and is a single record after a jump.
    void ReadWindow(std::int64_t index, std::uint64_t fields) {
        const auto end = window_.first + static_cast<std::int64_t>(window_.size());
        const auto loaded = static_cast<std::int64_t>(ids_.size());
        std::int64_t lo = index, hi = index + 1;
        if (!window_.rowids.empty() && (index == end || index + 1 == window_.first)) {
            readAhead_ = std::min<std::int64_t>(readAhead_ * 2, kWindowMax);
            if (index == end)
                hi = std::min(index + readAhead_, loaded);
            else
                lo = std::max<std::int64_t>(0, index + 1 - readAhead_);
        } else {
            readAhead_ = 1;
        }
        Window& w = window_;
        w.valid = false;
        w.first = lo;
        // A walk reads the fields asked for so far (a reader that shows one
        // field reads only that one); a single record is read whole, and so
        // keeps the values it was read with as long as it stands.
        w.fields = hi - lo > 1 ? wanted_ | fields : AllFields();
        w.rowids.clear();
        w.versions.clear();
        w.exists.clear();
        w.slots.clear();
        w.text.clear();
        const std::size_t n = fields_.size();
        // One record of a statement's row: version in column `first`, fields after it.
        auto take = [&](sqlite3_stmt* h, std::int64_t rowid, bool found, int first) {
            w.rowids.push_back(rowid);
            w.exists.push_back(found ? 1 : 0);
            w.versions.push_back(found ? sqlite3_column_int64(h, first) : 0);
            int col = first;
            for (std::size_t i = 0; i < n; ++i) {
                if (!(w.fields & FieldBit(i))) {
                    w.slots.push_back({0, 0, true});
                    continue;
                }
                ++col;
                const auto* t = found ? reinterpret_cast<const char*>(sqlite3_column_text(h, col)) : nullptr;
                if (!t) {
                    w.slots.push_back({0, 0, true});  // NULL: a cleared field
                } else {
                    const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(h, col));
                    w.slots.push_back({w.text.size(), bytes, false});
                    w.text.append(t, bytes);
                }
            }
        };
        ReadTx tx(*this, hi - lo > 1);
        std::int64_t q = lo;
        if (hi - lo > 1 && lo == index) {
            // Walking forward: one ordered scan from this record, the way the
            // view was read, as long as it meets the view's records in turn.
            std::string start;
            if (keyFields_.empty() || ReadKey(ids_[static_cast<std::size_t>(lo)], start)) {
                sql::Stmt& sc = WindowStatement(w.fields);
                sql::StmtScope scope(sc);
                BindWhere(sc, 1);
                const int p = FilterParamCount() + 1;
                keyFields_.empty() ? sc.Bind(p, ids_[static_cast<std::size_t>(lo)]) : sc.BindBlob(p, start);
                sc.Bind(p + 1, hi - lo);
                while (q < hi && w.text.size() <= (1u << 20) && sc.Step()) {
                    const std::int64_t rowid = sc.Int(0);
                    if (rowid != ids_[static_cast<std::size_t>(q)]) break;  // the file changed since
                    take(sc.Handle(), rowid, true, 1);
                    ++q;
                }
            }
        }
        sql::Stmt& s = RecordStatement(w.fields);
        for (; q < hi; ++q) {
            // Long records: the window stops at about a megabyte of text.
            if (w.text.size() > (1u << 20) && q > index) break;
            const std::int64_t rowid = ids_[static_cast<std::size_t>(q)];
            sql::StmtScope scope(s);
            s.Bind(1, rowid);
            const bool found = s.Step();
            take(s.Handle(), rowid, found, 0);
        }
        w.readAt = std::chrono::steady_clock::now();
        w.valid = true;
    }

    // Makes the current stored record readable, with at least these fields;
    // false when there is none.
    bool LoadCurrent(std::uint64_t fields) {
        if (pos_ < 0 || !db_) return false;
        const std::int64_t rowid = ids_[static_cast<size_t>(pos_)];
        if (cacheLoaded_ && cacheRowid_ == rowid && (window_.fields & fields) == fields) return cacheExists_;
        if (!WindowHolds(pos_, rowid, fields)) ReadWindow(pos_, fields);
        const auto k = static_cast<std::size_t>(pos_ - window_.first);
        current_ = k * fields_.size();
        cacheRowid_ = rowid;
        cacheExists_ = window_.exists[k] != 0;
        cacheVersion_ = window_.versions[k];
        cacheLoaded_ = true;
        return cacheExists_;
    }

    // The fields as bits of a set; a file with more than 64 fields is read whole.
    std::uint64_t FieldBit(std::size_t i) const { return fields_.size() > 64 ? ~std::uint64_t{0} : std::uint64_t{1} << i; }
    std::uint64_t AllFields() const {
        return fields_.size() >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << fields_.size()) - 1;
    }
    std::string FieldColumns(std::uint64_t fields) const {
        std::string cols;
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (fields & FieldBit(i)) cols += ", f" + std::to_string(i + 1);
        return cols;
    }
    // The record of a rowid: its version and these fields.
    sql::Stmt& RecordStatement(std::uint64_t fields) {
        auto it = st_->readRecord.find(fields);
        if (it == st_->readRecord.end())
            it = st_->readRecord
                     .emplace(fields, db_->Prepare("SELECT rs_version" + FieldColumns(fields) +
                                                   " FROM rs_records WHERE rs_rowid = ?1"))
                     .first;
        return it->second;
    }
    // The records of the view from a key (or rowid) on, in view order: rowid,
    // version and these fields.
    sql::Stmt& WindowStatement(std::uint64_t fields) {
        auto it = st_->viewWindow.find(fields);
        if (it == st_->viewWindow.end()) {
            const bool hasKey = !keyFields_.empty();
            const std::string col = hasKey ? "rs_key" : "rs_rowid";
            std::string where = " WHERE 1";
            if (FilterActive()) BuildWhere(where, 1);
            const std::string next = std::to_string(FilterParamCount() + 1);
            it = st_->viewWindow
                     .emplace(fields, db_->Prepare("SELECT rs_rowid, rs_version" + FieldColumns(fields) +
                                                   " FROM rs_records" + where + " AND " + col +
                                                   (orderDescending_ ? " <= ?" : " >= ?") + next + " ORDER BY " + col +
                                                   (orderDescending_ ? " DESC" : " ASC") + " LIMIT ?" +
                                                   std::to_string(FilterParamCount() + 2)))
                     .first;
        }
        return it->second;
    }

    // Field i of the current record (after LoadCurrent returned true).
    const Slot& CurrentSlot(std::size_t i) const { return window_.slots[current_ + i]; }
    std::string CurrentText(std::size_t i) const {
        const Slot& s = CurrentSlot(i);
        return std::string(window_.text, s.offset, s.length);
    }

    std::string EncodeKey(const std::vector<std::string>& values, const std::vector<char>& nulls) const {
        std::string key;
        for (std::size_t i : keyFields_) datafile::AppendKeyPart(key, nulls[i] ? std::string_view() : values[i]);
        return key;
    }

    // ---- the view ------------------------------------------------------
    void BuildWhere(std::string& sql, int firstParam) const {
        if (!FilterActive()) return;
        int p = firstParam;
        for (const FilterCondition& c : filterConditions_) {
            const std::string col = "f" + std::to_string(c.fieldIndex + 1);
            sql += " AND ";
            switch (c.kind) {
            case FilterCondition::Kind::Text:
                sql += "IFNULL(" + col + ", '')" + OpSql(c.op) + "?" + std::to_string(p++);
                break;
            case FilterCondition::Kind::Pattern:
                sql += std::string(c.op == FilterOp::NotEqual ? "NOT " : "") + "rs_match(" + col + ", ?" +
                       std::to_string(p++) + ")";
                break;
            case FilterCondition::Kind::Number:
                sql += "rs_num(" + col + ")" + OpSql(c.op) + "?" + std::to_string(p++);
                break;
            }
        }
    }
    void BindWhere(sql::Stmt& s, int firstParam) const {
        if (!FilterActive()) return;
        int p = firstParam;
        for (const FilterCondition& c : filterConditions_) {
            if (c.kind == FilterCondition::Kind::Number)
                s.BindDouble(p++, c.number);
            else
                s.BindText(p++, c.text);
        }
    }
    bool FilterActive() const { return filtered_ && !filterConditions_.empty(); }
    int FilterParamCount() const { return FilterActive() ? static_cast<int>(filterConditions_.size()) : 0; }

    void PrepareViewStatements() {
        const bool hasKey = !keyFields_.empty();
        const std::string col = hasKey ? "rs_key" : "rs_rowid";
        const std::string dir = orderDescending_ ? " DESC" : " ASC";
        const std::string cmp = orderDescending_ ? " < " : " > ";
        std::string where = " WHERE 1";
        if (FilterActive()) BuildWhere(where, 1);
        const std::string next = std::to_string(FilterParamCount() + 1);
        st_->viewHead = db_->Prepare("SELECT rs_rowid, rs_key FROM rs_records" + where + " ORDER BY " + col + dir +
                                     " LIMIT ?" + next);
        st_->viewWindow.clear();  // prepared again for each set of fields as they are read
        st_->viewRest = db_->Prepare("SELECT rs_rowid, rs_key FROM rs_records" + where + " AND " + col + cmp + "?" +
                                     next + " ORDER BY " + col + dir);
        st_->nextByKey.text = std::string("SELECT rs_rowid, rs_key FROM rs_records WHERE rs_key") +
                              (orderDescending_ ? " < ?1 ORDER BY rs_key DESC" : " > ?1 ORDER BY rs_key") + " LIMIT 1";
        st_->nextByKey.stmt = sql::Stmt();
        if (!fileReadOnly_ && !keyFields_.empty()) S(st_->nextByKey);  // a writer's first save costs what later ones do
        if (FilterActive()) {
            std::string match = "SELECT 1 FROM rs_records WHERE rs_rowid = ?1";
            BuildWhere(match, 2);
            st_->matchFilter = db_->Prepare(match);
        } else {
            st_->matchFilter = sql::Stmt();
        }
    }

    // Reads the head of the view and the counters it reflects.
    void LoadHead() {
        ids_.clear();
        keyCache_.clear();
        EndRead();
        ReadTx tx(*this, true);
        {
            sql::Stmt& dv = st_->dataVersion;
            sql::StmtScope scope(dv);
            dv.Step();
            dataVersion_ = dv.Int(0);
        }
        viewChangeCount_ = ReadChangeCount();
        pendingCount_ = 0;
        sql::Stmt& s = st_->viewHead;
        sql::StmtScope scope(s);
        BindWhere(s, 1);
        s.Bind(FilterParamCount() + 1, kHeadSize);
        std::int64_t n = 0;
        while (s.Step()) {
            ids_.push_back(s.Int(0));
            if (++n == kHeadSize) {
                continuation_.assign(s.Blob(1));
                contRowid_ = s.Int(0);
            }
        }
        complete_ = n < kHeadSize;
        InvalidateCache();
    }

    void LoadRest() {
        if (complete_) return;
        MapScope map(*this);
        sql::Stmt& s = st_->viewRest;
        sql::StmtScope scope(s);
        BindWhere(s, 1);
        const int p = FilterParamCount() + 1;
        if (keyFields_.empty())
            s.Bind(p, contRowid_);
        else
            s.BindBlob(p, continuation_);
        while (s.Step()) ids_.push_back(s.Int(0));
        complete_ = true;
    }

    void EnsureLoaded(std::int64_t index) {
        if (!complete_ && index >= static_cast<std::int64_t>(ids_.size())) LoadRest();
    }

    std::optional<std::size_t> FindInView(std::int64_t rowid) {
        if (pos_ >= 0 && ids_[static_cast<size_t>(pos_)] == rowid) return static_cast<std::size_t>(pos_);
        LoadRest();
        const std::size_t at = ids_.find(rowid);
        if (at == ids_.size()) return std::nullopt;
        return at;
    }

    // Rebuilds the view from the file, staying on `keep` when it is still in
    // the view, else at the same position.
    void RebuildView(std::optional<std::int64_t> keep) {
        const bool wasPending = onPending_;
        const std::int64_t oldPos = pos_;
        LoadHead();
        std::optional<std::size_t> at;
        if (keep) {
            std::size_t found = ids_.find(*keep);
            if (found == ids_.size() && !complete_) {
                LoadRest();
                found = ids_.find(*keep);
            }
            if (found != ids_.size()) at = found;
        }
        if (at)
            SetPosition(static_cast<std::int64_t>(*at));
        else
            MoveToIndex(std::max<std::int64_t>(oldPos, 0));
        onPending_ = wasPending;
    }

    std::optional<std::int64_t> CurrentRowid() const {
        if (pos_ < 0) return std::nullopt;
        return ids_[static_cast<size_t>(pos_)];
    }

    void RebuildAndAnnounce() {
        PrepareViewStatements();
        RebuildView(CurrentRowid());
        Fire(onViewReset_);
        Fire(onRecordChanged_);
    }

    // Adds 1 to the file's change counter (in a write transaction) and gives the new count.
    std::int64_t BumpChangeCount() {
        sql::Stmt& s = S(st_->bumpCount);
        sql::StmtScope scope(s);
        if (!s.Step()) throw Error("the data file's layout table is empty");
        const std::int64_t count = s.Int(0);
        while (s.Step()) {
        }
        return count;
    }

    std::int64_t ReadChangeCount() {
        sql::Stmt& s = st_->readCount;
        sql::StmtScope scope(s);
        if (!s.Step()) throw Error("the data file's layout table is empty");
        return s.Int(0);
    }

    bool MatchesFilter(std::int64_t rowid) {
        if (!FilterActive()) return true;
        sql::Stmt& s = st_->matchFilter;
        sql::StmtScope scope(s);
        s.Bind(1, rowid);
        BindWhere(s, 2);
        return s.Step();
    }

    // True when a record with this key and rowid sorts after the part of the
    // view read so far: it comes with the rest.
    bool BeyondLoaded(const std::string& key, std::int64_t rowid) const {
        if (complete_) return false;
        if (keyFields_.empty()) return orderDescending_ ? rowid < contRowid_ : rowid > contRowid_;
        const int cmp = key.compare(continuation_);
        return orderDescending_ ? cmp < 0 : cmp > 0;
    }

    // The key of a stored record; false when it does not exist.
    bool ReadKey(std::int64_t rowid, std::string& key) {
        sql::Stmt& s = S(st_->readKey);
        sql::StmtScope scope(s);
        s.Bind(1, rowid);
        if (!s.Step()) return false;
        key.assign(s.Blob(0));
        return true;
    }

    // The key of a record of the view, from the cache of keys read lately (a
    // binary search over the view reads the same records near its top again
    // and again); nullptr when the record does not exist. Every write the
    // view learns of drops the record's entry; a view rebuild drops them all.
    const std::string* KeyOf(std::int64_t rowid, bool keep) {
        auto it = keyCache_.find(rowid);
        if (it != keyCache_.end()) return &it->second;
        if (!ReadKey(rowid, probeKey_)) return nullptr;
        if (!keep) return &probeKey_;
        if (keyCache_.size() >= kKeyCacheMax) keyCache_.clear();
        return &keyCache_.emplace(rowid, probeKey_).first->second;
    }

    // The first view position whose record `before(rowid, keep)` is false for
    // (the view is partitioned by it). The upper levels of the search, the
    // same few records in every search, keep their keys in the cache.
    template <class Pred>
    std::size_t SearchView(Pred before) {
        std::size_t lo = 0, hi = ids_.size();
        int depth = 0;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (before(ids_[mid], depth++ < kKeyCacheDepth))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    // The view position of record `rowid`, which `before` places (as in
    // SearchView): a binary search over the first records of the list's
    // blocks, whose keys stay in the cache, then a scan of one block for the
    // rowid. So no key is read from the file unless a block's first record
    // changed. nullopt when the record is not in that block (the caller then
    // searches the whole view).
    template <class Pred>
    std::optional<std::size_t> LocateInView(std::int64_t rowid, Pred before) {
        std::size_t lo = 0, hi = ids_.block_count();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            const std::int64_t front = ids_.block_front(mid);
            if (front == rowid) return ids_.block_start(mid);
            if (before(front, true))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == 0) return std::nullopt;
        const std::size_t at = ids_.find_in_block(lo - 1, rowid);
        if (at == ids_.size()) return std::nullopt;
        return at;
    }

    // Adds one write to the change log (in the writing transaction), and now
    // and then drops entries too old to be of use.
    void LogChange(std::int64_t version, std::int64_t rowid, const std::optional<std::string>& keyBefore) {
        if (!hasLog_) return;
        sql::Stmt& s = S(st_->logChange);
        sql::StmtScope scope(s);
        s.Bind(1, version).Bind(2, rowid);
        keyFields_.empty() || !keyBefore ? s.BindNull(3) : s.BindBlob(3, *keyBefore);
        s.Run();
        if (version % kLogPruneEvery == 0) {
            sql::Stmt& d = S(st_->pruneLog);
            sql::StmtScope ds(d);
            d.Bind(1, version - kLogKeep);
            d.Run();
        }
    }

    // Applies the writes other users committed since the view was built, up
    // to change number `now`, from the change log: each record they touched
    // leaves its place and, when it still exists and passes the filter, takes
    // its new one. The current record stays current while it is in the view.
    // Runs inside a transaction. False when the log lacks some of the writes
    // (a writer that keeps none), or holds too many: the caller then rebuilds
    // the view, which may be half-updated.
    bool CatchUp(std::int64_t now, bool& changed) {
        if (now == viewChangeCount_) return true;
        if (!hasLog_ || now < viewChangeCount_ || now - viewChangeCount_ > kCatchUpMax) return false;
        struct Touched {
            std::int64_t rowid;
            std::optional<std::string> keyBefore;  // its key when the view was built
        };
        std::vector<Touched> touched;
        std::unordered_map<std::int64_t, std::size_t> index;
        {
            sql::Stmt& s = S(st_->readLog);
            sql::StmtScope scope(s);
            s.Bind(1, viewChangeCount_).Bind(2, now);
            std::int64_t expected = viewChangeCount_ + 1;
            while (s.Step()) {
                if (s.Int(0) != expected++) return false;
                const std::int64_t r = s.Int(1);
                if (!index.emplace(r, touched.size()).second) continue;  // its first change tells where it stood
                std::optional<std::string> k;
                if (!s.IsNull(2)) k.emplace(s.Blob(2));
                touched.push_back({r, std::move(k)});
            }
            if (expected != now + 1) return false;
        }
        changed = true;
        EndRead();
        for (const Touched& t : touched) keyCache_.erase(t.rowid);
        const bool keyed = !keyFields_.empty();
        bool currentGone = pos_ < 0, stale = false;
        // Out of their old places, found by the keys the view was built with.
        for (const Touched& t : touched) {
            if (keyed && !t.keyBefore) continue;  // inserted since: not in the view
            auto before = [&](std::int64_t id, bool keep) {
                if (!keyed) return orderDescending_ ? id > t.rowid : id < t.rowid;
                const std::string* k = nullptr;
                const auto it = index.find(id);
                if (it != index.end() && touched[it->second].keyBefore) {
                    k = &*touched[it->second].keyBefore;
                } else if (!(k = KeyOf(id, keep))) {
                    stale = true;
                    return false;
                }
                const int cmp = k->compare(*t.keyBefore);
                return orderDescending_ ? cmp > 0 : cmp < 0;
            };
            std::size_t at = ids_.size();
            if (keyed) {
                if (const auto found = LocateInView(t.rowid, before)) at = *found;
            }
            if (stale) return false;
            if (at == ids_.size()) at = SearchView(before);
            if (stale) return false;
            if (at < ids_.size() && ids_[at] == t.rowid) {
                ids_.erase(at);
                const auto a = static_cast<std::int64_t>(at);
                if (a < pos_) --pos_;
                else if (a == pos_) currentGone = true;
            }
        }
        // Into their new places.
        for (const Touched& t : touched) {
            std::string key;
            if (!ReadKey(t.rowid, key) || !MatchesFilter(t.rowid) || BeyondLoaded(key, t.rowid)) continue;
            const std::optional<std::size_t> at = InsertPosition(key, t.rowid);
            if (!at) return false;
            ids_.insert(*at, t.rowid);
            const auto a = static_cast<std::int64_t>(*at);
            if (pos_ >= 0 && (a < pos_ || (a == pos_ && !currentGone))) ++pos_;
        }
        const auto size = static_cast<std::int64_t>(ids_.size());
        pos_ = size == 0 ? -1 : std::min(std::max<std::int64_t>(pos_, 0), size - 1);
        InvalidateCache();
        viewChangeCount_ = now;
        pendingCount_ = 0;
        return true;
    }

    // Where a record with this key and rowid belongs in the complete view;
    // nullopt when a record of the view has vanished (the view is stale).
    std::optional<std::size_t> InsertPosition(const std::string& key, std::int64_t rowid) {
        bool stale = false;
        // True when the view record `id` comes before the new one.
        auto before = [&](std::int64_t id, bool keep) {
            if (keyFields_.empty()) return orderDescending_ ? id > rowid : id < rowid;
            const std::string* k = KeyOf(id, keep);
            if (!k) {
                stale = true;
                return false;
            }
            const int cmp = k->compare(key);
            return orderDescending_ ? cmp > 0 : cmp < 0;
        };
        // After the last record (an append, as a rule): its key stays cached.
        if (ids_.empty() || before(ids_.back(), true)) {
            if (stale) return std::nullopt;
            return ids_.size();
        }
        if (stale) return std::nullopt;
        if (!keyFields_.empty() && !FilterActive()) {
            // The record that follows it in the file's key order: when that
            // one is in the view, the new record goes just before it; with
            // none, it goes last.
            sql::Stmt& s = S(st_->nextByKey);
            sql::StmtScope scope(s);
            s.BindBlob(1, key);
            if (!s.Step()) {
                if (complete_) return ids_.size();
            } else {
                const std::int64_t next = s.Int(0);
                const std::string nextKey(s.Blob(1));
                if (!BeyondLoaded(nextKey, next)) {
                    const auto at = LocateInView(next, [&](std::int64_t id, bool keep) {
                        const std::string* k = KeyOf(id, keep);
                        if (!k) {
                            stale = true;
                            return false;
                        }
                        const int cmp = k->compare(nextKey);
                        return orderDescending_ ? cmp > 0 : cmp < 0;
                    });
                    if (stale) return std::nullopt;
                    if (at) return at;
                }
            }
        }
        const std::size_t at = SearchView(before);
        if (stale) return std::nullopt;
        return at;
    }

    void OpenImpl();
    void OpenDataFile(const std::string& path);
    void CloseQuietly() noexcept {
        EndRead();
        window_ = Window();
        keyCache_.clear();
        wanted_ = 0;
        st_.reset();
        if (db_) db_->Close();
        db_.reset();
        state_ = St::Inactive;
        ids_.clear();
        ids_.shrink_to_fit();
        complete_ = true;
        pos_ = -1;
        onPending_ = false;
        editRowid_ = 0;
        fileReadOnly_ = false;
        InvalidateCache();
    }

    // configuration
    std::string accessUser_, accessFile_, schemaFile_;
    bool readOnly_ = false, fileReadOnly_ = false, orderDescending_ = false;
    bool relaxedDurability_ = false, option2_ = false;
    std::vector<FieldDef> fields_;
    std::vector<std::size_t> keyFields_;
    Callback onRecordChanged_, onCollectValues_, onStateChanged_, onViewReset_;
    IProcedureDefinitions* procedures_ = nullptr;
    std::string lastError_;
    int callbackDepth_ = 0;

    // the open file
    St state_ = St::Inactive;
    std::unique_ptr<sql::Db> db_;
    std::unique_ptr<Statements> st_;
    std::string path_;

    // filter
    bool filtered_ = false;
    std::vector<std::string> filterLines_;
    std::vector<FilterCondition> filterConditions_;

    // view
    RowidList ids_;
    bool complete_ = true;
    std::string continuation_;  // key of the last record of the head
    std::int64_t contRowid_ = 0;  // and its rowid
    bool hasLog_ = false;  // the file keeps the change log
    int layout_ = datafile::kLayoutVersion;  // the open file's layout version
    std::int64_t pos_ = -1;
    std::int64_t viewChangeCount_ = 0;  // the file's change counter the view reflects
    std::int64_t dataVersion_ = 0;
    std::int64_t pendingCount_ = 0;

    std::unordered_map<std::int64_t, std::string> keyCache_;  // see KeyOf
    std::string probeKey_;

    // stored records read lately, and the current one among them
    Window window_;
    std::uint64_t wanted_ = 0;  // the fields read since the file was opened (see FieldBit)
    std::int64_t readAhead_ = 1;
    bool cacheLoaded_ = false, cacheExists_ = false;
    std::int64_t cacheRowid_ = 0, cacheVersion_ = 0;
    std::size_t current_ = 0;  // the current record's first slot in the window

    // the pending new or edited record
    bool onPending_ = false;
    std::int64_t editRowid_ = 0, editVersion_ = 0;
    std::vector<std::string> buffer_;
    std::vector<char> bufferNull_;
};

// ---- open / save -------------------------------------------------------------

void FileDataSet::Open() {
    if (state_ != St::Inactive) return;
    lastError_.clear();
    if (callbackDepth_ > 0) {
        lastError_ = "Open cannot be called from inside an engine callback or trigger";
        return;
    }
    std::vector<FieldDef> definitions = fields_;
    try {
        OpenImpl();
    } catch (const std::exception& e) {
        CloseQuietly();
        fields_ = std::move(definitions);
        lastError_ = e.what();
    }
}

void FileDataSet::OpenImpl() {
    if (!accessFile_.empty()) {
        datafile::RemoveStaleTemporaries(accessFile_);
        std::string why;
        switch (datafile::Probe(accessFile_, why)) {
        case datafile::FileKind::Missing: {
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
        OpenDataFile(accessFile_);
    } else if (!schemaFile_.empty()) {
        fields_ = ParseSchemaText(datafile::ReadFile(schemaFile_, kMaxSchemaBytes), schemaFile_);
    } else {
        throw Error("Open: neither a data file nor a schema file is set");
    }

    keyFields_.clear();
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].isKey) keyFields_.push_back(i);
    // Filter lines given before opening are checked against the file's fields.
    filterConditions_.clear();
    for (const std::string& line : filterLines_) filterConditions_.push_back(ParseFilterLine(line, fields_));

    state_ = St::Browse;
    pos_ = -1;
    if (db_) {
        PrepareViewStatements();
        LoadHead();
        pos_ = ids_.empty() ? -1 : 0;
    }
}

void FileDataSet::OpenDataFile(const std::string& path) {
    // One engine is used from one thread at a time: its connection needs no mutex.
    db_ = std::make_unique<sql::Db>(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    sqlite3* h = db_->Handle();
    sqlite3_busy_timeout(h, kBusyTimeoutMs);
    // Nothing is written before the layout has been checked.
    db_->Exec("PRAGMA query_only = 1");
    fields_ = datafile::CheckLayout(*db_, path, layout_);
    // Read-only data keeps the connection query-only: the file, its journal mode
    // included, stays exactly as it was. (A connection opened read-only would
    // leave the -wal and -shm files of a WAL file behind when it closes.)
    fileReadOnly_ = readOnly_ || sqlite3_db_readonly(h, "main") == 1;
    if (!fileReadOnly_) {
        db_->Exec("PRAGMA query_only = 0");
        db_->Exec("PRAGMA journal_mode = WAL");
        // A file written before the change log existed gets one; when that
        // fails (another user holds the file), views are rebuilt instead.
        try {
            if (!datafile::HasChangeLog(*db_)) datafile::AddChangeLog(*db_);
        } catch (const Error&) {
        }
    }
    hasLog_ = datafile::HasChangeLog(*db_);
    db_->Exec(relaxedDurability_ ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
    // SQLite syncs the folder of the write-ahead log once per connection, at
    // its first sync: done now, the first save costs what later saves cost.
    if (!fileReadOnly_ && !relaxedDurability_) {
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
    path_ = path;

    const std::size_t n = fields_.size();
    const std::string cols = n ? ", " + datafile::ColumnList(n) : std::string();
    st_ = std::make_unique<Statements>();
    RecordStatement(AllFields());  // the statement that reads whole records, as Edit does
    st_->readVersion.text = "SELECT rs_version FROM rs_records WHERE rs_rowid = ?1";
    st_->readKey.text = "SELECT rs_key FROM rs_records WHERE rs_rowid = ?1";
    std::string values, sets;
    for (std::size_t i = 0; i < n; ++i) {
        values += ", ?" + std::to_string(i + 2);
        sets += ", f" + std::to_string(i + 1) + " = ?" + std::to_string(i + 2);
    }
    // A record's version is the file's change number of the write that made it,
    // so no two writes ever leave the same version behind.
    st_->insert.text = "INSERT INTO rs_records(rs_key" + cols + ", rs_version) VALUES(?1" + values + ", ?" +
                       std::to_string(n + 2) + ")";
    st_->update.text = "UPDATE rs_records SET rs_key = ?1" + sets + ", rs_version = ?" + std::to_string(n + 4) +
                       " WHERE rs_rowid = ?" + std::to_string(n + 2) + " AND rs_version = ?" +
                       std::to_string(n + 3);
    st_->remove.text = "DELETE FROM rs_records WHERE rs_rowid = ?1";
    // A file of layout 2 counts its writes by the newest entry of its change
    // log (which is never pruned); one of layout 1 in rs_layout, too.
    if (layout_ >= 2) {
        st_->readCount = db_->Prepare("SELECT ifnull(max(version), 0) FROM rs_changes");
        st_->bumpCount.text = "SELECT ifnull(max(version), 0) + 1 FROM rs_changes";
    } else {
        st_->readCount = db_->Prepare("SELECT change_count FROM rs_layout");
        st_->bumpCount.text = "UPDATE rs_layout SET change_count = change_count + 1 RETURNING change_count";
    }
    st_->logChange.text = "INSERT INTO rs_changes(version, record, old_key) VALUES(?1, ?2, ?3)";
    st_->pruneLog.text = "DELETE FROM rs_changes WHERE version <= ?1";
    st_->readLog.text = "SELECT version, record, old_key FROM rs_changes WHERE version > ?1 AND version <= ?2 ORDER BY version";
    st_->dataVersion = db_->Prepare("PRAGMA data_version");
    st_->begin.text = "BEGIN IMMEDIATE";
    st_->commit.text = "COMMIT";
    st_->rollback.text = "ROLLBACK";
    st_->beginRead = db_->Prepare("BEGIN DEFERRED");
    st_->endRead = db_->Prepare("COMMIT");
    // A writable engine prepares its writing statements now: its first save
    // then costs what later saves cost.
    if (!fileReadOnly_)
        for (Statements::Lazy* l : {&st_->readVersion, &st_->readKey, &st_->insert, &st_->update, &st_->remove,
                                    &st_->bumpCount, &st_->begin, &st_->commit, &st_->rollback})
            S(*l);
    if (!fileReadOnly_ && hasLog_)
        for (Statements::Lazy* l : {&st_->logChange, &st_->pruneLog, &st_->readLog}) S(*l);
}

void FileDataSet::SaveToFile(const std::string& file) {
    if (file.empty()) throw Error("SaveToFile: no file name given");
    datafile::RemoveStaleTemporaries(file);
    std::string why;
    const datafile::FileKind existing = datafile::Probe(file, why);
    if (EndsWithNoCase(file, ".SFD") || !db_) {
        if (existing != datafile::FileKind::Missing && existing != datafile::FileKind::SchemaFile)
            throw Error("SaveToFile: " + text::Quote(file) + " exists and is not a schema file; it was not replaced");
        datafile::WriteFileAtomically(file, FormatSchemaText(fields_));
        return;
    }
    std::error_code ec;
    if (existing != datafile::FileKind::Missing && std::filesystem::equivalent(file, path_, ec)) return;
    if (existing != datafile::FileKind::Missing && existing != datafile::FileKind::DataFile)
        throw Error("SaveToFile: " + text::Quote(file) + " exists and is not a data file of this record store; it was "
                    "not replaced");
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

// ---- records -----------------------------------------------------------------

void FileDataSet::SetFieldValue(const std::string& name, const Value& value) {
    RequireActive("SetFieldValue");
    const std::size_t i = FieldIndex(name);
    const FieldDef& f = fields_[i];
    if (state_ != St::Insert && state_ != St::Edit)
        throw Error("SetFieldValue(" + text::Quote(f.name) + "): the record is not being inserted or edited (state is \"" +
                    GetState() + "\")");
    if (GetDataReadOnly()) throw Error("field " + text::Quote(f.name) + " cannot be written: the data is read-only");
    if (value.IsEmpty()) {
        buffer_[i].clear();
        bufferNull_[i] = 1;
        return;
    }
    std::string t = value.AsString();
    if (!text::IsValidUtf8(t)) throw Error("the value for field " + text::Quote(f.name) + " is not valid UTF-8 text");
    const std::int64_t length = text::CodePointCount(t);
    if (length > f.size)
        throw Error("the value for field " + text::Quote(f.name) + " is " + std::to_string(length) +
                    " characters long; the field holds at most " + std::to_string(f.size));
    buffer_[i] = std::move(t);
    bufferNull_[i] = 0;
}

void FileDataSet::Append() {
    RequireActive("Append");
    RequireOutsideCallback("Append");
    RequireDataFile("Append");
    if (state_ != St::Browse)
        throw Error("Append: a record is already being " + std::string(state_ == St::Insert ? "inserted" : "edited") +
                    "; post or cancel it first");
    RequireWritable("Append");
    if (!RunTriggers(TriggerTiming::BeforeInsert)) return;
    buffer_.assign(fields_.size(), std::string());
    bufferNull_.assign(fields_.size(), 1);
    editRowid_ = 0;
    state_ = St::Insert;
    onPending_ = true;
    Fire(onStateChanged_);
    RunTriggers(TriggerTiming::AfterInsert);
    Fire(onRecordChanged_);
}

void FileDataSet::Edit() {
    RequireActive("Edit");
    RequireOutsideCallback("Edit");
    if (state_ == St::Edit) return;
    if (state_ == St::Insert) throw Error("Edit: a new record is being inserted; post or cancel it first");
    RequireDataFile("Edit");
    RequireWritable("Edit");
    if (pos_ < 0) throw Error("Edit: there is no current record");
    if (!RunTriggers(TriggerTiming::BeforeEdit)) return;
    if (!LoadCurrent(AllFields()))
        throw Error(pos_ < 0 ? "Edit: there is no current record"
                             : "Edit: the current record was deleted by another user");
    buffer_.assign(fields_.size(), std::string());
    bufferNull_.assign(fields_.size(), 1);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (CurrentSlot(i).null) continue;
        buffer_[i] = CurrentText(i);
        bufferNull_[i] = 0;
    }
    editRowid_ = cacheRowid_;
    editVersion_ = cacheVersion_;
    state_ = St::Edit;
    onPending_ = true;
    Fire(onStateChanged_);
    RunTriggers(TriggerTiming::AfterEdit);
}

bool FileDataSet::Post() {
    RequireActive("Post");
    RequireOutsideCallback("Post");
    if (state_ != St::Insert && state_ != St::Edit)
        throw Error("Post: there is no record to post (state is \"" + GetState() + "\"); call Append or Edit first");
    RequireWritable("Post");
    Fire(onCollectValues_);
    if (!RunTriggers(TriggerTiming::BeforePost)) return false;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].notNull && (bufferNull_[i] || buffer_[i].empty()))
            throw Error("field " + text::Quote(fields_[i].name) + " must not be empty");

    const bool inserting = state_ == St::Insert;
    const std::string key = EncodeKey(buffer_, bufferNull_);
    std::int64_t rowid = editRowid_;
    std::optional<std::size_t> oldAt;
    EndRead();

    // The view is updated inside the write transaction, where reading keys
    // costs nothing extra; a failure before the commit rebuilds it.
    bool incremental = false, viewTouched = false, stale = false, viewChanged = false;
    std::optional<std::size_t> newAt;
    try {
        sql::Transaction tx(S(st_->begin), S(st_->commit), S(st_->rollback));
        const std::int64_t version = BumpChangeCount();
        const std::int64_t countBefore = version - 1;
        // The view first takes in what others wrote since it was built.
        incremental = countBefore == viewChangeCount_;
        if (!incremental) {
            viewTouched = true;  // a catch-up that stops half-way leaves the view to rebuild
            incremental = CatchUp(countBefore, viewChanged);
            viewTouched = !incremental;
        }
        if (incremental && !inserting) oldAt = FindInView(rowid);
        // The unique key index refuses a key another record has.
        auto duplicateKey = [&] {
            std::string names, vals;
            for (std::size_t k : keyFields_) {
                names += (names.empty() ? "" : ", ") + text::Quote(fields_[k].name);
                vals += (vals.empty() ? "'" : ", '") + buffer_[k] + "'";
            }
            return Error("duplicate key: another record already has " + names + " = " + vals);
        };
        auto run = [&](sql::Stmt& st) {
            try {
                st.Run();
            } catch (const Error&) {
                if (sqlite3_extended_errcode(db_->Handle()) == SQLITE_CONSTRAINT_UNIQUE) throw duplicateKey();
                throw;
            }
        };
        std::string oldKey;
        const int n = static_cast<int>(fields_.size());
        if (inserting) {
            sql::Stmt& s = S(st_->insert);
            sql::StmtScope scope(s);
            keyFields_.empty() ? s.BindNull(1) : s.BindBlob(1, key);
            for (int i = 0; i < n; ++i) {
                const auto u = static_cast<std::size_t>(i);
                bufferNull_[u] ? s.BindNull(i + 2) : s.BindText(i + 2, buffer_[u]);
            }
            s.Bind(n + 2, version);
            run(s);
            rowid = sqlite3_last_insert_rowid(db_->Handle());
        } else {
            ReadKey(rowid, oldKey);
            sql::Stmt& s = S(st_->update);
            sql::StmtScope scope(s);
            keyFields_.empty() ? s.BindNull(1) : s.BindBlob(1, key);
            for (int i = 0; i < n; ++i) {
                const auto u = static_cast<std::size_t>(i);
                bufferNull_[u] ? s.BindNull(i + 2) : s.BindText(i + 2, buffer_[u]);
            }
            s.Bind(n + 2, rowid).Bind(n + 3, editVersion_).Bind(n + 4, version);
            run(s);
            if (sqlite3_changes(db_->Handle()) == 0) {
                sql::Stmt& v = S(st_->readVersion);
                sql::StmtScope vs(v);
                v.Bind(1, rowid);
                throw Error(v.Step() ? "Post refused: another user changed this record after it was read; cancel to "
                                       "see the stored values, then edit again"
                                     : "Post refused: another user deleted this record after it was read");
            }
        }
        LogChange(version, rowid, inserting ? std::nullopt : std::optional<std::string>(oldKey));
        keyCache_.erase(rowid);

        if (incremental) {
            const bool moves = inserting || oldKey != key || FilterActive() || !oldAt;
            if (!moves) {
                newAt = oldAt;
            } else {
                viewTouched = true;
                if (oldAt) ids_.erase(*oldAt);
                if (MatchesFilter(rowid)) {
                    // Beyond the part read so far: read the rest, which brings the record along.
                    if (BeyondLoaded(key, rowid)) LoadRest();
                    newAt = InsertPosition(key, rowid);
                    if (!newAt)
                        stale = true;
                    else if (*newAt >= ids_.size() || ids_[*newAt] != rowid)
                        ids_.insert(*newAt, rowid);
                }
                viewChanged = viewChanged || !oldAt || !newAt || *oldAt != *newAt;
            }
        }
        tx.Commit();
        if (incremental && !stale) {
            viewChangeCount_ = version;
            // The record's key is known; the next append at the end compares with it.
            if (!keyFields_.empty() && keyCache_.size() < kKeyCacheMax) keyCache_[rowid] = key;
        }
    } catch (...) {
        if (viewTouched) {
            try {
                RebuildView(CurrentRowid());
            } catch (...) {
                // The original error is the one to report.
            }
        }
        throw;
    }

    if (!incremental || stale) {
        RebuildView(rowid);
        viewChanged = true;
    } else if (newAt) {
        SetPosition(static_cast<std::int64_t>(*newAt));
    } else {
        // The record left the filtered view: stay at the same place.
        MoveToIndex(oldAt ? static_cast<std::int64_t>(*oldAt) : pos_);
    }

    state_ = St::Browse;
    onPending_ = false;
    editRowid_ = 0;
    InvalidateCache();
    Fire(onStateChanged_);
    RunTriggers(TriggerTiming::AfterPost);
    if (viewChanged) Fire(onViewReset_);
    Fire(onRecordChanged_);
    return true;
}

void FileDataSet::Cancel() {
    RequireActive("Cancel");
    RequireOutsideCallback("Cancel");
    if (state_ != St::Insert && state_ != St::Edit) return;
    const std::int64_t rowid = editRowid_;
    state_ = St::Cancel;
    onPending_ = false;
    try {
        Fire(onStateChanged_);
    } catch (...) {
        state_ = St::Browse;
        throw;
    }
    state_ = St::Browse;
    editRowid_ = 0;
    if (rowid != 0) {
        if (auto at = FindInView(rowid)) SetPosition(static_cast<std::int64_t>(*at));
    }
    if (db_) EndRead();  // what is read next is the latest stored record
    InvalidateCache();
    Fire(onStateChanged_);
    Fire(onRecordChanged_);
}

void FileDataSet::Delete() {
    RequireActive("Delete");
    RequireOutsideCallback("Delete");
    RequireDataFile("Delete");
    if (state_ != St::Browse) throw Error("Delete: post or cancel the pending record first");
    RequireWritable("Delete");
    if (pos_ < 0) throw Error("Delete: there is no current record");
    if (!RunTriggers(TriggerTiming::BeforeDelete)) return;
    if (pos_ < 0) throw Error("Delete: there is no current record");
    const std::int64_t rowid = ids_[static_cast<size_t>(pos_)];
    EndRead();
    std::int64_t countBefore = 0;
    bool inStep = false, changed = false;
    try {
        sql::Transaction tx(S(st_->begin), S(st_->commit), S(st_->rollback));
        countBefore = BumpChangeCount() - 1;
        // The view first takes in what others wrote since it was built.
        inStep = countBefore == viewChangeCount_ || CatchUp(countBefore, changed);
        std::string oldKey;
        const bool existed = ReadKey(rowid, oldKey);
        sql::Stmt& s = S(st_->remove);
        sql::StmtScope scope(s);
        s.Bind(1, rowid);
        s.Run();
        LogChange(countBefore + 1, rowid, existed ? std::optional<std::string>(oldKey) : std::nullopt);
        keyCache_.erase(rowid);
        tx.Commit();
    } catch (...) {
        if (changed) {
            try {
                RebuildView(CurrentRowid());
            } catch (...) {
                // The original error is the one to report.
            }
        }
        throw;
    }
    if (inStep) {
        viewChangeCount_ = countBefore + 1;
        if (pos_ >= 0 && ids_[static_cast<std::size_t>(pos_)] == rowid) ids_.erase(static_cast<std::size_t>(pos_));
        MoveToIndex(pos_);
    } else {
        RebuildView(std::nullopt);
    }
    RunTriggers(TriggerTiming::AfterDelete);
    Fire(onViewReset_);
    Fire(onRecordChanged_);
}

// ---- several users -----------------------------------------------------------

bool FileDataSet::IsRecordChangedByOthers() {
    RequireActive("IsRecordChangedByOthers");
    if (!db_) return false;
    std::int64_t rowid, version;
    if (onPending_) {
        if (state_ != St::Edit) return false;
        rowid = editRowid_;
        version = editVersion_;
    } else {
        if (pos_ < 0) return false;
        if (!LoadCurrent(0)) return true;  // deleted since the view was built
        rowid = cacheRowid_;
        version = cacheVersion_;
    }
    EndRead();  // compare with the latest stored version
    sql::Stmt& s = S(st_->readVersion);
    sql::StmtScope scope(s);
    s.Bind(1, rowid);
    return !s.Step() || s.Int(0) != version;
}

std::int64_t FileDataSet::GetPendingCount() {
    RequireActive("GetPendingCount");
    if (!db_) return 0;
    EndRead();  // the data version moves only between transactions
    std::int64_t version;
    {
        sql::Stmt& s = st_->dataVersion;
        sql::StmtScope scope(s);
        s.Step();
        version = s.Int(0);
    }
    if (version != dataVersion_) {
        dataVersion_ = version;
        pendingCount_ = std::max<std::int64_t>(0, ReadChangeCount() - viewChangeCount_);
    }
    return pendingCount_;
}

void FileDataSet::ProcessPending() {
    RequireActive("ProcessPending");
    RequireOutsideCallback("ProcessPending");
    if (GetPendingCount() == 0) return;
    // Only the records others touched move; the whole view is read again
    // only when the change log cannot tell what they touched.
    bool inStep = false, changed = false;
    try {
        ReadTx tx(*this, true);
        inStep = CatchUp(ReadChangeCount(), changed);
    } catch (const Error&) {
        inStep = false;
    }
    if (!inStep) RebuildView(CurrentRowid());
    Fire(onViewReset_);
}

}  // namespace

std::unique_ptr<IFileDataSet> CreateSqliteFileDataSet() { return std::make_unique<FileDataSet>(); }

std::size_t SqliteViewHeapBytes(const IFileDataSet& engine) {
    const auto* ds = dynamic_cast<const FileDataSet*>(&engine);
    return ds ? ds->ViewHeapBytes() : 0;
}

}  // namespace rs
