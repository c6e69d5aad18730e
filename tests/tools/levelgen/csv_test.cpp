// The pack's CSV writer and reader.
#include <gtest/gtest.h>

#include "csv.h"

namespace levelgen {
namespace {

TEST(Csv, QuotesOnlyWhatNeedsItAndReadsItBack) {
    const std::vector<CsvRow> rows{{"key", "en"}, {"a", "plain"}, {"b", "comma, \"quote\"\nbreak"}};
    const std::string text = writeCsv(rows);
    EXPECT_EQ(text, "key,en\r\na,plain\r\nb,\"comma, \"\"quote\"\"\nbreak\"\r\n");
    Problems problems;
    EXPECT_EQ(readCsv(text, "t.csv", problems), rows);
    EXPECT_TRUE(problems.empty());
}

TEST(Csv, ReportsMalformedInput) {
    struct Case {
        std::string text, problem;
    };
    for (const Case& c : {Case{"a,\"open\nb", "t.csv:1: quoted field is not closed"},
                          Case{"a,b\n\nc,d", "t.csv:2: empty line"},
                          Case{"a,\"q\"x", "t.csv:1: text after a closing quote"},
                          Case{"a,b\"c", "t.csv:1: quote inside an unquoted field"}}) {
        Problems problems;
        readCsv(c.text, "t.csv", problems);
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0].text(), c.problem);
    }
}

}  // namespace
}  // namespace levelgen
