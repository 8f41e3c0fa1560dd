// Filter lines: one condition per line, "field comparison literal", all lines must hold.
//
//   line     := field op literal            (blanks allowed between the parts)
//   field    := name | "[" any text, "]]" for "]" "]"
//   name     := letters, digits, "_" and any non-ASCII character
//   op       := "=" | "<>" | "!=" | "<" | "<=" | ">" | ">="
//   literal  := "'" text, "''" for "'" "'"  |  number   ([+-]digits[.digits][e[+-]digits])
//
// A quoted literal compares as text, byte by byte (code point order, letter case
// counts); an empty field equals ''. With "=" and "<>" a quoted literal may hold
// wildcards: "*" matches any run of characters, "?" one character; "\*", "\?"
// and "\\" stand for the characters themselves. A number compares numerically;
// a field whose text is no number never satisfies a numeric condition.
//
// The grammar is described again, with examples, in recordstore/FORMAT.md.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "recordstore/SchemaFile.h"

namespace rs {

/// The comparison of a filter line.
enum class FilterOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

/// One filter line, parsed: which field, how it compares, and with what.
struct FilterCondition {
    /// How the literal compares: as text, as a pattern with wildcards, or as a number.
    enum class Kind { Text, Pattern, Number };

    ///@{
    /// The field (0-based position in the field list), the comparison, how the literal
    /// compares, the literal as text (a pattern keeps its escapes), and as a number.
    std::size_t fieldIndex = 0;  // 0-based position in the field list
    FilterOp op = FilterOp::Equal;
    Kind kind = Kind::Text;
    std::string text;  // Text: the literal; Pattern: the pattern with its escapes
    double number = 0;
    ///@}
};

/// Parses one line against the fields. Throws rs::Error quoting the line and
/// giving the 1-based character column where it fails.
FilterCondition ParseFilterLine(std::string_view line, const std::vector<FieldDef>& fields);

/// Wildcard match of a Pattern condition's text against a value.
bool MatchPattern(std::string_view value, std::string_view pattern);

}  // namespace rs
