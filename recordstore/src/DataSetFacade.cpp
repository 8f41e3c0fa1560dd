// The engine callers get: it picks a backend when it opens and hands every call to it.
// The backend follows the access file's name (a table on a server, or a data file).
// What the caller set while closed passes to a newly picked backend. The server
// backend is a plugin library, opened when a name first asks for a server.

#include <utility>

#include "DataSetCore.h"
#include "PgDataSet.h"
#include "ServerBackend.h"
#include "recordstore/Diagnostics.h"
#include "recordstore/ServerTables.h"

namespace rs {
namespace {

// Forwards each call to one current backend and, for the settings PickBackend cannot read back
// from that backend, also keeps a copy here. A change of access file is only noted at first; Open
// compares the kind of store it names with the current one and, while inactive, may replace the
// backend before opening it. The replacement is filled from the kept copies and from the old
// backend's getters, then takes its place. The free functions below look through this wrapper to
// reach the backend itself, since the diagnostics and change notices work on that object.
class DataSetFacade final : public IFileDataSet {
public:
    // Starts on the file backend, so impl_ is never null and settings can be forwarded before the
    // first Open. This choice must agree with the initial false of server_.
    DataSetFacade() : impl_(CreateSqliteFileDataSet()) {}

    // The reference lasts only as long as the current backend: an Open that swaps backends
    // destroys the object it refers to, so fetch it again rather than keep it.
    IFileDataSet& Inner() { return *impl_; }
    const IFileDataSet& Inner() const { return *impl_; }

    // The copy into the member comes first because the move may leave h empty. PickBackend
    // registers the kept copy with the next backend; a handler that was only forwarded would be
    // lost with the old one. The next three setters work the same way.
    void SetRecordChangedHandler(Callback h) noexcept override {
        onRecordChanged_ = h;
        impl_->SetRecordChangedHandler(std::move(h));
    }
    void SetCollectValuesHandler(Callback h) noexcept override {
        onCollectValues_ = h;
        impl_->SetCollectValuesHandler(std::move(h));
    }
    void SetStateChangedHandler(Callback h) noexcept override {
        onStateChanged_ = h;
        impl_->SetStateChangedHandler(std::move(h));
    }
    void SetViewResetHandler(Callback h) noexcept override {
        onViewReset_ = h;
        impl_->SetViewResetHandler(std::move(h));
    }
    // The pointer is kept without ownership and handed on to each newly picked backend, so the
    // object must outlive its use by the engine.
    void SetProcedureDefinitions(IProcedureDefinitions* d) noexcept override {
        procedures_ = d;
        impl_->SetProcedureDefinitions(d);
    }

    // Needs no copy here: PickBackend reads the user back through GetAccessUser.
    void PutAccessUser(const std::string& user) override { impl_->PutAccessUser(user); }
    std::string GetAccessUser() const override { return impl_->GetAccessUser(); }
    // Does not switch backends by itself. Until the next Open from the inactive state, the current
    // backend holds the new name even if that name belongs to the other kind of store.
    void PutAccessFile(const std::string& file) override {
        accessFile_ = file;
        impl_->PutAccessFile(file);
    }
    void PutSchemaFile(const std::string& file) override {
        schemaFile_ = file;
        impl_->PutSchemaFile(file);
    }
    void LoadSchemaFile(const std::string& file) override { impl_->LoadSchemaFile(file); }
    void SaveToFile(const std::string& file) override { impl_->SaveToFile(file); }
    // An active engine keeps its backend whatever the access file now says, because a swap would
    // destroy the open store along with its position and pending record.
    void Open() override {
        if (!impl_->IsActive()) PickBackend();
        impl_->Open();
    }
    // The closed backend object stays in place, so its settings and fields can still be read, and
    // PickBackend can copy them at the next Open.
    void Close() override { impl_->Close(); }
    bool IsActive() const override { return impl_->IsActive(); }
    void PutDataReadOnly(bool on) override { impl_->PutDataReadOnly(on); }
    bool GetDataReadOnly() const override { return impl_->GetDataReadOnly(); }
    void PutOrderDescending(bool on) override { impl_->PutOrderDescending(on); }
    bool GetOrderDescending() const override { return impl_->GetOrderDescending(); }
    void PutInitialOption1(bool relaxedDurability) override {
        relaxedDurability_ = relaxedDurability;
        impl_->PutInitialOption1(relaxedDurability);
    }
    void PutInitialOption2(bool reserved) override {
        reservedOption2_ = reserved;
        impl_->PutInitialOption2(reserved);
    }

