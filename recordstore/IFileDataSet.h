// IFileDataSet: the record store engine's interface.
//
// One engine object opens one data file (*.XDB) or one schema file (*.SFD) and
// shows its records as a view: the records that pass the filter, in key order
// (in the order they were first written when no field is a key), reversed by
// PutOrderDescending. Records are addressed by their 1-based position in the
// view (the record number); 0 means "no record".
//
// Errors: every operation throws rs::Error with a message that names what is
// wrong, except Open (IsActive tells success, GetLastError the reason) and the
// five registrations. A failed operation leaves the state as it was: a Post that
// is refused keeps the record in "Insert" or "Edit" with everything set so far.
//
// States (GetState): "InActive" (closed), "Browse", "Insert" (a new record is
// pending), "Edit" (the current record is being changed), and "Cancel", seen only
// by the state-changed callback while an insert or edit is being abandoned.
//
// Callbacks run synchronously on the caller's thread, from inside the engine
// operation that causes them, once the engine is consistent again. A callback
// may read anything (states, fields, positions, counts), move quietly (MoveTo,
// PutRecNo, StepNext, StepPrior, ResumeInsert) and call SetFieldValue; an
// operation that changes the state, the records or the view (Open, Close,
// Append, Edit, Post, Cancel, Delete, First, Prior, Next, Last, filter and order
// changes, ProcessPending) throws rs::Error when called from inside a callback
// or a trigger. What fires when:
//
//   operation          callbacks, in order
//   First/Prior/Next/Last   record changed (always, also when the position stays)
//   MoveTo, PutRecNo,  none: these are the quiet moves a grid uses to fill rows
//   StepNext, StepPrior, ResumeInsert
//   Append             BeforeInsert trigger, state changed ("Insert"),
//                      AfterInsert trigger, record changed
//   Edit               BeforeEdit trigger, state changed ("Edit"), AfterEdit trigger
//   Post               collect values, BeforePost trigger, (write, commit),
//                      state changed ("Browse"), AfterPost trigger,
//                      view reset (when the view's records changed), record changed
//   Cancel             state changed ("Cancel"), state changed ("Browse"), record changed
//   Delete             BeforeDelete trigger, (delete, commit), AfterDelete trigger,
//                      view reset, record changed
//   PutFiltered, PutOrderDescending, and AddFilterLine / ClearFilter while the
//                      filter is on: view reset, record changed (when open)
//   ProcessPending     view reset (when changes by others were pending)
//   Open, Close        none (the caller refreshes itself)
//
// A pending insert or edit survives every move: moves only change which stored
// record the reads show; ResumeInsert makes the pending record current again.
// SetFieldValue always writes the pending record, and Post and Cancel act on it
// wherever the view stands.
//
// Several engines, in one process or in several, may open the same file. A
// record is read when it becomes current (once per move) and keeps the row
// version it had then: IsRecordChangedByOthers compares it with the stored one,
// and a Post of an edit whose record was changed by another user since it was
// read is refused. GetPendingCount counts the writes other users committed since
// the view was built; ProcessPending brings the view up to date with them.
//
// The engine holds no read transaction between calls, so an idle engine never
// keeps other users' writes from being checkpointed. Records are read in short
// read transactions, several neighbours at a time; what was read stands for
// the stored state until the engine's own writes, a view rebuild, Cancel,
// IsRecordChangedByOthers and GetPendingCount, or until it is a second old; so
// a record another user changed shows its new values at the latest one second
// later, when it is read again.
//
// Not thread-safe: use one engine from one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "recordstore/Error.h"
#include "recordstore/Procedures.h"
#include "recordstore/SchemaFile.h"
#include "recordstore/Value.h"

/// The record store: data files and schema files over SQLite, and tables on a PostgreSQL server.
namespace rs {

/// One engine: a connection to one data file, schema file or server table, its
/// field definitions, a view of its records in key order with a current record,
/// and the states "InActive", "Browse", "Insert" and "Edit" (see above and
/// recordstore/FORMAT.md for the callbacks each operation makes).
class IFileDataSet {
public:
    /// A callback of the engine; it runs synchronously inside the operation that caused it.
    using Callback = std::function<void()>;

    virtual ~IFileDataSet() = default;

