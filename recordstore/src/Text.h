// Small UTF-8 and letter-case helpers shared by the record store's parsers and engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rs::text {

// True when s is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view s);

// Number of code points of well-formed UTF-8 text.
std::int64_t CodePointCount(std::string_view s);

// Length in bytes of the UTF-8 sequence that starts with byte b (1 for a stray byte).
int SequenceLength(unsigned char b);

// Field names compare without letter case for A-Z; other characters compare exactly.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Quote text for a message: "abc" with control characters shown as \xNN.
std::string Quote(std::string_view s);

}  // namespace rs::text
