// Thin RAII wrappers over the SQLite C API. Every failure becomes rs::Error.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "recordstore/Error.h"

namespace rs::sql {

// Declares the owners of SQLite handles and two scope guards. Db owns a connection and prepares
// Stmt objects on it; a Stmt owns one compiled statement, can be moved but not copied, and is
// bound, stepped, read by column and then reset for reuse. StmtScope and Transaction hold only
// references, so the statements given to them must outlive them.
class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3* db, std::string_view sql);
    ~Stmt() { sqlite3_finalize(stmt_); }
    Stmt(Stmt&& other) noexcept : stmt_(other.stmt_), db_(other.db_) { other.stmt_ = nullptr; }
    Stmt& operator=(Stmt&& other) noexcept;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }

    Stmt& Bind(int index, std::int64_t value);
    Stmt& BindText(int index, std::string_view value);
    Stmt& BindBlob(int index, std::string_view value);
    Stmt& BindDouble(int index, double value);
    Stmt& BindNull(int index);

    // One step: true when a row is available, false when done.
    bool Step();
    // Steps to completion (for statements that return no row).
    void Run();
    // sqlite3_reset alone keeps the old parameter values; clearing them makes a parameter left
    // unbound in the next use NULL instead of a stale value.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

    std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    // The view points into SQLite's own memory and ends with the next step, reset or finalize, so
    // copy what must last. NULL reads as an empty view; IsNull tells the two apart.
    std::string_view Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        // The length is asked for after the text, because fetching the text may convert the value
        // and change its byte count.
        return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string_view();
    }
    std::string_view Blob(int col) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
        // SQLite returns a null pointer for a zero-length blob too, so that and NULL both give an
        // empty view.
        return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string_view();
    }
    sqlite3_stmt* Handle() const { return stmt_; }

private:
    [[noreturn]] void Fail(int rc, const char* what) const;
    sqlite3_stmt* stmt_ = nullptr;
    sqlite3* db_ = nullptr;
};

// Resets a statement when leaving a scope, so no read stays open.
class StmtScope {
public:
    explicit StmtScope(Stmt& s) : s_(s) {}
    ~StmtScope() { s_.Reset(); }
    StmtScope(const StmtScope&) = delete;
    StmtScope& operator=(const StmtScope&) = delete;

private:
    Stmt& s_;
};

class Db {
public:
    Db() = default;
    Db(const std::string& path, int flags);
    ~Db() { Close(); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void Close();
    sqlite3* Handle() const { return db_; }
    void Exec(const char* sql);
    Stmt Prepare(std::string_view sql) { return Stmt(db_, sql); }
    std::string ErrorMessage() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

private:
    sqlite3* db_ = nullptr;
};

// Rolls a transaction back unless Commit was called.
class Transaction {
public:
    Transaction(Stmt& begin, Stmt& commit, Stmt& rollback);
    ~Transaction();
    void Commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Stmt& commit_;
    Stmt& rollback_;
    // True from a successful begin until a successful commit; the destructor rolls back while it
    // holds.
    bool open_ = true;
};

}  // namespace rs::sql
