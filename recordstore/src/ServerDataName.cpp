// Server data names: which names pick a server's table, split into connection and table.

#include <algorithm>
#include <memory>
#include <optional>

#include "PgDataSet.h"
#include "ServerBackend.h"
#include "Text.h"

namespace rs {
namespace {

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

}  // namespace

// Other connection strings, such as one that starts with "host=", are not taken as server names.
bool IsServerDataName(std::string_view name) { return IsUri(name) || StartsWithNoCase(name, "service="); }

namespace {

// A URI: the "table=" parameter of its query comes out (percent-decoded), the
// other parameters stay with the connection.
std::optional<std::string> SplitUri(const std::string& name, std::string& conninfo) {
    std::optional<std::string> table;
    const std::size_t q = name.find('?');
    // libpq knows the scheme in lower case only.
    const std::size_t scheme = name.find("://");
    conninfo = name.substr(0, q);
    for (std::size_t i = 0; i < scheme; ++i)
        if (conninfo[i] >= 'A' && conninfo[i] <= 'Z') conninfo[i] = static_cast<char>(conninfo[i] - 'A' + 'a');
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
    if (!rest.empty()) conninfo += "?" + rest;
    return table;
}

// A connection string of "key=value" words: the "table=" word comes out.
std::optional<std::string> SplitKeywords(std::string_view s, std::string& conninfo) {
    std::optional<std::string> table;
    while (!s.empty()) {
        const std::size_t sp = s.find_first_of(" \t\n\r\f\v");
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

// The connection part and the table of a server data name, split without
// judging either.
std::optional<std::string> SplitName(const std::string& name, std::string& conninfo) {
    return IsUri(name) ? SplitUri(name, conninfo) : SplitKeywords(name, conninfo);
}

}  // namespace

std::optional<std::string> SplitServerDataName(const std::string& name, std::string& conninfo) {
    return SplitName(name, conninfo);
}

std::string RedactedDataName(const std::string& name) {
    if (!IsServerDataName(name)) return text::Quote(name);
    // Only libpq can tell which part of a server name is its password: the
    // server backend, which links it, shows the name without it.
    try {
        return InstalledServerBackend().redactedDataName(name);
    } catch (const Error&) {
        return "(a server data name, not shown: the record store's server backend is not installed)";
    }
}

}  // namespace rs
