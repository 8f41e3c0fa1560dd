// The engine's core, alike for both backends: settings, fields, states and moves.
// It also holds the record buffer, the callbacks and triggers, and the filter lines.

#include "DataSetCore.h"

#include <algorithm>
#include <cstddef>

#include "DataFile.h"
#include "Text.h"
#include "recordstore/ServerTables.h"

namespace rs {
namespace {

// Runs the record cycle of an engine on top of virtual store methods that a backend supplies.
// Append or Edit fills the shared buffer pending_, SetFieldValue changes it, and Post hands it
// with its encoded key to the backend or Cancel drops it. Reads take the buffer while
// pending_.shown is set and the stored record otherwise. Operations check state, callback depth
// and write permission before they change anything, then announce the result through Fire and
// RunTriggers. Open must succeed before records can be read, and it reports failure through
// lastError_ where most record operations throw.
constexpr std::size_t kMaxSchemaBytes = 16 << 20;

// Counts the engine's callbacks and triggers running: inside them only reads
// and quiet moves are allowed.
class CallbackScope {
public:
    // Holds a reference to the engine's counter, so the scope must not outlive the engine. The
    // destructor also runs when a handler throws, which keeps a failed callback from locking the
    // engine into refusing later calls.
    explicit CallbackScope(int& depth) : depth_(depth) { ++depth_; }
    ~CallbackScope() { --depth_; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    int& depth_;
};

}  // namespace

// GetState returns these texts and error messages quote them, so changing one changes what callers
// see. A value outside the enum reads as inactive.
const char* DataSetCore::StateName(DataSetState state) {
    switch (state) {
    case DataSetState::Inactive: return "InActive";
    case DataSetState::Browse: return "Browse";
    case DataSetState::Insert: return "Insert";
    case DataSetState::Edit: return "Edit";
    case DataSetState::Cancel: return "Cancel";
    }
    return "InActive";
}

// ---- helpers -------------------------------------------------------------------

std::optional<std::size_t> DataSetCore::FindField(std::string_view name) const {
    // A linear search that ignores case; the first match wins. No match gives nullopt, which
    // FieldIndex turns into an error.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (text::EqualsNoCase(fields_[i].name, name)) return i;
    return std::nullopt;
}

std::size_t DataSetCore::FieldIndex(const std::string& name) const {
    if (auto i = FindField(name)) return *i;
    throw Error("unknown field " + text::Quote(name));
}

const FieldDef& DataSetCore::FieldAt(int index, const char* op) const {
    // With 5 fields, indexes 0 to 4 pass, while -1 and 5 throw with the name of the calling
    // operation in the text.
    if (index < 0 || static_cast<std::size_t>(index) >= fields_.size())
        throw Error(std::string(op) + ": field index " + std::to_string(index) + " is out of range (the engine has " +
                    std::to_string(fields_.size()) + " fields)");
    return fields_[static_cast<std::size_t>(index)];
}

void DataSetCore::RequireActive(const char* op) const {
    if (state_ == DataSetState::Inactive) throw Error(std::string(op) + ": the engine is not open");
}

void DataSetCore::RequireOutsideCallback(const char* op) const {
    if (callbackDepth_ > 0)
        throw Error(std::string(op) +
                    " cannot be called from inside an engine callback or trigger; only reads and quiet moves can");
}

void DataSetCore::RequireStore(const char* op) const {
    // Being active is not enough here: an engine opened on a schema alone passes RequireActive but
    // has nowhere to write records.
    if (!HasStore()) throw Error(std::string(op) + ": no data file is open (the engine holds a schema only)");
}

void DataSetCore::RequireWritable(const char* op) const {
    if (GetDataReadOnly())
        throw Error(std::string(op) + ": the data is read-only" +
                    (readOnly_ || readOnlyReason_.empty() ? std::string() : " (" + readOnlyReason_ + ")"));
}

// An exception from the handler passes through to the operation that fired it, so callers put
// their state in order before firing. An unset handler costs nothing.
void DataSetCore::Fire(const Callback& handler) {
    if (!handler) return;
    Callback call = handler;  // the callee may replace the registration
    CallbackScope scope(callbackDepth_);
    call();
}

// Runs the triggers of one moment; false when a "before" trigger aborted.
bool DataSetCore::RunTriggers(TriggerTiming timing) {
    if (!procedures_) return true;
    // Odd timing values are treated as the "before" moments, so the numbering of TriggerTiming
    // matters here. An abort set by any other trigger is ignored and the remaining triggers still
    // run.
    const bool before = static_cast<int>(timing) % 2 == 1;
    CallbackScope scope(callbackDepth_);
    for (int i = 0; i < procedures_->GetCount(); ++i) {
        IProcedureDefinition& p = procedures_->GetItem(i);
        if (!p.IsTrigger() || p.GetTiming() != timing) continue;
        bool abort = false;
        p.Execute(accessUser_, abort);
        // The first abort stops the loop, so triggers later in the list do not see a moment that
        // was called off.
        if (abort && before) return false;
    }
    return true;
}

// Key parts are appended in field order. A cleared field contributes an empty part, so NULL and an
// empty string give the same key.
std::string EncodeKey(const ViewDefinition& view, const PendingRecord& pending) {
    std::string key;
    for (std::size_t i : view.keyFields)
        datafile::AppendKeyPart(key, pending.nulls[i] ? std::string_view() : pending.values[i]);
    return key;
}

// Names and values are listed in the same key order: values x and y come out as 'x', 'y' after the
// two quoted field names.
Error DuplicateKeyError(const std::vector<FieldDef>& fields, const ViewDefinition& view, const PendingRecord& pending) {
    std::string names, vals;
    for (std::size_t k : view.keyFields) {
        names += (names.empty() ? "" : ", ") + text::Quote(fields[k].name);
        vals += (vals.empty() ? "'" : ", '") + pending.values[k] + "'";
    }
    return Error("duplicate key: another record already has " + names + " = " + vals);
}

// The blanks let the text go straight between a column and a parameter.
const char* FilterOpSql(FilterOp op) {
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

// The choice between the two texts rests on the backend having looked up whether the record still
// exists.
Error PostRefusedError(bool recordExists) {
    return Error(recordExists ? "Post refused: another user changed this record after it was read; cancel to "
                                "see the stored values, then edit again"
                              : "Post refused: another user deleted this record after it was read");
}

// ---- connection ----------------------------------------------------------------

void DataSetCore::LoadSchemaFile(const std::string& file) {
    std::vector<FieldDef> defs = ParseSchemaText(datafile::ReadFile(file, kMaxSchemaBytes), file);
    if (state_ == DataSetState::Inactive) {
        fields_ = std::move(defs);
        fieldsGiven_ = true;
    } else
        schemaFile_ = file;  // the open store keeps its fields; the schema serves the next open
}

void DataSetCore::Open() {
    if (state_ != DataSetState::Inactive) return;
    lastError_.clear();
    if (callbackDepth_ > 0) {
        lastError_ = "Open cannot be called from inside an engine callback or trigger";
        return;
    }
    std::vector<FieldDef> definitions = fields_;
    const bool given = fieldsGiven_;
    try {
        OpenAndStart();
    } catch (const std::exception& e) {
        CloseQuietly();
        fields_ = std::move(definitions);
        fieldsGiven_ = given;
        lastError_ = e.what();
    }
}

namespace {

// What two definitions of one field differ in, for a message; empty when they match.
std::string FieldDifference(const FieldDef& given, const FieldDef& stored) {
    auto describe = [](const FieldDef& f) {
        return text::Quote(f.name) + " (size " + std::to_string(f.size) + (f.isKey ? ", key" : "") +
               (f.notNull ? ", not empty" : "") + ")";
    };
    if (given.name == stored.name && given.size == stored.size && given.isKey == stored.isKey &&
        given.notNull == stored.notNull)
        return {};
    return describe(stored) + " is stored where " + describe(given) + " was given";
}

}  // namespace

// Definitions given before opening an existing store must be the stored ones:
// a program that means other fields is told, instead of working on others.
void DataSetCore::CheckGivenFields(const std::vector<FieldDef>& given) const {
    if (given.empty() || !HasStore()) return;
    std::string why;
    if (given.size() != fields_.size())
        why =
            std::to_string(fields_.size()) + " fields are stored where " + std::to_string(given.size()) + " were given";
    for (std::size_t i = 0; why.empty() && i < given.size(); ++i) {
        const std::string d = FieldDifference(given[i], fields_[i]);
        if (!d.empty()) why = "field " + std::to_string(i + 1) + ": " + d;
    }
    if (!why.empty())
        throw Error(RedactedDataName(accessFile_) + " holds other field definitions than the engine was given (" + why +
                    "); give its own definitions, or none to use the stored ones");
}

void DataSetCore::OpenAndStart() {
    const std::vector<FieldDef> given = fieldsGiven_ ? fields_ : std::vector<FieldDef>();
    OpenStore();
    CheckGivenFields(given);
    fieldsGiven_ = false;  // the store's own from now on
    view_.keyFields.clear();
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].isKey) view_.keyFields.push_back(i);
    // Filter lines given before opening are checked against the store's fields.
    view_.filterConditions.clear();
    for (const std::string& line : view_.filterLines) view_.filterConditions.push_back(ParseFilterLine(line, fields_));
    state_ = DataSetState::Browse;
    StartView();
}

void DataSetCore::Close() {
    RequireOutsideCallback("Close");
    CloseQuietly();
}

void DataSetCore::CloseQuietly() noexcept {
    CloseStore();
    state_ = DataSetState::Inactive;
    pending_.shown = false;
    pending_.rowid = 0;
    openedReadOnly_ = false;
    readOnlyReason_.clear();
}

void DataSetCore::PutOrderDescending(bool on) {
    if (on == view_.descending) return;
    // Without a store the setting is merely remembered, which is harmless inside a callback. With
    // one, the view is read again and handlers fire, so callbacks are refused.
    if (HasStore()) RequireOutsideCallback("PutOrderDescending");
    view_.descending = on;
    if (HasStore()) RereadAndAnnounce();
}

// The reset is announced before the record change, so a listener can rebuild its list before it
// shows the current record.
void DataSetCore::RereadAndAnnounce() {
    RereadView();
    Fire(onViewReset_);
    Fire(onRecordChanged_);
}

// ---- structure -----------------------------------------------------------------

bool DataSetCore::ResetFields() {
    if (state_ != DataSetState::Inactive) {
        lastError_ = "ResetFields: close the engine before changing its fields";
        return false;
    }
    fields_.clear();
    fieldsGiven_ = false;
    return true;
}

bool DataSetCore::AddField(const std::string& name, std::int64_t size, bool isKey, bool mayBeNull, bool callerFlag,
                           IFileDataSet*, const std::string& callerText1, const std::string& callerText2,
                           const std::string& callerText3) {
    if (state_ != DataSetState::Inactive) {
        lastError_ = "AddField: close the engine before changing its fields";
        return false;
    }
    FieldDef def{name, size, isKey, !mayBeNull, callerFlag, callerText1, callerText2, callerText3};
    std::string why = CheckFieldDef(def, fields_);
    if (!why.empty()) {
        lastError_ = "AddField: " + why;
        return false;
    }
    fields_.push_back(std::move(def));
    fieldsGiven_ = true;
    return true;
}

// ---- records -------------------------------------------------------------------

Value DataSetCore::GetFieldValue(const std::string& name) {
    RequireActive("GetFieldValue");
    const std::size_t i = FieldIndex(name);
    // During a pending record, a cleared field reads as an empty Value, distinct from a field
    // holding an empty string.
    if (pending_.shown) return pending_.nulls[i] ? Value() : Value(pending_.values[i]);
    return StoredValue(i);
}

// Permitted inside callbacks, which is how collect handlers and triggers fill in values. Each
// check comes before the buffer is touched, so a refused value leaves the previous one in place.
void DataSetCore::SetFieldValue(const std::string& name, const Value& value) {
    RequireActive("SetFieldValue");
    const std::size_t i = FieldIndex(name);
    const FieldDef& f = fields_[i];
    if (state_ != DataSetState::Insert && state_ != DataSetState::Edit)
        throw Error("SetFieldValue(" + text::Quote(f.name) +
                    "): the record is not being inserted or edited (state is \"" + GetState() + "\")");
    if (GetDataReadOnly()) throw Error("field " + text::Quote(f.name) + " cannot be written: the data is read-only");
    // Clearing is accepted even for a field that must not be null; Post checks that, so fields can
    // be filled in any order.
    if (value.IsEmpty()) {
        pending_.values[i].clear();
        pending_.nulls[i] = 1;
        return;
    }
    std::string t = value.AsString();
    if (!text::IsValidUtf8(t)) throw Error("the value for field " + text::Quote(f.name) + " is not valid UTF-8 text");
    CheckStorable(f, t);
    // The limit counts code points, not bytes: "é" takes two bytes in UTF-8 but uses one of the
    // field's characters.
    const std::int64_t length = text::CodePointCount(t);
    if (length > f.size)
        throw Error("the value for field " + text::Quote(f.name) + " is " + std::to_string(length) +
                    " characters long; the field holds at most " + std::to_string(f.size));
    pending_.values[i] = std::move(t);
    pending_.nulls[i] = 0;
}

void DataSetCore::Append() {
    RequireActive("Append");
    RequireOutsideCallback("Append");
    RequireStore("Append");
    if (state_ != DataSetState::Browse)
        throw Error("Append: a record is already being " +
                    std::string(state_ == DataSetState::Insert ? "inserted" : "edited") + "; post or cancel it first");
    RequireWritable("Append");
    // Runs before the buffer is cleared, so an abort leaves the engine in Browse on the same
    // record.
    if (!RunTriggers(TriggerTiming::BeforeInsert)) return;
    pending_.Clear(fields_.size());
    pending_.rowid = 0;
    // State and buffer are ready before anything fires, so an AfterInsert trigger can set default
    // values. The record change is announced last and listeners then see those defaults.
    state_ = DataSetState::Insert;
    pending_.shown = true;
    Fire(onStateChanged_);
    RunTriggers(TriggerTiming::AfterInsert);
    Fire(onRecordChanged_);
}

void DataSetCore::Edit() {
    RequireActive("Edit");
    RequireOutsideCallback("Edit");
    if (state_ == DataSetState::Edit) return;
    if (state_ == DataSetState::Insert) throw Error("Edit: a new record is being inserted; post or cancel it first");
    RequireStore("Edit");
    RequireWritable("Edit");
    if (Position() < 0) throw Error("Edit: there is no current record");
    if (!RunTriggers(TriggerTiming::BeforeEdit)) return;
    // A BeforeEdit trigger may have moved the view, so the record read is the one current now, not
    // necessarily the one checked above.
    if (!ReadCurrentForEdit())
        throw Error(Position() < 0 ? "Edit: there is no current record"
                                   : "Edit: the current record was deleted by another user");
    state_ = DataSetState::Edit;
    pending_.shown = true;
    Fire(onStateChanged_);
    RunTriggers(TriggerTiming::AfterEdit);
}

// Returns false only when a BeforePost trigger aborts; other refusals throw. In both cases the
// state stays Insert or Edit, so the caller can correct the values and post again.
bool DataSetCore::Post() {
    RequireActive("Post");
    RequireOutsideCallback("Post");
    if (state_ != DataSetState::Insert && state_ != DataSetState::Edit)
        throw Error("Post: there is no record to post (state is \"" + GetState() + "\"); call Append or Edit first");
    RequireWritable("Post");
    // Collecting comes first so triggers see the final input, and required fields are checked
    // after the triggers because those may still fill or clear values.
    Fire(onCollectValues_);
    if (!RunTriggers(TriggerTiming::BeforePost)) return false;
    RequireFilledFields();
    // The write completes before FinishPost leaves the pending state, so an exception from the
    // backend skips all the announcements of success.
    FinishPost(WritePending(state_ == DataSetState::Insert, EncodeKey(view_, pending_)));
    return true;
}

void DataSetCore::RequireFilledFields() const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].notNull && (pending_.nulls[i] || pending_.values[i].empty()))
            throw Error("field " + text::Quote(fields_[i].name) + " must not be empty");
}

