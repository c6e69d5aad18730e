// Random taps, drags and back presses over every scene from a fixed seed, with the rules of
// play checked after every frame. LOOKABOUT_MONKEY_ACTIONS sets the length (bench/monkey.sh
// runs the long one), LOOKABOUT_MONKEY_SEED another seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/log.h"
#include "scenes/level_scene.h"
#include "support/flush_each_frame.h"
#include "support/invariants.h"
#include "support/menu_harness.h"
#include "support/monkey.h"

namespace lb::test {
namespace {

long envNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (*end == '\0' && value > 0) ? value : fallback;
}

TEST(Monkey, RandomPlayOverEverySceneKeepsTheRules) {
    const long actions = envNumber("LOOKABOUT_MONKEY_ACTIONS", 1500);
    const auto seed = static_cast<uint32_t>(envNumber("LOOKABOUT_MONKEY_SEED", 20240611));
    const std::filesystem::path pack = generatedPack();
    if (pack.empty()) GTEST_SKIP() << "this build made no level pack";
    MenuHarness game(testLinks(), {}, nullptr, pack);
    game.app->registerScenes(registerLevelScene);
    FlushEachFrame flushing(game.app->engine(), *game.prefs);
    InvariantWatch watch(game.app->engine());
    Monkey monkey(*game.app, seed);
    const char* scenes[] = {"start_menu", "select_level", "level"};
    const long share = actions / 3 + 1;
    std::string last;
    for (long i = 0; i < actions && watch.failure().empty(); ++i) {
        // Each scene gets its share of actions from a fresh start; the monkey may leave it.
        if (i % share == 0) game.boot(scenes[i / share], 2);
        monkey.act();
        last = monkey.lastAction();
    }
    EXPECT_EQ(watch.failure(), "") << "after " << last << " (seed " << seed << ")";
    EXPECT_GT(watch.framesChecked(), static_cast<uint64_t>(actions));
    std::string seen;
    for (const std::string& s : watch.scenesSeen()) seen += " " + s;
    std::printf("monkey: %ld actions, %llu frames, %llu level frames, scenes:%s\n", actions,
                static_cast<unsigned long long>(watch.framesChecked()),
                static_cast<unsigned long long>(watch.levelFrames()), seen.c_str());
}

}  // namespace
}  // namespace lb::test
