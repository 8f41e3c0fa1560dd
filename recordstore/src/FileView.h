// FileView: the records a data file's engine shows, as a list of rowids in
// view order, and the position in it.
//
// Opening reads only the list's head (kHeadSize records), so opening a large
// file costs about as much as reading its first record; the rest is read by
// one keyset-continued SELECT the first time a position beyond the head or the
// record count is needed. Going to the last record of a list not read whole
// reads its tail instead (one descent of the key index and the last kHeadSize
// records): the list then holds the records from the tail's first on, and
// their view positions count from kTailBase until a position before the
// tail is needed, which reads the records before the tail (keyset-continued
// backwards) and makes them absolute. The record number and the count of a
// list holding its tail need only the file's record count (SQLite counts the
// key index page by page, without reading a key): its positions then count
// from the tail's absolute start, until the list takes in a write of others.
// The list follows the engine's
// own writes in place, and other users' writes through the file's change log
// (rs_changes); it is read again when the log cannot tell what they touched.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "DataSetCore.h"
#include "FileConnection.h"
#include "ReadSnapshot.h"
#include "RowidList.h"

namespace rs {

// " AND ..." filter conditions with parameters from ?firstParam on, and their values.
void AppendFilterSql(std::string& sql, const ViewDefinition& view, int firstParam);
void BindFilter(sql::Stmt& s, const ViewDefinition& view, int firstParam);

class FileView {
public:
    FileView(FileConnection& file, ReadSnapshot& snapshot, const ViewDefinition& definition, PendingRecord& pending)
        : file_(file), snapshot_(snapshot), def_(definition), pending_(pending) {}
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    // View positions of a list holding only its tail start here, so that no
    // position of a view of fewer records is mistaken for one of them.
    static constexpr std::int64_t kTailBase = std::int64_t{1} << 60;

    // ---- the list and the position -------------------------------------
    // Positions here are list positions; the view positions the engine's
    // core deals in equal them unless the list holds only its tail.
    const RowidList& Rowids() const { return ids_; }
    bool TailOnly() const { return tail_; }
    std::int64_t ToView(std::int64_t listIndex) const {
        return tail_ && listIndex >= 0 ? TailStart() + listIndex : listIndex;
    }
    std::int64_t ViewPosition() const { return ToView(pos_); }
    // The list position of a view position of the records the list holds.
    std::int64_t ToList(std::int64_t viewIndex) const {
        if (!tail_) return viewIndex;
        return viewIndex - (tailStart_ && viewIndex < kTailBase / 2 ? *tailStart_ : kTailBase);
    }
    // Makes the view positions absolute: learns where a tail starts from the
    // file's record count, or reads the rest of the list.
    void MakeAbsolute();
    // The number of records in the view, read whole only when the file's
    // record count cannot tell it.
    std::int64_t Count();
    // Moves to a view position, reading what it needs (see above).
    void MoveToViewIndex(std::int64_t index);
    // Moves to the last record: reads the tail when the list is not read whole.
    void MoveToLast();
    std::int64_t Position() const { return pos_; }
    std::optional<std::int64_t> CurrentRowid() const;
    // Moves to a known position; the stored record there is current.
    void SetPosition(std::int64_t index);
    // Moves to a view index, clamped to the view.
    void MoveToIndex(std::int64_t index);
    // Reads the rest of the list (once), or as much as position `index` needs.
    // Gives how many records it put before those the list held (those before
    // a tail), which moves every list position held by as many.
    std::int64_t LoadRest();
    void EnsureLoaded(std::int64_t index) {
        if (!complete_ && !tail_ && index >= static_cast<std::int64_t>(ids_.size())) LoadRest();
    }
    std::optional<std::size_t> Find(std::int64_t rowid);
    // The position of the first record in view order whose fields hold the
    // values; `key` is their encoded key when they are the key fields (one
    // lookup in the key index, then the list's block keys).
    std::optional<std::size_t> FindRecord(const std::vector<std::size_t>& fields,
                                          const std::vector<std::string>& values, const std::string* key);
    // The position of record `rowid` whose key is `key`, reading the rest of
    // the list only when the record lies beyond the part read so far.
    std::optional<std::size_t> FindByKey(std::int64_t rowid, const std::string& key);

    // ---- reading it ----------------------------------------------------
    // Prepares the statements that depend on the filter and the order.
    void PrepareStatements();
    // Reads the list's head; the position is on its first record.
    void Start();
    // Reads the list again, staying on `keep` when it is still in the view,
    // else at the same position.
    void Rebuild(std::optional<std::int64_t> keep);
    void Clear() noexcept;  // as the file closes

