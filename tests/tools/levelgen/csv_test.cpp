// The pack's CSV writer, and the problem lines of its reader.
#include <gtest/gtest.h>

#include "csv.h"

namespace levelgen {
namespace {

// Sends rows through writeCsv and readCsv and compares both the exact text and the rows that come
// back, then gives readCsv malformed text and compares the whole problem line. Each test or case
// starts with an empty Problems list, so a good read is one that leaves it empty.
TEST(Csv, QuotesOnlyWhatNeedsItAndReadsItBack) {
    const std::vector<CsvRow> rows{{"key", "en"}, {"a", "plain"}, {"b", "comma, \"quote\"\nbreak"}};
    const std::string text = writeCsv(rows);
    EXPECT_EQ(text, "key,en\r\na,plain\r\nb,\"comma, \"\"quote\"\"\nbreak\"\r\n");
    Problems problems;
    EXPECT_EQ(readCsv(text, "t.csv", problems), rows);
    EXPECT_TRUE(problems.empty());
}

TEST(Csv, KeepsALeadingByteOrderMarkInTheFirstField) {
    const std::vector<CsvRow> rows{{"\xEF\xBB\xBFkey", "en"}};
    Problems problems;
    EXPECT_EQ(readCsv(writeCsv(rows), "t.csv", problems), rows);
    EXPECT_TRUE(problems.empty());
}

TEST(Csv, ReportsWhereTheGameStopsReadingAndNoRows) {
    struct Case {
        std::string text, problem;
    };
    for (const Case& c :
         {Case{"a,\"open\nb", "t.csv:1: quoted field opened on line 1 never closes"},
          Case{"a\n\"x\ny\"z",
               "t.csv:3: unexpected character after a closing quote on line 3 "
               "(a quote inside a quoted field must be doubled)"}}) {
        // A fault in quoting costs the whole table: in the second case the row "a" was complete
        // before the fault, and still no row comes back.
        Problems problems;
        EXPECT_TRUE(readCsv(c.text, "t.csv", problems).empty()) << c.text;
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0].text(), c.problem);
    }
}

TEST(Csv, ReportsEmptyLinesAndGivesTheLineEachRowStartsOn) {
    Problems problems;
    std::vector<int> lines;
    const std::vector<CsvRow> rows = readCsv("k,v\n\"a\nb\",1\n\nc,2", "t.csv", problems, &lines);
    EXPECT_EQ(rows, (std::vector<CsvRow>{{"k", "v"}, {"a\nb", "1"}, {"c", "2"}}));
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 5}));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text(), "t.csv:4: empty line");
}

}  // namespace
}  // namespace levelgen
