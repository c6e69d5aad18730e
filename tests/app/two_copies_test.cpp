// Two copies of the game over one store, as a player gets with two windows open: both start on
// a first run at the same moment and both win level 1, in every order; the better time stays.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/game_process.h"
#include "support/temp_folder.h"

namespace {

using lb::test::GameProcess;

int storedScore(const std::string& prefsAnswer) {
    std::smatch m;
    if (!std::regex_search(prefsAnswer, m, std::regex("\"level_1_score\":(\\d+)"))) return 0;
    return std::stoi(m[1]);
}

std::string slurp(const std::filesystem::path& p) {
    std::ostringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}

// Plays through the intro, lets `seconds` of play pass, then taps every item until none is left
// to find, and answers the store as this copy sees it afterwards.
std::string winLevel(GameProcess& game, int seconds) {
    game.ask("frames 300");
    game.ask("dt 1");
    game.ask("frames " + std::to_string(seconds));
    game.ask("dt 0");  // taps take no time, so the win's time is the wait's
    for (int round = 0; round < 6; ++round) {
        const std::string found = game.ask("find item_1_");
        const std::regex name("\"(item_1_\\d+)\"");
        bool any = false;
        for (auto it = std::sregex_iterator(found.begin(), found.end(), name);
             it != std::sregex_iterator(); ++it) {
            game.ask("tap " + (*it)[1].str());
            any = true;
        }
        if (!any) break;
    }
    return game.ask("prefs");
}

struct Order {
    const char* name;
    bool fastStartsFirst;  // which copy is the first of the two processes
    bool fastWinsFirst;
};

void PrintTo(const Order& order, std::ostream* out) {
    *out << order.name;
}

class TwoCopies : public ::testing::TestWithParam<Order> {};

TEST_P(TwoCopies, BothWinLevelOneAndTheBetterTimeStays) {
    const Order& order = GetParam();
    const lb::test::TempFolder dir;
    const std::string prefs = (dir / "store" / "prefs.sqlite").string();
    auto args = [&](const char* seed) {
        return std::vector<std::string>{"--headless", "--level", "1",  "--seed",
                                        seed,         "--prefs", prefs};
    };
    // Started together on a store that does not exist yet: both make it at the same moment.
    GameProcess first(args("3"), dir / "first.err");
    GameProcess second(args("4"), dir / "second.err");
    GameProcess& fast = order.fastStartsFirst ? first : second;
    GameProcess& slow = order.fastStartsFirst ? second : first;
    // Both are in the level, having read the store, before either wins.
    ASSERT_NE(first.ask("scene").find("level"), std::string::npos);
    ASSERT_NE(second.ask("scene").find("level"), std::string::npos);

    std::string fastView, slowView;
    if (order.fastWinsFirst) {
        fastView = winLevel(fast, 14);
        slowView = winLevel(slow, 21);
    } else {
        slowView = winLevel(slow, 21);
        fastView = winLevel(fast, 14);
    }
    const int best = storedScore(fastView);
    // The win's whole seconds plus one; the intro's last frames may add part of a second.
    EXPECT_GE(best, 15) << fastView;
    EXPECT_LE(best, 16) << fastView;
    // The slower copy, winning second, shows the other's better time as the best.
    if (order.fastWinsFirst) {
        EXPECT_EQ(storedScore(slowView), best) << slowView;
    }
    EXPECT_NE(slowView.find("\"level_2_lock\":0"), std::string::npos) << slowView;
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(second.finish(), 0);

    for (const char* err : {"first.err", "second.err"})
        EXPECT_EQ(slurp(dir / err).find("preferences:"), std::string::npos) << slurp(dir / err);
    GameProcess after(args("5"), dir / "after.err");
    EXPECT_EQ(storedScore(after.ask("prefs")), best);
}

INSTANTIATE_TEST_SUITE_P(LookaboutBinary, TwoCopies,
                         ::testing::Values(Order{"FirstStartedFasterWinsFirst", true, true},
                                           Order{"FirstStartedFasterWinsLast", true, false},
                                           Order{"SecondStartedFasterWinsFirst", false, true},
                                           Order{"SecondStartedFasterWinsLast", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
