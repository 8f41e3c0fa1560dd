// The engine's writes to a data file, and the view following them.

#include "RecordWriter.h"

#include <cassert>

namespace rs {

Error NoRoomError() { return Error("the data file has no room for more records"); }

namespace {

constexpr std::int64_t kLogKeep = 10000;
constexpr std::int64_t kLogPruneEvery = 1000;

}  // namespace

bool RecordWriter::Post(bool inserting, const std::string& key) {
    PostSteps post;
    post.inserting = inserting;
    post.key = key;
    post.rowid = pending_.rowid;
    snapshot_.Forget();
    // The view is updated inside the write transaction, where reading keys
    // costs nothing extra; a failure before the commit rebuilds it.
    try {
        FileStatements& st = file_.Statements();
        sql::Transaction tx(file_.Prepared(st.beginWrite), file_.Prepared(st.commitWrite),
                            file_.Prepared(st.rollbackWrite));
        file_.CheckStillAtItsName();
        post.version = file_.BumpChangeCount();
        CatchUpBeforeWrite(post);
        WriteRecord(post);
        // Layout 3 finds inserted records by their rowids, above any given before.
        if (!inserting || file_.LogsInserts())
            LogChange(post.version, post.rowid, inserting ? std::nullopt : std::optional<std::string>(post.oldKey));
        PruneLog(post.version);
        view_.ForgetKey(post.rowid);
        if (post.inStep) PlaceInView(post);
        tx.Commit();
        if (post.inStep && !post.stale) {
            view_.Advance(post.version, post.rowid);
            // The record's key is known; the next append at the end compares with it.
            view_.RememberKey(post.rowid, key);
        }
    } catch (...) {
        if (post.viewTouched) RebuildQuietly();
        throw;
    }
    return Settle(post);
}

// The view first takes in what others wrote since it was read.
void RecordWriter::CatchUpBeforeWrite(PostSteps& post) {
    const std::int64_t countBefore = post.version - 1;
    post.inStep = countBefore == view_.ChangeCount();
    if (!post.inStep) {
        post.viewTouched = true;  // a catch-up that stops half-way leaves the view to rebuild
        post.inStep = view_.CatchUp(countBefore, post.viewChanged);
        post.viewTouched = !post.inStep;
    }
    if (post.inStep && !post.inserting) post.oldAt = view_.Find(post.rowid);
}

void RecordWriter::WriteRecord(PostSteps& post) {
    if (post.inserting)
        InsertRow(post);
    else
        UpdateRow(post);
}

// ?1 the key, the fields from ?2 on.
void RecordWriter::BindValues(sql::Stmt& s, const std::string& key) {
    def_.Keyed() ? s.BindBlob(1, key) : s.BindNull(1);
    const int n = static_cast<int>(fields_.size());
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        pending_.nulls[u] ? s.BindNull(i + 2) : s.BindText(i + 2, pending_.values[u]);
    }
}

// The unique key index refuses a key another record has.
void RecordWriter::RunRefusingDuplicates(sql::Stmt& s) {
    try {
        s.Run();
    } catch (const Error&) {
        if (sqlite3_extended_errcode(file_.Handle()) == SQLITE_CONSTRAINT_UNIQUE)
            throw DuplicateKeyError(fields_, def_, pending_);
        throw;
    }
}

void RecordWriter::InsertRow(PostSteps& post) {
    sql::Stmt& s = file_.Prepared(file_.Statements().insert);
    sql::StmtScope scope(s);
    BindValues(s, post.key);
    s.Bind(static_cast<int>(fields_.size()) + 2, post.version);
    try {
        RunRefusingDuplicates(s);
    } catch (const Error&) {
        // The next rowid past 2^63-1 is no integer.
        if (sqlite3_extended_errcode(file_.Handle()) == SQLITE_MISMATCH) throw NoRoomError();
        throw;
    }
    post.rowid = sqlite3_last_insert_rowid(file_.Handle());
}

// Writes the edit only when the record still has the version it was read with.
void RecordWriter::UpdateRow(PostSteps& post) {
    file_.ReadKey(post.rowid, post.oldKey);
    sql::Stmt& s = file_.Prepared(file_.Statements().update);
    sql::StmtScope scope(s);
    BindValues(s, post.key);
    const int n = static_cast<int>(fields_.size());
    s.Bind(n + 2, post.rowid).Bind(n + 3, pending_.version).Bind(n + 4, post.version);
    RunRefusingDuplicates(s);
    if (sqlite3_changes(file_.Handle()) != 0) return;
    sql::Stmt& v = file_.Prepared(file_.Statements().readVersion);
    sql::StmtScope vs(v);
    v.Bind(1, post.rowid);
    throw PostRefusedError(v.Step());
}

