// The SQLite wrappers: the database, its statements and transactions.
#include "Sqlite.h"

namespace rs::sql {

// Carries out the work of the SQLite wrappers: preparing, binding, stepping, opening and ending
// transactions. A statement is prepared, bound and stepped; bad result codes from binding and
// stepping go to one place that turns them into an Error worded for the user, while preparing,
// opening and Exec build their own. A transaction runs three statements prepared beforehand by its
// caller. Messages are copied out of SQLite before the handle or buffer that holds them is
// released.
Stmt::Stmt(sqlite3* db, std::string_view sql) : db_(db) {
    int rc =
        sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw Error("the data file cannot be read: " + msg);
    }
}

Stmt& Stmt::operator=(Stmt&& other) noexcept {
    // Without this test, assigning a statement to itself would finalize it and then leave it null.
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = other.stmt_;
        db_ = other.db_;
        other.stmt_ = nullptr;
    }
    return *this;
}

// The connection's message is more specific than the generic text for rc, which serves only when
// there is no connection.
void Stmt::Fail(int rc, const char* what) const {
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // Extended codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
    // & 0xFF gives 5, SQLITE_BUSY.
    const int primary = rc & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw Error("the data file is locked by another user; try again (" + msg + ")");
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) throw Error("the data file is damaged (" + msg + ")");
    if (primary == SQLITE_READONLY) throw Error("the data file cannot be written (" + msg + ")");
    if (primary == SQLITE_FULL) throw Error("the disk is full (" + msg + ")");
    throw Error(std::string(what) + " failed: " + msg);
}

Stmt& Stmt::Bind(int index, std::int64_t value) {
    int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) Fail(rc, "binding a value");
    return *this;
}

Stmt& Stmt::BindText(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may go
    // away before the statement is stepped.
    int rc = sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) Fail(rc, "binding a value");
    return *this;
}

Stmt& Stmt::BindBlob(int index, std::string_view value) {
    int rc = sqlite3_bind_blob64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) Fail(rc, "binding a value");
    return *this;
}

Stmt& Stmt::BindDouble(int index, double value) {
    int rc = sqlite3_bind_double(stmt_, index, value);
    if (rc != SQLITE_OK) Fail(rc, "binding a value");
    return *this;
}

Stmt& Stmt::BindNull(int index) {
    int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) Fail(rc, "binding a value");
    return *this;
}

bool Stmt::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Resetting first ends the failed run, so it keeps no read open. The reset reports the step's
    // error again, so Fail still finds its message on the connection.
    sqlite3_reset(stmt_);
    Fail(rc, "a data file operation");
}

// Any rows are stepped over unread. The final reset makes the statement ready to run again but
// keeps its bindings.
void Stmt::Run() {
    while (Step()) {}
    sqlite3_reset(stmt_);
}

Db::Db(const std::string& path, int flags) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        // A constructor that throws gets no destructor call, and SQLite usually hands back a
        // handle even when opening fails, so it must be closed here.
        Close();
        throw Error("cannot open " + path + ": " + msg);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A data file is input from anywhere: what its schema holds never runs with
    // more trust than the file itself, and no statement can corrupt it on purpose.
    // The engine uses neither triggers nor views, so none can act.
    const int settings[][2] = {{SQLITE_DBCONFIG_DEFENSIVE, 1},
                               {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
                               {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
                               {SQLITE_DBCONFIG_ENABLE_VIEW, 0}};
    for (const auto& s : settings) {
        if (sqlite3_db_config(db_, s[0], s[1], nullptr) != SQLITE_OK) {
            Close();
            throw Error("cannot open " + path + ": the SQLite library refuses its safety settings");
        }
    }
}

void Db::Close() {
    if (db_) {
        // With statements still unfinalized, close_v2 defers the real close until the last of them
        // is finalized, so a Stmt may outlive its Db.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void Db::Exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        if ((rc & 0xFF) == SQLITE_BUSY) throw Error("the data file is locked by another user; try again (" + msg + ")");
        throw Error("data file operation failed: " + msg);
    }
}

// If BEGIN fails, the exception leaves no Transaction behind, so no rollback is tried.
Transaction::Transaction(Stmt& begin, Stmt& commit, Stmt& rollback) : commit_(commit), rollback_(rollback) {
    begin.Run();
}

Transaction::~Transaction() {
    if (open_) {
        try {
            rollback_.Run();
        } catch (...) {
            // A failed rollback leaves SQLite to roll back when the connection closes.
        }
    }
}

void Transaction::Commit() {
    commit_.Run();
    // Reached only when the commit succeeded. A commit that throws, for instance on a busy file,
    // leaves open_ true and the destructor rolls back.
    open_ = false;
}

}  // namespace rs::sql
