// Validating a small hand-made pack: what the files allow is checked and named by file and line.
// The themes and look-alikes are the small ones in fixture_data/, not the real pack's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "content.h"
#include "image.h"
#include "pack_builder.h"
#include "planner.h"
#include "util.h"
#include "validate.h"

namespace levelgen {
namespace {

namespace fs = std::filesystem;

// Writes small packs into temporary directories, runs validatePack on them and compares the text
// of the problems found under levels/. One group of tests writes the level files by hand; the
// other generates a level, spoils its layout lines and writes them back before validating. The
// generated cases share the global content, which the suite loads before the first case and
// releases after the last. Each spoiling function both edits the lines and returns the message to
// expect, built from the line it changed.
const std::string kFixtureData = std::string(LB_SOURCE_DIR) + "/tests/tools/levelgen/fixture_data";

// Creates the parent directories first, since an ofstream does not. Binary mode keeps the \r\n of
// the tables as written on every platform, and an existing file is replaced.
void put(const fs::path& root, const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << text;
}

// Only the size is chosen here; no pixel is drawn. The path in the output is relative, and
// writeOutput gets the root separately.
void putImage(const fs::path& root, const std::string& rel, int w, int h) {
    Image img(w, h);
    writeOutput(root.string(), {rel, encodePng(img)});
}

// What validate says about the one level of the pack at root.
std::vector<std::string> levelProblemsOf(const fs::path& root) {
    // The small fixture data stands in for the real themes, and a single level is asked for.
    ValidateOptions options;
    options.packDir = root.string();
    options.dataDir = kFixtureData;
    options.cldrDir = "/usr/share/unicode/cldr/common";
    options.levels = 1;
    Problems problems;
    validatePack(options, problems);
    std::vector<std::string> out;
    // rfind with position 0 is a prefix test. Problems in other files, such as the text tables,
    // are dropped here, so a test can compare the whole list without providing everything a full
    // pack holds.
    for (const Problem& p : problems)
        if (p.file.rfind("levels/", 0) == 0) out.push_back(p.text());
    return out;
}

// Gives each test a fresh pack that holds only the text tables; the test itself adds the files
// under levels/1. TearDown deletes the directory even when an assertion has failed.
class HandMadePack : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name keeps tests that run at the same time out of each other's directory. What
        // an interrupted run left behind is removed before anything is written.
        root = fs::temp_directory_path() /
               ("levelgen_validate_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // The last two rows share the zh name "same" on purpose, for the duplicate name check. The
        // rows are otherwise distinct in every language, so no other pair of different terms
        // clashes.
        put(root, "text/levels.csv",
            "key,de,en,es,fr,it,ja,ko,pt,ru,zh\r\n"
            "place_beach,Strand,Beach,Playa,Plage,Spiaggia,ビーチ,해변,Praia,Пляж,海滩\r\n"
            "item_red_heart,a,red heart,c,d,e,f,g,h,i,j\r\n"
            "item_yellow_heart,a2,yellow heart,c2,d2,e2,f2,g2,h2,i2,j2\r\n"
            "item_soccer_ball,a3,soccer ball,c3,d3,e3,f3,g3,h3,i3,same\r\n"
            "item_hot_beverage,a4,hot beverage,c4,d4,e4,f4,g4,h4,i4,same\r\n");
        put(root, "text/ui.csv", "key,de,en,es,fr,it,ja,ko,pt,ru,zh\r\n");
    }
    void TearDown() override { fs::remove_all(root); }

