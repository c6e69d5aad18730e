// The generator on the real sources: same level, same bytes; pack-wide rules of the sequence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <memory>
#include <thread>

#include "content.h"
#include "fairness.h"
#include "level_plan.h"
#include "pack_builder.h"
#include "planner.h"
#include "render.h"

namespace levelgen {
namespace {

// Loads the real data folder once and runs the generator on it: a level made twice must give equal
// bytes, the recorded sequence must vary, and the first ten levels must pass the fairness checks.
// One test loads a grown copy of the data beside the real one and compares the two level by level.
// The tests at the end need no content; they feed short texts to the readers of the level plan and
// the UI table.
class RealContent : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The tests share what it loads, so none of them
    // may change content or plan.
    static void SetUpTestSuite() {
        content = std::make_unique<Content>();
        Problems problems;
        loaded =
            loadContent(defaultSources(std::string(LB_SOURCE_DIR) + "/data"), *content, problems);
        // Has to follow loadContent, since the settings name their theme and place by index into
        // content.
        plan = loadLevelPlan(*content, std::string(LB_SOURCE_DIR) + "/data", problems);
        // Problems become failures here, but the tests still run, so those that use the content or
        // the plan assert loaded first.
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
    // Both runs get the same content and settings, so anything the first run leaves behind that
    // alters the second shows up as a difference.
    const std::vector<OutputFile> a = generateLevel(*content, first, p1);
    const std::vector<OutputFile> b = generateLevel(*content, first, p2);
    EXPECT_TRUE(p1.empty());
    ASSERT_EQ(a.size(), b.size());
    // coordinates, layout, background, preview and twelve item pictures
    EXPECT_EQ(a.size(), 16u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].path, b[i].path);
        EXPECT_FALSE(a[i].bytes.empty()) << a[i].path;
        // Compared as a bool, so a failure names the file and does not print picture bytes.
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
        // Level 1 has no level before it to compare with.
        if (i == 0) continue;
        EXPECT_NE(levels[i].theme, levels[i - 1].theme) << "level " << i + 1;
        EXPECT_NE(levels[i].place, levels[i - 1].place) << "level " << i + 1;
        EXPECT_FALSE(levels[i].textMode && levels[i - 1].textMode) << "level " << i + 1;
    }
    // Exactly a third, rounded down; together with the check above this means text levels are
    // spread out and never stand side by side.
    EXPECT_EQ(text, kLevelCount / 3);
}

TEST_F(RealContent, ItemsShrinkAndClutterGrowsWithTheLevel) {
    // Difficulty follows from the level number alone, so this test needs no loaded content.
    const Difficulty easy = difficultyOf(1), mid = difficultyOf(150), hard = difficultyOf(315);
    EXPECT_GT(easy.targetSize, mid.targetSize);
    EXPECT_GT(mid.targetSize, hard.targetSize);
    EXPECT_LT(easy.decoys, mid.decoys);
    EXPECT_LT(mid.decoys, hard.decoys);
    EXPECT_EQ(easy.maxCover, 0.0f);  // nothing hides an item in the first levels
    // The fairness checks report an item once more than 20% of it is covered, so even the hardest
    // level must plan for less.
    EXPECT_LT(hard.maxCover, 0.2f);
    EXPECT_LT(easy.props, hard.props);  // more cover
    EXPECT_LT(easy.depth, hard.depth);  // and items farther back
}