    bool ResetFields() override { return impl_->ResetFields(); }
    bool AddField(const std::string& name, std::int64_t size, bool isKey, bool mayBeNull, bool callerFlag,
                  IFileDataSet* linked, const std::string& callerText1, const std::string& callerText2,
                  const std::string& callerText3) override {
        return impl_->AddField(name, size, isKey, mayBeNull, callerFlag, linked, callerText1, callerText2, callerText3);
    }
    int GetFieldCount() const override { return impl_->GetFieldCount(); }
    std::string GetFieldName(int index) const override { return impl_->GetFieldName(index); }
    FieldDef GetFieldDef(int index) const override { return impl_->GetFieldDef(index); }
    std::int64_t GetFieldSize(const std::string& name) const override { return impl_->GetFieldSize(name); }
    bool IsKeyField(const std::string& name) const override { return impl_->IsKeyField(name); }
    bool IsFieldNotNull(const std::string& name) const override { return impl_->IsFieldNotNull(name); }
    bool FieldExists(const std::string& name) const override { return impl_->FieldExists(name); }

    std::string GetState() const override { return impl_->GetState(); }
    Value GetFieldValue(const std::string& name) override { return impl_->GetFieldValue(name); }
    void SetFieldValue(const std::string& name, const Value& value) override { impl_->SetFieldValue(name, value); }
    void Append() override { impl_->Append(); }
    void Edit() override { impl_->Edit(); }
    bool Post() override { return impl_->Post(); }
    void Cancel() override { impl_->Cancel(); }
    void Delete() override { impl_->Delete(); }
    void ResumeInsert() override { impl_->ResumeInsert(); }

    void First() override { impl_->First(); }
    void Prior() override { impl_->Prior(); }
    void Next() override { impl_->Next(); }
    void Last() override { impl_->Last(); }
    void MoveTo(std::int64_t recNo) override { impl_->MoveTo(recNo); }
    void StepNext() override { impl_->StepNext(); }
    void StepPrior() override { impl_->StepPrior(); }
    std::int64_t GetRecNo() override { return impl_->GetRecNo(); }
    void PutRecNo(std::int64_t recNo) override { impl_->PutRecNo(recNo); }
    std::int64_t GetPhysicalRecNo() override { return impl_->GetPhysicalRecNo(); }
    bool IsFirstRecord() override { return impl_->IsFirstRecord(); }
    bool IsLastRecord() override { return impl_->IsLastRecord(); }
    std::int64_t GetRecordCount() override { return impl_->GetRecordCount(); }
    bool Locate(const std::vector<std::string>& fields, const std::vector<Value>& values) override {
        return impl_->Locate(fields, values);
    }

    void PutFiltered(bool on) override { impl_->PutFiltered(on); }
    bool GetFiltered() const override { return impl_->GetFiltered(); }
    void ClearFilter() override {
        impl_->ClearFilter();
        filterLines_.clear();
    }
    // The backend goes first: if it throws on a line, that line is not kept and so is not replayed
    // into a later backend. ClearFilter keeps the same order.
    void AddFilterLine(const std::string& line) override {
        impl_->AddFilterLine(line);
        filterLines_.push_back(line);
    }

