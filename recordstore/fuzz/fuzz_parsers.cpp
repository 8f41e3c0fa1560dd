// libFuzzer target: the schema file parser and the filter line grammar.
// Whatever the bytes, parsing either succeeds or throws rs::Error; a schema that
// parses is written and read back to the same definitions; a filter line that
// parses names a field that exists, and its pattern can be matched.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "recordstore/Error.h"
#include "recordstore/FilterLine.h"
#include "recordstore/SchemaFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        auto fields = rs::ParseSchemaText(input, "fuzz.SFD");
        auto again = rs::ParseSchemaText(rs::FormatSchemaText(fields), "fuzz.SFD");
        if (again != fields) std::abort();
    } catch (const rs::Error&) {}

    static const std::vector<rs::FieldDef> fields = {
        {"Name", 20, true, true, false, "", "", ""},
        {"City", 30, false, false, false, "", "", ""},
        {"價格", 10, false, false, false, "", "", ""},
        {"odd ] name", 5, false, false, false, "", "", ""},
    };
    try {
        rs::FilterCondition c = rs::ParseFilterLine(input, fields);
        if (c.fieldIndex >= fields.size()) std::abort();
        if (c.kind == rs::FilterCondition::Kind::Pattern) {
            (void)rs::MatchPattern(input, c.text);
            if (!rs::MatchPattern("", "*") || !rs::MatchPattern(c.text, "*")) std::abort();
        }
    } catch (const rs::Error&) {}
    return 0;
}
