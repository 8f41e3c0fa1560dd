/*
 * Sends statements to a PostgreSQL server through libpq and turns failures into exceptions. Exec,
 * Prepare and ExecPrepared hand their raw result to Check, which owns it from then on: success
 * wraps it in a Result, failure frees it and throws a ServerError with the SQLSTATE and whether
 * the connection was lost. Session settings are made when connecting and again in Reset, as a new
 * session starts without them.
 */
#include "PgConnection.h"

#include <charconv>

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

Connection::Connection(const std::string& conninfo) {
    // The defaults come first: what the connection string says overrides them.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"10", "recordstore", conninfo.c_str(), nullptr};
    // The final 1 makes libpq expand dbname as a connection string or URI; without it the whole
    // text would be taken for a database name.
    c_ = PQconnectdbParams(keys, values, 1);
    if (!c_) throw Error("cannot connect to the database server: out of memory");
    if (PQstatus(c_) != CONNECTION_OK) {
        std::string why = Trimmed(PQerrorMessage(c_));
        // The message is copied before this call, which frees its storage; a failed connection
        // needs PQfinish too.
        PQfinish(c_);
        c_ = nullptr;
        throw Error("cannot connect to the database server: " + why);
    }
    // Messages in a known form; text compared byte by byte.
    Exec("SET client_encoding = 'UTF8'");
    Exec("SET client_min_messages = warning");
}

std::string Connection::ErrorMessage() const { return Trimmed(PQerrorMessage(c_)); }

Result Connection::Check(PGresult* r, const std::string& what) {
    // A null result means libpq could not produce one, so the connection's own message is used
    // below.
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return Result(r);
    std::string state, message;
    if (r) {
        const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        state = s ? s : "";
        message = Trimmed(PQresultErrorMessage(r));
        // state and message are copies, because the fields live inside r.
        PQclear(r);
    }
    const bool lost = PQstatus(c_) != CONNECTION_OK;
    if (message.empty()) message = ErrorMessage();
    if (lost) throw ServerError("the connection to the database server was lost (" + message + ")", state, true);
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

Result Connection::Exec(const std::string& sql, const std::vector<Param>& params, bool binaryResult) {
    const ParamArrays a(params);
    PGresult* r = PQexecParams(c_, sql.c_str(), static_cast<int>(params.size()), nullptr, a.values.data(),
                               a.lengths.data(), a.formats.data(), binaryResult ? 1 : 0);
    return Check(r, "the database server refused a statement");
}

void Connection::Prepare(const std::string& name, const std::string& sql) {
    Check(PQprepare(c_, name.c_str(), sql.c_str(), 0, nullptr), "the database server refused a statement");
}

Result Connection::ExecPrepared(const std::string& name, const std::vector<Param>& params, bool binaryResult) {
    const ParamArrays a(params);
    PGresult* r = PQexecPrepared(c_, name.c_str(), static_cast<int>(params.size()), a.values.data(), a.lengths.data(),
                                 a.formats.data(), binaryResult ? 1 : 0);
    return Check(r, "the database server refused a statement");
}

bool Connection::Reset() {
    PQreset(c_);
    if (PQstatus(c_) != CONNECTION_OK) return false;
    try {
        Exec("SET client_encoding = 'UTF8'");
        Exec("SET client_min_messages = warning");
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
