// The record store engine over a table of a PostgreSQL server.
//
// The server holds one catalogue table, rs_tables (one row per data table: its
// field definitions as schema text and its change counter), and one table per
// data table: rs_rowid (identity), rs_key (the encoded key, as in a data file),
// rs_version (the change number of the write that made the record) and one
// text column per field. Every write is one statement that bumps the change
// counter, writes the record and notifies the table's channel, so it commits
// whole or not at all and is acknowledged only once it is durable.
//
// The view is held in memory: the record ids in view order and their keys.
// The engine's own writes move single entries; writes by others, announced on
// the channel and counted by the change counter, are taken in by reading the
// view again. The current record is read once per move.
//
// Every value, filter literals included, travels as a bound parameter.

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "DataFile.h"
#include "PgConnection.h"
#include "PgDataSet.h"
#include "Text.h"
#include "recordstore/FilterLine.h"

namespace rs {
namespace {

constexpr std::size_t kMaxSchemaBytes = 16 << 20;
constexpr std::size_t kMaxTableName = 60;
constexpr const char* kFormatName = "rs-xdb";
constexpr int kLayoutVersion = 1;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && text::EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && text::EqualsNoCase(std::string_view(s).substr(s.size() - suffix.size()), suffix);
}

std::string PercentDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto hex = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool IsUri(std::string_view name) {
    return StartsWithNoCase(name, "postgresql://") || StartsWithNoCase(name, "postgres://");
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

// A wildcard pattern ("*", "?", "\*", "\?", "\\") as a LIKE pattern with "\" as escape.
std::string LikePattern(std::string_view pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char ch = pattern[i];
        if (ch == '\\' && i + 1 < pattern.size() &&
            (pattern[i + 1] == '*' || pattern[i + 1] == '?' || pattern[i + 1] == '\\')) {
            const char lit = pattern[++i];
            if (lit == '\\') out += '\\';
            out += lit;
        } else if (ch == '*') {
            out += '%';
        } else if (ch == '?') {
            out += '_';
        } else {
            if (ch == '%' || ch == '_' || ch == '\\') out += '\\';
            out += ch;
        }
    }
    return out;
}

std::string FormatDouble(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

// The text of a field as a number the way the filter grammar reads it, or NULL:
// blanks around it, an optional "+", then a decimal number.
std::string NumberSql(const std::string& col) {
    return "(CASE WHEN " + col +
           " ~ '^[ \\t]*\\+?-?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]{1,4})?[ \\t]*$' THEN "
           "CAST(ltrim(btrim(" +
           col + ", E' \\t'), '+') AS numeric) END)";
}

class PgDataSet final : public IFileDataSet {
public:
    PgDataSet() = default;
    ~PgDataSet() override { CloseQuietly(); }
    PgDataSet(const PgDataSet&) = delete;
    PgDataSet& operator=(const PgDataSet&) = delete;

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
        if (state_ == St::Inactive)
            fields_ = std::move(defs);
        else
            schemaFile_ = file;
    }
    void SaveToFile(const std::string& file) override;
    void Open() override;
    void Close() override {
        RequireOutsideCallback("Close");
        CloseQuietly();
    }
    bool IsActive() const override { return state_ != St::Inactive; }
    void PutDataReadOnly(bool on) override { readOnly_ = on; }
    bool GetDataReadOnly() const override { return readOnly_ || openedReadOnly_; }
    void PutOrderDescending(bool on) override {
        if (on == orderDescending_) return;
        if (conn_) RequireOutsideCallback("PutOrderDescending");
        orderDescending_ = on;
        if (conn_) RebuildAndAnnounce();
    }
    bool GetOrderDescending() const override { return orderDescending_; }
    void PutInitialOption1(bool on) override { relaxedDurability_ = on; }
    void PutInitialOption2(bool) override {}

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
        if (!LoadCurrent()) return Value();
        return curNull_[i] ? Value() : Value(cur_[i]);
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
        if (state_ == St::Edit) {
            const auto it = std::find(ids_.begin(), ids_.end(), editRowid_);
            if (it != ids_.end()) SetPosition(it - ids_.begin());
        }
        onPending_ = true;
    }