    /// Native registrations; they never fail. An empty function unregisters.
    virtual void SetRecordChangedHandler(Callback handler) noexcept = 0;
    /// Called inside Post before the record is written, to put the caller's values into it.
    virtual void SetCollectValuesHandler(Callback handler) noexcept = 0;
    /// Called after every change of GetState().
    virtual void SetStateChangedHandler(Callback handler) noexcept = 0;
    /// Called after the view was rebuilt (posts that changed its records, deletes,
    /// filtering, ordering, others' changes taken in): positions read before may be stale.
    virtual void SetViewResetHandler(Callback handler) noexcept = 0;
    /// The data procedures and triggers the engine runs (null for none; not owned).
    virtual void SetProcedureDefinitions(IProcedureDefinitions* definitions) noexcept = 0;

    /// Connection. File names are UTF-8 paths.
    virtual void PutAccessUser(const std::string& user) = 0;
    /// The user name the engine's changes are made under.
    virtual std::string GetAccessUser() const = 0;
    /// The data file (*.XDB) or server table (a connection URI with table=NAME) the next Open opens.
    virtual void PutAccessFile(const std::string& file) = 0;
    /// The schema file a missing data file or table is created from at the next Open.
    virtual void PutSchemaFile(const std::string& file) = 0;
    /// Replaces the field definitions with those of a schema file. While open,
    /// the file is checked and becomes the schema file of the next Open; the
    /// open file keeps its fields.
    virtual void LoadSchemaFile(const std::string& file) = 0;
    /// Writes what the engine holds: a copy of the open data file, or a schema
    /// file when the target ends in ".SFD" or the engine holds only definitions.
    /// Saving an open data file onto itself does nothing. Never overwrites a file
    /// that is not one of ours.
    virtual void SaveToFile(const std::string& file) = 0;
    /// Opens the access file (creating it from the current definitions, or from
    /// the schema file, when it does not exist), or with no access file the
    /// schema file alone (fields, no records). Never throws.
    virtual void Open() = 0;
    /// Closes what Open opened (state "InActive"); the field definitions stay.
    virtual void Close() = 0;
    /// True while open.
    virtual bool IsActive() const = 0;
    /// Read-only data refuses every write. Set before Open, the connection is
    /// query-only as well: nothing of the file changes, its journal mode included,
    /// and it stays read-only until it is closed.
    virtual void PutDataReadOnly(bool readOnly) = 0;
    /// True when writes are refused: asked for, or the file could only be opened read-only.
    virtual bool GetDataReadOnly() const = 0;
    /// Orders the view by key descending (true) or ascending; rebuilds an open view.
    virtual void PutOrderDescending(bool descending) = 0;
    /// True when the view is ordered by key descending.
    virtual bool GetOrderDescending() const = 0;
    /// Option 1 is relaxed durability: true lets a save return before it reaches
    /// the disk (see FORMAT.md, "Durability"); it applies at the next Open.
    /// Option 2 is reserved and ignored. Both start false.
    virtual void PutInitialOption1(bool relaxedDurability) = 0;
    /// Reserved; ignored.
    virtual void PutInitialOption2(bool reserved) = 0;

    /// Structure. Field names compare without letter case (A-Z).
    virtual bool ResetFields() = 0;  // false while open
    /// Adds a field: `size` is the most characters a value holds, `isKey` makes
    /// the field part of the record key (the view's order; no two records share
    /// a key), and a field that may not be null refuses a Post that leaves it
    /// empty. `callerFlag` and the three `callerText` values belong to the
    /// caller: they are stored with the field (in schema and data files) and
    /// given back by GetFieldDef, and mean nothing to the engine. `linked` is
    /// reserved and ignored.
    /// False (with the reason in GetLastError) when the engine is open or the
    /// definition is refused (empty or duplicate name, size outside 1..2^20).
    virtual bool AddField(const std::string& name, std::int64_t size, bool isKey, bool mayBeNull, bool callerFlag,
                          IFileDataSet* linked, const std::string& callerText1, const std::string& callerText2,
                          const std::string& callerText3) = 0;
    /// The number of fields defined.
    virtual int GetFieldCount() const = 0;
    ///@{
    /// The name, and everything AddField stored, of the field at a 0-based index.
    virtual std::string GetFieldName(int index) const = 0;  // 0-based
    virtual FieldDef GetFieldDef(int index) const = 0;      // 0-based, everything AddField stored
    ///@}
    /// The most characters a value of the field holds.
    virtual std::int64_t GetFieldSize(const std::string& name) const = 0;
    /// True when the field is (part of) the record key.
    virtual bool IsKeyField(const std::string& name) const = 0;
    /// True when the field refuses to be empty at a Post.
    virtual bool IsFieldNotNull(const std::string& name) const = 0;
    /// True when a field of that name is defined.
    virtual bool FieldExists(const std::string& name) const = 0;

