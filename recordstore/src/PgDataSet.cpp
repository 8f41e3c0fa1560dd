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
// The view is held in memory: the record ids in view order, in blocks, and
// for a keyed view one key for each block (a fence no greater than any of its
// records' keys), about 8 bytes a record. A record is found by its key's block
// and a scan of it; a record takes its place before the first of the records
// that follow its key on the server (read with it) that the view holds as it
// is, or last when its key follows the last record's.
// The engine's own writes move single entries. Every write's notice carries
// its change number, the record id and the record's key before the write, so
// writes by others are taken in the same way: each record they name leaves
// the place its old key gave it, and one statement reads where the records
// named stand now. Only when notices are missing (a lost connection, a writer
// that sends no such payload) is the view read again. The current record is
// read once per move.
//
// Every value, filter literals included, travels as a bound parameter.

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_set>

#include "DataFile.h"
#include "DataSetCore.h"
#include "PgConnection.h"
#include "PgDataSet.h"
#include "RowidList.h"
#include "Text.h"
#include "recordstore/FilterLine.h"

namespace rs {
namespace {

constexpr std::size_t kMaxSchemaBytes = 16 << 20;
// Written to the catalogue row of a new table together with kLayoutVersion; CreateOrReadLayout
// refuses a row where either differs, so changing one of them shuts out existing tables.
constexpr const char* kFormatName = "rs-xdb";
constexpr int kLayoutVersion = 1;

bool EndsWithNoCase(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           text::EqualsNoCase(std::string_view(s).substr(s.size() - suffix.size()), suffix);
}

// A wildcard pattern ("*", "?", "\*", "\?", "\\") as a LIKE pattern with "\" as escape.
std::string LikePattern(std::string_view pattern) {
    // Reads the same escapes as Tokenize in FilterLine.cpp, so both agree on which characters are
    // wildcards. The pattern 50%\** becomes 50\%*%: the % is escaped, \* is a plain star, and the
    // last * turns into %.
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
    // CASE keeps the cast away from text that is not a number, which would make the whole query
    // fail. Such text, and NULL, give NULL; a comparison with NULL is not true, so even <> leaves
    // the record out.
    return "(CASE WHEN " + col +
           " ~ '^[ \\t]*\\+?-?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]{1,4})?[ \\t]*$' THEN "
           "CAST(ltrim(btrim(" +
           col + ", E' \\t'), '+') AS numeric) END)";
}

// The notice payload's part for a record's key before a write: "-" for none
// (an insert, a table without key fields, a record already gone), "x" and the
// key in hex, or "?" for a key too long for a notice (8000 bytes at most).
std::string OldKeySql(const std::string& key) {
    return "(CASE WHEN " + key + " IS NULL THEN '-' WHEN octet_length(" + key + ") <= 3900 THEN 'x' || encode(" + key +
           ", 'hex') ELSE '?' END)";
}

// One write as its notice tells it: "<change number> <record id> <old key>".
struct Notice {
    bool known = false;  // the payload named the record (older writers send the number only)
    bool own = false;    // sent by this engine's connection
    std::int64_t rowid = 0;
    bool hasOldKey = false, oldKeyKnown = true;
    std::string oldKey;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Parses a payload; false when it holds no change number at all.
bool ParseNotice(std::string_view payload, std::int64_t& count, Notice& n) {
    const char* p = payload.data();
    const char* end = p + payload.size();
    auto r = std::from_chars(p, end, count);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
    if (p == end || *p != ' ') return true;  // the number only
    r = std::from_chars(p + 1, end, n.rowid);
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != ' ' || r.ptr + 1 == end) return true;
    p = r.ptr + 1;
    if (*p == '-' && p + 1 == end) {
        n.known = true;
    } else if (*p == '?' && p + 1 == end) {
        n.known = true;
        n.hasOldKey = true;
        n.oldKeyKnown = false;
    } else if (*p == 'x' && (end - p - 1) % 2 == 0) {
        std::string key;
        key.reserve(static_cast<std::size_t>(end - p - 1) / 2);
        for (++p; p < end; p += 2) {
            const int hi = HexDigit(p[0]), lo = HexDigit(p[1]);
            if (hi < 0 || lo < 0) return true;
            key += static_cast<char>(hi * 16 + lo);
        }
        n.known = true;
        n.hasOldKey = true;
        n.oldKey = std::move(key);
    }
    return true;
}

class PgDataSet final : public DataSetCore {
public:
    PgDataSet() = default;
    // Closing must happen here, while virtual calls still reach this class; in the base destructor
    // they no longer would.
    ~PgDataSet() override { CloseQuietly(); }
    PgDataSet(const PgDataSet&) = delete;
    PgDataSet& operator=(const PgDataSet&) = delete;

    void SaveToFile(const std::string& file) override;
    bool IsLastRecord() override {
        RequireActive("IsLastRecord");
        if (part_ == Part::Head && pos_ + 1 >= Size()) Complete();
        return pos_ + 1 >= Size();
    }
    std::int64_t GetRecNo() override {
        if (IsActive()) Complete();  // absolute only once the view is whole
        return DataSetCore::GetRecNo();
    }
    std::int64_t GetPendingCount() override;

