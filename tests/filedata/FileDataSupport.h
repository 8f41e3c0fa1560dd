/*
 * Writes small data files through the real engine and lets a test watch what a dataset asks of its
 * own engine. MakeDataFile defines the fields, opens the file and posts one record per row. A
 * ScopedRecording swaps the factory that datasets take their engines from, so an engine created
 * meanwhile comes wrapped in a RecordingEngine, which notes selected calls as text and passes them
 * on. The recorder and its wrappers share one list, which Mark and Calls read. The recorder has to
 * exist before the dataset, because an engine made earlier is not wrapped.
 */
#pragma once
// Test support for the file data tests: data files written through the record
// store, and a recording wrapper that logs the calls a dataset makes to its
// (real) engine.

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "filedata/Brindle_TLB.h"
#include "recordstore/IFileDataSet.h"

namespace testsupport {

// Tests fill this by position, so the member order matters: {"Age", 5} gives an optional non-key
// field of size 5.
struct FieldSpec {
    std::string Name;
    int Size = 20;
    bool Key = false;
    bool NotNull = false;
};

// Creates a data file with the fields and one record per row (values in field order).
inline void MakeDataFile(const QString& Path, const std::vector<FieldSpec>& Fields,
                         const std::vector<std::vector<std::string>>& Rows) {
    auto engine = rs::CreateFileDataSet();
    // AddField takes "may be null" as its fourth argument, hence the inverted NotNull. The first
    // refused field stops the whole build with an exception.
    for (const FieldSpec& f : Fields)
        if (!engine->AddField(f.Name, f.Size, f.Key, !f.NotNull, false, nullptr, "", "", ""))
            throw rs::Error("AddField refused: " + engine->GetLastError());
    engine->PutAccessFile(Path.toStdString());
    engine->Open();
    // Open returns nothing, so success is read from IsActive.
    if (!engine->IsActive()) throw rs::Error("cannot create the data file: " + engine->GetLastError());
    for (const auto& row : Rows) {
        engine->Append();
        // Values pair with Fields by position. A shorter row leaves its last fields unset; a row
        // must not be longer than Fields, as the index is unchecked.
        for (size_t i = 0; i < row.size(); ++i) engine->SetFieldValue(Fields[i].Name, row[i]);
        engine->Post();
    }
    engine->Close();
}

// Forwards every call to a real engine and logs the calls that change it.
class RecordingEngine final : public rs::IFileDataSet {
public:
    // Takes sole ownership of the inner engine but only a share of the log.
    RecordingEngine(std::unique_ptr<rs::IFileDataSet> Inner, std::shared_ptr<std::vector<std::string>> Log)
        : in_(std::move(Inner)), log_(std::move(Log)) {}

    // Handlers go through without an entry, so exact comparisons of the log do not depend on which
    // handlers a dataset installs.
    void SetRecordChangedHandler(Callback h) noexcept override { in_->SetRecordChangedHandler(std::move(h)); }
    void SetCollectValuesHandler(Callback h) noexcept override { in_->SetCollectValuesHandler(std::move(h)); }
    void SetStateChangedHandler(Callback h) noexcept override { in_->SetStateChangedHandler(std::move(h)); }
    void SetViewResetHandler(Callback h) noexcept override { in_->SetViewResetHandler(std::move(h)); }
    void SetProcedureDefinitions(rs::IProcedureDefinitions* d) noexcept override {
        // The entry is written before forwarding, so it is there even if the call throws, and
        // entries from nested calls come after it.
        Log("SetProcedureDefinitions");
        in_->SetProcedureDefinitions(d);
    }

    // The comma operator runs its left side first, which keeps the order of logging and then
    // forwarding within one expression.
    void PutAccessUser(const std::string& u) override { Log("PutAccessUser(" + u + ")"), in_->PutAccessUser(u); }
    std::string GetAccessUser() const override { return in_->GetAccessUser(); }
    void PutAccessFile(const std::string& f) override { Log("PutAccessFile"), in_->PutAccessFile(f); }
    void PutSchemaFile(const std::string& f) override { Log("PutSchemaFile"), in_->PutSchemaFile(f); }
    void LoadSchemaFile(const std::string& f) override { Log("LoadSchemaFile"), in_->LoadSchemaFile(f); }
    void SaveToFile(const std::string& f) override { Log("SaveToFile(" + f + ")"), in_->SaveToFile(f); }
    void Open() override { Log("Open"), in_->Open(); }
    void Close() override { Log("Close"), in_->Close(); }
    bool IsActive() const override { return in_->IsActive(); }
    void PutDataReadOnly(bool b) override {
        // Bool returns a char pointer, so the literal has to become a std::string before + can
        // join them.
        Log(std::string("PutDataReadOnly(") + Bool(b) + ")"), in_->PutDataReadOnly(b);
    }
    bool GetDataReadOnly() const override { return in_->GetDataReadOnly(); }
    void PutOrderDescending(bool b) override {
        Log(std::string("PutOrderDescending(") + Bool(b) + ")"), in_->PutOrderDescending(b);
    }
    bool GetOrderDescending() const override { return in_->GetOrderDescending(); }
    void PutInitialOption1(bool b) override {
        Log(std::string("PutInitialOption1(") + Bool(b) + ")"), in_->PutInitialOption1(b);
    }
    void PutInitialOption2(bool b) override {
        Log(std::string("PutInitialOption2(") + Bool(b) + ")"), in_->PutInitialOption2(b);
    }

