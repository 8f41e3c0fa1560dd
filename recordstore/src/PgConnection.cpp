// The libpq wrappers: the connection, its statements, results and notifications.
#include "PgConnection.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>

namespace rs::pg {

std::int64_t Result::Int(int row, int col) const {
    const std::string_view s = Get(row, col);
    std::int64_t v = 0;
    // Without leading digits v stays 0, which is also the answer for NULL, since libpq gives that
    // as an empty string.
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::int64_t Result::BinInt(int row, int col) const {
    const std::string_view s = Get(row, col);
    // Binary int8 is eight bytes, highest first: six zero bytes, 1 and 2 give 1 * 256 + 2 = 258.
    // NULL has length 0 and gives 0.
    if (s.size() != 8) return 0;
    std::uint64_t v = 0;
    for (char ch : s) v = (v << 8) | static_cast<unsigned char>(ch);
    return static_cast<std::int64_t>(v);
}

namespace {

std::string Trimmed(const char* m) {
    std::string s = m ? m : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

namespace {

// A server statement may run this long unless the session says otherwise.
constexpr long kDefaultStatementTimeoutMs = 30000;

// The options libpq settles on for a connection, with the user's service
// file and environment applied, without connecting: the probe names an
// invalid target_session_attrs, which libpq refuses after it has filled in
// the options and before it opens a socket.
struct SettledOptions {
    bool tcp = false;
    std::string sslmode;
};

SettledOptions Settle(std::vector<const char*> keys, std::vector<const char*> values) {
    keys.insert(keys.end() - 1, "target_session_attrs");
    values.insert(values.end() - 1, "-");
    SettledOptions out;
    out.tcp = true;  // when libpq cannot tell, the safe assumption
    PGconn* probe = PQconnectStartParams(keys.data(), values.data(), 1);
    if (!probe) return out;
    if (PQconninfoOption* options = PQconninfo(probe)) {
        std::string host, hostaddr;
        for (const PQconninfoOption* o = options; o->keyword; ++o) {
            const std::string_view k = o->keyword;
            const std::string v = o->val ? o->val : "";
            if (k == "host") host = v;
            if (k == "hostaddr") hostaddr = v;
            if (k == "sslmode") out.sslmode = v;
        }
        PQconninfoFree(options);
        // Without a host libpq uses its Unix socket folder; a host starting
        // with "/" or "@" is a socket folder (or an abstract socket) too.
        out.tcp = !hostaddr.empty();
        std::size_t start = 0;
        while (!host.empty() && start <= host.size()) {
            const std::size_t comma = std::min(host.find(',', start), host.size());
            const std::string_view one = std::string_view(host).substr(start, comma - start);
            if (!one.empty() && one.front() != '/' && one.front() != '@') out.tcp = true;
            start = comma + 1;
        }
    }
    PQfinish(probe);
    return out;
}

}  // namespace

Connection::Connection(const std::string& conninfo) {
    // The defaults come first: what the connection string says overrides them.
    // A dead network link shows within a minute (TCP keepalives); a server
    // that stops answering, at the session's statement time limit.
    std::vector<const char*> keys = {"connect_timeout",     "application_name", "keepalives", "keepalives_idle",
                                     "keepalives_interval", "keepalives_count", "dbname",     nullptr};
    std::vector<const char*> values = {"10", "recordstore", "1", "30", "10", "3", conninfo.c_str(), nullptr};
    // Over the network the server must prove who it is before it hears a
    // password: a verified TLS connection, unless the user's own environment
    // or service file chose otherwise (a data name may not, see
    // ParseServerDataName). A Unix socket stays as it is.
    const char* envMode = std::getenv("PGSSLMODE");
    const SettledOptions settled = Settle(keys, values);
    const bool verified =
        (!envMode || !*envMode) && settled.tcp && (settled.sslmode.empty() || settled.sslmode == "prefer");
    if (verified) {
        keys.insert(keys.end() - 2, "sslmode");
        values.insert(values.end() - 2, "verify-full");
    }
    c_ = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!c_) throw Error("cannot connect to the database server: out of memory");
    if (PQstatus(c_) != CONNECTION_OK) {
        std::string why = Trimmed(PQerrorMessage(c_));
        PQfinish(c_);
        c_ = nullptr;
        if (verified)
            why +=
                " (a connection over the network requires a verified TLS connection, sslmode verify-full; "
                "PGSSLMODE or the connection service file may choose another)";
        throw Error("cannot connect to the database server: " + why);
    }
    StartSession();
}

void Connection::StartSession() {
    // Messages in a known form; text compared byte by byte.
    Exec("SET client_encoding = 'UTF8'");
    Exec("SET client_min_messages = warning");
    // Every statement has a time limit: the session's own (from the data name's
    // options, PGOPTIONS or the server's settings), else 30 seconds.
    Result limit = Exec("SELECT (extract(epoch FROM current_setting('statement_timeout')::interval) * 1000)::bigint");
    statementTimeoutMs_ = limit.Rows() == 1 ? limit.Int(0, 0) : 0;
    if (statementTimeoutMs_ <= 0) {
        statementTimeoutMs_ = kDefaultStatementTimeoutMs;
        Exec("SET statement_timeout = " + std::to_string(kDefaultStatementTimeoutMs));
    }
}

long Connection::AnswerLimitMs() const {
    // The server ends a statement at its time limit; past that and a grace
    // period, the server itself has stopped answering.
    return statementTimeoutMs_ + std::clamp(statementTimeoutMs_ / 4, 1000L, 5000L);
}

std::string Connection::ErrorMessage() const { return Trimmed(PQerrorMessage(c_)); }

Result Connection::Check(PGresult* r, const std::string& what) {
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return Result(r);
    std::string state, message;
    if (r) {
        const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        state = s ? s : "";
        message = Trimmed(PQresultErrorMessage(r));
        PQclear(r);
    }
    const bool lost = PQstatus(c_) != CONNECTION_OK;
    if (message.empty()) message = ErrorMessage();
    if (lost) throw ServerError("the connection to the database server was lost (" + message + ")", state, true);
    if (state == "57014")
        throw ServerError("the database server did not finish within the time limit of " +
                              std::to_string(statementTimeoutMs_) + " ms (" + message + ")",
                          state, false);
    throw ServerError(what + ": " + message, state, false);
}

namespace {

// The parameters as libpq takes them: values (null for SQL NULL), lengths and formats.
struct ParamArrays {
    explicit ParamArrays(const std::vector<Param>& params)
        : values(params.size()), lengths(params.size()), formats(params.size()) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            // The pointers borrow from params, which must outlive the call. An empty string gives
            // a non-null pointer and so stays apart from NULL. Text is read up to its terminating
            // zero; lengths count for binary values.
            values[i] = params[i].value ? params[i].value->data() : nullptr;
            lengths[i] = params[i].value ? static_cast<int>(params[i].value->size()) : 0;
            formats[i] = params[i].binary ? 1 : 0;
        }
    }
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
};

}  // namespace

// Waits for the answer to the query just sent, at most AnswerLimitMs: a
// server that stops answering leaves the connection lost, not the caller frozen.
PGresult* Connection::Await(int sent) {
    if (!sent) return nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerLimitMs());
    PGresult* kept = nullptr;
    for (;;) {
        while (!PQisBusy(c_)) {
            PGresult* r = PQgetResult(c_);
            if (!r) return kept;
            // The first failure is the one to report; otherwise the last result.
            const ExecStatusType st = PQresultStatus(r);
            const bool failed = st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK;
            const bool keptFailed =
                kept && PQresultStatus(kept) != PGRES_COMMAND_OK && PQresultStatus(kept) != PGRES_TUPLES_OK;
            if (keptFailed && !failed) {
                PQclear(r);
            } else {
                PQclear(kept);
                kept = r;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            PQclear(kept);
            // Nothing more is read from this connection: the next step connects again.
            ::shutdown(PQsocket(c_), SHUT_RDWR);
            PQconsumeInput(c_);
            throw ServerError("the connection to the database server was lost (the server did not answer within " +
                                  std::to_string(AnswerLimitMs() / 1000) + " seconds)",
                              "", true);
        }
        pollfd p{PQsocket(c_), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
            PQclear(kept);
            return nullptr;
        }
        if (!PQconsumeInput(c_)) {
            PQclear(kept);
            return nullptr;
        }
    }
}

Result Connection::Exec(const std::string& sql, const std::vector<Param>& params, bool binaryResult) {
    const ParamArrays a(params);
    PGresult* r = Await(PQsendQueryParams(c_, sql.c_str(), static_cast<int>(params.size()), nullptr, a.values.data(),
                                          a.lengths.data(), a.formats.data(), binaryResult ? 1 : 0));
    return Check(r, "the database server refused a statement");
}

void Connection::Prepare(const std::string& name, const std::string& sql) {
    Check(Await(PQsendPrepare(c_, name.c_str(), sql.c_str(), 0, nullptr)), "the database server refused a statement");
}

Result Connection::ExecPrepared(const std::string& name, const std::vector<Param>& params, bool binaryResult) {
    const ParamArrays a(params);
    PGresult* r = Await(PQsendQueryPrepared(c_, name.c_str(), static_cast<int>(params.size()), a.values.data(),
                                            a.lengths.data(), a.formats.data(), binaryResult ? 1 : 0));
    return Check(r, "the database server refused a statement");
}

bool Connection::Reset() {
    PQreset(c_);
    if (PQstatus(c_) != CONNECTION_OK) return false;
    try {
        StartSession();
    } catch (const Error&) {
        return false;
    }
    return true;
}

std::optional<Connection::Notification> Connection::NextNotification() {
    PGnotify* n = PQnotifies(c_);
    if (!n) return std::nullopt;
    Notification out{n->relname ? n->relname : "", n->extra ? n->extra : "", n->be_pid};
    PQfreemem(n);
    return out;
}

std::string QuoteIdent(std::string_view name) {
    std::string out = "\"";
    for (char ch : name) {
        // a"b becomes "a""b", so a quote in a name cannot end the identifier.
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + '"';
}

}  // namespace rs::pg