    int NotificationSocket() const { return conn_ ? conn_->Socket() : -1; }
    // The record ids and the keys of the view, in bytes.
    std::size_t ViewHeapBytes() const {
        std::size_t bytes = ids_.HeapBytes() + fences_.capacity() * sizeof(std::string);
        for (const std::string& f : fences_)
            if (f.capacity() > 15) bytes += f.capacity() + 1;  // beyond the string's own room
        return bytes;
    }
    bool WaitForChanges(int timeoutMs);

private:
    // ---- the store, for the shared core --------------------------------
    bool HasStore() const override { return conn_ != nullptr; }
    void OpenStore() override;
    void StartView() override;
    void CloseStore() noexcept override;
    void RereadView() override { RebuildView(CurrentRowid()); }
    // The core's view positions: list positions, counted from kTailBase while
    // the list holds only the view's tail.
    std::int64_t Position() const override { return ToView(pos_); }
    void MoveToIndex(std::int64_t index) override;
    void MoveToLast() override {
        if (part_ == Part::Head) LoadPart(Part::Tail);
        SetListPosition(Size() - 1);
    }
    void SetPosition(std::int64_t index) override { SetListPosition(ToList(index)); }
    std::int64_t ViewSize() override {
        Complete();
        return Size();
    }
    std::int64_t RowidAt(std::int64_t index) override { return ids_[static_cast<std::size_t>(ToList(index))]; }
    std::optional<std::size_t> FindInView(std::int64_t rowid) override {
        std::optional<std::size_t> at = FindInList(rowid);
        if (!at && part_ != Part::Whole) {
            Complete();
            at = FindInList(rowid);
        }
        if (!at) return std::nullopt;
        return static_cast<std::size_t>(ToView(static_cast<std::int64_t>(*at)));
    }
    std::int64_t ToView(std::int64_t listIndex) const {
        return part_ == Part::Tail && listIndex >= 0 ? kTailBase + listIndex : listIndex;
    }
    std::int64_t ToList(std::int64_t viewIndex) const {
        return part_ == Part::Tail ? viewIndex - kTailBase : viewIndex;
    }
    void MoveToListIndex(std::int64_t index) {
        if (index < 0) index = 0;
        SetListPosition(ids_.empty() ? -1 : std::min(index, Size() - 1));
    }
    void SetListPosition(std::int64_t index) {
        pos_ = index;
        pending_.shown = false;
        currentLoaded_ = false;
    }
    std::optional<std::size_t> FindInList(std::int64_t rowid) const {
        if (pos_ >= 0 && ids_[static_cast<std::size_t>(pos_)] == rowid) return static_cast<std::size_t>(pos_);
        const std::size_t at = ids_.find(rowid);
        if (at == ids_.size()) return std::nullopt;
        return at;
    }
    Value StoredValue(std::size_t field) override {
        if (!LoadCurrent()) return Value();
        return current_.nulls[field] ? Value() : Value(current_.values[field]);
    }
    void CheckStorable(const FieldDef& f, const std::string& value) const override {
        if (value.find('\0') != std::string::npos)
            throw Error("the value for field " + text::Quote(f.name) +
                        " holds a NUL character, which a table on the server cannot store");
    }
    bool ReadCurrentForEdit() override {
        if (!LoadCurrent()) return false;
        pending_.values = current_.values;
        pending_.nulls = current_.nulls;
        pending_.rowid = current_.rowid;
        pending_.version = current_.version;
        return true;
    }
    bool ReadCurrentVersion(std::int64_t& rowid, std::int64_t& version) override {
        if (!LoadCurrent()) return false;
        rowid = current_.rowid;
        version = current_.version;
        return true;
    }
    bool StoredVersionDiffers(std::int64_t rowid, std::int64_t version) override;
    bool WritePending(bool inserting, const std::string& key) override;
    void DeleteStored(std::int64_t rowid) override;
    void ForgetReads() override { currentLoaded_ = false; }
    std::optional<std::size_t> FindRecord(const std::vector<std::size_t>& fields,
                                          const std::vector<std::string>& values, const std::string* key) override;
    void TakeInOthersWrites() override {
        if (!CatchUp(lastReadCount_)) RebuildView(CurrentRowid());
    }

    std::int64_t Size() const { return static_cast<std::int64_t>(ids_.size()); }