// State and buffer are settled before the first handler runs, so handlers read the stored record
// and see Browse. ForgetReads makes that read fetch what was just written.
void DataSetCore::FinishPost(bool viewChanged) {
    state_ = DataSetState::Browse;
    pending_.shown = false;
    pending_.rowid = 0;
    ForgetReads();
    Fire(onStateChanged_);
    RunTriggers(TriggerTiming::AfterPost);
    if (viewChanged) Fire(onViewReset_);
    Fire(onRecordChanged_);
}

void DataSetCore::Cancel() {
    RequireActive("Cancel");
    RequireOutsideCallback("Cancel");
    if (state_ != DataSetState::Insert && state_ != DataSetState::Edit) return;
    // Stays 0 for a new record, in which case the view is not repositioned below.
    const std::int64_t rowid = pending_.rowid;
    // Listeners are told twice: once while the state reads "Cancel" and again after it is back to
    // Browse. If the first handler throws, Browse is restored so the engine is not stuck in the
    // transient state.
    state_ = DataSetState::Cancel;
    pending_.shown = false;
    try {
        Fire(onStateChanged_);
    } catch (...) {
        state_ = DataSetState::Browse;
        throw;
    }
    state_ = DataSetState::Browse;
    pending_.rowid = 0;
    if (rowid != 0) {
        // Quiet moves may have taken the view elsewhere during the edit; this returns to the
        // edited record if the view still has it.
        if (auto at = FindInView(rowid)) SetPosition(static_cast<std::int64_t>(*at));
    }
    ForgetReads();  // what is read next is the latest stored record
    Fire(onStateChanged_);
    Fire(onRecordChanged_);
}

