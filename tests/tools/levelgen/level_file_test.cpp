// Reading the level resource file through the game's reader, the pack rules on top, and writing.
#include <gtest/gtest.h>

#include "level_file.h"

namespace levelgen {
namespace {

struct ParseCase {
    const char* name;
    std::string text;
    bool textMode;
    // Counts items that were read, not item lines. NotANumber has two item lines but one item and
    // no complaint about the count, while the empty line in EmptyLine raises the line count to 3
    // with only two items read.
    size_t items;
    bool readable;  // every item line gave an item
    std::vector<std::string> problems;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelFileParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LevelFileParse, ModeItemsAndProblems) {
    const ParseCase& c = GetParam();
    LevelFile level;
    Problems problems;
    // The result tells only whether each item line gave an item. WrongItemCount and FinalLineFeed
    // return true and still report a problem, so callers have to look at both.
    EXPECT_EQ(parseLevelFile(c.text, "c.txt", level, problems, 2), c.readable);
    EXPECT_EQ(level.textMode, c.textMode);
    EXPECT_EQ(level.items.size(), c.items);
    std::vector<std::string> got;
    for (const Problem& p : problems) got.push_back(p.text());
    EXPECT_EQ(got, c.problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelFileParse,
    ::testing::Values(
        ParseCase{"PictureMode", "place_a\n1 2 40 40\n-3 +4 50 60", false, 2, true, {}},
        ParseCase{
            "TextMode", "place_a\n1 2 40 40 item_cup\n3 4 50 60 item_ball", true, 2, true, {}},
        ParseCase{"CarriageReturnsAreTolerated",
                  "place_a\r\n1 2 40 40 item_cup\r\n3 4 50 60 item_ball\r",
                  true,
                  2,
                  true,
                  {}},
        ParseCase{"TrailingSpaceMeansTextMode",
                  "place_a\n1 2 40 40 \n3 4 50 60 item_ball",
                  true,
                  1,
                  false,
                  {"c.txt:2: empty term, and the level shows words"}},
        ParseCase{"FinalLineFeed",
                  "place_a\n1 2 40 40\n3 4 50 60\n",
                  false,
                  2,
                  true,
                  {"c.txt:4: the file ends in a line feed"}},
        ParseCase{"EmptyLine",
                  "place_a\n1 2 40 40\n\n3 4 50 60",
                  false,
                  2,
                  false,
                  {"c.txt:3: empty line", "c.txt: has 3 item lines, a level has 2"}},
        ParseCase{"WrongItemCount",
                  "place_a\n1 2 40 40",
                  false,
                  1,
                  true,
                  {"c.txt: has 1 item lines, a level has 2"}},
        ParseCase{"NameWithSpace",
                  "place a\n1 2 40 40\n3 4 50 60",
                  false,
                  2,
                  true,
                  {"c.txt:1: the level name term \"place a\" contains a space"}},
        ParseCase{"NotANumber",
                  "place_a\n1 2 4O 40\n3 4 50 60",
                  false,
                  1,
                  false,
                  {"c.txt:2: field w \"4O\" is not an integer"}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(LevelFileWrite, RoundTripsWithoutFinalLineFeed) {
    LevelFile level;
    level.nameTerm = "place_beach";
    level.textMode = true;
    level.items = {{-10, 20, 40, 36, "item_cup"}, {300, -400, 80, 90, "item_ball"}};
    const std::string text = writeLevelFile(level);
    // The last line ends without a line feed, because the reader reports one there as a problem.
    EXPECT_EQ(text, "place_beach\n-10 20 40 36 item_cup\n300 -400 80 90 item_ball");
    LevelFile back;
    Problems problems;
    EXPECT_TRUE(parseLevelFile(text, "t", back, problems, 2));
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(back.items.size(), 2u);
    EXPECT_EQ(back.items[1].y, -400);
    EXPECT_EQ(back.items[1].term, "item_ball");
    EXPECT_EQ(back.items[1].line, 3);
}

}  // namespace
}  // namespace levelgen