    // The connection, made again when it was lost (a server restart, a
    // dropped network link). Throws when the server cannot be reached.
    pg::Connection& Conn() {
        // Needs an open store, as conn_ is not tested. The prepared statements, settings and
        // LISTEN belong to the server session, so a new one has to be prepared before it is used.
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
        // fn runs from its start the second time, so it must not build on results of the first.
        // Other server errors, and a second loss, go to the caller.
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
    void CreateOrReadLayout();
    std::vector<pg::Param> PendingParams(const std::string& key) const;
    std::int64_t WriteRow(bool inserting, const std::vector<pg::Param>& params, std::int64_t& rowid,
                          std::optional<std::string>& oldKey);
    bool FollowOwnWrite(bool inserting, const std::string& key, std::int64_t rowid,
                        const std::optional<std::string>& oldKey);

    // ---- the view ------------------------------------------------------
    // " AND ..." conditions with parameters from $firstParam on.
    std::string WhereSql(int firstParam) const {
        std::string sql;
        if (!view_.FilterActive()) return sql;
        // Each condition takes one parameter, in the order in which AddWhereParams adds them. With
        // firstParam 2, conditions on field indexes 0 and 2 use f1 with $2 and f3 with $3.
        int p = firstParam;
        for (const FilterCondition& c : view_.filterConditions) {
            std::string col = "f", param = "$";
            col += std::to_string(c.fieldIndex + 1);
            param += std::to_string(p++);
            sql += " AND ";
            switch (c.kind) {
            case FilterCondition::Kind::Text:
                // A NULL field compares as empty text, and the C collation orders by bytes
                // whatever the database's locale.
                sql.append("COALESCE(").append(col).append(", '') COLLATE \"C\"");
                sql.append(FilterOpSql(c.op)).append(param).append("::text");
                break;
            case FilterCondition::Kind::Pattern:
                sql.append("COALESCE(").append(col).append(", '') COLLATE \"C\"");
                sql.append(c.op == FilterOp::NotEqual ? " NOT" : "").append(" LIKE ").append(param);
                sql.append("::text ESCAPE '\\'");
                break;
            case FilterCondition::Kind::Number: sql += NumberSql(col) + FilterOpSql(c.op) + param + "::numeric"; break;
            }
        }
        return sql;
    }
    void AddWhereParams(std::vector<pg::Param>& params) const {
        if (!view_.FilterActive()) return;
        for (const FilterCondition& c : view_.filterConditions) {
            switch (c.kind) {
            case FilterCondition::Kind::Text: params.push_back(pg::Param::Text(c.text)); break;
            case FilterCondition::Kind::Pattern: params.push_back(pg::Param::Text(LikePattern(c.text))); break;
            case FilterCondition::Kind::Number: params.push_back(pg::Param::Text(FormatDouble(c.number))); break;
            }
        }
    }

    // Reads the whole view (or its head, or its tail: the first or last
    // kPartSize records) and the change count it reflects, in one snapshot.
    enum class Part { Whole, Head, Tail };
    void LoadView(Part part = Part::Whole) {
        Read([&] { LoadViewOnce(part); });
        currentLoaded_ = false;
        ReadNotices();
    }
    void LoadViewOnce(Part part);
    // Reads the head or the tail instead of the part held, staying on the
    // current record when the new part holds it.
    void LoadPart(Part part) {
        const std::optional<std::int64_t> keep = CurrentRowid();
        const bool wasPending = pending_.shown;
        LoadView(part);
        std::optional<std::size_t> at;
        if (keep) at = FindInList(*keep);
        pos_ = at ? static_cast<std::int64_t>(*at) : (ids_.empty() ? -1 : 0);
        pending_.shown = wasPending;
    }
    // Reads the whole view when only a part of it is held.
    void Complete() {
        if (part_ != Part::Whole) RebuildView(CurrentRowid());
    }
    // True when a record of this key and id lies outside the part held (after
    // the head, or before the tail).
    bool Outside(const std::string& key, std::int64_t rowid) const {
        if (part_ == Part::Whole) return false;
        const bool descending = view_.descending;
        auto before = [&](bool keyed, const std::string& ka, std::int64_t ra, const std::string& kb, std::int64_t rb) {
            if (keyed) return descending ? ka > kb : ka < kb;
            return descending ? ra > rb : ra < rb;
        };
        const bool keyed = view_.Keyed();
        return part_ == Part::Head ? before(keyed, edgeKey_, edgeRowid_, key, rowid)
                                   : before(keyed, key, rowid, edgeKey_, edgeRowid_);
    }

    std::int64_t ReadChangeCount(pg::Connection& c) {
        // Takes the connection as an argument so that LoadViewOnce can run it inside its
        // transaction. A missing catalogue row is a plain Error, which Read does not retry.
        pg::Result r = c.ExecPrepared("rs_count", {pg::Param::Text(table_)});
        if (r.Rows() != 1) throw Error("the table " + text::Quote(table_) + " is no longer on the server");
        return r.Int(0, 0);
    }

    void RebuildView(std::optional<std::int64_t> keep) {
        const bool wasPending = pending_.shown;
        const std::int64_t oldPos = pos_;
        LoadView();
        std::optional<std::int64_t> at;
        if (keep) {
            const std::size_t found = ids_.find(*keep);
            if (found != ids_.size()) at = static_cast<std::int64_t>(found);
        }
        if (at)
            SetListPosition(*at);
        else
            MoveToListIndex(std::max<std::int64_t>(oldPos, 0));
        pending_.shown = wasPending;
    }
    std::optional<std::int64_t> CurrentRowid() const {
        if (pos_ < 0) return std::nullopt;
        return ids_[static_cast<std::size_t>(pos_)];
    }

    bool KeyBefore(std::string_view a, std::string_view b) const { return view_.descending ? a > b : a < b; }
    // The records that follow a key in view order on the server, with their
    // versions: where a record of that key goes is before the first of them
    // that the view holds in its place.
    struct Anchor {
        std::int64_t rowid = 0, version = 0;
        std::string key;
    };
    static constexpr int kAnchors = 8;
    // A record written after the writes being taken in that stands in the view
    // where its key puts it all the same: this engine's own edit that kept its key.
    struct InPlace {
        std::int64_t rowid = 0, version = 0;
    };
    std::vector<Anchor> ReadAnchors(const std::string& key);
    std::string TouchedSql() const;
    int AnchorsAt(const pg::Result& r, int i, std::vector<Anchor>& anchors) const;
    // Where a record with this key and id belongs in the view. A keyed view
    // holds no keys but its blocks' fences: the record goes last when its key
    // follows the last record's, else before its first anchor that stayed
    // as the view knows it (a version up to `upTo`, or `inPlace`; not among
    // `unplaced`). A newer one is passed over: it takes its place again when
    // its write is taken in. nullopt when no anchor tells (the caller reads
    // the view again).
    std::optional<std::size_t> InsertPosition(const std::string& key, std::int64_t rowid,
                                              const std::vector<Anchor>* anchors, bool anchorsToEnd, std::int64_t upTo,
                                              const std::unordered_set<std::int64_t>* unplaced = nullptr,
                                              std::optional<InPlace> inPlace = std::nullopt) {
        const bool descending = view_.descending;
        if (!view_.Keyed())
            return ids_.partition_point([&](std::int64_t id) { return descending ? id > rowid : id < rowid; });
        if (ids_.empty() || (lastKey_ && KeyBefore(*lastKey_, key))) return ids_.size();
        std::vector<Anchor> read;
        if (!anchors) {
            read = Read([&] { return ReadAnchors(key); });
            anchors = &read;
            anchorsToEnd = read.size() < static_cast<std::size_t>(kAnchors);
        }
        for (const Anchor& a : *anchors) {
            const bool stays = inPlace && a.rowid == inPlace->rowid && a.version == inPlace->version;
            if ((a.version > upTo && !stays) || (unplaced && unplaced->count(a.rowid))) continue;
            if (Outside(a.key, a.rowid)) return ids_.size();  // beyond the head: the head's last
            if (const auto at = PositionOf(a.rowid, &a.key)) return at;
        }
        if (anchorsToEnd) return ids_.size();  // nothing after it stands in the view in order
        return std::nullopt;
    }
    // A keyed view keeps for each block of its record ids a fence: a key no
    // greater (in view order) than any of the block's records', and greater
    // than those of the blocks before, unless equal to theirs (a block split
    // in two keeps its fence for both halves).
    void EraseAt(std::size_t at) {
        if (!view_.Keyed()) {
            ids_.erase(at);
            return;
        }
        const bool last = at + 1 == ids_.size();
        const std::size_t blocks = ids_.block_count(), b = ids_.block_of(at);
        ids_.erase(at);
        if (ids_.block_count() < blocks) fences_.erase(fences_.begin() + static_cast<std::ptrdiff_t>(b));
        if (last) lastKey_.reset();
    }
    void InsertAt(std::size_t at, std::int64_t rowid, const std::string& key) {
        if (!view_.Keyed()) {
            ids_.insert(at, rowid);
            return;
        }
        const bool atEnd = at == ids_.size();
        const std::size_t blocks = ids_.block_count();
        const std::size_t b = atEnd ? 0 : ids_.block_of(at);
        ids_.insert(at, rowid);
        if (ids_.block_count() > blocks) {
            if (atEnd)
                fences_.push_back(key);  // a new last block, begun by this record
            else
                fences_.insert(fences_.begin() + static_cast<std::ptrdiff_t>(b + 1),
                               ids_.block_front(b + 1) == rowid ? key : fences_[b]);
        }
        const std::size_t in = ids_.block_of(at);
        if (ids_.block_start(in) == at && KeyBefore(key, fences_[in])) fences_[in] = key;
        if (atEnd) lastKey_ = key;
    }
    bool MatchesFilter(std::int64_t rowid) {
        if (!view_.FilterActive()) return true;
        std::vector<pg::Param> params{pg::Param::Text(std::to_string(rowid))};
        AddWhereParams(params);
        return Read([&] {
            return Conn()
                       .Exec("SELECT 1 FROM " + quoted_ + " WHERE rs_rowid = $1::bigint" + WhereSql(2), params)
                       .Rows() > 0;
        });
    }

    // Reads the current record once per move; false when there is none.
    bool LoadCurrent();

    // Keeps the notices that arrived, of writes the view does not reflect yet.
    // True when one of them is another user's.
    bool ReadNotices();
    // Brings the view up to change number `target` from the notices: false
    // when some of them did not arrive in time or do not name their record
    // (the caller reads the view again). `inPlace` names a newer write whose
    // record keeps its place.
    bool CatchUp(std::int64_t target, std::optional<InPlace> inPlace = std::nullopt);
    bool NoticesComplete(std::int64_t target) const;
    bool AwaitNotices(std::int64_t target);
    // The view position of record `rowid` whose key in the view is `key`.
    std::optional<std::size_t> PositionOf(std::int64_t rowid, const std::string* key) const;

    Error ServerFault(const char* op, const pg::ServerError& e) const {
        if (e.ConnectionLost())
            return Error(std::string(op) + ": " + e.what() +
                         "; the engine connects again at its next step, and what was not acknowledged can be "
                         "posted again");
        return Error(std::string(op) + ": " + e.what());
    }

    // the open table
    std::unique_ptr<pg::Connection> conn_;
    // Three forms of one name: table_ goes as a parameter to the catalogue, quoted_ is put into
    // SQL text, and channel_ is passed to pg_notify and, quoted, to LISTEN.
    std::string table_, quoted_, channel_;

    // view: record ids in view order and, for a keyed table, their keys; of a
    // large unfiltered view first only its head, or after Last its tail
    static constexpr std::int64_t kPartSize = 256;
    static constexpr std::int64_t kTailBase = std::int64_t{1} << 60;
    RowidList ids_;
    std::vector<std::string> fences_;     // a keyed view's, one for each block of ids_
    std::optional<std::string> lastKey_;  // the key of the last record, when known
    Part part_ = Part::Whole;
    std::string edgeKey_;         // the key of the head's last record (the tail's first)
    std::int64_t edgeRowid_ = 0;  // and its id
    std::int64_t pos_ = -1;
    std::int64_t viewChangeCount_ = 0;
    std::int64_t lastReadCount_ = 0;          // the change counter as last read
    std::map<std::int64_t, Notice> notices_;  // by change number, above viewChangeCount_

    // the current stored record, read once per move
    struct StoredRecord {
        std::int64_t rowid = 0, version = 0;
        std::vector<std::string> values;
        std::vector<char> nulls;
    };
    bool currentLoaded_ = false, currentExists_ = false;
    StoredRecord current_;
};

// ---- open ----------------------------------------------------------------------

void PgDataSet::OpenStore() {
    // CreateOrReadLayout comes last because it needs the connection and the names; it settles
    // fields_, from which PrepareSession later builds its statements. openedReadOnly_ keeps the
    // mode of this opening, and each later session is set up from it.
    const ServerDataName name = ParseServerDataName(accessFile_);
    table_ = name.table;
    quoted_ = pg::QuoteIdent(table_);
    channel_ = "rs." + table_;
    conn_ = std::make_unique<pg::Connection>(name.conninfo);
    openedReadOnly_ = readOnly_;
    CreateOrReadLayout();
}

void PgDataSet::StartView() {
    PrepareSession();
    // A filtered view is read whole (one scan); another first only its head.
    LoadView(view_.FilterActive() ? Part::Whole : Part::Head);
    pos_ = ids_.empty() ? -1 : 0;
}

void PgDataSet::MoveToIndex(std::int64_t index) {
    if (part_ == Part::Head && index >= Size()) Complete();
    if (part_ != Part::Tail) {
        MoveToListIndex(index);
        return;
    }
    if (index >= kTailBase) {
        MoveToListIndex(index - kTailBase);
        return;
    }
    if (index < kPartSize) {  // near the start: the head again
        LoadPart(Part::Head);
        MoveToListIndex(index);
        return;
    }
    // Before the tail, counted from its first record (a step back), or absolute.
    const bool fromTail = index >= kTailBase / 2;
    const std::int64_t anchor = ids_.empty() ? 0 : ids_[0];
    Complete();
    if (!fromTail) {
        MoveToListIndex(index);
        return;
    }
    const std::size_t at = ids_.find(anchor);
    MoveToListIndex(at == ids_.size() ? 0 : static_cast<std::int64_t>(at) + (index - kTailBase));
}

void PgDataSet::CloseStore() noexcept {
    conn_.reset();
    ids_.clear();
    ids_.shrink_to_fit();
    fences_.clear();
    fences_.shrink_to_fit();
    lastKey_.reset();
    notices_.clear();
    part_ = Part::Whole;
    pos_ = -1;
    currentLoaded_ = false;
}

void PgDataSet::LoadViewOnce(Part part) {
    pg::Connection& c = Conn();
    std::vector<pg::Param> params;
    AddWhereParams(params);
    const std::string order = view_.Keyed() ? "rs_key" : "rs_rowid";
    // The tail is read in reverse order, one more than kept tells whether there is more.
    const bool reverse = part == Part::Tail;
    std::string sql = "SELECT rs_rowid, rs_key FROM " + quoted_ + " WHERE true" + WhereSql(1) + " ORDER BY " + order +
                      (view_.descending != reverse ? " DESC" : " ASC");
    if (part != Part::Whole) sql += " LIMIT " + std::to_string(kPartSize + 1);
    c.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
        const std::int64_t count = ReadChangeCount(c);
        pg::Result r = c.Exec(sql, params, true);
        c.Exec("COMMIT");
        ids_.clear();
        fences_.clear();
        lastKey_.reset();
        const int rows = r.Rows();
        const bool more = part != Part::Whole && rows > kPartSize;
        const int n = more ? static_cast<int>(kPartSize) : rows;
        for (int j = 0; j < n; ++j) {
            const int i = reverse ? n - 1 - j : j;
            const std::size_t blocks = ids_.block_count();
            ids_.push_back(r.BinInt(i, 0));
            if (view_.Keyed() && ids_.block_count() > blocks) fences_.emplace_back(r.Get(i, 1));
        }
        if (view_.Keyed() && n > 0) lastKey_ = std::string(r.Get(reverse ? 0 : n - 1, 1));
        part_ = more ? part : Part::Whole;
        if (more) {
            const int edge = n - 1;  // the last kept: the head's last, or the tail's first
            edgeRowid_ = r.BinInt(edge, 0);
            edgeKey_ = view_.Keyed() ? std::string(r.Get(edge, 1)) : std::string();
        }
        viewChangeCount_ = count;
        lastReadCount_ = std::max(lastReadCount_, count);
        notices_.erase(notices_.begin(), notices_.upper_bound(count));
    } catch (...) {
        try {
            if (!c.IsBad()) c.Exec("ROLLBACK");
        } catch (...) {
            // The original error is the one to report.
        }
        throw;
    }
}

bool PgDataSet::LoadCurrent() {
    if (pos_ < 0 || !conn_) return false;
    const std::int64_t rowid = ids_[static_cast<std::size_t>(pos_)];
    // A record found missing is remembered too. ForgetReads and SetPosition force a new read by
    // clearing currentLoaded_, even for the same rowid.
    if (currentLoaded_ && current_.rowid == rowid) return currentExists_;
    pg::Result r = Read([&] { return Conn().ExecPrepared("rs_read", {pg::Param::Text(std::to_string(rowid))}); });
    current_.rowid = rowid;
    currentExists_ = r.Rows() == 1;
    current_.version = currentExists_ ? r.Int(0, 0) : 0;
    current_.values.assign(fields_.size(), std::string());
    current_.nulls.assign(fields_.size(), 1);
    if (currentExists_)
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const int col = static_cast<int>(i) + 1;
            if (r.IsNull(0, col)) continue;
            current_.values[i] = r.Get(0, col);
            current_.nulls[i] = 0;
        }
    currentLoaded_ = true;
    return currentExists_;
}

void PgDataSet::CreateOrReadLayout() {
    // Uses conn_ directly, as Conn() could call PrepareSession, which needs the field list this
    // method is about to set.
    pg::Connection& c = *conn_;
    auto readFields = [&]() -> std::optional<std::string> {
        pg::Result r =
            c.Exec("SELECT format, layout_version, fields FROM rs_tables WHERE name = $1", {pg::Param::Text(table_)});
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
            throw Error("the table " + text::Quote(table_) +
                        " does not exist on the server; read-only data is not "
                        "created");
        std::vector<FieldDef> defs =
            schemaFile_.empty() ? fields_
                                : ParseSchemaText(datafile::ReadFile(schemaFile_, kMaxSchemaBytes), schemaFile_);
        // Creators wait for each other: the table is made whole once, by one of them.
        c.Exec("BEGIN");
        try {
            // Held until the transaction ends. Each creator must use the same number, or they
            // would not wait for each other.
            c.Exec("SELECT pg_advisory_xact_lock(5253584401)");
            c.Exec(
                "CREATE TABLE IF NOT EXISTS rs_tables (name text PRIMARY KEY, format text NOT NULL, "
                "layout_version integer NOT NULL, fields text NOT NULL, change_count bigint NOT NULL)");
            // Another creator may have made the table while this one waited, so the catalogue is
            // read once more under the lock.
            stored = readFields();
            if (!stored) {
                if (c.Exec("SELECT to_regclass($1) IS NOT NULL", {pg::Param::Text(quoted_)}).Get(0, 0) == "t")
                    throw Error("the server already has a table " + text::Quote(table_) +
                                " of another program; it was not opened");
                std::string cols;
                // Columns are named by position, f1, f2 and so on, so field names do not enter the
                // SQL.
                for (std::size_t i = 0; i < defs.size(); ++i) cols += ", f" + std::to_string(i + 1) + " text";
                // UNIQUE lets any number of NULLs stand, which is what tables without a key store
                // in rs_key.
                c.Exec("CREATE TABLE " + quoted_ +
                       " (rs_rowid bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, rs_key bytea UNIQUE, "
                       "rs_version bigint NOT NULL" +
                       cols + ")");
                stored = FormatSchemaText(defs);
                c.Exec(
                    "INSERT INTO rs_tables(name, format, layout_version, fields, change_count) VALUES($1, $2, $3, "
                    "$4, 0)",
                    {pg::Param::Text(table_), pg::Param::Text(kFormatName),
                     pg::Param::Text(std::to_string(kLayoutVersion)), pg::Param::Text(*stored)});
            }
            // The new table and its catalogue row appear together here; PostgreSQL undoes both on
            // a rollback.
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
    // For an existing table the stored definitions win over the schema file and the fields given.
    fields_ = ParseSchemaText(*stored, table_);
}

void PgDataSet::PrepareSession() {
    pg::Connection& c = *conn_;
    if (openedReadOnly_) c.Exec("SET default_transaction_read_only = on");
    // Every commit is flushed before it is acknowledged, with relaxed
    // durability too: a server that commits without flushing loses
    // acknowledged saves when its process dies, which relaxed durability
    // promises to survive (see FORMAT.md).
    c.Exec("SET synchronous_commit = on");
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
                               ") SELECT $2::bytea, c.change_count" + values +
                               " FROM c RETURNING rs_rowid), "
                               "n AS (SELECT pg_notify(" +
                               channel +
                               ", c.change_count::text || ' ' || i.rs_rowid::text || ' -') FROM c, i) "
                               "SELECT i.rs_rowid, c.change_count, (SELECT count(*) FROM n) FROM i, c");
    // The record is locked and its version checked before the counter is
    // taken: every writer locks in this order, so none waits on another in a circle.
    const std::string rowid = "$" + std::to_string(n + 4), version = "$" + std::to_string(n + 5);
    c.Prepare("rs_update", "WITH r AS (SELECT rs_rowid, rs_key FROM " + t + " WHERE rs_rowid = " + rowid +
                               "::bigint AND rs_version = " + version +
                               "::bigint FOR UPDATE), c AS (UPDATE rs_tables "
                               "SET change_count = change_count + 1 WHERE name = $1 AND EXISTS (SELECT 1 FROM r) "
                               "RETURNING change_count), u AS (UPDATE " +
                               t + " SET rs_key = $2::bytea" + sets +
                               ", rs_version = c.change_count FROM c WHERE rs_rowid = " + rowid +
                               "::bigint RETURNING rs_rowid), n AS (SELECT pg_notify(" + channel +
                               ", c.change_count::text || ' ' || r.rs_rowid::text || ' ' || " + OldKeySql("r.rs_key") +
                               ") FROM c, r) "
                               "SELECT c.change_count, (SELECT count(*) FROM n), (SELECT count(*) FROM u), "
                               "(SELECT encode(rs_key, 'hex') FROM r) FROM c");
    c.Prepare("rs_delete", "WITH r AS (SELECT rs_rowid, rs_key FROM " + t +
                               " WHERE rs_rowid = $2::bigint FOR UPDATE), "
                               "c AS (UPDATE rs_tables SET change_count = change_count + 1 WHERE name = $1 AND "
                               "(SELECT count(*) FROM r) >= 0 RETURNING change_count), d AS (DELETE FROM " +
                               t +
                               " USING c WHERE rs_rowid = $2::bigint RETURNING rs_rowid), n AS (SELECT pg_notify($3, "
                               "c.change_count::text || ' ' || $2::bigint::text || ' ' || " +
                               OldKeySql("r.rs_key") +
                               ") FROM c LEFT JOIN r ON true) "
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
    // An .SFD name, or having no open table, saves just the field definitions.
    if (EndsWithNoCase(file, ".SFD") || !conn_) {
        if (existing != datafile::FileKind::Missing && existing != datafile::FileKind::SchemaFile)
            throw Error("SaveToFile: " + text::Quote(file) + " exists and is not a schema file; it was not replaced");
        datafile::WriteFileAtomically(file, FormatSchemaText(fields_));
        return;
    }
    if (existing != datafile::FileKind::Missing && existing != datafile::FileKind::DataFile)
        throw Error("SaveToFile: " + text::Quote(file) +
                    " exists and is not a data file of this record store; it was "
                    "not replaced");
    // A copy of the table as a data file: written beside the target, then renamed over it.
    std::string cols;
    for (std::size_t i = 0; i < fields_.size(); ++i) cols += ", f" + std::to_string(i + 1);
    // Reads the whole table, not the filtered view, in id order, which is the order in which the
    // copy appends the records.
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
        // The temporary file lies beside the target, so rename replaces it in one step and readers
        // see the old file or the new one.
        if (::rename(temp.c_str(), file.c_str()) != 0)
            throw Error("SaveToFile: cannot write " + text::Quote(file) + ": " + std::strerror(errno));
        datafile::SyncDirectoryOf(file);
    } catch (...) {
        // copy is already destroyed when the handler runs. -wal and -shm are the files SQLite may
        // keep beside a database; errors go to ec so that the first one is what gets thrown on.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(temp + suffix, ec);
        throw;
    }
}

// ---- records -------------------------------------------------------------------

// $1 table name, $2 key, the fields from $3, then the channel.
std::vector<pg::Param> PgDataSet::PendingParams(const std::string& key) const {
    std::vector<pg::Param> params;
    params.reserve(fields_.size() + 5);
    params.push_back(pg::Param::Text(table_));
    params.push_back(view_.Keyed() ? pg::Param::Bytes(key) : pg::Param::Null());
    for (std::size_t i = 0; i < fields_.size(); ++i)
        params.push_back(pending_.nulls[i] ? pg::Param::Null() : pg::Param::Text(pending_.values[i]));
    params.push_back(pg::Param::Text(channel_));
    return params;
}

// One statement writes the record, bumps the change counter and notifies;
// gives the write's change number. An edit whose record changed since it was
// read is refused.
std::int64_t PgDataSet::WriteRow(bool inserting, const std::vector<pg::Param>& params, std::int64_t& rowid,
                                 std::optional<std::string>& oldKey) {
    try {
        pg::Connection& c = Conn();
        if (inserting) {
            pg::Result r = c.ExecPrepared("rs_insert", params);
            rowid = r.Int(0, 0);
            return r.Int(0, 1);
        }
        std::vector<pg::Param> update = params;
        update.push_back(pg::Param::Text(std::to_string(pending_.rowid)));
        update.push_back(pg::Param::Text(std::to_string(pending_.version)));
        pg::Result r = c.ExecPrepared("rs_update", update);
        if (r.Rows() == 0)
            throw PostRefusedError(c.ExecPrepared("rs_version", {pg::Param::Text(std::to_string(rowid))}).Rows() > 0);
        if (!r.IsNull(0, 3)) {
            const std::string_view hex = r.Get(0, 3);
            std::string key;
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
                key += static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]));
            oldKey = std::move(key);
        }
        return r.Int(0, 0);
    } catch (const pg::ServerError& e) {
        if (e.SqlState() == "23505") throw DuplicateKeyError(fields_, view_, pending_);
        throw ServerFault("Post", e);
    }
}

