// Server data names: which access file names pick a table on a server, and
// how one splits into the connection and the table.

#include <algorithm>
#include <optional>

#include "PgDataSet.h"
#include "Text.h"

namespace rs {
namespace {

// Counted in bytes after percent-decoding: a name of 60 bytes passes, one of 61 is refused.
constexpr std::size_t kMaxTableName = 60;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && text::EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// Decodes in a single pass, so "%2541" becomes "%41" and not "A". A percent sign without two hex
// digits after it stays as it is, and so does a plus sign.
std::string PercentDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto hex = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            // For "%C3" this is 12 * 16 + 3 = 195, one byte of a UTF-8 sequence; the caller checks
            // the validity of the whole.
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool IsUri(std::string_view name) {
    return StartsWithNoCase(name, "postgresql://") || StartsWithNoCase(name, "postgres://");
}

// True when the name carries a password: "user:secret@" in a URI's authority,
// or a password parameter. A data name is stored in forms and shown in errors.
bool NameHoldsPassword(std::string_view name) {
    std::string_view rest = name;
    if (IsUri(name)) {
        rest.remove_prefix(rest.find("://") + 3);
        const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
        // The colon counts only before the last "@": "u:p@h" holds a password, while in "u@h:5432"
        // the colon belongs to the port.
        const std::size_t at = authority.rfind('@');
        if (at != std::string_view::npos && authority.substr(0, at).find(':') != std::string_view::npos) return true;
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Tests only where a word or parameter can start, so "nopassword=" does not match. The
        // form with a space after the word catches "password = x".
        if (i > 0 && rest[i - 1] != '?' && rest[i - 1] != '&' && rest[i - 1] != ' ' && rest[i - 1] != '\t') continue;
        if (StartsWithNoCase(rest.substr(i), "password=") || StartsWithNoCase(rest.substr(i), "password ")) return true;
    }
    return false;
}

}  // namespace

// Other connection strings, such as one that starts with "host=", are not taken as server names.
bool IsServerDataName(std::string_view name) { return IsUri(name) || StartsWithNoCase(name, "service="); }

namespace {

// A URI: the "table=" parameter of its query comes out (percent-decoded), the
// other parameters stay with the connection.
std::optional<std::string> SplitUri(const std::string& name, std::string& conninfo) {
    std::optional<std::string> table;
    const std::size_t q = name.find('?');
    // Without a "?" the position is npos, and substr then takes the whole name.
    conninfo = name.substr(0, q);
    if (q == std::string::npos) return table;
    std::string rest;
    std::string_view query = std::string_view(name).substr(q + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        if (StartsWithNoCase(part, "table="))
            table = PercentDecode(part.substr(6));
        else if (!part.empty())
            rest.append(rest.empty() ? "" : "&").append(part);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    // The "?" is put back only when a parameter is left to follow it.
    if (!rest.empty()) conninfo += "?" + rest;
    return table;
}

// A connection string of "key=value" words: the "table=" word comes out.
std::optional<std::string> SplitKeywords(std::string_view s, std::string& conninfo) {
    // Appends to `conninfo`, which must therefore be empty on entry. Runs of blanks shrink to one
    // space, because the empty parts between them are skipped. The table name is taken literally,
    // without percent-decoding.
    std::optional<std::string> table;
    while (!s.empty()) {
        const std::size_t sp = s.find_first_of(" \t");
        const std::string_view part = s.substr(0, sp);
        if (StartsWithNoCase(part, "table="))
            table = std::string(part.substr(6));
        else if (!part.empty())
            conninfo.append(conninfo.empty() ? "" : " ").append(part);
        if (sp == std::string_view::npos) break;
        s.remove_prefix(sp + 1);
    }
    return table;
}

}  // namespace

ServerDataName ParseServerDataName(const std::string& name) {
    // Must come first, as the errors further down quote the name.
    if (NameHoldsPassword(name))
        throw Error(
            "a data name must not hold a password: it is stored in forms and shown in messages in the clear. "
            "Give the password in the password file (~/.pgpass, or the file PGPASSFILE names) or a "
            "connection service file instead");
    ServerDataName out;
    const std::optional<std::string> table =
        IsUri(name) ? SplitUri(name, out.conninfo) : SplitKeywords(name, out.conninfo);
    // A missing "table=" and one without a value are refused alike.
    if (!table || table->empty())
        throw Error(text::Quote(name) + " names no table: add \"table=NAME\" to the connection");
    if (table->size() > kMaxTableName || !text::IsValidUtf8(*table) ||
        std::any_of(table->begin(), table->end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
        throw Error("the table name " + text::Quote(*table) + " is not usable: at most " +
                    std::to_string(kMaxTableName) + " bytes of UTF-8 text without control characters");
    // Compared after decoding, so "rs%5Ftables" in a URI is refused too.
    if (*table == "rs_tables") throw Error("the table name \"rs_tables\" is taken by the record store's catalogue");
    out.table = *table;
    return out;
}

}  // namespace rs