void DataSetCore::Delete() {
    RequireActive("Delete");
    RequireOutsideCallback("Delete");
    RequireStore("Delete");
    if (state_ != DataSetState::Browse) throw Error("Delete: post or cancel the pending record first");
    RequireWritable("Delete");
    if (Position() < 0) throw Error("Delete: there is no current record");
    if (!RunTriggers(TriggerTiming::BeforeDelete)) return;
    // Checked again because a BeforeDelete trigger may move the view, and RowidAt needs a valid
    // position.
    if (Position() < 0) throw Error("Delete: there is no current record");
    DeleteStored(RowidAt(Position()));
    RunTriggers(TriggerTiming::AfterDelete);
    Fire(onViewReset_);
    Fire(onRecordChanged_);
}

// Brings the buffer back into view after a quiet move has made reads show stored records.
void DataSetCore::ResumeInsert() {
    RequireActive("ResumeInsert");
    if (state_ != DataSetState::Insert && state_ != DataSetState::Edit)
        throw Error("ResumeInsert: no record is being inserted (state is \"" + GetState() + "\")");
    pending_.shown = true;
    if (state_ == DataSetState::Edit) {
        if (auto at = FindInView(pending_.rowid)) SetPosition(static_cast<std::int64_t>(*at));
        // SetPosition shows the stored record and so clears the flag; without setting it again,
        // reads would miss the edited values.
        pending_.shown = true;
    }
}