    // ---- navigation ----------------------------------------------------
    void First() override { LoudMove("First", 0); }
    void Prior() override { LoudMove("Prior", pos_ - 1); }
    void Next() override { LoudMove("Next", pos_ + 1); }
    void Last() override { LoudMove("Last", Size() - 1); }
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
        return pos_ >= 0 ? ids_[static_cast<std::size_t>(pos_)] : 0;
    }
    bool IsFirstRecord() override {
        RequireActive("IsFirstRecord");
        return pos_ <= 0;
    }
    bool IsLastRecord() override {
        RequireActive("IsLastRecord");
        return pos_ + 1 >= Size();
    }
    std::int64_t GetRecordCount() override {
        RequireActive("GetRecordCount");
        return Size();
    }

    // ---- filtering -----------------------------------------------------
    void PutFiltered(bool on) override {
        if (conn_) RequireOutsideCallback("PutFiltered");
        filtered_ = on;
        if (conn_) RebuildAndAnnounce();
    }
    bool GetFiltered() const override { return filtered_; }
    void ClearFilter() override {
        const bool rebuild = conn_ && filtered_ && !filterLines_.empty();
        if (rebuild) RequireOutsideCallback("ClearFilter");
        filterLines_.clear();
        filterConditions_.clear();
        if (rebuild) RebuildAndAnnounce();
    }
    void AddFilterLine(const std::string& line) override {
        const bool rebuild = conn_ && filtered_;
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

    int NotificationSocket() const { return conn_ ? conn_->Socket() : -1; }
    bool WaitForChanges(int timeoutMs);

private:
    enum class St { Inactive, Browse, Insert, Edit, Cancel };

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
    void RequireWritable(const char* op) const {
        if (GetDataReadOnly()) throw Error(std::string(op) + ": the data is read-only");
    }
    void Fire(const Callback& handler) {
        if (!handler) return;
        Callback call = handler;
        CallbackScope scope(callbackDepth_);
        call();
    }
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

    std::int64_t Size() const { return static_cast<std::int64_t>(ids_.size()); }
    void SetPosition(std::int64_t index) {
        pos_ = index;
        onPending_ = false;
        cacheLoaded_ = false;
    }
    void MoveToIndex(std::int64_t index) {
        if (index < 0) index = 0;
        SetPosition(ids_.empty() ? -1 : std::min(index, Size() - 1));
    }
    void LoudMove(const char* op, std::int64_t index) {
        RequireActive(op);
        RequireOutsideCallback(op);
        MoveToIndex(index);
        Fire(onRecordChanged_);
    }

    // The connection, made again when it was lost (a server restart, a
    // dropped network link). Throws when the server cannot be reached.
    pg::Connection& Conn() {
        if (conn_->IsBad()) {
            if (!conn_->Reset())
                throw Error("the connection to the database server is lost and cannot be made again (" +
                            conn_->ErrorMessage() + "); close the data and open it again later");
            PrepareSession();
        }
        return *conn_;
    }

    // Runs a read; when the connection turns out lost, connects again and
    // reads once more (a read changes nothing, so it may run twice). Writes
    // are never repeated this way: whether a lost one was committed is unknown.
    template <class F>
    decltype(auto) Read(F&& fn) {
        try {
            return fn();
        } catch (const pg::ServerError& e) {
            if (!e.ConnectionLost()) throw;
        }
        Conn();
        return fn();
    }

    // Statements and settings of one server session.
    void PrepareSession();

    std::string EncodeKey(const std::vector<std::string>& values, const std::vector<char>& nulls) const {
        std::string key;
        for (std::size_t i : keyFields_) datafile::AppendKeyPart(key, nulls[i] ? std::string_view() : values[i]);
        return key;
    }

    // ---- the view ------------------------------------------------------
    bool FilterActive() const { return filtered_ && !filterConditions_.empty(); }
    // " AND ..." conditions with parameters from $firstParam on.
    std::string WhereSql(int firstParam) const {
        std::string sql;
        if (!FilterActive()) return sql;
        int p = firstParam;
        for (const FilterCondition& c : filterConditions_) {
            const std::string col = "f" + std::to_string(c.fieldIndex + 1);
            const std::string param = "$" + std::to_string(p++);
            sql += " AND ";
            switch (c.kind) {
            case FilterCondition::Kind::Text:
                sql += "COALESCE(" + col + ", '') COLLATE \"C\"" + OpSql(c.op) + param + "::text";
                break;
            case FilterCondition::Kind::Pattern:
                sql += "COALESCE(" + col + ", '') COLLATE \"C\"" + (c.op == FilterOp::NotEqual ? " NOT" : "") +
                       " LIKE " + param + "::text ESCAPE '\\'";
                break;
            case FilterCondition::Kind::Number:
                sql += NumberSql(col) + OpSql(c.op) + param + "::numeric";
                break;
            }
        }
        return sql;
    }
    void AddWhereParams(std::vector<pg::Param>& params) const {
        if (!FilterActive()) return;
        for (const FilterCondition& c : filterConditions_) {
            switch (c.kind) {
            case FilterCondition::Kind::Text: params.push_back(pg::Param::Text(c.text)); break;
            case FilterCondition::Kind::Pattern: params.push_back(pg::Param::Text(LikePattern(c.text))); break;
            case FilterCondition::Kind::Number: params.push_back(pg::Param::Text(FormatDouble(c.number))); break;
            }
        }
    }

    // Reads the whole view and the change count it reflects, in one snapshot.
    void LoadView() {
        Read([&] { LoadViewOnce(); });
        cacheLoaded_ = false;
        DrainNotifications();
    }
    void LoadViewOnce() {
        pg::Connection& c = Conn();
        std::vector<pg::Param> params;
        AddWhereParams(params);
        const std::string order = keyFields_.empty() ? "rs_rowid" : "rs_key";
        const std::string sql = "SELECT rs_rowid, rs_key FROM " + quoted_ + " WHERE true" + WhereSql(1) +
                                " ORDER BY " + order + (orderDescending_ ? " DESC" : " ASC");
        c.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        try {
            const std::int64_t count = ReadChangeCount(c);
            pg::Result r = c.Exec(sql, params, true);
            c.Exec("COMMIT");
            ids_.clear();
            keys_.clear();
            const int n = r.Rows();
            ids_.reserve(static_cast<std::size_t>(n));
            if (!keyFields_.empty()) keys_.reserve(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                ids_.push_back(r.BinInt(i, 0));
                if (!keyFields_.empty()) keys_.emplace_back(r.Get(i, 1));
            }
            viewChangeCount_ = count;
        } catch (...) {
            try {
                if (!c.IsBad()) c.Exec("ROLLBACK");
            } catch (...) {
                // The original error is the one to report.
            }
            throw;
        }
    }

    std::int64_t ReadChangeCount(pg::Connection& c) {
        pg::Result r = c.ExecPrepared("rs_count", {pg::Param::Text(table_)});
        if (r.Rows() != 1) throw Error("the table " + text::Quote(table_) + " is no longer on the server");
        return r.Int(0, 0);
    }

    void RebuildView(std::optional<std::int64_t> keep) {
        const bool wasPending = onPending_;
        const std::int64_t oldPos = pos_;
        LoadView();
        std::optional<std::int64_t> at;
        if (keep) {
            const auto it = std::find(ids_.begin(), ids_.end(), *keep);
            if (it != ids_.end()) at = it - ids_.begin();
        }
        if (at)
            SetPosition(*at);
        else
            MoveToIndex(std::max<std::int64_t>(oldPos, 0));
        onPending_ = wasPending;
    }
    std::optional<std::int64_t> CurrentRowid() const {
        if (pos_ < 0) return std::nullopt;
        return ids_[static_cast<std::size_t>(pos_)];
    }
    void RebuildAndAnnounce() {
        RebuildView(CurrentRowid());
        Fire(onViewReset_);
        Fire(onRecordChanged_);
    }

    // Where a record with this key and id belongs in the view.
    std::size_t InsertPosition(const std::string& key, std::int64_t rowid) const {
        if (keyFields_.empty()) {
            const auto it = orderDescending_ ? std::lower_bound(ids_.begin(), ids_.end(), rowid, std::greater<>())
                                             : std::lower_bound(ids_.begin(), ids_.end(), rowid);
            return static_cast<std::size_t>(it - ids_.begin());
        }
        const auto it = orderDescending_ ? std::lower_bound(keys_.begin(), keys_.end(), key, std::greater<>())
                                         : std::lower_bound(keys_.begin(), keys_.end(), key);
        return static_cast<std::size_t>(it - keys_.begin());
    }
    void EraseAt(std::size_t at) {
        ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(at));
        if (!keyFields_.empty()) keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void InsertAt(std::size_t at, std::int64_t rowid, const std::string& key) {
        ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(at), rowid);
        if (!keyFields_.empty()) keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(at), key);
    }
    std::optional<std::size_t> FindInView(std::int64_t rowid) const {
        if (pos_ >= 0 && ids_[static_cast<std::size_t>(pos_)] == rowid) return static_cast<std::size_t>(pos_);
        const auto it = std::find(ids_.begin(), ids_.end(), rowid);
        if (it == ids_.end()) return std::nullopt;
        return static_cast<std::size_t>(it - ids_.begin());
    }
    bool MatchesFilter(std::int64_t rowid) {
        if (!FilterActive()) return true;
        std::vector<pg::Param> params{pg::Param::Text(std::to_string(rowid))};
        AddWhereParams(params);
        return Read([&] {
            return Conn().Exec("SELECT 1 FROM " + quoted_ + " WHERE rs_rowid = $1::bigint" + WhereSql(2), params).Rows() > 0;
        });
    }

    // Reads the current record once per move; false when there is none.
    bool LoadCurrent() {
        if (pos_ < 0 || !conn_) return false;
        const std::int64_t rowid = ids_[static_cast<std::size_t>(pos_)];
        if (cacheLoaded_ && cacheRowid_ == rowid) return cacheExists_;
        pg::Result r = Read([&] { return Conn().ExecPrepared("rs_read", {pg::Param::Text(std::to_string(rowid))}); });
        cacheRowid_ = rowid;
        cacheExists_ = r.Rows() == 1;
        cacheVersion_ = cacheExists_ ? r.Int(0, 0) : 0;
        cur_.assign(fields_.size(), std::string());
        curNull_.assign(fields_.size(), 1);
        if (cacheExists_)
            for (std::size_t i = 0; i < fields_.size(); ++i) {
                const int col = static_cast<int>(i) + 1;
                if (r.IsNull(0, col)) continue;
                cur_[i] = r.Get(0, col);
                curNull_[i] = 0;
            }
        cacheLoaded_ = true;
        return cacheExists_;
    }

    // Forgets notifications already read: the view reflects what they announced.
    void DrainNotifications() {
        if (!conn_) return;
        conn_->ConsumeInput();
        while (conn_->NextNotification()) {
        }
    }

    Error ServerFault(const char* op, const pg::ServerError& e) const {
        if (e.ConnectionLost())
            return Error(std::string(op) + ": " + e.what() +
                         "; the engine connects again at its next step, and what was not acknowledged can be "
                         "posted again");
        return Error(std::string(op) + ": " + e.what());
    }

    void OpenImpl();
    void CreateOrReadLayout();
    void CloseQuietly() noexcept {
        conn_.reset();
        state_ = St::Inactive;
        ids_.clear();
        ids_.shrink_to_fit();
        keys_.clear();
        keys_.shrink_to_fit();
        pos_ = -1;
        onPending_ = false;
        editRowid_ = 0;
        openedReadOnly_ = false;
        cacheLoaded_ = false;
    }

    // configuration
    std::string accessUser_, accessFile_, schemaFile_;
    bool readOnly_ = false, openedReadOnly_ = false, orderDescending_ = false, relaxedDurability_ = false;
    std::vector<FieldDef> fields_;
    std::vector<std::size_t> keyFields_;
    Callback onRecordChanged_, onCollectValues_, onStateChanged_, onViewReset_;
    IProcedureDefinitions* procedures_ = nullptr;
    std::string lastError_;
    int callbackDepth_ = 0;

    // the open table
    St state_ = St::Inactive;
    std::unique_ptr<pg::Connection> conn_;
    std::string table_, quoted_, channel_;

    // filter
    bool filtered_ = false;
    std::vector<std::string> filterLines_;
    std::vector<FilterCondition> filterConditions_;

    // view: record ids in view order and, for a keyed table, their keys
    std::vector<std::int64_t> ids_;
    std::vector<std::string> keys_;
    std::int64_t pos_ = -1;
    std::int64_t viewChangeCount_ = 0;

    // the current stored record
    bool cacheLoaded_ = false, cacheExists_ = false;
    std::int64_t cacheRowid_ = 0, cacheVersion_ = 0;
    std::vector<std::string> cur_;
    std::vector<char> curNull_;

    // the pending new or edited record
    bool onPending_ = false;
    std::int64_t editRowid_ = 0, editVersion_ = 0;
    std::vector<std::string> buffer_;
    std::vector<char> bufferNull_;
};

