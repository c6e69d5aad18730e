// Splitting driver script lines and reading their number arguments.
#include "app/script_line.h"

#include <gtest/gtest.h>

using namespace lookabout;

// Checks that a script line splits into a command, its words and the raw rest, and that number
// arguments are accepted only when the whole word is a number in range.
TEST(ScriptLine, SplitsCommandWordsAndKeepsTheRestForNames) {
    const ScriptLine l = parseScriptLine("  tap-at\t10  20.5 \r\n");
    EXPECT_EQ(l.command, "tap-at");
    EXPECT_EQ(l.words, (std::vector<std::string>{"10", "20.5"}));
    // The rest keeps its inner double space, which file names may need, but loses the space and
    // line end after it.
    EXPECT_EQ(l.rest, "10  20.5");

    const ScriptLine shot = parseScriptLine("screenshot my shot.png");
    EXPECT_EQ(shot.rest, "my shot.png");
    EXPECT_TRUE(parseScriptLine("scene").words.empty());
}

TEST(ScriptLine, BlankAndCommentLinesHaveNoCommand) {
    for (const char* line : {"", "   ", "\t\r", "# a note", "   # indented note"})
        EXPECT_TRUE(parseScriptLine(line).command.empty()) << line;
}

TEST(ScriptLine, NumbersMustFillTheWholeWord) {
    EXPECT_EQ(parseIntArg("42"), 42);
    EXPECT_EQ(parseIntArg("-3"), -3);
    for (const char* bad : {"", "4x", "x4", "+4", " 4", "99999999999", "4.0"})
        EXPECT_FALSE(parseIntArg(bad)) << bad;
    EXPECT_EQ(parseFloatArg("0.5"), 0.5f);
    EXPECT_EQ(parseFloatArg("-12"), -12.0f);
    EXPECT_EQ(parseFloatArg("1e2"), 100.0f);
    // 1e99 is well formed but too large for a float, so it is refused like inf and nan.
    for (const char* bad : {"", "0.5s", " 1", "inf", "nan", "1e99", "--1"})
        EXPECT_FALSE(parseFloatArg(bad)) << bad;
}