bool PgDataSet::WritePending(bool inserting, const std::string& key) {
    std::int64_t rowid = pending_.rowid;
    std::optional<std::string> oldKey;
    const std::int64_t version = WriteRow(inserting, PendingParams(key), rowid, oldKey);
    // The view takes in what others wrote before this write, then follows it in place.
    lastReadCount_ = std::max(lastReadCount_, version);
    const bool othersWrote = version - 1 != viewChangeCount_;
    bool caughtUp = !othersWrote;
    if (othersWrote) {
        // The record of an edit that kept its key stands where that key puts
        // it: others' records placed now go beside it. One whose key changed,
        // or a new one, takes its place afterwards (FollowOwnWrite).
        std::optional<InPlace> own;
        if (!inserting && oldKey == key) own = InPlace{rowid, version};
        try {
            caughtUp = CatchUp(version - 1, own);
        } catch (const Error&) {
            caughtUp = false;
        }
    }
    if (caughtUp) {
        viewChangeCount_ = version;
        notices_.erase(notices_.begin(), notices_.upper_bound(version));
        return FollowOwnWrite(inserting, key, rowid, oldKey) || othersWrote;
    }
    try {
        RebuildView(rowid);
    } catch (const Error&) {
        // The record is saved; the view is read again at the next rebuild.
    }
    return true;
}