// ---- navigation ----------------------------------------------------------------

void DataSetCore::LoudMove(const char* op, std::int64_t index) {
    // Fires a handler after moving, so it is refused inside callbacks; QuietMove fires nothing and
    // stays available there.
    RequireActive(op);
    RequireOutsideCallback(op);
    MoveToIndex(index);
    Fire(onRecordChanged_);
}

void DataSetCore::QuietMove(const char* op, std::int64_t index) {
    RequireActive(op);
    MoveToIndex(index);
}

bool DataSetCore::Locate(const std::vector<std::string>& fields, const std::vector<Value>& values) {
    RequireActive("Locate");
    RequireOutsideCallback("Locate");
    if (fields.empty() || fields.size() != values.size())
        throw Error("Locate: give one value for each field (" + std::to_string(fields.size()) + " fields, " +
                    std::to_string(values.size()) + " values)");
    std::vector<std::size_t> index;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        index.push_back(FieldIndex(fields[i]));
        texts.push_back(values[i].AsString());
    }
    if (!HasStore()) return false;
    // The key fields, each given once, with their values: one key lookup.
    std::optional<std::string> key;
    if (view_.Keyed() && index.size() == view_.keyFields.size()) {
        std::string k;
        bool all = true;
        for (std::size_t f : view_.keyFields) {
            const auto it = std::find(index.begin(), index.end(), f);
            if (it == index.end()) {
                all = false;
                break;
            }
            datafile::AppendKeyPart(k, texts[static_cast<std::size_t>(it - index.begin())]);
        }
        if (all) key = std::move(k);
    }
    const std::optional<std::size_t> at = FindRecord(index, texts, key ? &*key : nullptr);
    if (!at) return false;
    SetPosition(static_cast<std::int64_t>(*at));
    Fire(onRecordChanged_);
    return true;
}

