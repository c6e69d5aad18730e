// Reading comma-separated tables: quoting, line ends, the byte order mark and the errors.
#include "platform/text/csv.h"

#include <gtest/gtest.h>

namespace lb {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Good inputs are parsed and compared field by field, bad ones must yield an error with its line
// and no rows. This helper strips the line number that parseCsv stores with each row, so the
// expected tables can be plain nested lists; the last test checks those numbers separately. Inputs
// are string views, which lets a NUL be part of the data.
Rows fieldsOf(const CsvTable& table) {
    Rows rows;
    for (const auto& row : table.rows) rows.push_back(row.fields);
    return rows;
}

struct GoodCase {
    const char* name;
    std::string_view input;
    Rows expected;
};

class CsvGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(CsvGood, Reads) {
    const CsvTable table = parseCsv(GetParam().input);
    ASSERT_TRUE(table.ok()) << table.error;
    EXPECT_EQ(fieldsOf(table), GetParam().expected);
}

using namespace std::string_literals;
using namespace std::string_view_literals;

// A line end closes a row and does not open another, so "a\n" is one row, but an empty line
// between others is a row with one empty field. A quote has meaning just at the very start of a
// field: in 12" screen, or after a leading space, it is ordinary text. A carriage return counts as
// part of a line end when a line feed follows, and is data otherwise.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvGood,
    ::testing::Values(
        GoodCase{"Empty", "", {}},
        GoodCase{"Plain", "key,en\nhello,Hello\n", {{"key", "en"}, {"hello", "Hello"}}},
        GoodCase{"NoFinalLineEnd", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        GoodCase{"CrLf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        GoodCase{"MixedLineEnds", "a\r\nb\nc", {{"a"}, {"b"}, {"c"}}},
        GoodCase{"LoneCrIsData", "a\rb,c\n", {{"a\rb", "c"}}},
        GoodCase{"Bom", "\xEF\xBB\xBFkey,en\n", {{"key", "en"}}},
        GoodCase{"BomOnlyAtStart",
                 "a\n\xEF\xBB\xBF"
                 "b\n",
                 {{"a"},
                  {"\xEF\xBB\xBF"
                   "b"}}},
        GoodCase{"EmptyFields", ",a,,\n", {{"", "a", "", ""}}},
        GoodCase{"TrailingCommaAtEnd", "a,", {{"a", ""}}},
        GoodCase{"EmptyLine", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        GoodCase{"Quoted", "\"a,b\",c\n", {{"a,b", "c"}}},
        GoodCase{"DoubledQuotes", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
        GoodCase{"OnlyDoubledQuote", "\"\"\"\"\n", {{"\""}}},
        GoodCase{"EmptyQuoted", "\"\",\"\"\r\n", {{"", ""}}},
        GoodCase{"LineBreaksInQuotes", "\"one\r\ntwo\nthree\",x\n", {{"one\r\ntwo\nthree", "x"}}},
        GoodCase{"QuoteInsideUnquoted", "12\" screen,x\n", {{"12\" screen", "x"}}},
        GoodCase{"SpacesKept", " a , \"b\"\n", {{" a ", " \"b\""}}},
        GoodCase{"Utf8AndNul",
                 "\xE4\xB8\xAD\xE6\x96\x87,a\0b\n"sv,
                 {{"\xE4\xB8\xAD\xE6\x96\x87", "a\0b"s}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string_view input;
    int line;
};

class CsvBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(CsvBad, NamesTheLine) {
    const CsvTable table = parseCsv(GetParam().input);
    EXPECT_FALSE(table.ok());
    EXPECT_EQ(table.errorLine, GetParam().line);
    // The message has to carry the number too, since callers may show the text alone.
    EXPECT_NE(table.error.find("line " + std::to_string(GetParam().line)), std::string::npos)
        << table.error;
    // Rows read before the error are dropped, so a caller never works with half a table.
    EXPECT_TRUE(table.rows.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvBad,
    ::testing::Values(BadCase{"UnterminatedQuote", "a,b\nc,\"open\n\nmore\n", 2},
                      BadCase{"UnterminatedAtEnd", "\"", 1},
                      BadCase{"UndoubledQuoteInside", "a\n\"say \"hi\" now\",x\n", 2},
                      BadCase{"TextAfterMultilineQuote", "\"x\ny\"z\n", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Csv, RowsKnowTheirLines) {
    const CsvTable table = parseCsv("a\n\"b\nc\"\r\nd\n");
    ASSERT_TRUE(table.ok());
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].line, 1);
    EXPECT_EQ(table.rows[1].line, 2);
    EXPECT_EQ(table.rows[2].line, 4);
}

}  // namespace
}  // namespace lb
