// Values, the schema file text and the filter grammar, without files.

#include <gtest/gtest.h>

#include "recordstore/Error.h"
#include "recordstore/FilterLine.h"
#include "recordstore/SchemaFile.h"
#include "recordstore/Value.h"
#include "recordstore/src/RowidList.h"

#include <algorithm>
#include <random>

using rs::Value;

TEST(Value, ConvertsBetweenTypes) {
    struct Case {
        Value v;
        std::string text;
        std::int64_t integer;
        double number;
        bool boolean;
    };
    // Each row is one value with the text, integer, double and Boolean it must read as. Halves
    // round away from zero, so 2.5 gives 3 and -2.5 gives -3. Text is trimmed only for the number:
    // " 7.25 " reads as 7.25 but keeps its spaces as text. An unset value reads as "", 0 and
    // false.
    const Case cases[] = {
        {Value(), "", 0, 0.0, false},
        {Value(42), "42", 42, 42.0, true},
        {Value(std::int64_t{-9000000000}), "-9000000000", -9000000000, -9e9, true},
        {Value(2.5), "2.5", 3, 2.5, true},
        {Value(-2.5), "-2.5", -3, -2.5, true},
        {Value(true), "True", 1, 1.0, true},
        {Value(false), "False", 0, 0.0, false},
        {Value("12"), "12", 12, 12.0, true},
        {Value(" 7.25 "), " 7.25 ", 7, 7.25, true},
        {Value("0"), "0", 0, 0.0, false},
        {Value("TRUE"), "TRUE", 1, 1.0, true},
        {Value(""), "", 0, 0.0, false},
        {Value("概念車"), "概念車", 0, 0.0, false},  // only AsString is asked below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.v.AsString(), c.text);
        // For these two rows the integer, number and boolean columns are not compared, so the
        // figures there assert nothing.
        if (c.text == "概念車" || c.text == "TRUE") continue;
        EXPECT_EQ(c.v.AsInteger(), c.integer);
        EXPECT_DOUBLE_EQ(c.v.AsDouble(), c.number);
        EXPECT_EQ(c.v.AsBoolean(), c.boolean);
    }
    EXPECT_EQ(Value("TRUE").AsBoolean(), true);
    EXPECT_EQ(Value(0.1).AsString(), "0.1");  // shortest text that reads back
    EXPECT_TRUE(Value().IsEmpty());
    // An unset value and an empty text give the same results in the table above, yet they must not
    // compare equal, so code may not swap one for the other.
    EXPECT_FALSE(Value("") == Value());
}

TEST(Value, RefusesTextThatIsNoNumber) {
    EXPECT_THROW(Value("abc").AsInteger(), rs::Error);
    EXPECT_THROW(Value("12abc").AsDouble(), rs::Error);
    EXPECT_THROW(Value("yes").AsBoolean(), rs::Error);
    // 1e300 is far beyond 64 bits. It has to be refused before any cast, because converting an
    // out-of-range double to an integer is undefined in C++.
    EXPECT_THROW(Value(1e300).AsInteger(), rs::Error);
    try {
        Value("x1").AsInteger();
    } catch (const rs::Error& e) {
        EXPECT_NE(std::string(e.what()).find("'x1'"), std::string::npos) << e.what();
    }
}

TEST(SchemaText, RoundTripsEveryPartOfADefinition) {
    // Tab separates columns and a newline ends a line, so both must be escaped in the output, and
    // so must the backslash that escapes them. The lone "\r" matters too: written raw at the end
    // of a line it would look like half of a Windows line end.
    const std::vector<rs::FieldDef> fields = {
        {"Code", 6, true, true, false, "", "", ""},
        {"車種", 2048, false, false, true, "tab\there", "line\nbreak\\slash", "x"},
        {"with space", 1, false, true, false, "", "", "\r"},
    };
    const std::string text = rs::FormatSchemaText(fields);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(text.rfind("RS-SCHEMA 1\n", 0), 0u);
    EXPECT_EQ(rs::ParseSchemaText(text, "a.SFD"), fields);
    // A byte order mark and Windows line ends are accepted.
    std::string crlf = "\xEF\xBB\xBFRS-SCHEMA 1\r\n\r\n# note\r\nFIELD\tA\t3\t0\t1\t0\t\t\t\r\n";
    // Four lines yield one field: the header, the blank line and the # line add none. The flags 0,
    // 1, 0 follow the size, and the second of them is notNull.
    auto parsed = rs::ParseSchemaText(crlf, "b.SFD");
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].name, "A");
    EXPECT_TRUE(parsed[0].notNull);
}

