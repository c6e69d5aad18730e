// Reading level files: the mode from line 1, item fields, line ends, and every way a line can
// break the format without taking the rest of the level with it.
#include "content/level_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LevelFileTest, SplitKeepsEmptyPieces) {
    EXPECT_EQ(splitKeepingEmpty("a  b ", ' '), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(splitKeepingEmpty("", '\n'), (std::vector<std::string>{""}));
}

struct ModeCase {
    const char* text;
    bool textMode;
};

class LevelFileModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LevelFileModeTest, LineOneAloneDecidesTheMode) {
    EXPECT_EQ(parseLevelFile(GetParam().text).isTextItems, GetParam().textMode);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelFileModeTest,
                         ::testing::Values(ModeCase{"name\n1 2 3 4", false},
                                           ModeCase{"name\n1 2 3 4 cat", true},
                                           // A trailing space is a fifth, empty piece.
                                           ModeCase{"name\n1 2 3 4 ", true},
                                           ModeCase{"name\n1 2 3 4\r", false},
                                           ModeCase{"name\n1 2 3 4 cat\r", true},
                                           // Later lines never change it.
                                           ModeCase{"name\n1 2 3 4\n5 6 7 8 dog", false},
                                           ModeCase{"name", false}, ModeCase{"", false}));

TEST(LevelFileTest, ReadsItemFieldsAndNumbersItemsByLine) {
    const LevelFile f = parseLevelFile("forest\n-100 +20 20 80 cat\n5 -6 35 35 dog");
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_TRUE(f.faults.empty());
    EXPECT_EQ(f.items[0].index, 1);
    EXPECT_EQ(f.items[0].x, -100);
    // The explicit plus sign in "+20" is accepted and dropped.
    EXPECT_EQ(f.items[0].y, 20);
    EXPECT_EQ(f.items[0].w, 20);  // the loader raises it to 35
    EXPECT_EQ(f.items[0].h, 80);
    EXPECT_EQ(f.items[0].term, "cat");
    EXPECT_EQ(f.items[1].index, 2);
    EXPECT_EQ(f.items[1].term, "dog");
}

TEST(LevelFileTest, CarriageReturnLineEndsReadTheSame) {
    const LevelFile lf = parseLevelFile("forest\n1 2 3 4 cat\n5 6 7 8 dog");
    // The last line ends in a bare carriage return with no line feed, so it must also be cut from
    // the final term, or "dog" would not match.
    const LevelFile crlf = parseLevelFile("forest\r\n1 2 3 4 cat\r\n5 6 7 8 dog\r");
    ASSERT_EQ(crlf.items.size(), lf.items.size());
    EXPECT_TRUE(crlf.faults.empty());
    EXPECT_EQ(crlf.isTextItems, lf.isTextItems);
    for (size_t i = 0; i < lf.items.size(); ++i) {
        EXPECT_EQ(crlf.items[i].term, lf.items[i].term);
        EXPECT_EQ(crlf.items[i].h, lf.items[i].h);
    }
    // Only the items are checked here: the final line end leaves an empty last line, which counts
    // as a fault of its own.
    const LevelFile pictures = parseLevelFile("forest\r\n1 2 3 4\r\n5 6 7 8\r\n");
    EXPECT_EQ(pictures.items.size(), 2u);
}

TEST(LevelFileTest, PictureModeIgnoresExtraFields) {
    const LevelFile f = parseLevelFile("n\n1 2 3 4\n1 2 3 4 word and more");
    EXPECT_FALSE(f.isTextItems);
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_TRUE(f.items[1].term.empty());
}

struct FaultCase {
    const char* name;
    const char* text;
    int faultLine;
    size_t goodItems;
};

class LevelFileFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LevelFileFaultTest, BadLineIsReportedAndSkippedTheRestIsKept) {
    const FaultCase& c = GetParam();
    const LevelFile f = parseLevelFile(c.text);
    // Exactly one fault means the bad line does not spoil its neighbours; the test stops here
    // otherwise, as the next check reads the first fault.
    ASSERT_EQ(f.faults.size(), 1u) << c.name;
    EXPECT_EQ(f.faults[0].line, c.faultLine) << c.name;
    EXPECT_FALSE(f.faults[0].reason.empty());
    EXPECT_EQ(f.items.size(), c.goodItems) << c.name;
    for (const LevelItemLine& item : f.items) EXPECT_NE(item.index, c.faultLine);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LevelFileFaultTest,
    ::testing::Values(FaultCase{"letters", "n\n1 2 3 4\n1 b 3 4\n5 6 7 8", 2, 2},
                      FaultCase{"decimal", "n\n1 2 3.5 4\n5 6 7 8", 1, 1},
                      FaultCase{"empty field", "n\n5 6 7 8\n1  2 3 4", 2, 1},
                      FaultCase{"too few fields", "n\n1 2 3\n5 6 7 8", 1, 1},
                      FaultCase{"out of range", "n\n99999999999 2 3 4\n5 6 7 8", 1, 1},
                      FaultCase{"two signs", "n\n+-1 2 3 4\n5 6 7 8", 1, 1},
                      FaultCase{"empty line", "n\n1 2 3 4\n\n5 6 7 8", 2, 2},
                      FaultCase{"final line feed", "n\n1 2 3 4\n5 6 7 8\n", 3, 2},
                      FaultCase{"text line without a term", "n\n1 2 3 4 cat\n5 6 7 8\n1 1 1 1 dog",
                                2, 2},
                      FaultCase{"empty term", "n\n1 2 3 4 \n5 6 7 8 dog", 1, 1}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in parameter names, so "too few
        // fields" becomes "too_few_fields".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(LevelFileTest, NameLineAloneHasNoItemsAndNoFaults) {
    const LevelFile f = parseLevelFile("forest");
    // The name line is kept among the raw lines though it makes no item.
    EXPECT_EQ(f.lines.size(), 1u);
    EXPECT_TRUE(f.items.empty());
    EXPECT_TRUE(f.faults.empty());
}

TEST(LevelFileTest, IntegerFieldsAcceptOnlySignedDecimals) {
    int v = 0;
    EXPECT_TRUE(parseLevelInt("-960", v));
    EXPECT_EQ(v, -960);
    EXPECT_TRUE(parseLevelInt("+7", v));
    EXPECT_EQ(v, 7);
    // One trailing carriage return is tolerated, but a carriage return with no digits before it is
    // refused below.
    EXPECT_TRUE(parseLevelInt("35\r", v));
    EXPECT_EQ(v, 35);
    // The largest 32-bit signed value is accepted; one more, 2147483648, is refused and not
    // wrapped around.
    EXPECT_TRUE(parseLevelInt("2147483647", v));
    for (const char* bad : {"", "-", "+", "\r", "1e3", "0x10", " 1", "1 ", "2147483648", "--1"})
        EXPECT_FALSE(parseLevelInt(bad, v)) << '"' << bad << '"';
}

}  // namespace