    // ---- following writes ----------------------------------------------
    std::int64_t ChangeCount() const { return changeCount_; }
    // Applies the writes other users committed since the list was read, up
    // to change number `now`, from the change log (see FileView.cpp).
    bool CatchUp(std::int64_t now, bool& changed);
    // The writes others committed since the list was read.
    std::int64_t PendingCount();
    // After the engine's own write of change `version` (of record `rowid`,
    // when it inserted one), in step with the file.
    void Advance(std::int64_t version, std::optional<std::int64_t> rowid) {
        changeCount_ = version;
        if (rowid) topRowid_ = std::max(topRowid_, *rowid);
    }
    // Where a record with this key and rowid belongs in the list; nullopt
    // when a record of the list has vanished (the list is stale).
    std::optional<std::size_t> InsertPosition(const std::string& key, std::int64_t rowid);
    void Insert(std::size_t at, std::int64_t rowid) { ids_.insert(at, rowid); }
    void Erase(std::size_t at) { ids_.erase(at); }
    bool MatchesFilter(std::int64_t rowid);
    // True when a record with this key and rowid sorts outside the part of
    // the list read so far (after the head, or before the tail): it comes
    // with the rest.
    bool BeyondLoaded(const std::string& key, std::int64_t rowid) const;
    void ForgetKey(std::int64_t rowid) { keyCache_.erase(rowid); }
    void RememberKey(std::int64_t rowid, const std::string& key);
    // True when the records at `a` and `b` (a < b, either may be out of the
    // list) stand in view order by their stored keys. Reads the file: for
    // assertions inside a write transaction.
    bool InOrder(std::int64_t a, std::int64_t b);
    // True when the record at `at` stands in order with both its neighbours.
    bool InOrderAround(std::size_t at);

    // The list, its cache of keys and the continuation key, in bytes.
    std::size_t HeapBytes() const;

private:
    struct Touched {
        std::int64_t rowid;
        std::optional<std::string> keyBefore;  // its key when the list was read
    };
    using TouchedIndex = std::unordered_map<std::int64_t, std::size_t>;

    void LoadHead();
    void LoadTail();
    // Binds the filter and the end of the part read so far (LoadRest's statements).
    void BindFilterAndContinuation(sql::Stmt& s) const;
    std::int64_t TailStart() const { return tailStart_ ? *tailStart_ : kTailBase; }
    bool LearnTailStart();
    void ReadCounters();
    const std::string* KeyOf(std::int64_t rowid, bool keep);
    template <class Pred>
    std::size_t Search(Pred before);
    template <class Pred>
    std::optional<std::size_t> Locate(std::int64_t rowid, Pred before);
    std::optional<std::size_t> PlaceBeforeNextByKey(const std::string& key, bool& stale);
    bool ReadTouched(std::int64_t now, std::vector<Touched>& touched, TouchedIndex& index);
    void ReadInserted(std::vector<Touched>& touched, TouchedIndex& index);
    bool RemoveTouched(const std::vector<Touched>& touched, const TouchedIndex& index, bool& currentGone);
    bool PlaceTouched(const std::vector<Touched>& touched, bool currentGone, std::int64_t current);
    bool Before(const std::string& a, const std::string& b) const {
        const int cmp = a.compare(b);
        return def_.descending ? cmp > 0 : cmp < 0;
    }
    bool Before(std::int64_t a, std::int64_t b) const { return def_.descending ? a > b : a < b; }

    FileConnection& file_;
    ReadSnapshot& snapshot_;
    const ViewDefinition& def_;
    PendingRecord& pending_;

    RowidList ids_;
    bool complete_ = true;
    bool tail_ = false;  // the list holds the records from the tail's first on
    // The absolute view position of the tail's first record, once known.
    std::optional<std::int64_t> tailStart_;
    std::string continuation_;    // key of the last record of the head (of the first of the tail)
    std::int64_t contRowid_ = 0;  // and its rowid
    std::int64_t pos_ = -1;
    std::int64_t prepended_ = 0;    // records read before the tail when it was made whole
    std::int64_t changeCount_ = 0;  // the file's change counter the list reflects
    std::int64_t topRowid_ = 0;     // and the highest rowid of a record then
    std::int64_t dataVersion_ = 0;
    std::int64_t pendingCount_ = 0;
    std::unordered_map<std::int64_t, std::string> keyCache_;  // see KeyOf
    std::string probeKey_;
};

}  // namespace rs