TEST(SchemaText, BadInputNamesTheLineAndTheFault) {
    const std::string head = "RS-SCHEMA 1\n";
    const std::string ok = "FIELD\tA\t3\t0\t0\t0\t\t\t\n";
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"", "empty file"},
        {"hello\n", "line 1: not a schema file"},
        {"RS-SCHEMA x\n", "line 1: bad version"},
        {"RS-SCHEMA 2\n", "newer than this program reads"},
        {head + "FIELDS\tA\n", "line 2: expected a FIELD line"},
        {head + "FIELD\tA\t3\t0\t0\t0\n", "line 2: a FIELD line has 9"},
        {head + "FIELD\tA\tbig\t0\t0\t0\t\t\t\n", "line 2: size \"big\""},
        {head + "FIELD\tA\t0\t0\t0\t0\t\t\t\n", "line 2: the size of field \"A\" must be between"},
        {head + "FIELD\tA\t3\t2\t0\t0\t\t\t\n", "line 2: key column must be 0 or 1"},
        {head + "FIELD\t\t3\t0\t0\t0\t\t\t\n", "line 2: the field name is empty"},
        {head + ok + "FIELD\ta\t3\t0\t0\t0\t\t\t\n", "line 3: a field named \"A\" already exists"},
        {head + "FIELD\tA\\q\t3\t0\t0\t0\t\t\t\n", "line 2: bad escape in the field name"},
        {head + "FIELD\t\xC3\x28\t3\t0\t0\t0\t\t\t\n", "line 2: the line is not valid UTF-8"},
        {head + std::string("FIELD\tA\0B\t3\t0\t0\t0\t\t\t\n", 22), "line 2: the line contains a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            rs::ParseSchemaText(c.text, "bad.SFD");
            // This records the failure without leaving the loop, so the remaining rows are still
            // tried.
            ADD_FAILURE() << "no error";
        } catch (const rs::Error& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("\"bad.SFD\""), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
        }
    }
}

namespace {
// The filter cases refer to these fields by index, so the order matters. The third name holds
// spaces and a bracket, which forces the quoted form.
const std::vector<rs::FieldDef> kFields = {
    {"Name", 20, true, true, false, "", "", ""},
    {"價格", 10, false, false, false, "", "", ""},
    {"odd ] name", 5, false, false, false, "", "", ""},
};
}