    std::vector<std::string> levelProblems() { return levelProblemsOf(root); }
    fs::path root;
};

TEST_F(HandMadePack, AGoodPictureModeLevelPasses) {
    std::string level = "place_beach";
    for (int i = 0; i < 12; ++i) {
        level += "\n" + std::to_string(-300 + (i % 4) * 200) + " " +
                 std::to_string(-300 + (i / 4) * 200) + " 80 80";
        // Pictures are numbered from 1, in the order of the item lines.
        putImage(root, "levels/1/" + std::to_string(i + 1) + ".png", 8, 8);
    }
    put(root, "levels/1/coordinates.txt", level);
    putImage(root, "levels/1/background.png", 1920, 1080);
    putImage(root, "levels/1/preview.png", 32, 18);
    // Comparing with an empty list prints the unexpected problems when the test fails, which a
    // check of the size would not.
    EXPECT_EQ(levelProblems(), std::vector<std::string>{});
}

TEST_F(HandMadePack, ReportsEveryFaultTheFilesShow) {
    std::string level = "place_beach";
    // Five entries are set and the other seven are null, which the loop turns into item_red_heart.
    // Items 6 to 12 therefore repeat item 1, and the fifth term is one the table lacks.
    const char* terms[12] = {"item_red_heart", "item_yellow_heart", "item_soccer_ball",
                             "item_hot_beverage", "item_nowhere"};
    for (int i = 0; i < 12; ++i)
        level += "\n" + std::to_string(-300 + (i % 4) * 200) + " " +
                 std::to_string(-300 + (i / 4) * 200) + " 80 80 " +
                 (terms[i] ? terms[i] : "item_red_heart");
    put(root, "levels/1/coordinates.txt", level);
    // The wrong size is deliberate, and no preview is written, so both must be reported.
    putImage(root, "levels/1/background.png", 800, 600);
    const std::vector<std::string> got = levelProblems();
    for (const char* expected :
         {"levels/1/coordinates.txt:6: term item_nowhere is not in text/levels.csv",
          "levels/1/coordinates.txt:5: item 4: name \"same\" (zh) is also the name of item 3",
          "levels/1/coordinates.txt:3: item 2 \xF0\x9F\x92\x9B looks like item 1 \xE2\x9D\xA4 "
          "(hearts)",
          "levels/1/coordinates.txt:7: item 6: name \"a\" (de) is also the name of item 1",
          "levels/1/background.png: is 800x600, the picture must be 1920x1080",
          "levels/1/preview.jpg: missing"})
        EXPECT_NE(std::find(got.begin(), got.end(), expected), got.end()) << expected;
}

// A generated level read back through its layout file: as made it passes, and each way of
// spoiling the layout is found (what the JPEG alone could not show).
struct LayoutCase {
    // Becomes part of the test's name and of its temporary directory, so it must be unique and
    // hold only letters, digits or underscores.
    const char* name;
    // Spoils the layout lines; returns a piece of the problem it must cause ("" when none).
    std::function<std::string(std::vector<std::string>&)> spoil;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture's content, loaded once for the suite (the cases read its themes too).
std::unique_ptr<Content> content;

// Holds the setup that is too costly to repeat per case. The cases read the shared content and do
// not change it.
class GeneratedLevelLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    // Each loading problem becomes a failure of its own, and loading goes on, so one run shows
    // them all.
    static void SetUpTestSuite() {
        content = std::make_unique<Content>();
        Problems problems;
        loadContent(defaultSources(kFixtureData), *content, problems);
        for (const Problem& p : problems) ADD_FAILURE() << p.text();
    }
    // Frees the content while the program is still running, not during static destruction.
    static void TearDownTestSuite() { content.reset(); }
};

// Level 1 in the fixture's market, as a pack's first level: sky, a line, a counter and ground.
LevelSettings marketLevel() {
    // Needs content to be loaded already. The fixed seed makes every case start from the same
    // layout, and at() throws if the fixture has no theme or place rather than reading past the
    // end.
    LevelSettings level;
    level.number = 1;
    level.theme = 0;
    level.place = content->themePlaces.at(0).at(0);
    level.seed = 1;
    return level;
}

// The index of the first region of the kind in the theme named on the layout's first line.
int regionOf(const std::vector<std::string>& lines, RegionKind kind, const Region** region) {
    // The index returned is what a layout line holds in its fourth word. *region points into
    // content, so it is valid only while that is loaded. When the theme has no such region the
    // result is -1 and *region stays as it was.
    const std::string theme = split(lines[0], ' ')[1];
    for (const Theme& t : content->themes)
        for (size_t r = 0; r < t.regions.size(); ++r)
            if (t.id == theme && t.regions[r].kind == kind) {
                *region = &t.regions[r];
                return int(r);
            }
    return -1;
}

std::vector<std::string> words(const std::string& line) {
    return split(line, ' ');
}
// Undoes words(): one space between words and none at the ends, so an edited line keeps its
// format.
std::string join(const std::vector<std::string>& w) {
    std::string out;
    for (const std::string& x : w) out += (out.empty() ? "" : " ") + x;
    return out;
}
// Index of the first line whose role (and, when given, shadow) match.
size_t firstLine(const std::vector<std::string>& lines, const std::string& role,
                 const std::string& shadow = "") {
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> w = words(lines[i]);
        if (w.size() == 11 && w[0] == role && (shadow.empty() || w[8] == shadow)) return i;
    }
    return 0;
}

