// DataSetCore: what both backends of the engine (a data file, a table on a
// server) do alike, whichever keeps the records: the settings, the field
// definitions and values by name, the record buffer of a pending insert or
// edit, the state machine (Browse, Insert, Edit, Cancel) with its errors and
// texts, the callbacks and triggers, the filter lines and the moves. A backend
// derives from it and supplies the store: opening it, its view, reading the
// current record and writing the pending one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recordstore/FilterLine.h"
#include "recordstore/IFileDataSet.h"

namespace rs {

enum class DataSetState { Inactive, Browse, Insert, Edit, Cancel };

// The record being inserted or edited.
struct PendingRecord {
    bool shown = false;        // reads show it rather than the stored record the view stands on
    std::int64_t rowid = 0;    // the edited record; 0 for a new one
    std::int64_t version = 0;  // the edited record's version when it was read
    std::vector<std::string> values;
    std::vector<char> nulls;  // 1: the field is cleared (NULL)

    void Clear(std::size_t fieldCount) {
        values.assign(fieldCount, std::string());
        nulls.assign(fieldCount, 1);
    }
};

// What decides which records a view shows, and in which order.
struct ViewDefinition {
    std::vector<std::size_t> keyFields;  // the key fields' indexes, set when the store opens
    bool descending = false;
    bool filtered = false;
    std::vector<std::string> filterLines;
    std::vector<FilterCondition> filterConditions;  // checked against the open store's fields

    bool Keyed() const { return !keyFields.empty(); }
    bool FilterActive() const { return filtered && !filterConditions.empty(); }
    int FilterParamCount() const { return FilterActive() ? static_cast<int>(filterConditions.size()) : 0; }
};

// The encoded key of the pending record (see FORMAT.md).
std::string EncodeKey(const ViewDefinition& view, const PendingRecord& pending);
// The error of a Post whose key another record has.
Error DuplicateKeyError(const std::vector<FieldDef>& fields, const ViewDefinition& view, const PendingRecord& pending);
// The error of a Post of an edit whose record another user changed (or deleted) since it was read.
Error PostRefusedError(bool recordExists);
// A filter comparison in SQL, with blanks around it.
const char* FilterOpSql(FilterOp op);

class DataSetCore : public IFileDataSet {
public:
    DataSetCore() = default;
    DataSetCore(const DataSetCore&) = delete;
    DataSetCore& operator=(const DataSetCore&) = delete;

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
    void LoadSchemaFile(const std::string& file) override;
    void Open() override;
    void Close() override;
    bool IsActive() const override { return state_ != DataSetState::Inactive; }
    void PutDataReadOnly(bool on) override { readOnly_ = on; }
    bool GetDataReadOnly() const override { return readOnly_ || openedReadOnly_; }
    void PutOrderDescending(bool on) override;
    bool GetOrderDescending() const override { return view_.descending; }
    void PutInitialOption1(bool relaxedDurability) override { relaxedDurability_ = relaxedDurability; }
    void PutInitialOption2(bool) override {}

    // ---- structure -----------------------------------------------------
    bool ResetFields() override;
    bool AddField(const std::string& name, std::int64_t size, bool isKey, bool mayBeNull, bool callerFlag,
                  IFileDataSet* linked, const std::string& callerText1, const std::string& callerText2,
                  const std::string& callerText3) override;
    int GetFieldCount() const override { return static_cast<int>(fields_.size()); }
    std::string GetFieldName(int index) const override { return FieldAt(index, "GetFieldName").name; }
    FieldDef GetFieldDef(int index) const override { return FieldAt(index, "GetFieldDef"); }
    std::int64_t GetFieldSize(const std::string& name) const override { return fields_[FieldIndex(name)].size; }
    bool IsKeyField(const std::string& name) const override { return fields_[FieldIndex(name)].isKey; }
    bool IsFieldNotNull(const std::string& name) const override { return fields_[FieldIndex(name)].notNull; }
    bool FieldExists(const std::string& name) const override { return FindField(name).has_value(); }

    // ---- records -------------------------------------------------------
    std::string GetState() const override { return StateName(state_); }
    Value GetFieldValue(const std::string& name) override;
    void SetFieldValue(const std::string& name, const Value& value) override;
    void Append() override;
    void Edit() override;
    bool Post() override;
    void Cancel() override;
    void Delete() override;
    void ResumeInsert() override;

    // ---- navigation ----------------------------------------------------
    void First() override { LoudMove("First", 0); }
    void Prior() override { LoudMove("Prior", Position() - 1); }
    void Next() override { LoudMove("Next", Position() + 1); }
    void Last() override;
    void MoveTo(std::int64_t recNo) override { QuietMove("MoveTo", recNo - 1); }
    void PutRecNo(std::int64_t recNo) override { QuietMove("PutRecNo", recNo - 1); }
    void StepNext() override;
    void StepPrior() override;
    std::int64_t GetRecNo() override;
    std::int64_t GetPhysicalRecNo() override;
    bool IsFirstRecord() override;
    std::int64_t GetRecordCount() override;
    bool Locate(const std::vector<std::string>& fields, const std::vector<Value>& values) override;