void DataSetCore::Last() {
    RequireActive("Last");
    RequireOutsideCallback("Last");
    MoveToLast();
    Fire(onRecordChanged_);
}

void DataSetCore::StepNext() {
    RequireActive("StepNext");
    MoveToIndex(Position() + 1);
}

void DataSetCore::StepPrior() {
    RequireActive("StepPrior");
    MoveToIndex(Position() - 1);
}

std::int64_t DataSetCore::GetRecNo() {
    RequireActive("GetRecNo");
    // Record numbers start at 1, so position 0 gives 1 and an empty view, at -1, gives 0.
    return Position() + 1;
}

std::int64_t DataSetCore::GetPhysicalRecNo() {
    RequireActive("GetPhysicalRecNo");
    // A new record has no rowid yet and reports 0, as does an empty view.
    if (pending_.shown) return state_ == DataSetState::Edit ? pending_.rowid : 0;
    return Position() >= 0 ? RowidAt(Position()) : 0;
}

bool DataSetCore::IsFirstRecord() {
    RequireActive("IsFirstRecord");
    // Also true on an empty view, where the position is -1.
    return Position() <= 0;
}

std::int64_t DataSetCore::GetRecordCount() {
    RequireActive("GetRecordCount");
    return ViewSize();
}

// ---- filtering -----------------------------------------------------------------