// Moves the record just written to its place in the view; true when the
// view's records changed.
bool PgDataSet::FollowOwnWrite(bool inserting, const std::string& key, std::int64_t rowid,
                               const std::optional<std::string>& oldKey) {
    if (Outside(key, rowid)) {
        // Beyond the part of the view held: read whole, which brings the record along.
        try {
            RebuildView(rowid);
        } catch (const Error&) {
            // Saved all the same; the view is read again at the next rebuild.
        }
        return true;
    }
    bool viewChanged = false;
    const std::optional<std::size_t> oldAt = inserting ? std::nullopt : FindInList(rowid);
    std::optional<std::size_t> newAt;
    const bool moves = inserting || view_.FilterActive() || !oldAt || (view_.Keyed() && oldKey != key);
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
            try {
                newAt = InsertPosition(key, rowid, nullptr, false, viewChangeCount_);
            } catch (const Error&) {
                newAt.reset();
            }
            if (newAt)
                InsertAt(*newAt, rowid, key);
            else
                viewChangeCount_ = -1;  // the view is read again below
        }
        viewChanged = !oldAt || !newAt || *oldAt != *newAt;
    }
    if (viewChangeCount_ < 0) {
        try {
            RebuildView(rowid);
        } catch (const Error&) {
            // Saved all the same; the view is read again at the next rebuild.
        }
        return true;
    }
    if (newAt)
        SetListPosition(static_cast<std::int64_t>(*newAt));
    else
        MoveToListIndex(oldAt ? static_cast<std::int64_t>(*oldAt) : pos_);
    return viewChanged;
}

