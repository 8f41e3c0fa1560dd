// Field definitions and schema file text: parsing, checking and writing.
#include "recordstore/SchemaFile.h"

#include <charconv>
#include <functional>

#include "Text.h"
#include "recordstore/Error.h"

namespace rs {
namespace {

// Converts field definitions to and from a line-based text format and checks them. Parsing goes
// line by line: the first must be the header, and each later one that is neither blank nor a
// comment is split at tabs, unescaped into a FieldDef and checked against the fields accepted
// before it. The first problem ends parsing with an Error naming the source, so a caller gets the
// whole list or nothing. Writing uses the same column order and escapes but checks nothing itself.
constexpr std::string_view kMagic = "RS-SCHEMA";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Tabs separate columns and newlines end lines, so neither may appear raw in a value. A raw
// carriage return at the end of the last column would be stripped as part of the line ending. The
// backslash is doubled so that a value holding a backslash followed by t does not come back as a
// tab.
std::string Escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Undoes Escape; returns false on a backslash that starts no known escape.
bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // Steps onto the character after the backslash; a value that ends in a lone backslash is
        // refused.
        if (++i == s.size()) return false;
        switch (s[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

// Gives views into `line`, valid only as long as its text is. There is always at least one part,
// and empty columns are kept: "a\t\tb" gives "a", "" and "b".
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            parts.push_back(line.substr(start));
            return parts;
        }
        parts.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

}  // namespace

// Returns the reason for refusing `def`, or an empty string when it is acceptable. `existing` must
// not contain `def` itself, or its own name counts as a duplicate.
std::string CheckFieldDef(const FieldDef& def, const std::vector<FieldDef>& existing) {
    if (!text::IsValidUtf8(def.name)) return "the field name is not valid UTF-8";
    if (def.name.find_first_not_of(' ') == std::string::npos) return "the field name is empty";
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
    // negative and pass for control characters.
    for (char c : def.name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "the field name " + text::Quote(def.name) + " contains a control character";
    // The limit counts code points, not bytes, so accented letters do not shorten the name
    // allowed.
    if (text::CodePointCount(def.name) > kMaxFieldNameLength)
        return "the field name " + text::Quote(def.name) + " is longer than " + std::to_string(kMaxFieldNameLength) +
               " characters";
    if (def.size < 1 || def.size > kMaxFieldSize)
        return "the size of field " + text::Quote(def.name) + " must be between 1 and " +
               std::to_string(kMaxFieldSize) + ", not " + std::to_string(def.size);
    for (const std::string* t : {&def.text1, &def.text2, &def.text3})
        if (!text::IsValidUtf8(*t)) return "a text of field " + text::Quote(def.name) + " is not valid UTF-8";
    for (const FieldDef& other : existing)
        if (text::EqualsNoCase(other.name, def.name))
            return "a field named " + text::Quote(other.name) + " already exists";
    // `def` would be added to `existing`, so a list already at the maximum has no place for it.
    if (existing.size() >= kMaxFieldCount) return "a record has at most " + std::to_string(kMaxFieldCount) + " fields";
    return {};
}

// A prefix test only, so the first bytes of a file are enough and a short `head` simply gives
// false. CheckHeaderLine is stricter: it also wants a space and a version.
bool LooksLikeSchemaText(std::string_view head) {
    if (head.substr(0, kBom.size()) == kBom) head.remove_prefix(kBom.size());
    return head.substr(0, kMagic.size()) == kMagic;
}

namespace {

using SchemaFailure = std::function<Error(int line, const std::string& why)>;

// The first line: the magic word and a layout version this program reads.
void CheckHeaderLine(std::string_view line, int lineNo, const SchemaFailure& fail) {
    if (line.substr(0, kMagic.size()) != kMagic || line.size() < kMagic.size() + 2 || line[kMagic.size()] != ' ')
        throw fail(lineNo, "not a schema file (the first line must be \"RS-SCHEMA 1\")");
    std::string_view ver = line.substr(kMagic.size() + 1);
    int version = 0;
    auto [end, ec] = std::from_chars(ver.data(), ver.data() + ver.size(), version);
    // Comparing `end` with the end of the text refuses trailing characters: "1x" parses as 1 but
    // stops one character early.
    if (ec != std::errc() || end != ver.data() + ver.size() || version < 1)
        throw fail(lineNo, "bad version " + text::Quote(ver) + " in the first line");
    if (version > kSchemaVersion)
        throw fail(lineNo, "schema layout version " + std::to_string(version) + " is newer than this program reads (" +
                               std::to_string(kSchemaVersion) + ")");
}

// A FIELD line: name, size, the key, not-null and flag columns, three texts.
FieldDef ParseFieldLine(std::string_view line, int lineNo, const SchemaFailure& fail) {
    // Splitting comes before unescaping, so an escaped tab inside a value does not start a new
    // column.
    std::vector<std::string_view> parts = SplitTabs(line);
    if (parts[0] != "FIELD") throw fail(lineNo, "expected a FIELD line, found " + text::Quote(line.substr(0, 40)));
    if (parts.size() != 9)
        throw fail(lineNo, "a FIELD line has 9 tab-separated columns, this one has " + std::to_string(parts.size()));
    FieldDef def;
    if (!Unescape(parts[1], def.name)) throw fail(lineNo, "bad escape in the field name");
    std::string_view sizeText = parts[2];
    std::int64_t size = 0;
    auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    // Only the number's form is checked here, and overflow fails through `ec`. A value such as 0
    // or -5 parses and is refused later by CheckFieldDef.
    if (ec != std::errc() || end != sizeText.data() + sizeText.size() || sizeText.empty())
        throw fail(lineNo, "size " + text::Quote(sizeText) + " is not a whole number");
    def.size = size;
    bool* flags[] = {&def.isKey, &def.notNull, &def.flag};
    const char* flagNames[] = {"key", "not-null", "flag"};
    // Columns 3 to 5 hold the flags in the order of both arrays; the texts follow in columns 6 to
    // 8.
    for (int k = 0; k < 3; ++k) {
        std::string_view s = parts[3 + k];
        if (s != "0" && s != "1")
            throw fail(lineNo, std::string(flagNames[k]) + " column must be 0 or 1, not " + text::Quote(s));
        *flags[k] = s == "1";
    }
    std::string* texts[] = {&def.text1, &def.text2, &def.text3};
    for (int k = 0; k < 3; ++k)
        if (!Unescape(parts[6 + k], *texts[k])) throw fail(lineNo, "bad escape in text " + std::to_string(k + 1));
    return def;
}

}  // namespace

std::vector<FieldDef> ParseSchemaText(std::string_view text, const std::string& sourceName) {
    const SchemaFailure fail = [&](int line, const std::string& why) -> Error {
        return Error("schema file " + text::Quote(sourceName) +
                     (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": " + why);
    };
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());

    std::vector<FieldDef> fields;
    bool headerSeen = false;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Moves past the newline, or to the end when the last line has none. A final newline
        // therefore yields no extra empty line.
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        // Accepts files with CRLF line endings.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (!text::IsValidUtf8(line)) throw fail(lineNo, "the line is not valid UTF-8");
        // NUL is valid UTF-8, so the check above lets it through.
        if (line.find('\0') != std::string_view::npos) throw fail(lineNo, "the line contains a NUL byte");

        if (!headerSeen) {
            CheckHeaderLine(line, lineNo, fail);
            headerSeen = true;
            continue;
        }
        // Reached only after the header, so a blank or comment line cannot come before it. The '#'
        // must be the very first character; an indented one is refused as not being a FIELD line.
        if (line.empty() || line.front() == '#') continue;
        FieldDef def = ParseFieldLine(line, lineNo, fail);
        // Checking against the fields so far reports a duplicate name at the line of its second
        // appearance.
        std::string why = CheckFieldDef(def, fields);
        if (!why.empty()) throw fail(lineNo, why);
        fields.push_back(std::move(def));
    }
    // Happens only when no line was read at all, hence no line number. A file with just the header
    // gives an empty list.
    if (!headerSeen) throw fail(0, "empty file, not a schema file");
    return fields;
}

std::string FormatSchemaText(const std::vector<FieldDef>& fields) {
    std::string out = std::string(kMagic) + " " + std::to_string(kSchemaVersion) + "\n";
    // The column titles start with '#', so ParseSchemaText skips them when reading the text back.
    out += "# FIELD\tname\tsize\tkey\tnot-null\tflag\ttext1\ttext2\ttext3\n";
    for (const FieldDef& f : fields) {
        out += "FIELD\t" + Escape(f.name) + "\t" + std::to_string(f.size) + "\t" + (f.isKey ? "1" : "0") + "\t" +
               (f.notNull ? "1" : "0") + "\t" + (f.flag ? "1" : "0") + "\t" + Escape(f.text1) + "\t" + Escape(f.text2) +
               "\t" + Escape(f.text3) + "\n";
    }
    return out;
}

}  // namespace rs