    /// Records. Values are stored as text: SetFieldValue converts numbers and
    /// Booleans to text, an empty Value clears the field; GetFieldValue gives
    /// text, or an empty Value for a cleared field or when there is no record.
    /// "InActive", "Browse", "Insert" or "Edit" (compared exactly).
    virtual std::string GetState() const = 0;
    /// The field's value in the current record (see above).
    virtual Value GetFieldValue(const std::string& name) = 0;
    /// Sets the field's value in the record being inserted or edited (see above).
    virtual void SetFieldValue(const std::string& name, const Value& value) = 0;
    /// Starts a new record (state "Insert"), after the BeforeInsert trigger.
    virtual void Append() = 0;
    ///@{
    /// Edit starts editing the current record (state "Edit"); Post writes the record
    /// being inserted or edited and returns to "Browse", refused when another user
    /// changed it meanwhile; Cancel abandons the insert or edit.
    virtual void Edit() = 0;    // in "Edit" already: nothing happens
    virtual bool Post() = 0;    // false when a BeforePost trigger aborted it
    virtual void Cancel() = 0;  // in "Browse": nothing happens
    ///@}
    /// Deletes the current record, between the BeforeDelete and AfterDelete triggers.
    virtual void Delete() = 0;
    /// Makes a pending insert or edit current again after quiet moves.
    virtual void ResumeInsert() = 0;

    /// Navigation over the view. Moves clamp to the first and last record.
    virtual void First() = 0;
    ///@{
    /// The moves that report the new record (record-changed callback, always): one
    /// back, one on, the last.
    virtual void Prior() = 0;
    virtual void Next() = 0;
    virtual void Last() = 0;
    ///@}
    ///@{
    /// Quiet moves, without callbacks (a grid filling its rows): to a 1-based record
    /// number, one on, one back.
    virtual void MoveTo(std::int64_t recNo) = 0;
    virtual void StepNext() = 0;
    virtual void StepPrior() = 0;
    ///@}
    ///@{
    /// The current record's 1-based number (0 on an empty view); PutRecNo moves quietly, as MoveTo.
    virtual std::int64_t GetRecNo() = 0;            // 1-based, 0 when the view is empty
    virtual void PutRecNo(std::int64_t recNo) = 0;  // same as MoveTo
    ///@}
    /// The record's id in the file (its rowid, kept for the record's life); 0 for
    /// none or a new record. An id can come back only after the record with the
    /// highest id was deleted.
    virtual std::int64_t GetPhysicalRecNo() = 0;
    ///@{
    /// True on the first, on the last record (both true on an empty view); the number
    /// of records in the view.
    virtual bool IsFirstRecord() = 0;           // true on an empty view
    virtual bool IsLastRecord() = 0;            // true on an empty view
    virtual std::int64_t GetRecordCount() = 0;  // records in the view; a pending new record is not counted
    /// Moves to the first record of the view (in its order) whose fields hold
    /// the values, compared as stored text (an empty value matches an empty
    /// field); true when one was found, which then is current (the record-changed
    /// callback runs, as after First). False leaves the position alone. When the
    /// fields are the key fields, one lookup in the key index finds the record,
    /// however large the view. Throws for an unknown field or when the counts of
    /// fields and values differ.
    virtual bool Locate(const std::vector<std::string>& fields, const std::vector<Value>& values) = 0;

    /// Filtering (grammar in FilterLine.h). AddFilterLine checks the line
    /// against the fields at once. PutFiltered always rebuilds the view.
    virtual void PutFiltered(bool on) = 0;
    /// True while the filter lines select the view.
    virtual bool GetFiltered() const = 0;
    /// Drops every filter line.
    virtual void ClearFilter() = 0;
    /// Adds a filter line (grammar in FilterLine.h); raises when it does not fit the fields.
    virtual void AddFilterLine(const std::string& line) = 0;

    /// True when another user changed or deleted the record being edited since it was read.
    /// Several users.
    virtual bool IsRecordChangedByOthers() = 0;
    /// How many changes of other users the view does not show yet.
    virtual std::int64_t GetPendingCount() = 0;
    /// Takes the other users' pending changes into the view (view-reset callback when there were any).
    virtual void ProcessPending() = 0;

    /// Why the last Open failed (or the last AddField was refused); empty otherwise.
    virtual std::string GetLastError() const = 0;
};

/// Creates an engine: closed, no fields, options false, access user empty.
std::unique_ptr<IFileDataSet> CreateFileDataSet();

}  // namespace rs