void PgDataSet::DeleteStored(std::int64_t rowid) {
    std::int64_t version = 0;
    try {
        pg::Result r = Conn().ExecPrepared(
            "rs_delete", {pg::Param::Text(table_), pg::Param::Text(std::to_string(rowid)), pg::Param::Text(channel_)});
        version = r.Int(0, 0);
    } catch (const pg::ServerError& e) {
        throw ServerFault("Delete", e);
    }
    lastReadCount_ = std::max(lastReadCount_, version);
    bool caughtUp = version - 1 == viewChangeCount_;
    if (!caughtUp) {
        try {
            caughtUp = CatchUp(version - 1);
        } catch (const Error&) {
            caughtUp = false;
        }
    }
    if (caughtUp) {
        viewChangeCount_ = version;
        notices_.erase(notices_.begin(), notices_.upper_bound(version));
        if (auto at = FindInList(rowid)) EraseAt(*at);
        MoveToListIndex(pos_);
    } else {
        try {
            RebuildView(std::nullopt);
        } catch (const Error&) {
            MoveToListIndex(pos_);
        }
    }
}

// ---- several users -------------------------------------------------------------

bool PgDataSet::StoredVersionDiffers(std::int64_t rowid, std::int64_t version) {
    pg::Result r = Read([&] { return Conn().ExecPrepared("rs_version", {pg::Param::Text(std::to_string(rowid))}); });
    return r.Rows() == 0 || r.Int(0, 0) != version;
}