// Moves the record in the view to where its key puts it, inside the write transaction.
void RecordWriter::PlaceInView(PostSteps& post) {
    const bool moves = post.inserting || post.oldKey != post.key || def_.FilterActive() || !post.oldAt;
    if (!moves) {
        post.newAt = post.oldAt;
        return;
    }
    post.viewTouched = true;
    if (post.oldAt) view_.Erase(*post.oldAt);
    if (view_.MatchesFilter(post.rowid)) {
        // Beyond the part read so far: read the rest, which brings the record along
        // (and, read before a tail, moves the records held).
        if (view_.BeyondLoaded(post.key, post.rowid)) {
            const std::int64_t moved = view_.LoadRest();
            if (post.oldAt) *post.oldAt += static_cast<std::size_t>(moved);
        }
        post.newAt = view_.InsertPosition(post.key, post.rowid);
        const RowidList& ids = view_.Rowids();
        if (!post.newAt)
            post.stale = true;
        else if (*post.newAt > 0 && ids[*post.newAt - 1] == post.rowid)
            --*post.newAt;  // read along with the rest: the place before the record after it
        else if (*post.newAt >= ids.size() || ids[*post.newAt] != post.rowid)
            view_.Insert(*post.newAt, post.rowid);
        assert((!post.newAt || view_.InOrderAround(*post.newAt)) && "a posted record is out of view order");
    }
    post.viewChanged = post.viewChanged || !post.oldAt || !post.newAt || *post.oldAt != *post.newAt;
}

// Puts the view's position on the posted record (or where it stood, when it
// left the filtered view); gives whether the view's records changed.
bool RecordWriter::Settle(const PostSteps& post) {
    if (!post.inStep || post.stale) {
        view_.Rebuild(post.rowid);
        return true;
    }
    if (post.newAt)
        view_.SetPosition(static_cast<std::int64_t>(*post.newAt));
    else
        view_.MoveToIndex(post.oldAt ? static_cast<std::int64_t>(*post.oldAt) : view_.Position());
    return post.viewChanged;
}

void RecordWriter::Delete(std::int64_t rowid) {
    snapshot_.Forget();
    std::int64_t countBefore = 0;
    bool inStep = false, changed = false;
    try {
        FileStatements& st = file_.Statements();
        sql::Transaction tx(file_.Prepared(st.beginWrite), file_.Prepared(st.commitWrite),
                            file_.Prepared(st.rollbackWrite));
        file_.CheckStillAtItsName();
        countBefore = file_.BumpChangeCount() - 1;
        // The view first takes in what others wrote since it was read.
        inStep = countBefore == view_.ChangeCount() || view_.CatchUp(countBefore, changed);
        std::string oldKey;
        const bool existed = file_.ReadKey(rowid, oldKey);
        sql::Stmt& s = file_.Prepared(st.remove);
        sql::StmtScope scope(s);
        s.Bind(1, rowid);
        s.Run();
        LogChange(countBefore + 1, rowid, existed ? std::optional<std::string>(oldKey) : std::nullopt);
        PruneLog(countBefore + 1);
        if (!file_.LogsInserts()) {
            // The rowid of a deleted record that was the highest is never given again.
            sql::Stmt& floor = file_.Prepared(st.raiseRowidFloor);
            sql::StmtScope fs(floor);
            floor.Bind(1, rowid);
            floor.Run();
        }
        view_.ForgetKey(rowid);
        // The records on either side of the deleted one become neighbours.
        assert((!inStep || view_.InOrder(view_.Position() - 1, view_.Position() + 1)) &&
               "deleting a record leaves the view out of order");
        tx.Commit();
    } catch (...) {
        if (changed) RebuildQuietly();
        throw;
    }
    if (!inStep) {
        view_.Rebuild(std::nullopt);
        return;
    }
    view_.Advance(countBefore + 1, std::nullopt);
    const std::int64_t pos = view_.Position();
    if (pos >= 0 && view_.Rowids()[static_cast<std::size_t>(pos)] == rowid) view_.Erase(static_cast<std::size_t>(pos));
    view_.MoveToIndex(pos);
}

bool RecordWriter::VersionDiffers(std::int64_t rowid, std::int64_t version) {
    snapshot_.Forget();  // compare with the latest stored version
    sql::Stmt& s = file_.Prepared(file_.Statements().readVersion);
    sql::StmtScope scope(s);
    s.Bind(1, rowid);
    return !s.Step() || s.Int(0) != version;
}

// Adds one write to the change log (in the writing transaction).
void RecordWriter::LogChange(std::int64_t version, std::int64_t rowid, const std::optional<std::string>& keyBefore) {
    if (!file_.HasLog()) return;
    sql::Stmt& s = file_.Prepared(file_.Statements().logChange);
    sql::StmtScope scope(s);
    s.Bind(1, version).Bind(2, rowid);
    !def_.Keyed() || !keyBefore ? s.BindNull(3) : s.BindBlob(3, *keyBefore);
    s.Run();
}

// Every 1,000th write drops the log entries too old to be of use.
void RecordWriter::PruneLog(std::int64_t version) {
    if (!file_.HasLog() || version % kLogPruneEvery != 0) return;
    sql::Stmt& d = file_.Prepared(file_.Statements().pruneLog);
    sql::StmtScope ds(d);
    d.Bind(1, version - kLogKeep);
    d.Run();
}

void RecordWriter::RebuildQuietly() noexcept {
    try {
        view_.Rebuild(view_.CurrentRowid());
    } catch (...) {
        // The original error is the one to report.
    }
}

}  // namespace rs