// ---- open ----------------------------------------------------------------------

void PgDataSet::Open() {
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

void PgDataSet::OpenImpl() {
    const ServerDataName name = ParseServerDataName(accessFile_);
    table_ = name.table;
    quoted_ = pg::QuoteIdent(table_);
    channel_ = "rs." + table_;
    conn_ = std::make_unique<pg::Connection>(name.conninfo);
    openedReadOnly_ = readOnly_;
    CreateOrReadLayout();
    keyFields_.clear();
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].isKey) keyFields_.push_back(i);
    filterConditions_.clear();
    for (const std::string& line : filterLines_) filterConditions_.push_back(ParseFilterLine(line, fields_));
    PrepareSession();
    state_ = St::Browse;
    LoadView();
    pos_ = ids_.empty() ? -1 : 0;
}

void PgDataSet::CreateOrReadLayout() {
    pg::Connection& c = *conn_;
    auto readFields = [&]() -> std::optional<std::string> {
        pg::Result r = c.Exec("SELECT format, layout_version, fields FROM rs_tables WHERE name = $1",
                              {pg::Param::Text(table_)});
        if (r.Rows() == 0) return std::nullopt;
        if (r.Get(0, 0) != kFormatName || r.Int(0, 1) != kLayoutVersion)
            throw Error("the table " + text::Quote(table_) + " on the server has a layout this engine does not know");
        return std::string(r.Get(0, 2));
    };
    std::optional<std::string> stored;
    const bool catalogue = c.Exec("SELECT to_regclass('rs_tables') IS NOT NULL").Get(0, 0) == "t";
    if (catalogue) stored = readFields();
    if (!stored) {
        if (readOnly_)
            throw Error("the table " + text::Quote(table_) + " does not exist on the server; read-only data is not "
                        "created");
        std::vector<FieldDef> defs = schemaFile_.empty()
                                         ? fields_
                                         : ParseSchemaText(datafile::ReadFile(schemaFile_, kMaxSchemaBytes), schemaFile_);
        // Creators wait for each other: the table is made whole once, by one of them.
        c.Exec("BEGIN");
        try {
            c.Exec("SELECT pg_advisory_xact_lock(5253584401)");
            c.Exec("CREATE TABLE IF NOT EXISTS rs_tables (name text PRIMARY KEY, format text NOT NULL, "
                   "layout_version integer NOT NULL, fields text NOT NULL, change_count bigint NOT NULL)");
            stored = readFields();
            if (!stored) {
                if (c.Exec("SELECT to_regclass($1) IS NOT NULL", {pg::Param::Text(quoted_)}).Get(0, 0) == "t")
                    throw Error("the server already has a table " + text::Quote(table_) +
                                " of another program; it was not opened");
                std::string cols;
                for (std::size_t i = 0; i < defs.size(); ++i) cols += ", f" + std::to_string(i + 1) + " text";
                c.Exec("CREATE TABLE " + quoted_ +
                       " (rs_rowid bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, rs_key bytea UNIQUE, "
                       "rs_version bigint NOT NULL" +
                       cols + ")");
                stored = FormatSchemaText(defs);
                c.Exec("INSERT INTO rs_tables(name, format, layout_version, fields, change_count) VALUES($1, $2, $3, "
                       "$4, 0)",
                       {pg::Param::Text(table_), pg::Param::Text(kFormatName),
                        pg::Param::Text(std::to_string(kLayoutVersion)), pg::Param::Text(*stored)});
            }
            c.Exec("COMMIT");
        } catch (...) {
            try {
                if (!c.IsBad()) c.Exec("ROLLBACK");
            } catch (...) {
                // The original error is the one to report.
            }
            throw;
        }
    }
    fields_ = ParseSchemaText(*stored, table_);
}