// Hidden among its like, and fairly: from level 1 some items have a decoy of their own colour or
// shape right beside them; from level 4 some are partly behind a nearer thing; and still every
// level passes the same checks as the whole pack (80 % visible, touch size, no look-alikes).
TEST_F(RealContent, ItemsSitAmongTheirLikeAndAreTuckedOnlyAsFarAsFair) {
    ASSERT_TRUE(loaded);
    int tucked = 0;
    for (int n = 1; n <= 10; ++n) {
        const LevelSettings& settings = plan[size_t(n - 1)];
        const LevelPlan level = planLevel(*content, settings);
        int besideTheirLike = 0;
        for (const Piece& item : level.pieces) {
            // Items to be found are numbered from 1; everything else in the picture carries 0.
            if (item.item < 1) continue;
            const Box ib = placedBox(content->emoji[size_t(item.emoji)].sprite, item.place);
            for (const Piece& d : level.pieces) {
                // Likeness works like a distance here: values below 1 count as alike, and 1 or
                // more is passed over. The role is tested too, because item 0 alone does not make
                // a piece a decoy.
                if (d.item != 0 || d.role != Role::Decoy || content->likeness(item.emoji, d.emoji) >= 1)
                    continue;
                const Box db = placedBox(content->emoji[size_t(d.emoji)].sprite, d.place);
                // Three tenths of the item's width, used in both directions. For an item from x
                // 100 to 200 the reach is 30, so a decoy starting at 225 is beside it and one
                // starting at 235 is not.
                const float reach = 0.3f * (ib.x1 - ib.x0);
                if (db.x0 < ib.x1 + reach && db.x1 > ib.x0 - reach && db.y0 < ib.y1 + reach &&
                    db.y1 > ib.y0 - reach) {
                    ++besideTheirLike;
                    // One such decoy is enough: the count is of items with a like neighbour, not
                    // of neighbours.
                    break;
                }
            }
        }
        EXPECT_GE(besideTheirLike, 2) << "level " << n;
        Problems problems;
        const RenderedLevel rendered = renderLevel(*content, level, false, false);
        checkPlan(*content, level, rendered, "levels/" + std::to_string(n) + "/coordinates.txt",
                  problems);
        for (const Problem& p : problems) ADD_FAILURE() << p.text();
        for (size_t i = 0; i < rendered.itemPixels.size(); ++i) {
            const bool hidden = rendered.visiblePixels[i] < rendered.itemPixels[i];
            if (n < 4) {
                EXPECT_FALSE(hidden) << "level " << n << " item " << i + 1;
            } else {
                tucked += hidden;
                // Means at least 90% visible, with less than one pixel of slack for rounding. Of
                // 1005 pixels 904 may remain, since 9040 is at least 9045 - 9, but 903 is too few.
                // This is stricter than the 80% of the fairness checks.
                EXPECT_GE(10 * rendered.visiblePixels[i], 9 * rendered.itemPixels[i] - 9)
                    << "level " << n << " item " << i + 1 << ": more than a tenth hidden";
            }
        }
    }
    // A sum over the seven levels from 4 to 10, so a level without a tucked item passes if another
    // has two.
    EXPECT_GE(tucked, 7) << "levels 4 to 10 tuck at least one item a level on average";
}

