// The generator on the real sources: same level, same bytes; pack-wide rules of the sequence.
#include <gtest/gtest.h>

#include <memory>

#include "content.h"
#include "pack_builder.h"
#include "planner.h"

namespace levelgen {
namespace {

class RealContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        content = std::make_unique<Content>();
        Problems problems;
        loaded =
            loadContent(defaultSources(std::string(LB_SOURCE_DIR) + "/data"), *content, problems);
        for (const Problem& p : problems) ADD_FAILURE() << p.text();
    }
    static void TearDownTestSuite() { content.reset(); }
    static std::unique_ptr<Content> content;
    static bool loaded;
};
std::unique_ptr<Content> RealContent::content;
bool RealContent::loaded = false;

TEST_F(RealContent, OneLevelTwiceGivesTheSameBytes) {
    ASSERT_TRUE(loaded);
    const LevelSettings first = planSequence(*content, kLevelCount)[0];
    Problems p1, p2;
    const std::vector<OutputFile> a = generateLevel(*content, first, p1);
    const std::vector<OutputFile> b = generateLevel(*content, first, p2);
    EXPECT_TRUE(p1.empty());
    ASSERT_EQ(a.size(), b.size());
    // coordinates, layout, background, preview and twelve item pictures
    EXPECT_EQ(a.size(), 16u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].path, b[i].path);
        EXPECT_FALSE(a[i].bytes.empty()) << a[i].path;
        EXPECT_TRUE(a[i].bytes == b[i].bytes) << a[i].path << " differs between runs";
    }
}

TEST_F(RealContent, SequenceVariesThemesAndKeepsTextModeApart) {
    ASSERT_TRUE(loaded);
    const std::vector<LevelSettings> levels = planSequence(*content, kLevelCount);
    ASSERT_EQ(levels.size(), size_t(kLevelCount));
    int text = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].number, int(i) + 1);
        text += levels[i].textMode;
        if (i == 0) continue;
        EXPECT_NE(levels[i].theme, levels[i - 1].theme) << "level " << i + 1;
        EXPECT_NE(levels[i].place, levels[i - 1].place) << "level " << i + 1;
        EXPECT_FALSE(levels[i].textMode && levels[i - 1].textMode) << "level " << i + 1;
    }
    EXPECT_EQ(text, kLevelCount / 3);
}

TEST_F(RealContent, ItemsShrinkAndClutterGrowsWithTheLevel) {
    const Difficulty easy = difficultyOf(1), mid = difficultyOf(150), hard = difficultyOf(315);
    EXPECT_GT(easy.targetSize, mid.targetSize);
    EXPECT_GT(mid.targetSize, hard.targetSize);
    EXPECT_LT(easy.decoys, mid.decoys);
    EXPECT_LT(mid.decoys, hard.decoys);
    EXPECT_EQ(easy.maxCover, 0.0f);  // nothing hides an item in the first levels
    EXPECT_LT(hard.maxCover, 0.2f);
    EXPECT_LT(easy.props, hard.props);  // more cover
    EXPECT_LT(easy.depth, hard.depth);  // and items farther back
}

TEST(UiTable, FillsInTheVersionAndRejectsMissingLanguages) {
    const std::string header = "key,de,en,es,fr,it,ja,ko,pt,ru,zh\n";
    OutputFile out;
    Problems problems;
    EXPECT_TRUE(uiTable(header + "ui_version,V {version},V {version},a,b,c,d,e,f,g,h\n", "1.2.3",
                        out, problems));
    const std::string text(out.bytes.begin(), out.bytes.end());
    EXPECT_EQ(
        text,
        "key,de,en,es,fr,it,ja,ko,pt,ru,zh\r\nui_version,V 1.2.3,V 1.2.3,a,b,c,d,e,f,g,h\r\n");
    EXPECT_FALSE(uiTable(header + "ui_play,a,b,c,d,e,f,g,h,i, \n", "1", out, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text(), "data/ui_strings.csv:2: ui_play has no zh text");
}

}  // namespace
}  // namespace levelgen
