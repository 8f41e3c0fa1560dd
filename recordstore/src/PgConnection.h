// Thin RAII wrappers over libpq. Every failure becomes rs::Error; every value
// travels as a bound parameter.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recordstore/Error.h"

namespace rs::pg {

// A bound parameter: text, binary bytes (bytea), or NULL.
struct Param {
    std::optional<std::string> value;
    bool binary = false;
    static Param Text(std::string v) { return {std::move(v), false}; }
    static Param Bytes(std::string v) { return {std::move(v), true}; }
    static Param Null() { return {std::nullopt, false}; }
};

class Result {
public:
    Result() = default;
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(Result&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
    Result& operator=(Result&& o) noexcept {
        if (this != &o) {
            PQclear(r_);
            r_ = std::exchange(o.r_, nullptr);
        }
        return *this;
    }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int Rows() const { return r_ ? PQntuples(r_) : 0; }
    bool IsNull(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
    std::string_view Get(int row, int col) const {
        return {PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col))};
    }
    std::int64_t Int(int row, int col) const;     // a text-format integer
    std::int64_t BinInt(int row, int col) const;  // a binary-format int8
    PGresult* Handle() const { return r_; }

private:
    PGresult* r_ = nullptr;
};

// A failed statement: its SQLSTATE tells what kind of failure it was.
class ServerError : public Error {
public:
    ServerError(const std::string& message, std::string sqlState, bool connectionLost)
        : Error(message), sqlState_(std::move(sqlState)), connectionLost_(connectionLost) {}
    const std::string& SqlState() const { return sqlState_; }
    bool ConnectionLost() const { return connectionLost_; }

private:
    std::string sqlState_;
    bool connectionLost_;
};

class Connection {
public:
    // Connects with a libpq connection string or URI. Throws rs::Error.
    explicit Connection(const std::string& conninfo);
    ~Connection() { PQfinish(c_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement; binaryResult asks for binary columns.
    Result Exec(const std::string& sql, const std::vector<Param>& params = {}, bool binaryResult = false);
    // Prepares a named statement once per connection.
    void Prepare(const std::string& name, const std::string& sql);
    Result ExecPrepared(const std::string& name, const std::vector<Param>& params, bool binaryResult = false);

    bool IsBad() const { return PQstatus(c_) != CONNECTION_OK; }
    // Connects again after a lost connection; prepared statements are gone then.
    bool Reset();
    int BackendPid() const { return PQbackendPID(c_); }
    int Socket() const { return PQsocket(c_); }
    // Reads what the server sent meanwhile without blocking; false when the connection failed.
    bool ConsumeInput() { return PQconsumeInput(c_) == 1; }
    // The next notification received, if any.
    struct Notification {
        std::string channel, payload;
        int pid;
    };
    std::optional<Notification> NextNotification();
    std::string ErrorMessage() const;
    // The session's statement time limit in milliseconds.
    long StatementTimeoutMs() const { return statementTimeoutMs_; }

private:
    void StartSession();
    long AnswerLimitMs() const;
    PGresult* Await(int sent);
    Result Check(PGresult* r, const std::string& what);
    PGconn* c_ = nullptr;
    long statementTimeoutMs_ = 30000;
};

// "name" as a quoted SQL identifier.
std::string QuoteIdent(std::string_view name);

}  // namespace rs::pg