void PgDataSet::PrepareSession() {
    pg::Connection& c = *conn_;
    if (openedReadOnly_) c.Exec("SET default_transaction_read_only = on");
    // Relaxed durability: a save is acknowledged before it reaches the disk.
    c.Exec(relaxedDurability_ ? "SET synchronous_commit = off" : "SET synchronous_commit = on");
    const std::size_t n = fields_.size();
    std::string cols, values, sets;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string f = "f" + std::to_string(i + 1);
        cols += ", " + f;
        values += ", $" + std::to_string(i + 3);
        sets += ", " + f + " = $" + std::to_string(i + 3);
    }
    const std::string t = quoted_;
    try {
        c.Prepare("rs_read", "SELECT rs_version" + cols + " FROM " + t + " WHERE rs_rowid = $1::bigint");
    } catch (const pg::ServerError& e) {
        throw Error("the table " + text::Quote(table_) + " on the server does not have the layout its definition " +
                    "says: " + e.what());
    }
    c.Prepare("rs_count", "SELECT change_count FROM rs_tables WHERE name = $1");
    c.Prepare("rs_version", "SELECT rs_version FROM " + t + " WHERE rs_rowid = $1::bigint");
    // $1 table name, $2 key; the fields from $3; then the channel.
    const std::string channel = "$" + std::to_string(n + 3);
    const std::string bump =
        "UPDATE rs_tables SET change_count = change_count + 1 WHERE name = $1 RETURNING change_count";
    c.Prepare("rs_insert", "WITH c AS (" + bump + "), i AS (INSERT INTO " + t + " (rs_key, rs_version" + cols +
                               ") SELECT $2::bytea, c.change_count" + values + " FROM c RETURNING rs_rowid), "
                               "n AS (SELECT pg_notify(" + channel + ", c.change_count::text) FROM c) "
                               "SELECT i.rs_rowid, c.change_count, (SELECT count(*) FROM n) FROM i, c");
    // The record is locked and its version checked before the counter is
    // taken: every writer locks in this order, so none waits on another in a circle.
    const std::string rowid = "$" + std::to_string(n + 4), version = "$" + std::to_string(n + 5);
    c.Prepare("rs_update", "WITH r AS (SELECT rs_rowid FROM " + t + " WHERE rs_rowid = " + rowid +
                               "::bigint AND rs_version = " + version + "::bigint FOR UPDATE), c AS (UPDATE rs_tables "
                               "SET change_count = change_count + 1 WHERE name = $1 AND EXISTS (SELECT 1 FROM r) "
                               "RETURNING change_count), u AS (UPDATE " + t + " SET rs_key = $2::bytea" + sets +
                               ", rs_version = c.change_count FROM c WHERE rs_rowid = " + rowid +
                               "::bigint RETURNING rs_rowid), n AS (SELECT pg_notify(" + channel +
                               ", c.change_count::text) FROM c) "
                               "SELECT c.change_count, (SELECT count(*) FROM n), (SELECT count(*) FROM u) FROM c");
    c.Prepare("rs_delete", "WITH r AS (SELECT rs_rowid FROM " + t + " WHERE rs_rowid = $2::bigint FOR UPDATE), "
                           "c AS (UPDATE rs_tables SET change_count = change_count + 1 WHERE name = $1 AND "
                           "(SELECT count(*) FROM r) >= 0 RETURNING change_count), d AS (DELETE FROM " + t +
                               " USING c WHERE rs_rowid = $2::bigint RETURNING rs_rowid), n AS (SELECT pg_notify($3, "
                               "c.change_count::text) FROM c) "
                               "SELECT c.change_count, (SELECT count(*) FROM n), (SELECT count(*) FROM d) FROM c");
    c.Exec("LISTEN " + pg::QuoteIdent(channel_));
}