    bool IsRecordChangedByOthers() override { return impl_->IsRecordChangedByOthers(); }
    std::int64_t GetPendingCount() override { return impl_->GetPendingCount(); }
    void ProcessPending() override { impl_->ProcessPending(); }
    std::string GetLastError() const override { return impl_->GetLastError(); }

private:
    // Swaps in the other backend when the access file asks for it, carrying
    // over everything set so far.
    void PickBackend() {
        // Example: with a file backend (server_ false), a server name gives true and leads to a
        // swap; opening a second server name later gives true again and returns at once, reusing
        // the same backend.
        const bool server = IsServerDataName(accessFile_);
        if (server == server_) return;
        // The new backend stays local until it is completely set up. If creating or filling it
        // throws, impl_ and server_ are unchanged and the engine still has its old backend.
        std::unique_ptr<IFileDataSet> next = server ? InstalledServerBackend().create() : CreateSqliteFileDataSet();
        IFileDataSet& from = *impl_;
        next->SetRecordChangedHandler(onRecordChanged_);
        next->SetCollectValuesHandler(onCollectValues_);
        next->SetStateChangedHandler(onStateChanged_);
        next->SetViewResetHandler(onViewReset_);
        next->SetProcedureDefinitions(procedures_);
        next->PutAccessUser(from.GetAccessUser());
        next->PutAccessFile(accessFile_);
        next->PutSchemaFile(schemaFile_);
        next->PutDataReadOnly(from.GetDataReadOnly());
        next->PutOrderDescending(from.GetOrderDescending());
        next->PutInitialOption1(relaxedDurability_);
        next->PutInitialOption2(reservedOption2_);
        for (int i = 0; i < from.GetFieldCount(); ++i) {
            const FieldDef f = from.GetFieldDef(i);
            // AddField takes "may be null" while FieldDef stores "not null", hence the negation: a
            // field with notNull true is passed as mayBeNull false.
            next->AddField(f.name, f.size, f.isKey, !f.notNull, f.flag, nullptr, f.text1, f.text2, f.text3);
        }
        // Fields read from the store opened before are no definitions the caller gave.
        const auto* fromCore = dynamic_cast<const DataSetCore*>(&from);
        // Must follow the loop above, since fields added through AddField count as given by the
        // caller. The old backend's mark is restored so that fields merely read from an earlier
        // store are not required to match the new one. An old backend that is no DataSetCore has
        // its fields treated as given.
        if (auto* nextCore = dynamic_cast<DataSetCore*>(next.get()))
            nextCore->SetFieldsGiven(!fromCore || fromCore->FieldsGiven());
        for (const std::string& line : filterLines_) next->AddFilterLine(line);
        next->PutFiltered(from.GetFiltered());
        // Destroys the old backend, so `from` must not be used after this line. server_ changes
        // together with impl_.
        impl_ = std::move(next);
        server_ = server;
    }

    std::unique_ptr<IFileDataSet> impl_;
    // Tells which kind of backend impl_ is; PickBackend relies on it to skip needless swaps.
    bool server_ = false;
    std::string accessFile_, schemaFile_;
    bool relaxedDurability_ = false, reservedOption2_ = false;
    // The accepted lines in the order they were added, for replay into the next backend.
    std::vector<std::string> filterLines_;
    Callback onRecordChanged_, onCollectValues_, onStateChanged_, onViewReset_;
    IProcedureDefinitions* procedures_ = nullptr;
};

// Lets the functions below take either a facade or a bare backend, which is returned as it is.
IFileDataSet& Unwrap(IFileDataSet& engine) {
    auto* f = dynamic_cast<DataSetFacade*>(&engine);
    return f ? f->Inner() : engine;
}

}  // namespace

std::unique_ptr<IFileDataSet> CreateFileDataSet() { return std::make_unique<DataSetFacade>(); }

std::size_t ViewHeapBytes(const IFileDataSet& engine) {
    const auto* f = dynamic_cast<const DataSetFacade*>(&engine);
    const IFileDataSet& inner = f ? f->Inner() : engine;
    // A zero from the file backend's count falls through to the server backend, which is asked
    // only if already opened; measuring never loads the plugin. With neither, the result is 0.
    if (const std::size_t bytes = SqliteViewHeapBytes(inner)) return bytes;
    const ServerBackend* backend = OpenedServerBackend();
    return backend ? backend->viewHeapBytes(inner) : 0;
}

// Only an engine of the server backend receives notices, and there is none
// before the backend was opened.
int ChangeNotificationSocket(IFileDataSet& engine) {
    const ServerBackend* backend = OpenedServerBackend();
    return backend ? backend->notificationSocket(Unwrap(engine)) : -1;
}

// Without an opened server backend this returns false at once: a timeoutMs of 500 is not waited
// out, so a loop around it needs its own pause.
bool WaitForChanges(IFileDataSet& engine, int timeoutMs) {
    const ServerBackend* backend = OpenedServerBackend();
    return backend && backend->waitForChanges(Unwrap(engine), timeoutMs);
}

}  // namespace rs