    // ---- filtering -----------------------------------------------------
    void PutFiltered(bool on) override;
    bool GetFiltered() const override { return view_.filtered; }
    void ClearFilter() override;
    void AddFilterLine(const std::string& line) override;

    // ---- several users -------------------------------------------------
    bool IsRecordChangedByOthers() override;
    void ProcessPending() override;

    std::string GetLastError() const override { return lastError_; }

    static const char* StateName(DataSetState state);

    // True while the fields are ones the caller gave (AddField, LoadSchemaFile)
    // rather than ones read from a store: only given fields must match a store's.
    bool FieldsGiven() const { return fieldsGiven_; }
    void SetFieldsGiven(bool given) { fieldsGiven_ = given; }

protected:
    // ---- what a backend supplies ---------------------------------------
    // True while a store (data file, server table) is open; an engine open on
    // a schema file alone has fields and no store.
    virtual bool HasStore() const = 0;
    // Opens the store the access file names (or reads the schema file) and
    // sets fields_ from it; throws rs::Error when it cannot.
    virtual void OpenStore() = 0;
    // Reads the view of a store just opened (the state is "Browse").
    virtual void StartView() = 0;
    // Forgets the open store; the settings stay.
    virtual void CloseStore() noexcept = 0;
    // Reads the view again after its filter or order changed, staying on the
    // current record when it is still in the view.
    virtual void RereadView() = 0;
    // The view position (0-based; -1 on an empty view), and moves: to an index
    // clamped to the view, and to a known position of the view. Both show the
    // stored record there (PendingRecord::shown becomes false).
    virtual std::int64_t Position() const = 0;
    virtual void MoveToIndex(std::int64_t index) = 0;
    virtual void SetPosition(std::int64_t index) = 0;
    virtual std::int64_t ViewSize() = 0;  // the records of the whole view
    virtual void MoveToLast() { MoveToIndex(ViewSize() - 1); }
    virtual std::int64_t RowidAt(std::int64_t index) = 0;
    virtual std::optional<std::size_t> FindInView(std::int64_t rowid) = 0;
    // A field of the current stored record; an empty Value when there is none.
    virtual Value StoredValue(std::size_t field) = 0;
    // Refuses text the store cannot hold (beyond valid UTF-8 and the size).
    virtual void CheckStorable(const FieldDef&, const std::string&) const {}
    // Fills pending_ (values, rowid, version) from the current stored record;
    // false when the record was deleted since.
    virtual bool ReadCurrentForEdit() = 0;
    // The current stored record's id and version as read; false when it was deleted since.
    virtual bool ReadCurrentVersion(std::int64_t& rowid, std::int64_t& version) = 0;
    // True when the stored record's version is no longer `version`, or it is gone.
    virtual bool StoredVersionDiffers(std::int64_t rowid, std::int64_t version) = 0;
    // Writes the pending record (key encoded) and moves the view after it;
    // true when the view's records changed. Throws rs::Error when refused.
    virtual bool WritePending(bool inserting, const std::string& key) = 0;
    // Deletes the stored record `rowid` and moves the view after it.
    virtual void DeleteStored(std::int64_t rowid) = 0;
    // Forgets what was read of stored records: the next read is the latest state.
    virtual void ForgetReads() = 0;
    // Takes in the writes other users committed since the view was read.
    virtual void TakeInOthersWrites() = 0;
    // The view position of the first record (in view order) whose fields
    // `fields` hold `values` (an empty text matches NULL too); `key` is the
    // encoded key when the fields are exactly the key fields.
    virtual std::optional<std::size_t> FindRecord(const std::vector<std::size_t>& fields,
                                                  const std::vector<std::string>& values, const std::string* key) = 0;

    // ---- for the backends ----------------------------------------------
    std::optional<std::size_t> FindField(std::string_view name) const;
    std::size_t FieldIndex(const std::string& name) const;
    const FieldDef& FieldAt(int index, const char* op) const;
    void RequireActive(const char* op) const;
    void RequireOutsideCallback(const char* op) const;
    void RequireStore(const char* op) const;
    void RequireWritable(const char* op) const;
    void Fire(const Callback& handler);
    bool RunTriggers(TriggerTiming timing);
    void CloseQuietly() noexcept;  // the backend's destructor calls it

    // settings, kept across opens
    std::string accessUser_, accessFile_, schemaFile_;
    bool readOnly_ = false, relaxedDurability_ = false;
    std::vector<FieldDef> fields_;
    ViewDefinition view_;
    Callback onRecordChanged_, onCollectValues_, onStateChanged_, onViewReset_;
    IProcedureDefinitions* procedures_ = nullptr;
    std::string lastError_;

    // the open store
    DataSetState state_ = DataSetState::Inactive;
    bool openedReadOnly_ = false;  // the store itself refuses writes
    std::string readOnlyReason_;   // why, when it says ("the folder ... is read-only")
    PendingRecord pending_;

private:
    void OpenAndStart();
    void CheckGivenFields(const std::vector<FieldDef>& given) const;
    void RereadAndAnnounce();
    void LoudMove(const char* op, std::int64_t index);
    void QuietMove(const char* op, std::int64_t index);
    void RequireFilledFields() const;
    void FinishPost(bool viewChanged);

    int callbackDepth_ = 0;
    bool fieldsGiven_ = false;
};

}  // namespace rs
