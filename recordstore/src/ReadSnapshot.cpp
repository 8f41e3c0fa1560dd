// The records the engine read, and the read transactions it reads them in.

#include "ReadSnapshot.h"

#include <algorithm>
#include <cassert>

#include "FileView.h"

namespace rs {

constexpr std::size_t kWindowTextMax = 1u << 20;  // a window of long records stops at about a megabyte

ReadSnapshot::Scope::Scope(ReadSnapshot& snapshot, bool wanted) {
    if (wanted && sqlite3_get_autocommit(snapshot.file_.Handle())) {
        snapshot.Begin();
        began_ = &snapshot;
    }
}

ReadSnapshot::Scope::~Scope() {
    if (began_) began_->End();
}

void ReadSnapshot::Begin() {
    assert(!open_ && "a read transaction is begun inside another one");
    file_.Statements().beginRead.Run();
    open_ = true;
}

void ReadSnapshot::End() noexcept {
    assert(open_ && "a read transaction is ended that was not begun");
    open_ = false;
    try {
        file_.Statements().endRead.Run();
    } catch (...) {
        // Ending a read cannot lose anything; SQLite ends it on close at the latest.
    }
}

bool ReadSnapshot::Reading() { return open_ || !sqlite3_get_autocommit(file_.Handle()); }

void ReadSnapshot::Reset() noexcept {
    assert(!open_ && "the file closes inside a read transaction");
    window_ = Window();
    wanted_ = 0;
    currentLoaded_ = false;
}

std::string ReadSnapshot::Text(std::size_t field) const {
    const Slot& s = CurrentSlot(field);
    return std::string(window_.text, s.offset, s.length);
}

bool ReadSnapshot::LoadCurrent(std::int64_t index, const RowidList& ids, std::uint64_t fields) {
    if (index < 0 || !file_.IsOpen()) return false;
    const std::int64_t rowid = ids[static_cast<std::size_t>(index)];
    if (currentLoaded_ && currentRowid_ == rowid && (window_.fields & fields) == fields) return currentExists_;
    if (!Holds(index, rowid, fields)) Read(index, ids, fields);
    const auto k = static_cast<std::size_t>(index - window_.first);
    currentFirstSlot_ = k * fields_.size();
    currentRowid_ = rowid;
    currentExists_ = window_.exists[k] != 0;
    currentVersion_ = window_.versions[k];
    currentLoaded_ = true;
    return currentExists_;
}

bool ReadSnapshot::Holds(std::int64_t index, std::int64_t rowid, std::uint64_t fields) {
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

// The window doubles (up to kWindowMax) while the reader walks on in one
// direction, and is a single record after a jump.
void ReadSnapshot::PlanWindow(std::int64_t index, std::int64_t loaded, std::int64_t& lo, std::int64_t& hi) {
    const auto end = window_.first + static_cast<std::int64_t>(window_.size());
    lo = index;
    hi = index + 1;
    if (!window_.rowids.empty() && (index == end || index + 1 == window_.first)) {
        readAhead_ = std::min<std::int64_t>(readAhead_ * 2, kWindowMax);
        if (index == end)
            hi = std::min(index + readAhead_, loaded);
        else
            lo = std::max<std::int64_t>(0, index + 1 - readAhead_);
    } else {
        readAhead_ = 1;
    }
}

void ReadSnapshot::StartWindow(std::int64_t first, std::uint64_t fields) {
    Window& w = window_;
    w.valid = false;
    w.first = first;
    w.fields = fields;
    w.rowids.clear();
    w.versions.clear();
    w.exists.clear();
    w.slots.clear();
    w.text.clear();
}

// One record of a statement's row: its version in column `versionColumn`, the fields after it.
void ReadSnapshot::Take(sqlite3_stmt* row, std::int64_t rowid, bool found, int versionColumn) {
    Window& w = window_;
    const std::size_t n = fields_.size();
    w.rowids.push_back(rowid);
    w.exists.push_back(found ? 1 : 0);
    w.versions.push_back(found ? sqlite3_column_int64(row, versionColumn) : 0);
    int col = versionColumn;
    for (std::size_t i = 0; i < n; ++i) {
        if (!(w.fields & FieldBit(i, n))) {
            w.slots.push_back({0, 0, true});
            continue;
        }
        ++col;
        const auto* t = found ? reinterpret_cast<const char*>(sqlite3_column_text(row, col)) : nullptr;
        if (!t) {
            w.slots.push_back({0, 0, true});  // NULL: a cleared field
        } else {
            const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(row, col));
            w.slots.push_back({w.text.size(), bytes, false});
            w.text.append(t, bytes);
        }
    }
}

// Walking forward: one ordered scan from record `lo`, the way the view was
// read, as long as it meets the view's records in turn. Gives the position
// it stopped at.
std::int64_t ReadSnapshot::ScanForward(std::int64_t lo, std::int64_t hi, const RowidList& ids) {
    std::int64_t q = lo;
    std::string start;
    if (view_.Keyed() && !file_.ReadKey(ids[static_cast<std::size_t>(lo)], start)) return q;
    sql::Stmt& sc = WindowStatement(window_.fields);
    sql::StmtScope scope(sc);
    BindFilter(sc, view_, 1);
    const int p = view_.FilterParamCount() + 1;
    view_.Keyed() ? sc.BindBlob(p, start) : sc.Bind(p, ids[static_cast<std::size_t>(lo)]);
    sc.Bind(p + 1, hi - lo);
    while (q < hi && window_.text.size() <= kWindowTextMax && sc.Step()) {
        const std::int64_t rowid = sc.Int(0);
        if (rowid != ids[static_cast<std::size_t>(q)]) break;  // the file changed since
        Take(sc.Handle(), rowid, true, 1);
        ++q;
    }
    return q;
}

// Reads the records around view position `index` into the window.
void ReadSnapshot::Read(std::int64_t index, const RowidList& ids, std::uint64_t fields) {
    std::int64_t lo = 0, hi = 0;
    PlanWindow(index, static_cast<std::int64_t>(ids.size()), lo, hi);
    const bool walk = hi - lo > 1;
    // A walk reads the fields asked for so far (a reader that shows one
    // field reads only that one); a single record is read whole, and so
    // keeps the values it was read with as long as it stands.
    StartWindow(lo, walk ? wanted_ | fields : AllFields(fields_.size()));
    Scope tx(*this, walk);
    assert((!walk || Reading()) && "a window of records is read outside a read transaction");
    std::int64_t q = walk && lo == index ? ScanForward(lo, hi, ids) : lo;
    sql::Stmt& s = file_.RecordStatement(window_.fields);
    for (; q < hi; ++q) {
        if (window_.text.size() > kWindowTextMax && q > index) break;
        const std::int64_t rowid = ids[static_cast<std::size_t>(q)];
        sql::StmtScope scope(s);
        s.Bind(1, rowid);
        const bool found = s.Step();
        Take(s.Handle(), rowid, found, 0);
    }
    window_.readAt = std::chrono::steady_clock::now();
    window_.valid = true;
}

// The records of the view from a key (or rowid) on, in view order: rowid,
// version and these fields.
sql::Stmt& ReadSnapshot::WindowStatement(std::uint64_t fields) {
    auto& cache = file_.Statements().viewWindow;
    auto it = cache.find(fields);
    if (it != cache.end()) return it->second;
    const std::string col = view_.Keyed() ? "rs_key" : "rs_rowid";
    std::string where = " WHERE 1";
    AppendFilterSql(where, view_, 1);
    const bool desc = view_.descending;
    const std::string sql = "SELECT rs_rowid, rs_version" + FieldColumns(fields, fields_.size()) + " FROM rs_records" +
                            where + " AND " + col + (desc ? " <= ?" : " >= ?") +
                            std::to_string(view_.FilterParamCount() + 1) + " ORDER BY " + col +
                            (desc ? " DESC" : " ASC") + " LIMIT ?" + std::to_string(view_.FilterParamCount() + 2);
    return cache.emplace(fields, file_.Db().Prepare(sql)).first->second;
}

}  // namespace rs
