// Filter lines: tokenizing and parsing one condition, and matching a pattern.
#include "recordstore/FilterLine.h"

#include <charconv>
#include <cmath>

#include "Text.h"
#include "recordstore/Error.h"

namespace rs {
namespace {

// Turns one line of filter text into a FilterCondition, and tests a value against a wildcard
// pattern. The parser moves a single cursor forward over the line: field name, comparison, then
// literal, with blanks allowed between them. The comparison has to be parsed before the literal,
// because it decides whether wildcards in quoted text count. A pattern is stored with its escapes
// still in it, and MatchPattern splits it into tokens again on each call. Input that does not
// parse ends in a thrown Error that names the column.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsNameChar(char c) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters, so an unbracketed name may hold
    // non-ASCII letters and is never cut inside one.
    return b >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Keeps a view of the line and a reference to the fields, so both must outlive it. The cursor is
// never rewound, so an instance parses one line.
class LineParser {
public:
    LineParser(std::string_view line, const std::vector<FieldDef>& fields) : line_(line), fields_(fields) {}

    FilterCondition Parse() {
        if (!text::IsValidUtf8(line_)) Fail(0, "the line is not valid UTF-8");
        FilterCondition c;
        SkipBlanks();
        // Also guarantees ParseFieldName a character to look at, since it reads line_[pos_]
        // without a bounds check.
        if (pos_ == line_.size()) Fail(pos_, "empty line: expected a field name");
        const size_t fieldPos = pos_;
        std::string name = ParseFieldName();
        bool found = false;
        for (size_t i = 0; i < fields_.size(); ++i) {
            // Case is ignored, and the first field that matches wins.
            if (text::EqualsNoCase(fields_[i].name, name)) {
                c.fieldIndex = i;
                found = true;
                break;
            }
        }
        if (!found) Fail(fieldPos, "unknown field " + text::Quote(name));
        SkipBlanks();
        c.op = ParseOp();
        SkipBlanks();
        ParseLiteral(c);
        SkipBlanks();
        // For example, "Age > 5 6" stops here with column 9, the second number.
        if (pos_ != line_.size()) Fail(pos_, "unexpected text after the value");
        return c;
    }

private:
    [[noreturn]] void Fail(size_t bytePos, const std::string& why) const {
        // Columns count characters from 1, not bytes: an error after a two-byte letter and "=" is
        // at byte 3 but column 3, not 4.
        const std::int64_t column = text::CodePointCount(line_.substr(0, bytePos)) + 1;
        throw Error("filter line " + text::Quote(line_) + ", column " + std::to_string(column) + ": " + why);
    }

    void SkipBlanks() {
        while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
    }

    std::string ParseFieldName() {
        std::string name;
        if (line_[pos_] == '[') {
            const size_t open = pos_++;
            for (;;) {
                if (pos_ == line_.size()) Fail(open, "unterminated field name: missing ']'");
                char ch = line_[pos_++];
                if (ch == ']') {
                    // A doubled bracket stands for one, so [a]]b] names the field a]b.
                    if (pos_ < line_.size() && line_[pos_] == ']') {
                        name += ']';
                        ++pos_;
                        continue;
                    }
                    break;
                }
                name += ch;
            }
            if (name.empty()) Fail(open, "empty field name");
            return name;
        }
        const size_t start = pos_;
        while (pos_ < line_.size() && IsNameChar(line_[pos_])) ++pos_;
        if (pos_ == start) Fail(start, "expected a field name");
        return std::string(line_.substr(start, pos_ - start));
    }

    FilterOp ParseOp() {
        const size_t start = pos_;
        auto next = [&](char ch) {
            if (pos_ < line_.size() && line_[pos_] == ch) {
                ++pos_;
                return true;
            }
            return false;
        };
        if (next('=')) return FilterOp::Equal;
        if (next('!')) {
            if (next('=')) return FilterOp::NotEqual;
            Fail(start, "expected a comparison (=, <>, !=, <, <=, >, >=)");
        }
        // The two-character forms are tried before settling on the plain one; otherwise "<=" would
        // leave its "=" to be read as the start of the value.
        if (next('<')) {
            if (next('>')) return FilterOp::NotEqual;
            if (next('=')) return FilterOp::LessEqual;
            return FilterOp::Less;
        }
        if (next('>')) {
            if (next('=')) return FilterOp::GreaterEqual;
            return FilterOp::Greater;
        }
        Fail(start, "expected a comparison (=, <>, !=, <, <=, >, >=)");
    }

    void ParseLiteral(FilterCondition& c) {
        if (pos_ == line_.size()) Fail(pos_, "expected a value ('quoted text' or a number)");
        if (line_[pos_] == '\'')
            ParseText(c);
        else
            ParseNumber(c);
    }