// ---- save ----------------------------------------------------------------------

void PgDataSet::SaveToFile(const std::string& file) {
    if (file.empty()) throw Error("SaveToFile: no file name given");
    if (IsServerDataName(file)) {
        if (conn_ && file == accessFile_) return;  // onto itself: nothing to do
        throw Error("SaveToFile: a table on a server cannot be the target; give a file name");
    }
    datafile::RemoveStaleTemporaries(file);
    std::string why;
    const datafile::FileKind existing = datafile::Probe(file, why);
    if (EndsWithNoCase(file, ".SFD") || !conn_) {
        if (existing != datafile::FileKind::Missing && existing != datafile::FileKind::SchemaFile)
            throw Error("SaveToFile: " + text::Quote(file) + " exists and is not a schema file; it was not replaced");
        datafile::WriteFileAtomically(file, FormatSchemaText(fields_));
        return;
    }
    if (existing != datafile::FileKind::Missing && existing != datafile::FileKind::DataFile)
        throw Error("SaveToFile: " + text::Quote(file) + " exists and is not a data file of this record store; it was "
                    "not replaced");
    // A copy of the table as a data file: written beside the target, then renamed over it.
    std::string cols;
    for (std::size_t i = 0; i < fields_.size(); ++i) cols += ", f" + std::to_string(i + 1);
    pg::Result r = Conn().Exec("SELECT rs_rowid" + cols + " FROM " + quoted_ + " ORDER BY rs_rowid");
    const std::string temp = datafile::TempNameBeside(file);
    std::error_code ec;
    try {
        if (!datafile::Create(temp, fields_)) throw Error("SaveToFile: cannot create " + text::Quote(temp));
        auto copy = CreateSqliteFileDataSet();
        copy->PutAccessFile(temp);
        copy->Open();
        if (!copy->IsActive()) throw Error("SaveToFile: " + copy->GetLastError());
        for (int row = 0; row < r.Rows(); ++row) {
            copy->Append();
            for (std::size_t i = 0; i < fields_.size(); ++i)
                if (!r.IsNull(row, static_cast<int>(i) + 1))
                    copy->SetFieldValue(fields_[i].name, Value(std::string(r.Get(row, static_cast<int>(i) + 1))));
            copy->Post();
        }
        copy->Close();
        if (::rename(temp.c_str(), file.c_str()) != 0)
            throw Error("SaveToFile: cannot write " + text::Quote(file) + ": " + std::strerror(errno));
        datafile::SyncDirectoryOf(file);
    } catch (...) {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(temp + suffix, ec);
        throw;
    }
}

