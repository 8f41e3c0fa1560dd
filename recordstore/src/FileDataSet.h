// FileDataSet: the engine over one data file (or a schema file alone). A thin
// facade over its pieces: the open file (FileConnection), the view of its
// records (FileView), what was read of them (ReadSnapshot) and the writes
// (RecordWriter); the shared core (DataSetCore) keeps the settings, the state
// machine and the pending record.
#pragma once

#include <string>

#include "DataSetCore.h"
#include "FileConnection.h"
#include "FileView.h"
#include "ReadSnapshot.h"
#include "RecordWriter.h"

namespace rs {

class FileDataSet final : public DataSetCore {
public:
    FileDataSet()
        : snapshot_(file_, fields_, view_),
          list_(file_, snapshot_, view_, pending_),
          writer_(file_, list_, snapshot_, fields_, view_, pending_) {}
    ~FileDataSet() override { CloseQuietly(); }
    FileDataSet(const FileDataSet&) = delete;
    FileDataSet& operator=(const FileDataSet&) = delete;

    void SaveToFile(const std::string& file) override;
    bool IsLastRecord() override;
    std::int64_t GetPendingCount() override;
    std::int64_t GetRecNo() override {
        if (IsActive()) list_.MakeAbsolute();
        return DataSetCore::GetRecNo();
    }

    // The view's record list, its cache of keys and the continuation key, in bytes.
    std::size_t ViewHeapBytes() const { return list_.HeapBytes(); }

private:
    bool HasStore() const override { return file_.IsOpen(); }
    void OpenStore() override;
    void StartView() override;
    void CloseStore() noexcept override;
    void RereadView() override;
    // The core's view positions; see FileView::kTailBase.
    std::int64_t Position() const override { return list_.ViewPosition(); }
    void MoveToIndex(std::int64_t index) override { list_.MoveToViewIndex(index); }
    void MoveToLast() override { list_.MoveToLast(); }
    void SetPosition(std::int64_t index) override { list_.SetPosition(list_.ToList(index)); }
    std::int64_t ViewSize() override;
    std::int64_t RowidAt(std::int64_t index) override {
        return list_.Rowids()[static_cast<std::size_t>(list_.ToList(index))];
    }
    std::optional<std::size_t> FindInView(std::int64_t rowid) override { return InView(list_.Find(rowid)); }
    std::optional<std::size_t> InView(std::optional<std::size_t> listIndex) const {
        if (!listIndex) return std::nullopt;
        return static_cast<std::size_t>(list_.ToView(static_cast<std::int64_t>(*listIndex)));
    }
    Value StoredValue(std::size_t field) override;
    bool ReadCurrentForEdit() override;
    bool ReadCurrentVersion(std::int64_t& rowid, std::int64_t& version) override;
    bool StoredVersionDiffers(std::int64_t rowid, std::int64_t version) override {
        return writer_.VersionDiffers(rowid, version);
    }
    bool WritePending(bool inserting, const std::string& key) override { return writer_.Post(inserting, key); }
    void DeleteStored(std::int64_t rowid) override { writer_.Delete(rowid); }
    void ForgetReads() override;
    void TakeInOthersWrites() override;
    std::optional<std::size_t> FindRecord(const std::vector<std::size_t>& fields,
                                          const std::vector<std::string>& values, const std::string* key) override {
        return InView(list_.FindRecord(fields, values, key));
    }

    bool LoadCurrent(std::uint64_t fields) { return snapshot_.LoadCurrent(list_.Position(), list_.Rowids(), fields); }

    FileConnection file_;
    ReadSnapshot snapshot_;
    FileView list_;
    RecordWriter writer_;
};

}  // namespace rs