    // Calls that define or query fields are forwarded without an entry.
    bool ResetFields() override { return in_->ResetFields(); }
    bool AddField(const std::string& n, std::int64_t s, bool k, bool m, bool f, rs::IFileDataSet* l,
                  const std::string& t1, const std::string& t2, const std::string& t3) override {
        return in_->AddField(n, s, k, m, f, l, t1, t2, t3);
    }
    int GetFieldCount() const override { return in_->GetFieldCount(); }
    std::string GetFieldName(int i) const override { return in_->GetFieldName(i); }
    rs::FieldDef GetFieldDef(int i) const override { return in_->GetFieldDef(i); }
    std::int64_t GetFieldSize(const std::string& n) const override { return in_->GetFieldSize(n); }
    bool IsKeyField(const std::string& n) const override { return in_->IsKeyField(n); }
    bool IsFieldNotNull(const std::string& n) const override { return in_->IsFieldNotNull(n); }
    bool FieldExists(const std::string& n) const override { return in_->FieldExists(n); }

    std::string GetState() const override { return in_->GetState(); }
    rs::Value GetFieldValue(const std::string& n) override { return in_->GetFieldValue(n); }
    void SetFieldValue(const std::string& n, const rs::Value& v) override {
        // The entry has no blank after the comma, for example SetFieldValue(Name,Ann).
        Log("SetFieldValue(" + n + "," + v.AsString() + ")"), in_->SetFieldValue(n, v);
    }
    void Append() override { Log("Append"), in_->Append(); }
    void Edit() override { Log("Edit"), in_->Edit(); }
    // The value of a comma expression is its right side, so the caller gets the engine's own
    // result.
    bool Post() override { return Log("Post"), in_->Post(); }
    void Cancel() override { Log("Cancel"), in_->Cancel(); }
    void Delete() override { Log("Delete"), in_->Delete(); }
    void ResumeInsert() override { in_->ResumeInsert(); }

    void First() override { Log("First"), in_->First(); }
    void Prior() override { Log("Prior"), in_->Prior(); }
    void Next() override { Log("Next"), in_->Next(); }
    void Last() override { Log("Last"), in_->Last(); }
    // MoveTo, the Step calls and PutRecNo leave no entry, unlike First, Prior, Next and Last.
    void MoveTo(std::int64_t r) override { in_->MoveTo(r); }
    void StepNext() override { in_->StepNext(); }
    void StepPrior() override { in_->StepPrior(); }
    std::int64_t GetRecNo() override { return in_->GetRecNo(); }
    void PutRecNo(std::int64_t r) override { in_->PutRecNo(r); }
    std::int64_t GetPhysicalRecNo() override { return in_->GetPhysicalRecNo(); }
    bool IsFirstRecord() override { return in_->IsFirstRecord(); }
    bool IsLastRecord() override { return in_->IsLastRecord(); }
    std::int64_t GetRecordCount() override { return in_->GetRecordCount(); }
    bool Locate(const std::vector<std::string>& fields, const std::vector<rs::Value>& values) override {
        Log("Locate");
        return in_->Locate(fields, values);
    }

    void PutFiltered(bool b) override { Log(std::string("PutFiltered(") + Bool(b) + ")"), in_->PutFiltered(b); }
    bool GetFiltered() const override { return in_->GetFiltered(); }
    void ClearFilter() override { Log("ClearFilter"), in_->ClearFilter(); }
    // Keeps the line's full text, so a test can check both the content and the order of the
    // filter.
    void AddFilterLine(const std::string& l) override { Log("AddFilterLine(" + l + ")"), in_->AddFilterLine(l); }

    bool IsRecordChangedByOthers() override { return in_->IsRecordChangedByOthers(); }
    std::int64_t GetPendingCount() override { return in_->GetPendingCount(); }
    void ProcessPending() override { in_->ProcessPending(); }
    std::string GetLastError() const override { return in_->GetLastError(); }

private:
    static const char* Bool(bool b) { return b ? "true" : "false"; }
    void Log(const std::string& s) const { log_->push_back(s); }

    std::unique_ptr<rs::IFileDataSet> in_;
    // Shared, so an engine that outlives its recorder can still write.
    std::shared_ptr<std::vector<std::string>> log_;
};

// While alive, every engine a dataset creates is recorded into Log.
class ScopedRecording {
public:
    ScopedRecording() {
        // The factory captures a copy of the pointer instead of this, so it does not depend on the
        // recorder's lifetime.
        auto log = Log;
        previous_ = brindle::CoFileDataSet::SetFactory(
            [log] { return std::make_unique<RecordingEngine>(rs::CreateFileDataSet(), log); });
    }
    // Puts the earlier factory back. Nested recorders must end in reverse order, as scopes do.
    ~ScopedRecording() { brindle::CoFileDataSet::SetFactory(std::move(previous_)); }
    // A copy would restore the factory a second time.
    ScopedRecording(const ScopedRecording&) = delete;
    ScopedRecording& operator=(const ScopedRecording&) = delete;

    // The calls logged from Since on.
    std::vector<std::string> Calls(size_t Since = 0) const {
        // Since is cut to the log's length: 5 on a log of three entries gives an empty list, not
        // an invalid range.
        return std::vector<std::string>(Log->begin() + static_cast<std::ptrdiff_t>(std::min(Since, Log->size())),
                                        Log->end());
    }
    // Taken before an action and handed to Calls afterwards; a mark of 2 makes the list start at
    // the third entry.
    size_t Mark() const { return Log->size(); }

    std::shared_ptr<std::vector<std::string>> Log = std::make_shared<std::vector<std::string>>();

private:
    brindle::CoFileDataSet::Factory previous_;
};

}  // namespace testsupport
