// Field definitions and the schema file (*.SFD) text: parsing, checking, writing.
// The layout is described in recordstore/FORMAT.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

/// One field of a record: all values are UTF-8 text of at most `size` characters.
struct FieldDef {
    ///@{
    /// The name, the most characters a value holds, whether it is (part of) the key and
    /// whether it refuses to be empty; the flag and the three texts are kept for the caller.
    std::string name;
    std::int64_t size = 1;
    bool isKey = false;
    bool notNull = false;
    bool flag = false;                // kept for the caller, no meaning to the engine
    std::string text1, text2, text3;  // kept for the caller, no meaning to the engine

    bool operator==(const FieldDef&) const = default;
    ///@}
};

///@{
/// The limits of a definition (the largest field size, the most fields, the longest
/// field name) and the schema file version written.
inline constexpr std::int64_t kMaxFieldSize = 1 << 20;
inline constexpr std::size_t kMaxFieldCount = 1000;
inline constexpr std::int64_t kMaxFieldNameLength = 255;
inline constexpr int kSchemaVersion = 1;
///@}

/// Why `def` cannot join `existing` (empty name, bad size, duplicate name...), or
/// an empty string when it can.
std::string CheckFieldDef(const FieldDef& def, const std::vector<FieldDef>& existing);

/// Parses schema text. Throws rs::Error naming `sourceName` and the line at fault.
std::vector<FieldDef> ParseSchemaText(std::string_view text, const std::string& sourceName);

/// Writes schema text that ParseSchemaText reads back to the same definitions.
std::string FormatSchemaText(const std::vector<FieldDef>& fields);

/// True when the bytes begin like a schema file (its header word).
bool LooksLikeSchemaText(std::string_view head);

}  // namespace rs
