// ReadSnapshot: what the engine read of stored records, and the short read
// transactions it reads them in.
//
// No read transaction stays open between calls, so other users' writes can
// always be checkpointed and the write-ahead log stays small. Records are read
// in windows of consecutive view positions, one short read transaction per
// window; the window doubles (up to kWindowMax records) while the reader walks
// on in one direction. What was read stands for the stored state until it is
// forgotten (the engine writes, rebuilds the view, cancels, asks for the
// latest state, closes) or until it is kSnapshotAge old.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "DataSetCore.h"
#include "FileConnection.h"
#include "RowidList.h"

namespace rs {

class ReadSnapshot {
public:
    static constexpr auto kSnapshotAge = std::chrono::seconds(1);
    static constexpr std::int64_t kWindowMax = 256;

    ReadSnapshot(FileConnection& file, const std::vector<FieldDef>& fields, const ViewDefinition& view)
        : file_(file), fields_(fields), view_(view) {}
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    // Runs what follows in one read transaction (unless `wanted` is false or a
    // transaction is open already) and ends it when leaving the scope.
    class Scope {
    public:
        Scope(ReadSnapshot& snapshot, bool wanted);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadSnapshot* began_ = nullptr;
    };

    // True while a read transaction of the engine's own is open, or the
    // connection is inside a write transaction: a read of several statements
    // sees one state of the file only then.
    bool Reading();

    // Forgets the records read so far: what is read next is the latest stored
    // state. The current record keeps the values it was read with.
    void Forget() noexcept { window_.valid = false; }
    // The current record is read again at its next use (after a move).
    void ForgetCurrent() noexcept { currentLoaded_ = false; }
    // Forgets everything, as the file closes.
    void Reset() noexcept;

    // Makes the stored record at view position `index` (of `ids`) the current
    // one, readable with at least these fields; false when it does not exist.
    bool LoadCurrent(std::int64_t index, const RowidList& ids, std::uint64_t fields);
    // The fields a reader asked for since the file was opened (see FieldBit).
    void Want(std::uint64_t fields) { wanted_ |= fields; }

    // The current record (after LoadCurrent returned true).
    bool IsNull(std::size_t field) const { return CurrentSlot(field).null; }
    std::string Text(std::size_t field) const;
    std::int64_t CurrentRowid() const { return currentRowid_; }
    std::int64_t CurrentVersion() const { return currentVersion_; }

private:
    struct Slot {
        std::size_t offset, length;
        bool null;
    };
    // Records read together, for consecutive view positions.
    struct Window {
        std::int64_t first = 0;    // view position of the first record
        std::uint64_t fields = 0;  // the fields read (see FieldBit); the others' slots are empty
        std::vector<std::int64_t> rowids, versions;
        std::vector<char> exists;
        std::vector<Slot> slots;  // the fields of record k start at k * field count
        std::string text;
        std::chrono::steady_clock::time_point readAt;
        bool valid = false;
        std::size_t size() const { return rowids.size(); }
    };

    void Begin();
    void End() noexcept;
    bool Holds(std::int64_t index, std::int64_t rowid, std::uint64_t fields);
    void Read(std::int64_t index, const RowidList& ids, std::uint64_t fields);
    void PlanWindow(std::int64_t index, std::int64_t loaded, std::int64_t& lo, std::int64_t& hi);
    void StartWindow(std::int64_t first, std::uint64_t fields);
    void Take(sqlite3_stmt* row, std::int64_t rowid, bool found, int versionColumn);
    std::int64_t ScanForward(std::int64_t lo, std::int64_t hi, const RowidList& ids);
    sql::Stmt& WindowStatement(std::uint64_t fields);
    const Slot& CurrentSlot(std::size_t field) const { return window_.slots[currentFirstSlot_ + field]; }

    FileConnection& file_;
    const std::vector<FieldDef>& fields_;
    const ViewDefinition& view_;

    bool open_ = false;  // the engine's own read transaction is open
    Window window_;
    std::uint64_t wanted_ = 0;
    std::int64_t readAhead_ = 1;
    bool currentLoaded_ = false, currentExists_ = false;
    std::int64_t currentRowid_ = 0, currentVersion_ = 0;
    std::size_t currentFirstSlot_ = 0;  // the current record's first slot in the window
};

}  // namespace rs