std::int64_t PgDataSet::GetPendingCount() {
    RequireActive("GetPendingCount");
    const std::int64_t count = Read([&] { return ReadChangeCount(Conn()); });
    lastReadCount_ = count;
    ReadNotices();
    return std::max<std::int64_t>(0, count - viewChangeCount_);
}

// ---- lookup --------------------------------------------------------------------

std::optional<std::size_t> PgDataSet::FindRecord(const std::vector<std::size_t>& fields,
                                                 const std::vector<std::string>& values, const std::string* key) {
    std::vector<pg::Param> params;
    std::string where;
    if (key) {
        params.push_back(pg::Param::Bytes(*key));
        where = "rs_key = $1::bytea";
    } else {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            params.push_back(pg::Param::Text(values[i]));
            where += std::string(i ? " AND " : "") + "COALESCE(f" + std::to_string(fields[i] + 1) + ", '') = $" +
                     std::to_string(i + 1) + "::text";
        }
    }
    const int first = static_cast<int>(params.size()) + 1;
    AddWhereParams(params);
    const std::string order = view_.Keyed() ? "rs_key" : "rs_rowid";
    const std::string sql = "SELECT rs_rowid, rs_key FROM " + quoted_ + " WHERE " + where + WhereSql(first) +
                            " ORDER BY " + order + (view_.descending ? " DESC" : "") + " LIMIT 1";
    pg::Result r = Read([&] { return Conn().Exec(sql, params, true); });
    if (r.Rows() == 0) return std::nullopt;
    const std::string found = view_.Keyed() ? std::string(r.Get(0, 1)) : std::string();
    const std::int64_t rowid = r.BinInt(0, 0);
    // Beyond the head the tail may hold it, before the tail the head; else the whole view.
    if (Outside(found, rowid) && !view_.FilterActive()) LoadPart(part_ == Part::Tail ? Part::Head : Part::Tail);
    if (Outside(found, rowid)) Complete();
    const std::optional<std::size_t> at = PositionOf(rowid, view_.Keyed() ? &found : nullptr);
    if (!at) return std::nullopt;
    return static_cast<std::size_t>(ToView(static_cast<std::int64_t>(*at)));
}

bool PgDataSet::ReadNotices() {
    if (!conn_) return false;
    conn_->ConsumeInput();
    const int own = conn_->BackendPid();
    while (auto n = conn_->NextNotification()) {
        if (n->channel != channel_) continue;
        std::int64_t count = 0;
        Notice notice;
        if (!ParseNotice(n->payload, count, notice) || count <= viewChangeCount_) continue;
        notice.own = n->pid == own;
        notices_[count] = std::move(notice);
    }
    for (auto it = notices_.upper_bound(viewChangeCount_); it != notices_.end(); ++it)
        if (!it->second.own) return true;
    return false;
}

bool PgDataSet::NoticesComplete(std::int64_t target) const {
    std::int64_t expect = viewChangeCount_ + 1;
    for (auto it = notices_.upper_bound(viewChangeCount_); it != notices_.end() && expect <= target; ++it, ++expect)
        if (it->first != expect) return false;
    return expect > target;
}

std::optional<std::size_t> PgDataSet::PositionOf(std::int64_t rowid, const std::string* key) const {
    const bool descending = view_.descending;
    std::size_t at = ids_.size();
    if (!view_.Keyed()) {
        at = ids_.partition_point([&](std::int64_t id) { return descending ? id > rowid : id < rowid; });
        if (at < ids_.size() && ids_[at] == rowid) return at;
        return std::nullopt;
    }
    if (key && !fences_.empty()) {
        // The last block whose fence does not follow the key, and those before
        // it with the same fence.
        const auto it = std::partition_point(fences_.begin(), fences_.end(),
                                             [&](const std::string& f) { return !KeyBefore(*key, f); });
        const std::size_t b = it == fences_.begin() ? 0 : static_cast<std::size_t>(it - fences_.begin()) - 1;
        for (std::size_t c = b;; --c) {
            at = ids_.find_in_block(c, rowid);
            if (at != ids_.size()) return at;
            if (c == 0 || fences_[c - 1] != fences_[b]) break;
        }
    }
    // A key the notice could not carry, or a record already placed by a newer read.
    const std::size_t found = ids_.find(rowid);
    if (found == ids_.size()) return std::nullopt;
    return found;
}