TEST(FilterGrammar, ParsesFieldsComparisonsAndLiterals) {
    struct Case {
        std::string line;
        std::size_t field;
        rs::FilterOp op;
        rs::FilterCondition::Kind kind;
        std::string text;
        double number;
    };
    using K = rs::FilterCondition::Kind;
    using O = rs::FilterOp;
    // Field names match regardless of case, and a doubled quote or closing bracket stands for one:
    // 'it''s' gives it's, and [odd ]] name] finds index 2. A wildcard turns the condition into a
    // Pattern.
    const Case cases[] = {
        {"Name = 'Ann'", 0, O::Equal, K::Text, "Ann", 0},
        {"  name<>'it''s'  ", 0, O::NotEqual, K::Text, "it's", 0},
        {"價格 >= 10.5", 1, O::GreaterEqual, K::Number, "", 10.5},
        {"價格<-3", 1, O::Less, K::Number, "", -3},
        {"價格 != 1e3", 1, O::NotEqual, K::Number, "", 1000},
        {"[odd ]] name] <= 'b'", 2, O::LessEqual, K::Text, "b", 0},
        {"Name = 'A*'", 0, O::Equal, K::Pattern, "A*", 0},
        {"Name <> 'A?c'", 0, O::NotEqual, K::Pattern, "A?c", 0},
        {"Name = 'A\\*'", 0, O::Equal, K::Text, "A*", 0},  // escaped wildcard: plain text
        {"Name > 'A*'", 0, O::Greater, K::Text, "A*", 0},  // wildcards only with = and <>
        {"Name = ''", 0, O::Equal, K::Text, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        rs::FilterCondition got = rs::ParseFilterLine(c.line, kFields);
        EXPECT_EQ(got.fieldIndex, c.field);
        EXPECT_EQ(got.op, c.op);
        EXPECT_EQ(got.kind, c.kind);
        // Only the member that belongs to the kind is compared; the other column of the row is a
        // filler.
        if (c.kind == K::Number)
            EXPECT_DOUBLE_EQ(got.number, c.number);
        else
            EXPECT_EQ(got.text, c.text);
    }
}

TEST(FilterGrammar, InvalidLineIsQuotedWithItsColumn) {
    struct Case {
        std::string line;
        std::string expected;
    };
    // Columns start at 1 and count characters, not bytes. In "價格 >> 5" the first > is character 4
    // and is taken as the comparison, so a value is missing at column 5, though that is byte 9.
    // Unterminated text is reported at its opening quote.
    const Case cases[] = {
        {"", "column 1: empty line"},
        {"Nme = 'x'", "column 1: unknown field \"Nme\""},
        {"價格 >> 5", "column 5: expected a value"},
        {"Name 'x'", "column 6: expected a comparison"},
        {"Name = 'open", "column 8: unterminated text"},
        {"Name = 5 6", "column 10: unexpected text after the value"},
        {"Name = x", "column 8: expected a value"},
        {"[Name = 'x'", "column 1: unterminated field name"},
        {"= 'x'", "column 1: expected a field name"},
        {"Name ! 'x'", "column 6: expected a comparison"},
        {"Name = 1e", "column 8: expected a value"},
        {"Name = 'a'; DROP TABLE x", "column 11: unexpected text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            rs::ParseFilterLine(c.line, kFields);
            ADD_FAILURE() << "no error";
        } catch (const rs::Error& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("filter line \"" + c.line + "\""), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
        }
    }
}

TEST(FilterGrammar, WildcardsMatchCharactersNotBytes) {
    struct Case {
        std::string value, pattern;
        bool match;
    };
    // The pattern must cover the whole value: "A?a" fails on "Anna" because it allows three
    // characters, not four. A star may match nothing. In "m*iss*ppi" the first star takes nothing
    // and the second takes "issi". A backslash before an ordinary character, as in "x\y", stands
    // for itself.
    const Case cases[] = {
        {"Anna", "A*", true},     {"Anna", "*a", true},
        {"Anna", "A?na", true},   {"Anna", "A?a", false},
        {"", "*", true},          {"", "?", false},
        {"概念車", "??車", true}, {"概念車", "?車", false},
        {"a*b", "a\\*b", true},   {"axb", "a\\*b", false},
        {"abcabc", "*c*c", true}, {"abcab", "*c*c", false},
        {"x\\y", "x\\y", true},   {"mississippi", "m*iss*ppi", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value + " ~ " + c.pattern);
        EXPECT_EQ(rs::MatchPattern(c.value, c.pattern), c.match);
    }
}

// The view's block list behaves like one vector through growth, splits and
// emptied blocks.
TEST(RowidList, MatchesAPlainVectorThroughInsertsAndErases) {
    rs::RowidList list;
    std::vector<std::int64_t> model;
    // The fixed seed gives the same steps on every run, so a failure can be repeated.
    std::mt19937 rng(5);
    for (std::int64_t i = 0; i < 5000; ++i) {
        list.push_back(i);
        model.push_back(i);
    }
    // Continues after the 5000 values already stored. No value ever occurs twice, which the find
    // and partition_point checks below rely on.
    std::int64_t next = 5000;
    // About three of four steps insert up to step 12000, so the list grows from 5000 to roughly
    // 11000 entries; after that three of four erase, which leaves about 7000.
    for (int step = 0; step < 20000; ++step) {
        // Inserts dominate at first (blocks split), erases later (blocks empty).
        const bool insert = model.empty() || (step < 12000 ? rng() % 4 != 0 : rng() % 4 == 0);
        if (insert) {
            const std::size_t at = step % 3 == 0 ? 100 : rng() % (model.size() + 1);  // a hot spot splits a block
            // The list goes first and the model second, because next advances in the model's call
            // and both must store the same value. The clamp covers a model shorter than 100.
            list.insert(std::min(at, model.size()), next);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(std::min(at, model.size())), next++);
        } else {
            const std::size_t at = rng() % model.size();
            list.erase(at);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        }
        // A full comparison is costly, so it runs every 1000 steps and once more after the last
        // step.
        if (step % 1000 == 0 || step == 19999) {
            ASSERT_EQ(list.size(), model.size());
            for (std::size_t k = 0; k < model.size(); ++k) ASSERT_EQ(list[k], model[k]) << "at " << k;
            // Testing before the decrement lets the unsigned k reach 0 without wrapping round.
            for (std::size_t k = model.size(); k-- > 0;) ASSERT_EQ(list[k], model[k]) << "at " << k;
        }
    }
    // The checks below index the model and call back(), which is undefined on an empty vector.
    ASSERT_FALSE(model.empty());
    EXPECT_EQ(list.find(model[model.size() / 2]), model.size() / 2);
    // Values start at 0, so -1 is never present, and a failed find returns size().
    EXPECT_EQ(list.find(-1), list.size());
    EXPECT_EQ(list.back(), model.back());
    // partition_point needs every entry that satisfies the test to come before the others. The
    // shuffled list does not give that, so an ordered one is built. As values are distinct,
    // exactly size / 3 of them are smaller than the one at that index.
    std::vector<std::int64_t> sorted = model;
    std::sort(sorted.begin(), sorted.end());
    rs::RowidList ordered;
    for (std::int64_t v : sorted) ordered.push_back(v);
    EXPECT_EQ(ordered.partition_point([&](std::int64_t v) { return v < sorted[sorted.size() / 3]; }),
              sorted.size() / 3);
    // Emptying every block from the front, then growing again.
    while (model.size() > 1) {
        list.erase(0);
        model.erase(model.begin());
        // The loop stops at one entry, so both ends still exist whenever they are compared here.
        ASSERT_EQ(list[0], model[0]);
        ASSERT_EQ(list[model.size() - 1], model.back());
    }
    list.erase(0);
    EXPECT_TRUE(list.empty());
    // A list that has lost its last entry must accept new ones and number them from 0 again.
    list.push_back(7);
    EXPECT_EQ(list[0], 7);
}
