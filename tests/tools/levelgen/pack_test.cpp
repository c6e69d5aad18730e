// The generator on the real sources: same level, same bytes; pack-wide rules of the sequence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <memory>
#include <thread>

#include "content.h"
#include "level_plan.h"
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
        plan = loadLevelPlan(*content, std::string(LB_SOURCE_DIR) + "/data", problems);
        for (const Problem& p : problems) ADD_FAILURE() << p.text();
    }
    static void TearDownTestSuite() { content.reset(); }
    static std::unique_ptr<Content> content;
    static std::vector<LevelSettings> plan;
    static bool loaded;
};
std::unique_ptr<Content> RealContent::content;
std::vector<LevelSettings> RealContent::plan;
bool RealContent::loaded = false;

TEST_F(RealContent, OneLevelTwiceGivesTheSameBytes) {
    ASSERT_TRUE(loaded);
    ASSERT_FALSE(plan.empty());
    const LevelSettings first = plan[0];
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
    const std::vector<LevelSettings>& levels = plan;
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

// The data with one more theme, in a temporary copy of the data folder.
std::filesystem::path dataWithANewTheme() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("levelgen_new_theme_" +
                          std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    fs::copy(fs::path(LB_SOURCE_DIR) / "data", dir, fs::copy_options::recursive);
    std::ofstream(dir / "themes.txt", std::ios::app)
        << "theme foggy_meadow\n"
           "place \xF0\x9F\x8C\x81\n"  // foggy
           "items \xF0\x9F\x8D\x8E \xF0\x9F\x8D\x8C \xF0\x9F\xA5\x95 \xF0\x9F\x8D\x85 "
           "\xF0\x9F\xA7\x80 \xF0\x9F\xA5\x9A \xF0\x9F\x8D\x9E \xF0\x9F\x8D\x8B "
           "\xF0\x9F\xA5\xA6 \xF0\x9F\xA7\x85 \xF0\x9F\xA7\x84 \xF0\x9F\x8D\x90 "
           "\xF0\x9F\x8D\x8A \xF0\x9F\x8D\x87 \xF0\x9F\xAB\x90 \xF0\x9F\x8D\x92 "
           "\xF0\x9F\x8D\x91 \xF0\x9F\xA5\xAD \xF0\x9F\xA5\x9D \xF0\x9F\xA5\x91 "
           "\xF0\x9F\x8C\xB6 \xF0\x9F\x8D\xA0 \xF0\x9F\xA5\x9C \xF0\x9F\x8C\xBD "
           "\xF0\x9F\x8D\x86 \xF0\x9F\xA5\xAC \xF0\x9F\xA5\x94 \xF0\x9F\x8D\x93 "
           "\xF0\x9F\xA5\x92 \xF0\x9F\x8D\x89 \xF0\x9F\x8D\x8D \xF0\x9F\xA5\xA5\n"
           "gradient 0 1 #c8d0d8 #7a8a6a\nground 0 0.4 1 0.98\nend\n";
    return dir;
}

// Players keep their best time per level number: a theme added to the data must leave every
// recorded level as it is, in theme, place, mode and seed, and in what is drawn where.
TEST_F(RealContent, AddingAThemeChangesNoRecordedLevel) {
    ASSERT_TRUE(loaded);
    const std::filesystem::path dir = dataWithANewTheme();
    Content grown;
    Problems problems;
    ASSERT_TRUE(loadContent(defaultSources(dir.string()), grown, problems));
    const std::vector<LevelSettings> grownPlan = loadLevelPlan(grown, dir.string(), problems);
    std::filesystem::remove_all(dir);
    for (const Problem& p : problems) ADD_FAILURE() << p.text();
    ASSERT_EQ(grown.themes.size(), content->themes.size() + 1);
    ASSERT_EQ(grownPlan.size(), plan.size());
    ASSERT_EQ(plan.size(), size_t(kLevelCount));
    for (size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(grown.themes[size_t(grownPlan[i].theme)].id,
                  content->themes[size_t(plan[i].theme)].id)
            << "level " << i + 1;
        EXPECT_EQ(grown.places[size_t(grownPlan[i].place)].key,
                  content->places[size_t(plan[i].place)].key)
            << "level " << i + 1;
        EXPECT_EQ(grownPlan[i].textMode, plan[i].textMode) << "level " << i + 1;
        EXPECT_EQ(grownPlan[i].seed, plan[i].seed) << "level " << i + 1;
    }
    // The layouts of every fifth level, from the first to the last, on both cores (the build
    // compares all of them with their recorded fingerprints); and the first level's pictures.
    std::vector<std::string> before(plan.size()), after(plan.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(5)) < plan.size();) {
            before[i] = planFingerprint(*content, planLevel(*content, plan[i]));
            after[i] = planFingerprint(grown, planLevel(grown, grownPlan[i]));
        }
    };
    std::thread helper(work);
    work();
    helper.join();
    for (size_t i = 0; i < plan.size(); i += 5)
        EXPECT_EQ(after[i], before[i]) << "level " << i + 1 << " moved";
    LevelFingerprint a, b;
    Problems p1, p2;
    generateLevel(*content, plan[0], p1, nullptr, nullptr, &a);
    generateLevel(grown, grownPlan[0], p2, nullptr, nullptr, &b);
    EXPECT_EQ(b.picture, a.picture);

    // Levels appended after the recorded ones start with the theme no level has yet.
    Problems readProblems;
    const std::vector<RecordedLevel> recorded = parseLevelPlan(
        readFile(std::string(LB_SOURCE_DIR) + "/data/levels.txt"), "levels.txt", readProblems);
    std::vector<RecordedLevel> extended = recorded;
    extendLevelPlan(grown, extended, kLevelCount + 2);
    ASSERT_EQ(extended.size(), size_t(kLevelCount + 2));
    EXPECT_EQ(writeLevelPlan(std::vector<RecordedLevel>(extended.begin(), extended.begin() + kLevelCount)),
              writeLevelPlan(recorded));
    EXPECT_EQ(extended[kLevelCount].theme, "foggy_meadow");
    EXPECT_EQ(extended[kLevelCount].seed, uint64_t(kLevelCount + 1));
    EXPECT_NE(extended[kLevelCount + 1].theme, "foggy_meadow");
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
