// The list of a data file's records in view order, and how it follows writes.

#include "FileView.h"

#include <algorithm>
#include <cassert>

namespace rs {
namespace {

constexpr std::int64_t kHeadSize = 256;
// A view catches up with at most this many writes of others from the change
// log; beyond that it is read again. The log keeps about as many entries.
constexpr std::int64_t kCatchUpMax = 10000;
// The binary searches over a view keep the keys of their first 13 levels
// (at most 8191 records while the view stands still).
constexpr int kKeyCacheDepth = 13;
constexpr std::size_t kKeyCacheMax = 4 << kKeyCacheDepth;

}  // namespace

void AppendFilterSql(std::string& sql, const ViewDefinition& view, int firstParam) {
    if (!view.FilterActive()) return;
    int p = firstParam;
    for (const FilterCondition& c : view.filterConditions) {
        std::string col = "f";
        col += std::to_string(c.fieldIndex + 1);
        sql += " AND ";
        switch (c.kind) {
        case FilterCondition::Kind::Text:
            sql += "IFNULL(" + col + ", '')" + FilterOpSql(c.op) + "?" + std::to_string(p++);
            break;
        case FilterCondition::Kind::Pattern:
            sql += std::string(c.op == FilterOp::NotEqual ? "NOT " : "") + "rs_match(" + col + ", ?" +
                   std::to_string(p++) + ")";
            break;
        case FilterCondition::Kind::Number:
            sql += "rs_num(" + col + ")" + FilterOpSql(c.op) + "?" + std::to_string(p++);
            break;
        }
    }
}

void BindFilter(sql::Stmt& s, const ViewDefinition& view, int firstParam) {
    if (!view.FilterActive()) return;
    int p = firstParam;
    for (const FilterCondition& c : view.filterConditions) {
        if (c.kind == FilterCondition::Kind::Number)
            s.BindDouble(p++, c.number);
        else
            s.BindText(p++, c.text);
    }
}

// ---- the list and the position -------------------------------------------------

std::optional<std::int64_t> FileView::CurrentRowid() const {
    if (pos_ < 0) return std::nullopt;
    return ids_[static_cast<std::size_t>(pos_)];
}

void FileView::SetPosition(std::int64_t index) {
    pos_ = index;
    pending_.shown = false;
    snapshot_.ForgetCurrent();
}

void FileView::MoveToIndex(std::int64_t index) {
    if (index < 0) index = 0;
    EnsureLoaded(index);
    const auto size = static_cast<std::int64_t>(ids_.size());
    SetPosition(size == 0 ? -1 : std::min(index, size - 1));
}

void FileView::MoveToViewIndex(std::int64_t index) {
    if (!tail_) {
        MoveToIndex(index);
        return;
    }
    if (index >= kTailBase) {
        MoveToIndex(index - kTailBase);
        return;
    }
    if (tailStart_ && index >= *tailStart_ && index < kTailBase / 2) {  // absolute, in the tail
        MoveToIndex(index - *tailStart_);
        return;
    }
    if (index < kHeadSize) {  // near the start: the head again
        LoadHead();
        MoveToIndex(index);
        return;
    }
    // Before the tail, counted from it (a step back), or an absolute position.
    const bool fromTail = index >= kTailBase / 2;
    LoadRest();
    MoveToIndex(fromTail ? prepended_ + (index - kTailBase) : index);
}

void FileView::MakeAbsolute() {
    if (tail_ && !LearnTailStart()) LoadRest();
}

std::int64_t FileView::Count() {
    if (!tail_ || !LearnTailStart()) LoadRest();
    return (tail_ ? TailStart() : 0) + static_cast<std::int64_t>(ids_.size());
}

// The tail starts where the records of the file less those of the tail end:
// told by the file's record count while the list is in step with the file
// (a tail is never filtered). False when the list is behind the file.
bool FileView::LearnTailStart() {
    if (tailStart_) return true;
    ReadSnapshot::Scope tx(snapshot_, true);
    if (file_.ReadChangeCount() != changeCount_) return false;
    sql::Stmt& s = file_.Prepared(file_.Statements().countRecords);
    sql::StmtScope scope(s);
    if (!s.Step()) return false;
    const std::int64_t before = s.Int(0) - static_cast<std::int64_t>(ids_.size());
    if (before < 0) return false;
    tailStart_ = before;
    return true;
}

void FileView::MoveToLast() {
    if (!complete_ && !tail_) LoadTail();
    const auto size = static_cast<std::int64_t>(ids_.size());
    SetPosition(size - 1);
}

// The filter's values, then where the part read so far ends (its last key, or
// rowid for an unkeyed view), as the statements that read on from there take them.
void FileView::BindFilterAndContinuation(sql::Stmt& s) const {
    BindFilter(s, def_, 1);
    const int p = def_.FilterParamCount() + 1;
    if (def_.Keyed())
        s.BindBlob(p, continuation_);
    else
        s.Bind(p, contRowid_);
}

std::int64_t FileView::LoadRest() {
    if (complete_) return 0;
    if (tail_) {
        // The records before the tail, in view order, then the tail.
        MapScope map(file_);
        sql::Stmt& s = file_.Statements().viewBefore;
        sql::StmtScope scope(s);
        BindFilterAndContinuation(s);
        RowidList all;
        while (s.Step()) all.push_back(s.Int(0));
        prepended_ = static_cast<std::int64_t>(all.size());
        for (std::size_t i = 0; i < ids_.size(); ++i) all.push_back(ids_[i]);
        ids_ = std::move(all);
        if (pos_ >= 0) pos_ += prepended_;
        tail_ = false;
        tailStart_.reset();
        complete_ = true;
        return prepended_;
    }
    MapScope map(file_);
    sql::Stmt& s = file_.Statements().viewRest;
    sql::StmtScope scope(s);
    BindFilterAndContinuation(s);
    while (s.Step()) ids_.push_back(s.Int(0));
    complete_ = true;
    return 0;
}

std::optional<std::size_t> FileView::Find(std::int64_t rowid) {
    if (pos_ >= 0 && ids_[static_cast<std::size_t>(pos_)] == rowid) return static_cast<std::size_t>(pos_);
    LoadRest();
    const std::size_t at = ids_.find(rowid);
    if (at == ids_.size()) return std::nullopt;
    return at;
}

std::optional<std::size_t> FileView::FindByKey(std::int64_t rowid, const std::string& key) {
    if (pos_ >= 0 && ids_[static_cast<std::size_t>(pos_)] == rowid) return static_cast<std::size_t>(pos_);
    if (BeyondLoaded(key, rowid) && !def_.FilterActive()) {
        // Beyond the head, the tail may hold it, and before the tail the head
        // (one descent of the key index each).
        const std::optional<std::int64_t> current = CurrentRowid();
        if (tail_)
            LoadHead();
        else
            LoadTail();
        pos_ = ids_.empty() ? -1 : 0;
        if (current) {
            const std::size_t at = ids_.find(*current);
            if (at != ids_.size()) pos_ = static_cast<std::int64_t>(at);
        }
    }
    if (BeyondLoaded(key, rowid)) LoadRest();
    bool stale = false;
    auto before = [&](std::int64_t id, bool keep) {
        if (!def_.Keyed()) return Before(id, rowid);
        const std::string* k = KeyOf(id, keep);
        if (!k) {
            stale = true;
            return false;
        }
        return Before(*k, key);
    };
    if (!def_.Keyed()) {
        const std::size_t at = Search(before);
        if (at < ids_.size() && ids_[at] == rowid) return at;
        return std::nullopt;
    }
    const std::optional<std::size_t> at = Locate(rowid, before);
    if (at && !stale) return at;
    return Find(rowid);  // the list is older than the file: searched whole
}

std::optional<std::size_t> FileView::FindRecord(const std::vector<std::size_t>& fields,
                                                const std::vector<std::string>& values, const std::string* key) {
    std::string sql = "SELECT rs_rowid, rs_key FROM rs_records WHERE ";
    if (key) {
        sql += "rs_key = ?1";
    } else {
        for (std::size_t i = 0; i < fields.size(); ++i)
            sql += std::string(i ? " AND " : "") + "IFNULL(f" + std::to_string(fields[i] + 1) + ", '') = ?" +
                   std::to_string(i + 1);
    }
    const int first = key ? 2 : static_cast<int>(fields.size()) + 1;
    AppendFilterSql(sql, def_, first);
    if (!key)
        sql += std::string(" ORDER BY ") + (def_.Keyed() ? "rs_key" : "rs_rowid") + (def_.descending ? " DESC" : "") +
               " LIMIT 1";
    sql::Stmt s = file_.Db().Prepare(sql);
    if (key)
        s.BindBlob(1, *key);
    else
        for (std::size_t i = 0; i < values.size(); ++i) s.BindText(static_cast<int>(i) + 1, values[i]);
    BindFilter(s, def_, first);
    if (!s.Step()) return std::nullopt;
    const std::int64_t rowid = s.Int(0);
    const std::string found(s.Blob(1));
    s.Reset();
    return FindByKey(rowid, found);
}

// ---- reading it ----------------------------------------------------------------

void FileView::PrepareStatements() {
    FileStatements& st = file_.Statements();
    const std::string col = def_.Keyed() ? "rs_key" : "rs_rowid";
    const std::string dir = def_.descending ? " DESC" : " ASC";
    const std::string cmp = def_.descending ? " < " : " > ";
    std::string where = " WHERE 1";
    AppendFilterSql(where, def_, 1);
    const std::string next = std::to_string(def_.FilterParamCount() + 1);
    // A filtered view is read whole by one scan of the records and a sort of
    // those that pass: the filter's fields have no index, and walking the key
    // index would look each record up on its own (about ten times as slow over
    // a large file). "+" keeps SQLite from ordering by the index; a LIMIT,
    // even of -1, would make SQLite's sort about twice as slow.
    if (def_.FilterActive())
        st.viewHead = file_.Db().Prepare("SELECT rs_rowid FROM rs_records" + where + " ORDER BY +" + col + dir);
    else
        st.viewHead = file_.Db().Prepare("SELECT rs_rowid, rs_key FROM rs_records" + where + " ORDER BY " + col + dir +
                                         " LIMIT ?" + next);
    st.viewWindow.clear();  // prepared again for each set of fields as they are read
    st.viewRest = file_.Db().Prepare("SELECT rs_rowid, rs_key FROM rs_records" + where + " AND " + col + cmp + "?" +
                                     next + " ORDER BY " + col + dir);
    // The tail: the last records in reverse view order; and what comes before it.
    const std::string reverse = def_.descending ? " ASC" : " DESC";
    const std::string cmpBefore = def_.descending ? " > " : " < ";
    st.viewTail = file_.Db().Prepare("SELECT rs_rowid, rs_key FROM rs_records" + where + " ORDER BY " + col + reverse +
                                     " LIMIT ?" + next);
    st.viewBefore = file_.Db().Prepare("SELECT rs_rowid FROM rs_records" + where + " AND " + col + cmpBefore + "?" +
                                       next + " ORDER BY " + col + dir);
    st.nextByKey.text = std::string("SELECT rs_rowid, rs_key FROM rs_records WHERE rs_key") +
                        (def_.descending ? " < ?1 ORDER BY rs_key DESC" : " > ?1 ORDER BY rs_key") + " LIMIT 1";
    st.nextByKey.stmt = sql::Stmt();
    if (!file_.ReadOnly() && def_.Keyed())
        file_.Prepared(st.nextByKey);  // a writer's first save costs what later ones do
    if (def_.FilterActive()) {
        std::string match = "SELECT 1 FROM rs_records WHERE rs_rowid = ?1";
        AppendFilterSql(match, def_, 2);
        st.matchFilter = file_.Db().Prepare(match);
    } else {
        st.matchFilter = sql::Stmt();
    }
}

void FileView::ReadCounters() {
    assert(snapshot_.Reading() && "the view is read outside a read transaction");
    dataVersion_ = file_.ReadDataVersion();
    changeCount_ = file_.ReadChangeCount();
    topRowid_ = file_.ReadTopRowid();
    pendingCount_ = 0;
}

// Reads the tail of the list (a filtered list is read whole, never so) and the
// counters it reflects; a list of fewer records is read whole so.
void FileView::LoadTail() {
    ids_.clear();
    tailStart_.reset();
    keyCache_.clear();
    snapshot_.Forget();
    ReadSnapshot::Scope tx(snapshot_, true);
    ReadCounters();
    std::vector<std::int64_t> rows;
    {
        sql::Stmt& s = file_.Statements().viewTail;
        sql::StmtScope scope(s);
        BindFilter(s, def_, 1);
        s.Bind(def_.FilterParamCount() + 1, kHeadSize);
        while (s.Step()) {
            rows.push_back(s.Int(0));
            if (static_cast<std::int64_t>(rows.size()) == kHeadSize) {
                continuation_.assign(s.Blob(1));
                contRowid_ = s.Int(0);
            }
        }
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) ids_.push_back(*it);
    complete_ = static_cast<std::int64_t>(rows.size()) < kHeadSize;
    tail_ = !complete_;
    snapshot_.ForgetCurrent();
}

// Reads the head of the list and the counters it reflects.
void FileView::LoadHead() {
    ids_.clear();
    keyCache_.clear();
    tail_ = false;
    tailStart_.reset();
    snapshot_.Forget();
    ReadSnapshot::Scope tx(snapshot_, true);
    ReadCounters();
    const bool whole = def_.FilterActive();
    std::optional<MapScope> map;
    if (whole) map.emplace(file_);
    sql::Stmt& s = file_.Statements().viewHead;
    sql::StmtScope scope(s);
    BindFilter(s, def_, 1);
    if (!whole) s.Bind(def_.FilterParamCount() + 1, kHeadSize);
    std::int64_t n = 0;
    while (s.Step()) {
        ids_.push_back(s.Int(0));
        if (++n == kHeadSize && !whole) {
            continuation_.assign(s.Blob(1));
            contRowid_ = s.Int(0);
        }
    }
    complete_ = whole || n < kHeadSize;
    snapshot_.ForgetCurrent();
}

void FileView::Start() {
    LoadHead();
    pos_ = ids_.empty() ? -1 : 0;
}

void FileView::Rebuild(std::optional<std::int64_t> keep) {
    const bool wasPending = pending_.shown;
    const std::int64_t oldPos = pos_;
    if (tail_ && !def_.FilterActive())
        LoadTail();
    else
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
    pending_.shown = wasPending;
}

void FileView::Clear() noexcept {
    keyCache_.clear();
    ids_.clear();
    ids_.shrink_to_fit();
    complete_ = true;
    tail_ = false;
    tailStart_.reset();
    pos_ = -1;
}

std::size_t FileView::HeapBytes() const {
    // Each cache entry is a hash node with its key, and the key's text when
    // it is longer than the string's own room.
    std::size_t keys = keyCache_.bucket_count() * sizeof(void*);
    for (const auto& [rowid, key] : keyCache_)
        keys += sizeof(void*) + sizeof(rowid) + sizeof(std::string) + sizeof(std::size_t) +
                (key.capacity() > 15 ? key.capacity() + 1 : 0);
    return ids_.HeapBytes() + keys + continuation_.capacity();
}

// ---- following writes ----------------------------------------------------------

std::int64_t FileView::PendingCount() {
    snapshot_.Forget();  // the data version moves only between transactions
    const std::int64_t version = file_.ReadDataVersion();
    if (version != dataVersion_) {
        dataVersion_ = version;
        pendingCount_ = std::max<std::int64_t>(0, file_.ReadChangeCount() - changeCount_);
    }
    return pendingCount_;
}

bool FileView::MatchesFilter(std::int64_t rowid) {
    if (!def_.FilterActive()) return true;
    sql::Stmt& s = file_.Statements().matchFilter;
    sql::StmtScope scope(s);
    s.Bind(1, rowid);
    BindFilter(s, def_, 2);
    return s.Step();
}

bool FileView::BeyondLoaded(const std::string& key, std::int64_t rowid) const {
    if (complete_) return false;
    if (tail_) {  // before the tail's first record
        if (!def_.Keyed()) return Before(rowid, contRowid_);
        return Before(key, continuation_);
    }
    if (!def_.Keyed()) return Before(contRowid_, rowid);
    return Before(continuation_, key);
}

void FileView::RememberKey(std::int64_t rowid, const std::string& key) {
    if (def_.Keyed() && keyCache_.size() < kKeyCacheMax) keyCache_[rowid] = key;
}

bool FileView::InOrder(std::int64_t a, std::int64_t b) {
    const auto size = static_cast<std::int64_t>(ids_.size());
    if (a < 0 || b >= size || a >= b) return true;
    const std::int64_t ra = ids_[static_cast<std::size_t>(a)], rb = ids_[static_cast<std::size_t>(b)];
    if (!def_.Keyed()) return Before(ra, rb);
    std::string ka, kb;
    if (!file_.ReadKey(ra, ka) || !file_.ReadKey(rb, kb)) return false;
    return Before(ka, kb);
}

bool FileView::InOrderAround(std::size_t at) {
    const auto a = static_cast<std::int64_t>(at);
    return InOrder(a - 1, a) && InOrder(a, a + 1);
}

// The key of a record of the list, from the cache of keys read lately (a
// binary search over the list reads the same records near its top again
// and again); nullptr when the record does not exist. Every write the
// list learns of drops the record's entry; a rebuild drops them all.
const std::string* FileView::KeyOf(std::int64_t rowid, bool keep) {
    auto it = keyCache_.find(rowid);
    if (it != keyCache_.end()) return &it->second;
    if (!file_.ReadKey(rowid, probeKey_)) return nullptr;
    if (!keep) return &probeKey_;
    if (keyCache_.size() >= kKeyCacheMax) keyCache_.clear();
    return &keyCache_.emplace(rowid, probeKey_).first->second;
}

// The first list position whose record `before(rowid, keep)` is false for
// (the list is partitioned by it). The upper levels of the search, the
// same few records in every search, keep their keys in the cache.
template <class Pred>
std::size_t FileView::Search(Pred before) {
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

// The list position of record `rowid`, which `before` places (as in
// Search): a binary search over the first records of the list's blocks,
// whose keys stay in the cache, then a scan of one block for the rowid. So
// no key is read from the file unless a block's first record changed.
// nullopt when the record is not in that block (the caller then searches
// the whole list).
template <class Pred>
std::optional<std::size_t> FileView::Locate(std::int64_t rowid, Pred before) {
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

// Applies the writes other users committed since the list was read, up to
// change number `now`, from the change log: each record they touched leaves
// its place and, when it still exists and passes the filter, takes its new
// one. The current record stays current while it is in the list. Runs
// inside a transaction. False when the log lacks some of the writes (a
// writer that keeps none), or holds too many: the caller then rebuilds the
// list, which may be half-updated.
bool FileView::CatchUp(std::int64_t now, bool& changed) {
    if (now == changeCount_) return true;
    assert(snapshot_.Reading() && "the change log is read outside a transaction");
    if (!file_.HasLog() || now < changeCount_ || now - changeCount_ > kCatchUpMax) return false;
    std::vector<Touched> touched;
    TouchedIndex index;
    if (!ReadTouched(now, touched, index)) return false;
    changed = true;
    tailStart_.reset();  // records before the tail may have come or gone
    snapshot_.Forget();
    for (const Touched& t : touched) keyCache_.erase(t.rowid);
    bool currentGone = pos_ < 0;
    const std::int64_t current = pos_ >= 0 ? ids_[static_cast<std::size_t>(pos_)] : -1;
    if (!RemoveTouched(touched, index, currentGone) || !PlaceTouched(touched, currentGone, current)) return false;
    const auto size = static_cast<std::int64_t>(ids_.size());
    pos_ = size == 0 ? -1 : std::min(std::max<std::int64_t>(pos_, 0), size - 1);
    snapshot_.ForgetCurrent();
    changeCount_ = now;
    pendingCount_ = 0;
    return true;
}

// The records the log names between the list's change count and `now`, each
// once, with its key before its first change there; false when the log
// lacks some of the writes.
bool FileView::ReadTouched(std::int64_t now, std::vector<Touched>& touched, TouchedIndex& index) {
    sql::Stmt& s = file_.Prepared(file_.Statements().readLog);
    sql::StmtScope scope(s);
    s.Bind(1, changeCount_).Bind(2, now);
    // Layouts 1 and 2 log every write, so the entries run without a gap; in
    // layout 3 the inserts are missing, and found past the highest rowid.
    const bool everyWrite = file_.LogsInserts();
    std::int64_t expected = changeCount_ + 1;
    while (s.Step()) {
        if (everyWrite && s.Int(0) != expected) return false;
        ++expected;
        const std::int64_t r = s.Int(1);
        if (!index.emplace(r, touched.size()).second) continue;  // its first change tells where it stood
        std::optional<std::string> k;
        // A record inserted since the list was read is not in it, wherever its key stood.
        if (!s.IsNull(2) && (everyWrite || r <= topRowid_)) k.emplace(s.Blob(2));
        touched.push_back({r, std::move(k)});
    }
    if (everyWrite) return expected == now + 1;
    ReadInserted(touched, index);
    return true;
}

// Layout 3: the records inserted since the list was read, which the log does
// not name. Rowids are never given twice, so they are the ones past the
// highest rowid the list has seen.
void FileView::ReadInserted(std::vector<Touched>& touched, TouchedIndex& index) {
    sql::Stmt& s = file_.Prepared(file_.Statements().readInserted);
    sql::StmtScope scope(s);
    s.Bind(1, topRowid_);
    std::int64_t top = topRowid_;
    while (s.Step()) {
        const std::int64_t r = s.Int(0);
        top = r;
        if (index.emplace(r, touched.size()).second) touched.push_back({r, std::nullopt});
    }
    topRowid_ = top;
}

// Takes the touched records out of their old places, found by the keys the
// list was read with; false when the list turns out stale.
bool FileView::RemoveTouched(const std::vector<Touched>& touched, const TouchedIndex& index, bool& currentGone) {
    const bool keyed = def_.Keyed();
    bool stale = false;
    for (const Touched& t : touched) {
        if (keyed && !t.keyBefore) continue;  // inserted since: not in the list
        auto before = [&](std::int64_t id, bool keep) {
            if (!keyed) return Before(id, t.rowid);
            const std::string* k = nullptr;
            const auto it = index.find(id);
            if (it != index.end() && touched[it->second].keyBefore) {
                k = &*touched[it->second].keyBefore;
            } else if (!(k = KeyOf(id, keep))) {
                stale = true;
                return false;
            }
            return Before(*k, *t.keyBefore);
        };
        std::size_t at = ids_.size();
        if (keyed) {
            if (const auto found = Locate(t.rowid, before)) at = *found;
        }
        if (stale) return false;
        if (at == ids_.size()) at = Search(before);
        if (stale) return false;
        if (at < ids_.size() && ids_[at] == t.rowid) {
            ids_.erase(at);
            const auto a = static_cast<std::int64_t>(at);
            if (a < pos_)
                --pos_;
            else if (a == pos_)
                currentGone = true;
        }
    }
    return true;
}

// Puts the touched records that still exist and pass the filter into their
// new places; false when the list turns out stale.
bool FileView::PlaceTouched(const std::vector<Touched>& touched, bool currentGone, std::int64_t current) {
    for (const Touched& t : touched) {
        std::string key;
        if (!file_.ReadKey(t.rowid, key) || !MatchesFilter(t.rowid) || BeyondLoaded(key, t.rowid)) continue;
        const std::optional<std::size_t> at = InsertPosition(key, t.rowid);
        if (!at) return false;
        ids_.insert(*at, t.rowid);
        const auto a = static_cast<std::int64_t>(*at);
        if (t.rowid == current) {
            // The current record, written by another user, stays current in its new place.
            pos_ = a;
            currentGone = false;
        } else if (pos_ >= 0 && (a < pos_ || (a == pos_ && !currentGone))) {
            ++pos_;
        }
    }
    return true;
}

std::optional<std::size_t> FileView::InsertPosition(const std::string& key, std::int64_t rowid) {
    bool stale = false;
    // True when the list record `id` comes before the new one.
    auto before = [&](std::int64_t id, bool keep) {
        if (!def_.Keyed()) return Before(id, rowid);
        const std::string* k = KeyOf(id, keep);
        if (!k) {
            stale = true;
            return false;
        }
        return Before(*k, key);
    };
    // After the last record (an append, as a rule): its key stays cached.
    if (ids_.empty() || before(ids_.back(), true)) {
        if (stale) return std::nullopt;
        return ids_.size();
    }
    if (stale) return std::nullopt;
    if (def_.Keyed() && !def_.FilterActive()) {
        if (const auto at = PlaceBeforeNextByKey(key, stale)) return at;
        if (stale) return std::nullopt;
    }
    const std::size_t at = Search(before);
    if (stale) return std::nullopt;
    return at;
}

// The record that follows a new key in the file's key order: when that one
// is in the list, the new record goes just before it; with none, it goes
// last. nullopt when that does not tell (the caller then searches).
std::optional<std::size_t> FileView::PlaceBeforeNextByKey(const std::string& key, bool& stale) {
    sql::Stmt& s = file_.Prepared(file_.Statements().nextByKey);
    sql::StmtScope scope(s);
    s.BindBlob(1, key);
    if (!s.Step()) {
        if (complete_ || tail_) return ids_.size();  // the list holds the end
        return std::nullopt;
    }
    const std::int64_t next = s.Int(0);
    const std::string nextKey(s.Blob(1));
    if (BeyondLoaded(nextKey, next)) return std::nullopt;
    const auto at = Locate(next, [&](std::int64_t id, bool keep) {
        const std::string* k = KeyOf(id, keep);
        if (!k) {
            stale = true;
            return false;
        }
        return Before(*k, nextKey);
    });
    if (stale) return std::nullopt;
    return at;
}

}  // namespace rs