void DataSetCore::PutFiltered(bool on) {
    if (HasStore()) RequireOutsideCallback("PutFiltered");
    view_.filtered = on;
    if (HasStore()) RereadAndAnnounce();
}

void DataSetCore::ClearFilter() {
    // Only a filter that is switched on and has lines can change what the view shows; otherwise
    // clearing needs no reread and is allowed inside a callback.
    const bool reread = HasStore() && view_.filtered && !view_.filterLines.empty();
    if (reread) RequireOutsideCallback("ClearFilter");
    view_.filterLines.clear();
    view_.filterConditions.clear();
    if (reread) RereadAndAnnounce();
}

void DataSetCore::AddFilterLine(const std::string& line) {
    const bool reread = HasStore() && view_.filtered;
    if (reread) RequireOutsideCallback("AddFilterLine");
    // Parsed before either list grows, so a line that throws leaves lines and conditions matching
    // one to one.
    FilterCondition c = ParseFilterLine(line, fields_);
    view_.filterLines.push_back(line);
    view_.filterConditions.push_back(std::move(c));
    if (reread) RereadAndAnnounce();
}

// ---- several users -------------------------------------------------------------

bool DataSetCore::IsRecordChangedByOthers() {
    RequireActive("IsRecordChangedByOthers");
    if (!HasStore()) return false;
    std::int64_t rowid = 0, version = 0;
    if (pending_.shown) {
        // A record not yet stored cannot have been changed by others.
        if (state_ != DataSetState::Edit) return false;
        rowid = pending_.rowid;
        version = pending_.version;
    } else {
        if (Position() < 0) return false;
        if (!ReadCurrentVersion(rowid, version)) return true;  // deleted since the view was read
    }
    return StoredVersionDiffers(rowid, version);
}

void DataSetCore::ProcessPending() {
    RequireActive("ProcessPending");
    RequireOutsideCallback("ProcessPending");
    // With nothing waiting, no reset is fired, so frequent calls do not make listeners rebuild.
    if (GetPendingCount() == 0) return;
    TakeInOthersWrites();
    Fire(onViewReset_);
}

}  // namespace rs