// ---- records -------------------------------------------------------------------

void PgDataSet::SetFieldValue(const std::string& name, const Value& value) {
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
    if (t.find('\0') != std::string::npos)
        throw Error("the value for field " + text::Quote(f.name) +
                    " holds a NUL character, which a table on the server cannot store");
    const std::int64_t length = text::CodePointCount(t);
    if (length > f.size)
        throw Error("the value for field " + text::Quote(f.name) + " is " + std::to_string(length) +
                    " characters long; the field holds at most " + std::to_string(f.size));
    buffer_[i] = std::move(t);
    bufferNull_[i] = 0;
}

void PgDataSet::Append() {
    RequireActive("Append");
    RequireOutsideCallback("Append");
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

void PgDataSet::Edit() {
    RequireActive("Edit");
    RequireOutsideCallback("Edit");
    if (state_ == St::Edit) return;
    if (state_ == St::Insert) throw Error("Edit: a new record is being inserted; post or cancel it first");
    RequireWritable("Edit");
    if (pos_ < 0) throw Error("Edit: there is no current record");
    if (!RunTriggers(TriggerTiming::BeforeEdit)) return;
    if (!LoadCurrent())
        throw Error(pos_ < 0 ? "Edit: there is no current record"
                             : "Edit: the current record was deleted by another user");
    buffer_ = cur_;
    bufferNull_ = curNull_;
    editRowid_ = cacheRowid_;
    editVersion_ = cacheVersion_;
    state_ = St::Edit;
    onPending_ = true;
    Fire(onStateChanged_);
    RunTriggers(TriggerTiming::AfterEdit);
}

bool PgDataSet::Post() {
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
    std::vector<pg::Param> params;
    params.reserve(fields_.size() + 5);
    params.push_back(pg::Param::Text(table_));
    params.push_back(keyFields_.empty() ? pg::Param::Null() : pg::Param::Bytes(key));
    for (std::size_t i = 0; i < fields_.size(); ++i)
        params.push_back(bufferNull_[i] ? pg::Param::Null() : pg::Param::Text(buffer_[i]));
    params.push_back(pg::Param::Text(channel_));
    std::int64_t rowid = editRowid_, version = 0;
    try {
        pg::Connection& c = Conn();
        if (inserting) {
            pg::Result r = c.ExecPrepared("rs_insert", params);
            rowid = r.Int(0, 0);
            version = r.Int(0, 1);
        } else {
            params.push_back(pg::Param::Text(std::to_string(editRowid_)));
            params.push_back(pg::Param::Text(std::to_string(editVersion_)));
            pg::Result r = c.ExecPrepared("rs_update", params);
            if (r.Rows() == 0) {
                const bool exists = c.ExecPrepared("rs_version", {pg::Param::Text(std::to_string(rowid))}).Rows() > 0;
                throw Error(exists ? "Post refused: another user changed this record after it was read; cancel to "
                                     "see the stored values, then edit again"
                                   : "Post refused: another user deleted this record after it was read");
            }
            version = r.Int(0, 0);
        }
    } catch (const pg::ServerError& e) {
        if (e.SqlState() == "23505") {
            std::string names, vals;
            for (std::size_t k : keyFields_) {
                names += (names.empty() ? "" : ", ") + text::Quote(fields_[k].name);
                vals += (vals.empty() ? "'" : ", '") + buffer_[k] + "'";
            }
            throw Error("duplicate key: another record already has " + names + " = " + vals);
        }
        throw ServerFault("Post", e);
    }

    // The view follows the write in place unless others wrote since it was read.
    bool viewChanged = false;
    std::optional<std::size_t> oldAt = inserting ? std::nullopt : FindInView(rowid);
    if (version - 1 == viewChangeCount_) {
        viewChangeCount_ = version;
        std::optional<std::size_t> newAt;
        const bool moves = inserting || FilterActive() || !oldAt ||
                           (!keyFields_.empty() && keys_[*oldAt] != key);
        if (!moves) {
            newAt = oldAt;
        } else {
            if (oldAt) EraseAt(*oldAt);
            bool matches = true;
            try {
                matches = MatchesFilter(rowid);
            } catch (const Error&) {
                matches = false;  // the view is read again below
                viewChangeCount_ = -1;
            }
            if (matches) {
                newAt = InsertPosition(key, rowid);
                InsertAt(*newAt, rowid, key);
            }
            viewChanged = !oldAt || !newAt || *oldAt != *newAt;
        }
        if (viewChangeCount_ < 0) {
            try {
                RebuildView(rowid);
            } catch (const Error&) {
                // Saved all the same; the view is read again at the next rebuild.
            }
            viewChanged = true;
        } else if (newAt) {
            SetPosition(static_cast<std::int64_t>(*newAt));
        } else {
            MoveToIndex(oldAt ? static_cast<std::int64_t>(*oldAt) : pos_);
        }
    } else {
        try {
            RebuildView(rowid);
        } catch (const Error&) {
            // The record is saved; the view is read again at the next rebuild.
        }
        viewChanged = true;
    }

    state_ = St::Browse;
    onPending_ = false;
    editRowid_ = 0;
    cacheLoaded_ = false;
    Fire(onStateChanged_);
    RunTriggers(TriggerTiming::AfterPost);
    if (viewChanged) Fire(onViewReset_);
    Fire(onRecordChanged_);
    return true;
}

void PgDataSet::Cancel() {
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
    cacheLoaded_ = false;
    Fire(onStateChanged_);
    Fire(onRecordChanged_);
}

void PgDataSet::Delete() {
    RequireActive("Delete");
    RequireOutsideCallback("Delete");
    if (state_ != St::Browse) throw Error("Delete: post or cancel the pending record first");
    RequireWritable("Delete");
    if (pos_ < 0) throw Error("Delete: there is no current record");
    if (!RunTriggers(TriggerTiming::BeforeDelete)) return;
    if (pos_ < 0) throw Error("Delete: there is no current record");
    const std::int64_t rowid = ids_[static_cast<std::size_t>(pos_)];
    std::int64_t version = 0;
    try {
        pg::Result r = Conn().ExecPrepared(
            "rs_delete", {pg::Param::Text(table_), pg::Param::Text(std::to_string(rowid)), pg::Param::Text(channel_)});
        version = r.Int(0, 0);
    } catch (const pg::ServerError& e) {
        throw ServerFault("Delete", e);
    }
    if (version - 1 == viewChangeCount_) {
        viewChangeCount_ = version;
        if (auto at = FindInView(rowid)) EraseAt(*at);
        MoveToIndex(pos_);
    } else {
        try {
            RebuildView(std::nullopt);
        } catch (const Error&) {
            MoveToIndex(pos_);
        }
    }
    RunTriggers(TriggerTiming::AfterDelete);
    Fire(onViewReset_);
    Fire(onRecordChanged_);
}

// ---- several users -------------------------------------------------------------

bool PgDataSet::IsRecordChangedByOthers() {
    RequireActive("IsRecordChangedByOthers");
    std::int64_t rowid, version;
    if (onPending_) {
        if (state_ != St::Edit) return false;
        rowid = editRowid_;
        version = editVersion_;
    } else {
        if (pos_ < 0) return false;
        if (!LoadCurrent()) return true;
        rowid = cacheRowid_;
        version = cacheVersion_;
    }
    pg::Result r = Read([&] { return Conn().ExecPrepared("rs_version", {pg::Param::Text(std::to_string(rowid))}); });
    return r.Rows() == 0 || r.Int(0, 0) != version;
}

std::int64_t PgDataSet::GetPendingCount() {
    RequireActive("GetPendingCount");
    const std::int64_t count = Read([&] { return ReadChangeCount(Conn()); });
    DrainNotifications();
    return std::max<std::int64_t>(0, count - viewChangeCount_);
}

void PgDataSet::ProcessPending() {
    RequireActive("ProcessPending");
    RequireOutsideCallback("ProcessPending");
    if (GetPendingCount() == 0) return;
    RebuildView(CurrentRowid());
    Fire(onViewReset_);
}

bool PgDataSet::WaitForChanges(int timeoutMs) {
    if (!conn_) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const int own = conn_->BackendPid();
    for (;;) {
        if (!conn_->ConsumeInput()) return false;
        while (auto n = conn_->NextNotification()) {
            if (n->pid == own) continue;
            std::int64_t v = 0;
            try {
                v = std::stoll(n->payload);
            } catch (...) {
                v = 0;
            }
            if (v > viewChangeCount_) return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{conn_->Socket(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    }
}

}  // namespace

bool IsServerDataName(std::string_view name) {
    return IsUri(name) || StartsWithNoCase(name, "service=");
}

namespace {
// True when the name carries a password: "user:secret@" in a URI's authority,
// or a password parameter. A data name is stored in forms and shown in errors.
bool NameHoldsPassword(std::string_view name) {
    std::string_view rest = name;
    if (IsUri(name)) {
        rest.remove_prefix(rest.find("://") + 3);
        const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
        const std::size_t at = authority.rfind('@');
        if (at != std::string_view::npos && authority.substr(0, at).find(':') != std::string_view::npos) return true;
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i > 0 && rest[i - 1] != '?' && rest[i - 1] != '&' && rest[i - 1] != ' ' && rest[i - 1] != '\t') continue;
        if (StartsWithNoCase(rest.substr(i), "password=") || StartsWithNoCase(rest.substr(i), "password ")) return true;
    }
    return false;
}
}  // namespace

ServerDataName ParseServerDataName(const std::string& name) {
    if (NameHoldsPassword(name))
        throw Error("a data name must not hold a password: it is stored in forms and shown in messages in the clear. "
                    "Give the password in the password file (~/.pgpass, or the file PGPASSFILE names) or a "
                    "connection service file instead");
    ServerDataName out;
    std::optional<std::string> table;
    if (IsUri(name)) {
        const std::size_t q = name.find('?');
        out.conninfo = name.substr(0, q);
        std::string rest;
        if (q != std::string::npos) {
            std::string_view query = std::string_view(name).substr(q + 1);
            while (!query.empty()) {
                const std::size_t amp = query.find('&');
                const std::string_view part = query.substr(0, amp);
                if (StartsWithNoCase(part, "table="))
                    table = PercentDecode(part.substr(6));
                else if (!part.empty())
                    rest += (rest.empty() ? "" : "&") + std::string(part);
                if (amp == std::string_view::npos) break;
                query.remove_prefix(amp + 1);
            }
        }
        if (!rest.empty()) out.conninfo += "?" + rest;
    } else {
        std::string_view s = name;
        while (!s.empty()) {
            const std::size_t sp = s.find_first_of(" \t");
            const std::string_view part = s.substr(0, sp);
            if (StartsWithNoCase(part, "table="))
                table = std::string(part.substr(6));
            else if (!part.empty())
                out.conninfo += (out.conninfo.empty() ? "" : " ") + std::string(part);
            if (sp == std::string_view::npos) break;
            s.remove_prefix(sp + 1);
        }
    }
    if (!table || table->empty())
        throw Error(text::Quote(name) + " names no table: add \"table=NAME\" to the connection");
    if (table->size() > kMaxTableName || !text::IsValidUtf8(*table) ||
        std::any_of(table->begin(), table->end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
        throw Error("the table name " + text::Quote(*table) + " is not usable: at most " +
                    std::to_string(kMaxTableName) + " bytes of UTF-8 text without control characters");
    if (*table == "rs_tables") throw Error("the table name \"rs_tables\" is taken by the record store's catalogue");
    out.table = *table;
    return out;
}

std::unique_ptr<IFileDataSet> CreateServerDataSet() { return std::make_unique<PgDataSet>(); }

int ServerNotificationSocket(IFileDataSet& engine) {
    auto* ds = dynamic_cast<PgDataSet*>(&engine);
    return ds ? ds->NotificationSocket() : -1;
}

bool ServerWaitForChanges(IFileDataSet& engine, int timeoutMs) {
    auto* ds = dynamic_cast<PgDataSet*>(&engine);
    return ds && ds->WaitForChanges(timeoutMs);
}

}  // namespace rs