    // 'quoted text': a doubled quote stands for one; \*, \? and \\ are the
    // characters themselves, an unescaped * or ? makes = and <> a pattern match.
    void ParseText(FilterCondition& c) {
        const size_t open = pos_++;
        std::string raw;
        for (;;) {
            if (pos_ == line_.size()) Fail(open, "unterminated text: missing closing quote");
            char ch = line_[pos_++];
            if (ch == '\'') {
                // Only doubling escapes a quote; a backslash before it does not, so 'a\' is a
                // complete text ending in a backslash.
                if (pos_ < line_.size() && line_[pos_] == '\'') {
                    raw += '\'';
                    ++pos_;
                    continue;
                }
                break;
            }
            raw += ch;
        }
        // Resolve escapes and look for unescaped wildcards.
        std::string plain;
        bool wild = false;
        for (size_t i = 0; i < raw.size(); ++i) {
            char ch = raw[i];
            // A backslash before any other character, or at the end, stays as an ordinary
            // character.
            if (ch == '\\' && i + 1 < raw.size() && (raw[i + 1] == '*' || raw[i + 1] == '?' || raw[i + 1] == '\\')) {
                plain += raw[++i];
                continue;
            }
            if (ch == '*' || ch == '?') wild = true;
            plain += ch;
        }
        // With the ordering comparisons, * and ? are plain characters. A pattern keeps the raw
        // text because MatchPattern must still tell \* from *.
        if (wild && (c.op == FilterOp::Equal || c.op == FilterOp::NotEqual)) {
            c.kind = FilterCondition::Kind::Pattern;
            c.text = std::move(raw);
        } else {
            c.kind = FilterCondition::Kind::Text;
            c.text = std::move(plain);
        }
    }

    void ParseNumber(FilterCondition& c) {
        const size_t start = pos_;
        size_t end = pos_;
        if (end < line_.size() && (line_[end] == '+' || line_[end] == '-')) ++end;
        const size_t digitsStart = end;
        // A sign continues the number only right after an e, so "1e-5" is one number while "1-5"
        // ends after the 1 and Parse rejects the rest.
        while (end < line_.size() &&
               ((line_[end] >= '0' && line_[end] <= '9') || line_[end] == '.' || line_[end] == 'e' ||
                line_[end] == 'E' ||
                ((line_[end] == '+' || line_[end] == '-') && (line_[end - 1] == 'e' || line_[end - 1] == 'E'))))
            ++end;
        std::string_view num = line_.substr(digitsStart, end - digitsStart);
        double value = 0;
        auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), value, std::chars_format::general);
        // The whole run must convert: "1.2.3" and "1e" leave characters over, and "1e999" is out
        // of range. A digit must come first, so ".5" is refused, as is a second sign.
        if (num.empty() || !(num[0] >= '0' && num[0] <= '9') || ec != std::errc() || p != num.data() + num.size() ||
            !std::isfinite(value))
            Fail(start, "expected a value ('quoted text' or a number)");
        if (line_[start] == '-') value = -value;
        c.kind = FilterCondition::Kind::Number;
        c.number = value;
        pos_ = end;
    }

    std::string_view line_;
    const std::vector<FieldDef>& fields_;
    size_t pos_ = 0;
};

struct Token {
    enum Kind { Star, One, Literal } kind;
    // A view into the pattern, which must outlive the tokens.
    std::string_view bytes;  // Literal: one character
};

std::vector<Token> Tokenize(std::string_view pattern) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < pattern.size();) {
        char ch = pattern[i];
        if (ch == '\\' && i + 1 < pattern.size() &&
            (pattern[i + 1] == '*' || pattern[i + 1] == '?' || pattern[i + 1] == '\\')) {
            tokens.push_back({Token::Literal, pattern.substr(i + 1, 1)});
            i += 2;
        } else if (ch == '*') {
            // A run of stars matches the same as one, so it becomes a single token.
            if (tokens.empty() || tokens.back().kind != Token::Star) tokens.push_back({Token::Star, {}});
            ++i;
        } else if (ch == '?') {
            tokens.push_back({Token::One, {}});
            ++i;
        } else {
            // Capped at what is left, so a sequence cut short at the end is not read past.
            size_t len = std::min<size_t>(text::SequenceLength(static_cast<unsigned char>(ch)), pattern.size() - i);
            tokens.push_back({Token::Literal, pattern.substr(i, len)});
            i += len;
        }
    }
    return tokens;
}

}  // namespace

FilterCondition ParseFilterLine(std::string_view line, const std::vector<FieldDef>& fields) {
    return LineParser(line, fields).Parse();
}

// The whole value must match, with literals compared byte for byte. Only the latest star is
// remembered for retries. For "abcb" against "a*b", the star first takes nothing and b matches at
// index 1, but "cb" is left over; the star then grows to "b" and to "bc", and the last b matches.
bool MatchPattern(std::string_view value, std::string_view pattern) {
    const std::vector<Token> tokens = Tokenize(pattern);
    const size_t none = static_cast<size_t>(-1);
    size_t t = 0, v = 0, starT = none, starV = 0;
    auto step = [&](size_t at) {
        return std::min<size_t>(text::SequenceLength(static_cast<unsigned char>(value[at])), value.size() - at);
    };
    while (v < value.size()) {
        if (t < tokens.size()) {
            const Token& tok = tokens[t];
            if (tok.kind == Token::One) {
                v += step(v);
                ++t;
                continue;
            }
            if (tok.kind == Token::Literal && value.substr(v, tok.bytes.size()) == tok.bytes) {
                v += tok.bytes.size();
                ++t;
                continue;
            }
            if (tok.kind == Token::Star) {
                starT = t++;
                starV = v;
                continue;
            }
        }
        // Without an earlier star there is nothing to stretch. Otherwise the star takes one more
        // whole character and matching resumes just after it.
        if (starT == none) return false;
        t = starT + 1;
        starV += step(starV);
        v = starV;
    }
    while (t < tokens.size() && tokens[t].kind == Token::Star) ++t;
    // Leftover stars can match nothing, but a leftover ? or literal needs a character: "a" fails
    // "a?", and an empty value matches "*".
    return t == tokens.size();
}

}  // namespace rs
