// Field values: reading one as an integer, a double, a Boolean or text.
#include "recordstore/Value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "recordstore/Error.h"

namespace rs {
namespace {

// Reads a stored field value as text, an integer, a double or a Boolean by switching on its type
// and fetching the matching alternative of v_. Numbers and Booleans convert directly, while text
// is trimmed of spaces and tabs and then parsed as a whole. Blank text counts as zero or false,
// like an empty value; text that cannot be parsed throws an Error quoting the untrimmed original.
// The parsers report failure by returning false, so a reader can try several forms before it
// throws.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// from_chars takes a minus sign but no plus, hence the strip. The whole text must be consumed:
// "1.5" stops at the dot and fails, though out may already hold 1, so use out only after a true
// result.
bool ParseInteger(std::string_view s, std::int64_t& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// from_chars also accepts "inf" and "nan"; the isfinite test refuses them. "1e3" passes, and
// "1e999" fails as out of range.
bool ParseDouble(std::string_view s, double& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// The limits are plus and minus 2^63. The upper one is excluded because the largest int64 is 2^63
// - 1, the lower one is itself valid. The check must come before llround, whose result is
// unspecified outside the range.
std::int64_t DoubleToInteger(double d) {
    // Round half away from zero; refuse what does not fit.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        throw Error("cannot convert " + Value(d).AsString() + " to an integer: out of range");
    return std::llround(d);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string Value::AsString() const {
    switch (GetType()) {
    case Type::Empty: return {};
    case Type::Integer: return std::to_string(std::get<std::int64_t>(v_));
    case Type::Double: {
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, so 0.1 gives "0.1"; 64 bytes are ample for that.
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(v_));
        return ec == std::errc() ? std::string(buf, end) : std::string("0");
    }
    case Type::Boolean: return std::get<bool>(v_) ? "True" : "False";
    case Type::Text: return std::get<std::string>(v_);
    }
    return {};
}

std::int64_t Value::AsInteger() const {
    switch (GetType()) {
    case Type::Empty: return 0;
    case Type::Integer: return std::get<std::int64_t>(v_);
    case Type::Double: return DoubleToInteger(std::get<double>(v_));
    case Type::Boolean: return std::get<bool>(v_) ? 1 : 0;
    case Type::Text: {
        std::string_view s = Trim(std::get<std::string>(v_));
        if (s.empty()) return 0;
        std::int64_t i = 0;
        // The integer parse goes first to keep large values exact: "9007199254740993" would lose
        // its last digit as a double. Text such as "2.5" falls through and rounds to 3; digits too
        // large for int64 also fall through and are then refused as out of range.
        if (ParseInteger(s, i)) return i;
        double d = 0;
        if (ParseDouble(s, d)) return DoubleToInteger(d);
        if (EqualsNoCase(s, "true")) return 1;
        if (EqualsNoCase(s, "false")) return 0;
        throw Error("cannot convert text '" + std::get<std::string>(v_) + "' to an integer");
    }
    }
    return 0;
}

double Value::AsDouble() const {
    switch (GetType()) {
    case Type::Empty: return 0.0;
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
    case Type::Double: return std::get<double>(v_);
    case Type::Boolean: return std::get<bool>(v_) ? 1.0 : 0.0;
    case Type::Text: {
        std::string_view s = Trim(std::get<std::string>(v_));
        if (s.empty()) return 0.0;
        double d = 0;
        if (ParseDouble(s, d)) return d;
        throw Error("cannot convert text '" + std::get<std::string>(v_) + "' to a number");
    }
    }
    return 0.0;
}

bool Value::AsBoolean() const {
    switch (GetType()) {
    case Type::Empty: return false;
    case Type::Integer: return std::get<std::int64_t>(v_) != 0;
    // There is no rounding here, so 0.4 is true although AsInteger turns it into 0.
    case Type::Double: return std::get<double>(v_) != 0.0;
    case Type::Boolean: return std::get<bool>(v_);
    case Type::Text: {
        std::string_view s = Trim(std::get<std::string>(v_));
        if (s.empty()) return false;
        if (EqualsNoCase(s, "true")) return true;
        if (EqualsNoCase(s, "false")) return false;
        double d = 0;
        if (ParseDouble(s, d)) return d != 0.0;
        throw Error("cannot convert text '" + std::get<std::string>(v_) + "' to a Boolean");
    }
    }
    return false;
}

}  // namespace rs