// The data with one more theme and a longer clutter list, in a temporary copy of the data folder.
std::filesystem::path dataWithANewTheme() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("levelgen_new_theme_" +
                          std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A folder left under this name by an earlier run has to go first, because the copy fails on
    // files that already exist.
    fs::remove_all(dir);
    fs::copy(fs::path(LB_SOURCE_DIR) / "data", dir, fs::copy_options::recursive);
    // The kitchen's clutter grows at its end, as lists do.
    std::string themes = readFile((dir / "themes.txt").string());
    // The line breaks on both sides make this match the whole line, not a theme whose name merely
    // begins with kitchen. The search for the end then starts here and finds the end of this
    // theme.
    const size_t kitchen = themes.find("\ntheme kitchen\n");
    const size_t end = themes.find("\nend\n", kitchen);
    // Goes in front of the line break before "end", so the new clutter line becomes the last one
    // inside the kitchen's block.
    themes.insert(end, "\nclutter \xF0\x9F\xA5\xA8 \xF0\x9F\xA7\x81");  // pretzel, cupcake
    // The stream is a temporary that is closed at the semicolon, so the append below opens the
    // finished file.
    std::ofstream(dir / "themes.txt", std::ios::trunc) << themes;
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

// Players keep their best time per level number: a theme added to the data, or a theme's list
// grown, must leave every recorded level as it is, in theme, place, mode and seed, and in what
// is drawn where.
TEST_F(RealContent, AddingAThemeOrClutterChangesNoRecordedLevel) {
    ASSERT_TRUE(loaded);
    const std::filesystem::path dir = dataWithANewTheme();
    Content grown;
    Problems problems;
    ASSERT_TRUE(loadContent(defaultSources(dir.string()), grown, problems));
    const std::vector<LevelSettings> grownPlan = loadLevelPlan(grown, dir.string(), problems);
    // The grown content and plan are in memory by now, and nothing below reads the copied folder
    // again.
    std::filesystem::remove_all(dir);
    for (const Problem& p : problems) ADD_FAILURE() << p.text();
    // Shows that the added theme was really read; otherwise the comparisons below would prove
    // nothing.
    ASSERT_EQ(grown.themes.size(), content->themes.size() + 1);
    ASSERT_EQ(grownPlan.size(), plan.size());
    ASSERT_EQ(plan.size(), size_t(kLevelCount));
    for (size_t i = 0; i < plan.size(); ++i) {
        // Themes and places are compared by id and key, because their indexes need not be the same
        // in the two contents.
        EXPECT_EQ(grown.themes[size_t(grownPlan[i].theme)].id,
                  content->themes[size_t(plan[i].theme)].id)
            << "level " << i + 1;
        EXPECT_EQ(grown.places[size_t(grownPlan[i].place)].key,
                  content->places[size_t(plan[i].place)].key)
            << "level " << i + 1;
        EXPECT_EQ(grownPlan[i].textMode, plan[i].textMode) << "level " << i + 1;
        EXPECT_EQ(grownPlan[i].seed, plan[i].seed) << "level " << i + 1;
    }
    // The layouts of every fifth level on both cores (the build compares all of them with their
    // recorded fingerprints), kitchen levels among them; and the first level's pictures.
    std::vector<size_t> sample;
    // Takes levels 1, 6, 11 and so on, plus every kitchen level, since the kitchen is the recorded
    // theme whose list has grown.
    for (size_t i = 0; i < plan.size(); ++i)
        if (i % 5 == 0 || content->themes[size_t(plan[i].theme)].id == "kitchen") sample.push_back(i);
    // Sized in full before the threads start: each thread writes only to the elements of its own
    // levels, so no lock is needed. Appending from both threads would be a data race.
    std::vector<std::string> before(plan.size()), after(plan.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Each call hands out a new position, so no level is planned twice, and a thread stops at
        // the first position past the end. Both threads use content and grown at once, so the
        // calls in this loop may only read them.
        for (size_t k; (k = next.fetch_add(1)) < sample.size();) {
            const size_t i = sample[k];
            before[i] = planFingerprint(*content, planLevel(*content, plan[i]));
            after[i] = planFingerprint(grown, planLevel(grown, grownPlan[i]));
        }
    };
    std::thread helper(work);
    work();
    // The results may be compared only after the helper has finished writing.
    helper.join();
    for (size_t i : sample) EXPECT_EQ(after[i], before[i]) << "level " << i + 1 << " moved";
    LevelFingerprint a, b;
    Problems p1, p2;
    generateLevel(*content, plan[0], p1, nullptr, nullptr, &a);
    generateLevel(grown, grownPlan[0], p2, nullptr, nullptr, &b);
    EXPECT_EQ(b.picture, a.picture);

    // Levels appended after the recorded ones start with the theme no level has yet.
    Problems readProblems;
    const std::vector<RecordedLevel> recorded = parseLevelPlan(
        readFile(std::string(LB_SOURCE_DIR) + "/data/levels.txt"), "levels.txt", readProblems);
    // extendLevelPlan appends to the list it is given, so it works on a copy and the recorded
    // levels stay for comparison.
    std::vector<RecordedLevel> extended = recorded;
    extendLevelPlan(grown, extended, kLevelCount + 2);
    ASSERT_EQ(extended.size(), size_t(kLevelCount + 2));
    // Comparing the written text covers every field that goes into the file at once.
    EXPECT_EQ(writeLevelPlan(std::vector<RecordedLevel>(extended.begin(), extended.begin() + kLevelCount)),
              writeLevelPlan(recorded));
    // Index kLevelCount is level kLevelCount + 1, the first new one. Its seed is its level number,
    // and the level after it must take another theme.
    EXPECT_EQ(extended[kLevelCount].theme, "foggy_meadow");
    EXPECT_EQ(extended[kLevelCount].seed, uint64_t(kLevelCount + 1));
    EXPECT_NE(extended[kLevelCount + 1].theme, "foggy_meadow");
}

TEST(LevelPlanFile, ReadsWhatItWritesAndNamesEveryBrokenLine) {
    // The number after the mode is the seed and the next the revision. Level 2 has 2 and 3 there,
    // so a mix-up of the two would show.
    const std::string good =
        "1 kitchen \xF0\x9F\x8D\xB3 picture 1 1 1 28/6/0/2 fc60efc9ea3c7374 8182b3f3f34533b4\n"
        "2 garden \xF0\x9F\x8F\xA1 text 2 3 1 25/18/2/3 - -\n";
    Problems problems;
    const std::vector<RecordedLevel> levels = parseLevelPlan(good, "levels.txt", problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1].revision, 3);
    EXPECT_TRUE(levels[1].textMode);
    EXPECT_EQ(levels[1].lists[1], 18);
    EXPECT_EQ(levels[1].planHash, "-");
    EXPECT_EQ(parseLevelPlan(writeLevelPlan(levels), "again", problems).size(), 2u);
    // Reading and writing once more must give the same text. The problem list is shared by all
    // these reads and is checked at the end.
    EXPECT_EQ(writeLevelPlan(parseLevelPlan(writeLevelPlan(levels), "again", problems)),
              writeLevelPlan(levels));
    EXPECT_TRUE(problems.empty());

    const std::pair<std::string, std::string> broken[] = {
        {"1 kitchen x picture 1 1 1 28/6/0/2 - - extra", "expected \"<level>"},
        {"2 kitchen x picture 1 1 1 28/6/0/2 - -", "level number 2 out of order, expected 1"},
        {"1 kitchen x words 1 1 1 28/6/0/2 - -", "mode must be picture or text"},
        {"1 kitchen x text -1 1 1 28/6/0/2 - -", "seed \"-1\" is not a whole number"},
        {"1 kitchen x text 1 0 1 28/6/0/2 - -", "revision \"0\" must be a whole number from 1"},
        {"1 kitchen x text 1 1 1 28/6/0 - -", "list lengths \"28/6/0\" must be four"},
        {"1 kitchen x text 1 1 1 28/6/0/2 abc -", "hashes must be 16 hex digits"},
    };
    for (const auto& [line, reason] : broken) {
        Problems p;
        EXPECT_TRUE(parseLevelPlan("# a comment\n" + line + "\n", "levels.txt", p).empty()) << line;
        ASSERT_EQ(p.size(), 1u) << line;
        EXPECT_EQ(p[0].line, 2) << line;
        EXPECT_NE(p[0].message.find(reason), std::string::npos) << p[0].text();
    }
}

TEST(UiTable, FillsInTheVersionAndRejectsMissingLanguages) {
    const std::string header = "key,de,en,es,fr,it,ja,ko,pt,ru,zh\n";
    OutputFile out;
    Problems problems;
    // The version goes into each text that holds the placeholder, here de and en. The source has
    // plain line feeds, the table comes out with CR LF.
    EXPECT_TRUE(uiTable(header + "ui_version,V {version},V {version},a,b,c,d,e,f,g,h\n", "1.2.3",
                        out, problems));
    const std::string text(out.bytes.begin(), out.bytes.end());
    EXPECT_EQ(
        text,
        "key,de,en,es,fr,it,ja,ko,pt,ru,zh\r\nui_version,V 1.2.3,V 1.2.3,a,b,c,d,e,f,g,h\r\n");
    // The zh text is a single space, which counts as missing.
    EXPECT_FALSE(uiTable(header + "ui_play,a,b,c,d,e,f,g,h,i, \n", "1", out, problems));
    // The list is the one from the first call, so a single entry also shows that the good table
    // reported nothing.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text(), "data/ui_strings.csv:2: ui_play has no zh text");
}

}  // namespace
}  // namespace levelgen