// Each record the notices name leaves its place by the key it had, in the
// order of the writes; then one statement reads the current key of those that
// exist and pass the filter, and each takes its place. The current record
// stays current while it is in the view.
// A write committed before the counter was read has sent its notice, which
// arrives as soon as the server is idle again: waits a moment for the notices
// up to `target`. False when some did not come, or do not name their record.
bool PgDataSet::AwaitNotices(std::int64_t target) {
    ReadNotices();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (!NoticesComplete(target)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{conn_->Socket(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
        if (!conn_->ConsumeInput()) return false;
        ReadNotices();
    }
    const auto last = notices_.upper_bound(target);
    for (auto it = notices_.upper_bound(viewChangeCount_); it != last; ++it)
        if (!it->second.known) return false;
    return true;
}

bool PgDataSet::CatchUp(std::int64_t target, std::optional<InPlace> inPlace) {
    if (target <= viewChangeCount_) return true;
    if (!conn_ || !AwaitNotices(target)) return false;
    const auto first = notices_.upper_bound(viewChangeCount_);
    const auto last = notices_.upper_bound(target);

    const bool wasPending = pending_.shown;
    const std::int64_t oldPos = pos_;
    const std::optional<std::int64_t> current = CurrentRowid();
    // The current record's place, moved along as records leave and come.
    std::optional<std::size_t> currentAt;
    if (current) currentAt = static_cast<std::size_t>(pos_);
    auto erase = [&](std::size_t at) {
        EraseAt(at);
        if (currentAt && at < *currentAt)
            --*currentAt;
        else if (currentAt && at == *currentAt)
            currentAt.reset();
    };
    auto insert = [&](std::size_t at, std::int64_t rowid, const std::string& key) {
        InsertAt(at, rowid, key);
        if (currentAt && at <= *currentAt) ++*currentAt;
        if (current && *current == rowid) currentAt = at;
    };

    std::vector<std::int64_t> touched;
    std::unordered_set<std::int64_t> seen;
    for (auto it = first; it != last; ++it) {
        const Notice& n = it->second;
        if (!seen.insert(n.rowid).second) continue;
        touched.push_back(n.rowid);
        if (!n.hasOldKey && view_.Keyed()) continue;  // inserted: it was in no view
        if (const auto at = PositionOf(n.rowid, n.oldKeyKnown && view_.Keyed() ? &n.oldKey : nullptr)) erase(*at);
    }
    std::string list = "{";
    for (std::size_t i = 0; i < touched.size(); ++i) list += (i ? "," : "") + std::to_string(touched[i]);
    list += "}";
    std::vector<pg::Param> params{pg::Param::Text(list)};
    AddWhereParams(params);
    const std::string sql = TouchedSql();
    pg::Result r = Read([&] { return Conn().Exec(sql, params, true); });
    std::unordered_set<std::int64_t> unplaced;
    for (int i = 0; i < r.Rows(); ++i) unplaced.insert(r.BinInt(i, 0));
    std::vector<Anchor> anchors;
    for (int i = 0; i < r.Rows();) {
        const std::int64_t rowid = r.BinInt(i, 0);
        std::string key = view_.Keyed() ? std::string(r.Get(i, 1)) : std::string();
        i = AnchorsAt(r, i, anchors);
        unplaced.erase(rowid);
        if (Outside(key, rowid)) continue;  // comes with the rest of the view
        const std::optional<std::size_t> at = InsertPosition(
            key, rowid, &anchors, anchors.size() < static_cast<std::size_t>(kAnchors), target, &unplaced, inPlace);
        if (!at) return false;
        insert(*at, rowid, key);
    }
    viewChangeCount_ = target;
    notices_.erase(notices_.begin(), notices_.upper_bound(target));
    currentLoaded_ = false;

    if (currentAt)
        SetListPosition(static_cast<std::int64_t>(*currentAt));
    else
        MoveToListIndex(std::max<std::int64_t>(oldPos, 0));
    pending_.shown = wasPending;
    return true;
}

// The current key of each record named ($1) that exists and passes the
// filter, and for a keyed view the records after it (its anchors), one row
// each, grouped by record.
std::string PgDataSet::TouchedSql() const {
    if (!view_.Keyed())
        return "SELECT rs_rowid, rs_key FROM " + quoted_ + " WHERE rs_rowid = ANY($1::bigint[])" + WhereSql(2);
    const bool d = view_.descending;
    return "SELECT r.rs_rowid, r.rs_key, x.rs_rowid, x.rs_key, x.rs_version FROM " + quoted_ +
           " r LEFT JOIN LATERAL (SELECT rs_rowid, rs_key, rs_version FROM " + quoted_ + " WHERE rs_key " +
           (d ? "<" : ">") + " r.rs_key" + WhereSql(2) + " ORDER BY rs_key" + (d ? " DESC" : "") + " LIMIT " +
           std::to_string(kAnchors) + ") x ON true WHERE r.rs_rowid = ANY($1::bigint[])" + WhereSql(2) +
           " ORDER BY r.rs_rowid, x.rs_key" + (d ? " DESC" : "");
}

// The anchors in the rows of the record in row i (of TouchedSql); gives the
// row after them.
int PgDataSet::AnchorsAt(const pg::Result& r, int i, std::vector<Anchor>& anchors) const {
    anchors.clear();
    const std::int64_t rowid = r.BinInt(i, 0);
    int end = i;
    for (; end < r.Rows() && r.BinInt(end, 0) == rowid; ++end)
        if (view_.Keyed() && !r.IsNull(end, 2))
            anchors.push_back({r.BinInt(end, 2), r.BinInt(end, 4), std::string(r.Get(end, 3))});
    return end;
}

std::vector<PgDataSet::Anchor> PgDataSet::ReadAnchors(const std::string& key) {
    const bool d = view_.descending;
    std::vector<pg::Param> params{pg::Param::Bytes(key)};
    AddWhereParams(params);
    pg::Result r = Conn().Exec("SELECT rs_rowid, rs_key, rs_version FROM " + quoted_ + " WHERE rs_key " +
                                   (d ? "<" : ">") + " $1::bytea" + WhereSql(2) + " ORDER BY rs_key" +
                                   (d ? " DESC" : "") + " LIMIT " + std::to_string(kAnchors),
                               params, true);
    std::vector<Anchor> anchors;
    anchors.reserve(static_cast<std::size_t>(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) anchors.push_back({r.BinInt(i, 0), r.BinInt(i, 2), std::string(r.Get(i, 1))});
    return anchors;
}

bool PgDataSet::WaitForChanges(int timeoutMs) {
    if (!conn_) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!conn_->ConsumeInput()) return false;
        if (ReadNotices()) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{conn_->Socket(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    }
}

}  // namespace

std::unique_ptr<IFileDataSet> CreateServerDataSet() { return std::make_unique<PgDataSet>(); }

std::size_t ServerViewHeapBytes(const IFileDataSet& engine) {
    const auto* ds = dynamic_cast<const PgDataSet*>(&engine);
    return ds ? ds->ViewHeapBytes() : 0;
}

int ServerNotificationSocket(IFileDataSet& engine) {
    // Another kind of engine gives a null pointer here, and so -1.
    auto* ds = dynamic_cast<PgDataSet*>(&engine);
    return ds ? ds->NotificationSocket() : -1;
}

bool ServerWaitForChanges(IFileDataSet& engine, int timeoutMs) {
    auto* ds = dynamic_cast<PgDataSet*>(&engine);
    return ds && ds->WaitForChanges(timeoutMs);
}

}  // namespace rs