// Generates the level, lets the case edit its layout, then validates what is on disk. The other
// level files stay as generated, so any problem comes from the edit.
TEST_P(GeneratedLevelLayout, IsCheckedAsTheGeneratorChecksIt) {
    const fs::path root = fs::temp_directory_path() /
                          ("levelgen_layout_" + std::string(GetParam().name) +
                           std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(root);
    // The cases count on the market's regions, so a reordered fixture stops here with a clear
    // message.
    ASSERT_EQ(content->themes.at(0).id, "market");
    const LevelSettings first = marketLevel();
    Problems made;
    std::vector<int> targets;
    // The chosen targets are kept because the levels table below is built from them.
    for (const OutputFile& f : generateLevel(*content, first, made, &targets))
        writeOutput(root.string(), f);
    ASSERT_TRUE(made.empty());
    std::vector<std::string> lines = split(readFile((root / "levels/1/layout.txt").string()), '\n');
    // Must run before the lines are written back, as it changes them in place.
    const std::string expected = GetParam().spoil(lines);
    std::string text;
    // Empty lines are skipped: splitting at the final newline can leave an empty last piece, which
    // would otherwise add a blank line.
    for (const std::string& l : lines) text += l.empty() ? "" : l + "\n";
    put(root, "levels/1/layout.txt", text);
    // The pack's tables, so that only the layout can be at fault.
    writeOutput(root.string(), levelsTable(*content, {first}, {targets}));
    put(root, "text/ui.csv", "key,de,en,es,fr,it,ja,ko,pt,ru,zh\r\n");

    const std::vector<std::string> got = levelProblemsOf(root);
    // Removed before the assertions, since a failed ASSERT leaves the function at once.
    fs::remove_all(root);
    if (expected.empty()) {
        EXPECT_EQ(got, std::vector<std::string>{});
    } else {
        // Exactly one problem is allowed, so a spoiled layout must break one rule without
        // disturbing another.
        ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
        EXPECT_NE(got[0].find(expected), std::string::npos) << got[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spoiled, GeneratedLevelLayout,
    ::testing::Values(
        LayoutCase{"AsMade", [](std::vector<std::string>&) { return std::string(); }},
        LayoutCase{"StandingItemSaidToBeInTheSky",
                   [](std::vector<std::string>& lines) {
                       // A contact shadow marks an item that stands on something. Only its region
                       // is changed; its position stays.
                       const size_t i = firstLine(lines, "item", "contact");
                       std::vector<std::string> w = words(lines[i]);
                       const std::string theme = words(lines[0])[1];
                       for (const Theme& t : content->themes)
                           for (size_t r = 0; r < t.regions.size(); ++r)
                               if (t.id == theme && t.regions[r].kind == RegionKind::Sky)
                                   w[3] = std::to_string(r);
                       lines[i] = join(w);
                       return "item " + w[1] + " " + w[2] +
                              ": a thing that is to stand is placed in a sky region";
                   }},
        LayoutCase{"HangingItemInTheOutdoorSky",
                   [](std::vector<std::string>& lines) {
                       // The market is outdoors: its hanging things are on a line; one is
                       // moved to hang from nothing.
                       const Region* sky = nullptr;
                       const int r = regionOf(lines, RegionKind::Sky, &sky);
                       for (size_t i = 1; i < lines.size(); ++i) {
                           std::vector<std::string> w = words(lines[i]);
                           // Skips the theme line and anything that is not an item, so that w[2]
                           // is an emoji that can be looked up.
                           if (w.size() != 11 || w[0] != "item") continue;
                           const int e = content->find(w[2]);
                           if (e < 0 || content->emoji[size_t(e)].pose != Pose::Hang) continue;
                           w[3] = std::to_string(r);
                           lines[i] = join(w);
                           return "item " + w[1] + " " + w[2] +
                                  ": a thing that is to hang is placed in a sky region";
                       }
                       // Reached only with the layout unchanged. Validation then finds nothing
                       // while a message is expected, so the case fails instead of passing without
                       // having tested anything.
                       return std::string("the market level has no hanging item");
                   }},
        LayoutCase{"FourthCopyOfADecoy",
                   [](std::vector<std::string>& lines) {
                       // Drawn first, behind everything, so they hide no item.
                       const std::string decoy = lines[firstLine(lines, "decoy")];
                       // Three copies and the original make four. The line is held by value,
                       // because inserting moves the strings in the vector.
                       lines.insert(lines.begin() + 1, 3, decoy);
                       return "decoy picture " + words(decoy)[2] + " is drawn";
                   }},
        LayoutCase{"PropOverAnItem",
                   [](std::vector<std::string>& lines) {
                       // The copied line keeps the item's position and scale, so the prop lies
                       // exactly over it. Added at the end, it is drawn last and hides the item
                       // completely.
                       std::vector<std::string> w = words(lines[firstLine(lines, "item")]);
                       const std::string item = w[1];
                       w[0] = "prop";
                       w[1] = "0";
                       w[2] = "\xE2\xAC\x9B";  // a black square, as large as the item
                       w[3] = "-1";
                       lines.push_back(join(w));
                       return "item " + item + ": only 0% visible";
                   }},
        LayoutCase{"TinyThingDrawnHuge",
                   [](std::vector<std::string>& lines) {
                       // A tooth three times its picture's size, drawn first (behind everything)
                       // on the ground.
                       const Region* ground = nullptr;
                       const int r = regionOf(lines, RegionKind::Ground, &ground);
                       // Regions are fractions of the picture, turned into pixels here: a ground
                       // ending at y1 = 1.0 puts the tooth at 1080 - 200 = 880. As the first decoy
                       // in the file it is reported as decoy 1, although its own number is 0.
                       lines.insert(lines.begin() + 1,
                                    "decoy 0 \xF0\x9F\xA6\xB7 " + std::to_string(r) + " 1200 " +
                                        std::to_string(int(ground->y1 * 1080) - 200) +
                                        " 3.00000 0.00 contact 1.000 1.000");
                       return "decoy 1 \xF0\x9F\xA6\xB7: a tiny thing is drawn";
                   }},
        LayoutCase{"HugeThingOnAShelf",
                   [](std::vector<std::string>& lines) {
                       const Region* shelf = nullptr;
                       const int r = regionOf(lines, RegionKind::Surface, &shelf);
                       // Multiplying the sum by 960 gives the middle of the shelf in a picture
                       // 1920 wide: x0 = 0.2 and x1 = 0.6 give 768. The position is then raised 60
                       // pixels above the shelf's top edge.
                       const int x = int((shelf->x0 + shelf->x1) * 960), y = int(shelf->y0 * 1080);
                       lines.insert(lines.begin() + 1, "decoy 0 \xF0\x9F\x9A\x9C " +
                                                           std::to_string(r) + " " +
                                                           std::to_string(x) + " " +
                                                           std::to_string(y - 60) +
                                                           " 1.00000 0.00 contact 1.000 1.000");
                       return "decoy 1 \xF0\x9F\x9A\x9C: a huge thing is placed on a shelf";
                   }},
        LayoutCase{"ItemDrawnAwayFromItsTouchArea",
                   [](std::vector<std::string>& lines) {
                       // A thing standing on the ground, 200 pixels towards the middle: it stays
                       // on the ground and inside the picture (a hanging one would leave its line).
                       const size_t i = firstLine(lines, "item", "contact");
                       std::vector<std::string> w = words(lines[i]);
                       const float x = std::stof(w[4]);
                       // From x = 1500 the item moves to 1300, from 400 to 600. Only the layout
                       // changes, so the touch area stays where the generator put it.
                       w[4] = std::to_string(x + (x > 960 ? -200.0f : 200.0f));
                       lines[i] = join(w);
                       return "item " + w[1] + " is drawn at";
                   }}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace levelgen
