// RecordWriter: the engine's writes to a data file. Each write is one
// transaction that bumps the file's change counter, writes the record (an
// edit only when the record still has the version it was read with; the
// unique key index refuses a key another record has), logs the change for
// other users' views, and moves the record in the view in step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DataSetCore.h"
#include "FileConnection.h"
#include "FileView.h"
#include "ReadSnapshot.h"

namespace rs {

// The error of a write past the highest rowid or change number a file can hold.
Error NoRoomError();

class RecordWriter {
public:
    RecordWriter(FileConnection& file, FileView& view, ReadSnapshot& snapshot, const std::vector<FieldDef>& fields,
                 const ViewDefinition& definition, const PendingRecord& pending)
        : file_(file), view_(view), snapshot_(snapshot), fields_(fields), def_(definition), pending_(pending) {}
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Writes the pending record with its encoded key; true when the view's
    // records changed. Throws rs::Error when refused; the file is then as it was.
    bool Post(bool inserting, const std::string& key);
    // Deletes stored record `rowid` (the current one).
    void Delete(std::int64_t rowid);
    // True when stored record `rowid` no longer has `version`, or is gone.
    bool VersionDiffers(std::int64_t rowid, std::int64_t version);

private:
    // What one Post learns on its way.
    struct PostSteps {
        bool inserting = false;
        std::string key, oldKey;
        std::int64_t rowid = 0, version = 0;
        bool inStep = false;       // the view takes the write in place
        bool viewTouched = false;  // a failure leaves the view to read again
        bool stale = false;        // a record of the view vanished: read it again
        bool viewChanged = false;
        std::optional<std::size_t> oldAt, newAt;
    };

    void CatchUpBeforeWrite(PostSteps& post);
    void WriteRecord(PostSteps& post);
    void InsertRow(PostSteps& post);
    void UpdateRow(PostSteps& post);
    void BindValues(sql::Stmt& s, const std::string& key);
    void RunRefusingDuplicates(sql::Stmt& s);
    void PlaceInView(PostSteps& post);
    bool Settle(const PostSteps& post);
    void LogChange(std::int64_t version, std::int64_t rowid, const std::optional<std::string>& keyBefore);
    void PruneLog(std::int64_t version);
    void RebuildQuietly() noexcept;

    FileConnection& file_;
    FileView& view_;
    ReadSnapshot& snapshot_;
    const std::vector<FieldDef>& fields_;
    const ViewDefinition& def_;
    const PendingRecord& pending_;
};

}  // namespace rs
