// Server data names as libpq reads them: their secrets and the protection they ask for.
// Whether one holds a password or lowers the connection's protection, and how one
// is shown without its secret. It belongs to the server backend, which links libpq.

#include <libpq-fe.h>

#include <algorithm>
#include <optional>

#include "PgDataSet.h"
#include "Text.h"

namespace rs {
namespace {

constexpr std::size_t kMaxTableName = 60;

// What libpq itself reads in a connection string or URI, after its own
// decoding (percent escapes, quotes, blanks around "="): the options it names.
class ConninfoOptions {
public:
    explicit ConninfoOptions(const std::string& conninfo) {
        char* error = nullptr;
        options_ = PQconninfoParse(conninfo.c_str(), &error);
        if (error) {
            error_ = error;
            PQfreemem(error);
            while (!error_.empty() && (error_.back() == '\n' || error_.back() == ' ')) error_.pop_back();
        }
    }
    ~ConninfoOptions() {
        if (options_) PQconninfoFree(options_);
    }
    ConninfoOptions(const ConninfoOptions&) = delete;
    ConninfoOptions& operator=(const ConninfoOptions&) = delete;

    bool Valid() const { return options_ != nullptr; }
    // libpq's complaint without the parts of the name it quotes (they may be secret).
    std::string Error() const {
        std::string out;
        bool quoted = false;
        for (char ch : error_) {
            if (ch == '"') {
                if (!quoted) out += "\"...\"";
                quoted = !quoted;
            } else if (!quoted) {
                out += ch;
            }
        }
        return out.empty() ? "libpq cannot read it" : out;
    }
    // The value given for a keyword, if the text gives one.
    const char* Value(std::string_view keyword) const {
        for (const PQconninfoOption* o = options_; o && o->keyword; ++o)
            if (keyword == o->keyword) return o->val;
        return nullptr;
    }
    const PQconninfoOption* Options() const { return options_; }

private:
    PQconninfoOption* options_ = nullptr;
    std::string error_;
};

const char* const kNoPassword =
    "a data name must not hold a password: it is stored in forms and shown in messages in the clear. "
    "Give the password in the password file (~/.pgpass, or the file PGPASSFILE names) or a "
    "connection service file instead";

}  // namespace

ServerDataName ParseServerDataName(const std::string& name) {
    ServerDataName out;
    const std::optional<std::string> table = SplitServerDataName(name, out.conninfo);
    // libpq decides what the connection names: every spelling of a password
    // (percent escapes, blanks before "=", a line break before it) is one to it.
    const ConninfoOptions options(out.conninfo);
    if (!options.Valid())
        throw Error("the server data name is not a connection string or URI that libpq can read (" + options.Error() +
                    ")");
    if (options.Value("password")) throw Error(kNoPassword);
    // A document never lowers the protection of the connection: only the
    // user's own environment (PGSSLMODE) or service file does.
    if (const char* mode = options.Value("sslmode"); mode && std::string_view(mode) != "verify-full")
        throw Error("a data name must not set sslmode=" + std::string(mode) +
                    ": a connection over the network is made with a verified TLS connection (verify-full); only "
                    "PGSSLMODE or the connection service file may choose otherwise");
    if (options.Value("requiressl"))
        throw Error("a data name must not set requiressl; PGSSLMODE or the connection service file chooses TLS");
    if (!table || table->empty())
        throw Error(RedactedServerDataName(name) + " names no table: add \"table=NAME\" to the connection");
    if (table->size() > kMaxTableName || !text::IsValidUtf8(*table) ||
        std::any_of(table->begin(), table->end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
        throw Error("the table name " + text::Quote(*table) + " is not usable: at most " +
                    std::to_string(kMaxTableName) + " bytes of UTF-8 text without control characters");
    if (*table == "rs_tables") throw Error("the table name \"rs_tables\" is taken by the record store's catalogue");
    out.table = *table;
    return out;
}

std::string RedactedServerDataName(const std::string& name) {
    if (!IsServerDataName(name)) return text::Quote(name);
    std::string conninfo;
    const std::optional<std::string> table = SplitServerDataName(name, conninfo);
    const ConninfoOptions options(conninfo);
    if (!options.Valid()) return "(a server data name that libpq cannot read)";
    if (!options.Value("password")) return text::Quote(name);
    // Rebuilt from what libpq read, without the password, nor a value that
    // holds its text (a name can repeat it in its database name, say).
    const std::string secret = options.Value("password");
    std::string out;
    for (const PQconninfoOption* o = options.Options(); o->keyword; ++o) {
        if (!o->val || std::string_view(o->keyword) == "password") continue;
        out.append(out.empty() ? "" : " ").append(o->keyword).append("=");
        if (!secret.empty() && std::string_view(o->val).find(secret) != std::string_view::npos) {
            out += "...";
            continue;
        }
        std::string value = "'";
        for (const char* p = o->val; *p; ++p) {
            if (*p == '\'' || *p == '\\') value += '\\';
            value += *p;
        }
        out += value + "'";
    }
    if (table)
        out.append(out.empty() ? "" : " ")
            .append("table=")
            .append(!secret.empty() && table->find(secret) != std::string::npos ? "..." : *table);
    return text::Quote(out + " (password left out)");
}

}  // namespace rs
