// The pack builder on a spoiled copy of the small test data: one run names every fault of its
// sources, each with its theme and the rule, so a theme is mended in one go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content.h"
#include "pack_builder.h"
#include "support/temp_folder.h"

namespace levelgen {
namespace {

namespace fs = std::filesystem;

struct Spoiled {
    std::vector<std::pair<std::string, std::string>> themes;  // replace first with second
    std::string uiStrings;                                    // rows after the header
    std::string levelPlan;                                    // data/levels.txt; none if empty
};

// The problems of building levels 1 and 2 from the spoiled data (recording the plan when the
// case has none of its own).
std::vector<std::string> buildProblems(const Spoiled& spoiled) {
    lb::test::TempFolder dir;
    const fs::path data = dir / "data";
    fs::copy(fs::path(LB_SOURCE_DIR) / "tests/tools/levelgen/fixture_data", data);
    std::string themes = readFile((data / "themes.txt").string());
    for (const auto& [from, to] : spoiled.themes) {
        const size_t at = themes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) themes.replace(at, from.size(), to);
    }
    std::ofstream(data / "themes.txt", std::ios::trunc) << themes;
    std::ofstream(data / "ui_strings.csv") << "key,de,en,es,fr,it,ja,ko,pt,ru,zh\n"
                                           << spoiled.uiStrings;
    if (!spoiled.levelPlan.empty()) std::ofstream(data / "levels.txt") << spoiled.levelPlan;

    BuildOptions options;
    options.sources = defaultSources(data.string());
    options.outDir = (dir / "pack").string();
    options.jobs = 2;
    options.lastLevel = 2;
    options.art = false;
    options.sounds = false;
    options.record = spoiled.levelPlan.empty();
    Problems problems;
    EXPECT_FALSE(buildPack(options, problems));
    std::vector<std::string> out;
    for (const Problem& p : problems) out.push_back(p.text());
    return out;
}

TEST(BuildProblems, EveryFaultOfTheSourcesComesInOneRunNamingItsThemeAndRule) {
    Spoiled spoiled;
    spoiled.themes = {
        {"hills 0.45 1 0.05", "hills 0.45 one 0.05"},  // market: a typo
        {"theme room\nplace \xF0\x9F\x8F\xA0\nitems ",
         "theme room\nplace \xF0\x9F\x8F\xA0\nitems zz "},
        {"wall 0 0 1 0.55\n", ""},  // room: nothing to hang on
    };
    spoiled.uiStrings = "ui_play,a,b,c,d,e,f,g,h,i,\n";
    spoiled.levelPlan = "1 market \xF0\x9F\x8F\xAA words 1 1 1 12/20/0/1 - -\n";
    const std::string lantern = "\xF0\x9F\x8F\xAE", carp = "\xF0\x9F\x8E\x8F",
                      shirt = "\xF0\x9F\x91\x95";
    const std::string hangs =
        " (hang, small) has no region in theme room: it needs a wall, a "
        "line or a branch";
    EXPECT_EQ(buildProblems(spoiled),
              (std::vector<std::string>{
                  "data/themes.txt:17: theme market: argument 2 of hills is not a number",
                  "data/themes.txt:26: theme room: zz has no CLDR name in every language",
                  "data/themes.txt:26: " + lantern + hangs,
                  "data/themes.txt:26: " + carp + hangs,
                  "data/themes.txt:26: " + shirt + hangs,
                  "data/themes.txt:26: theme room has 29 pictures in its items and clutter (with "
                  "a place in its picture); with twelve of them asked for, 17 remain as decoys, "
                  "but a level of 54 decoys needs 18 distinct ones (at most 3 copies of a "
                  "picture): add clutter to the theme",
                  "data/ui_strings.csv:2: ui_play has no zh text",
                  "data/levels.txt:1: mode must be picture or text, found \"words\"",
              }));
}

// What only a level shows (here: the market's places too small for twelve items) is named by
// the level's file and by the theme it was made from.
TEST(BuildProblems, ALevelsProblemNamesItsTheme) {
    Spoiled spoiled;
    spoiled.themes = {{"line 0.18 0.78", "line 0.45 0.55"},
                      {"shelf 0.1 0.9", "shelf 0.45 0.55"},
                      {"ground 0 0.62 1 0.98", "ground 0.45 0.9 0.55 0.98"}};
    const std::vector<std::string> got = buildProblems(spoiled);
    ASSERT_FALSE(got.empty());
    for (const std::string& p : got) {
        EXPECT_EQ(p.rfind("levels/", 0), 0u) << p;
        EXPECT_NE(p.find("(theme market, data/themes.txt:11)"), std::string::npos) << p;
    }
}

}  // namespace
}  // namespace levelgen
