// Playing level after level the way a player does: tap each item of a batch by name as it
// shows, then the next-level button. LOOKABOUT_SOAK_LEVELS picks the levels ("all", or a list
// like "1,2,157"); bench/soak.sh runs all 315 under the sanitizers, where a leak or a bad
// access fails the run. Memory at the end stays within a tenth of memory after the tenth level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "level/level.h"
#include "platform/system/frame_cost.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/storage/preferences.h"
#include "scenes/level_scene.h"
#include "session/level_manager.h"
#include "session/preference_keys.h"
#include "support/flush_each_frame.h"
#include "support/invariants.h"
#include "support/menu_harness.h"
#include "support/temp_folder.h"

namespace lb::test {
namespace {

std::vector<int> soakLevels() {
    const char* text = std::getenv("LOOKABOUT_SOAK_LEVELS");
    const std::string list = text && *text ? text : "1,2,157,314,315";
    std::vector<int> levels;
    if (list == "all") {
        for (int n = 1; n <= Level_Manager::getCountLevels(); ++n) levels.push_back(n);
        return levels;
    }
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
        if (const int n = std::atoi(item.c_str()); n >= 1) levels.push_back(n);
    return levels;
}

// Level being played now, or null between scenes.
Level* currentLevel(lb::HeadlessApp& app) {
    const auto levels = app.engine().scenes().findComponents<Level>();
    return levels.empty() ? nullptr : levels.front();
}

// Plays the level on screen to its win panel and taps "button_next". False after `limit`
// frames without getting there.
bool winLevel(MenuHarness& game, int limit = 60 * 60) {
    for (int frame = 0; frame < limit; ++frame) {
        if (game.app->isActive("button_next")) {
            game.app->stepFrames(30);  // the stars come in
            return game.app->tap("button_next");
        }
        const Level* level = currentLevel(*game.app);
        bool tapped = false;
        if (level && !level->isPaused()) {
            for (int i = 1; i <= 12 && !tapped; ++i) {
                const std::string name = "item_1_" + std::to_string(i);
                if (game.app->isActive(name)) tapped = game.app->tap(name);
            }
        }
        if (!tapped) game.app->stepFrames(1);
    }
    return false;
}

// Frames until the level scene has loaded level `n` and it has started.
bool waitForLevel(MenuHarness& game, int n, int limit = 600) {
    for (int frame = 0; frame < limit; ++frame) {
        if (game.activeScene() == "level" && Level_Manager::getIndex() == n &&
            currentLevel(*game.app))
            return true;
        game.app->stepFrames(1);
    }
    return false;
}

TEST(Soak, PlaysLevelAfterLevelWithoutGrowing) {
    const std::filesystem::path pack = generatedPack();
    if (pack.empty()) GTEST_SKIP() << "this build made no level pack";
    const std::vector<int> levels = soakLevels();
    ASSERT_FALSE(levels.empty());
    TempFolder dir;
    auto store = std::make_shared<lb::Preferences>();
    ASSERT_TRUE(store->open(dir / "prefs.sqlite"));
    MenuHarness game(testLinks(), {}, store, pack);
    game.app->registerScenes(registerLevelScene);
    FlushEachFrame flushing(game.app->engine(), *store);
    InvariantWatch watch(game.app->engine());

    int64_t referenceKiB = 0;
    // Memory is compared once the caches had ten levels to warm up; the short sample CI plays
    // only looks for faults and leaks (under ASan its memory is mostly the quarantine filling).
    const size_t referenceAfter = 10;
    for (size_t k = 0; k < levels.size(); ++k) {
        const int n = levels[k];
        // A level that follows the last one comes through its next button; others are opened
        // as the level list opens them.
        if (k == 0 || levels[k - 1] != n - 1) {
            Level_Manager::setIndex(n);
            game.boot("level", 1);
        }
        ASSERT_TRUE(waitForLevel(game, n)) << "level " << n << " did not start";
        ASSERT_TRUE(winLevel(game)) << "level " << n << " was not won";
        ASSERT_EQ(watch.failure(), "") << "level " << n;
        EXPECT_GT(store->getInt(keys::levelScore(n), 0), 0) << n;
        if (k + 1 == referenceAfter) referenceKiB = lb::residentKiB();
    }
    // The last level's next button shows the game-completed panel instead of a new scene.
    game.app->stepFrames(120);
    const int64_t endKiB = lb::residentKiB();
    std::printf("soak: %zu levels, resident %lld KiB after level %zu, %lld KiB at the end\n",
                levels.size(), static_cast<long long>(referenceKiB), referenceAfter,
                static_cast<long long>(endKiB));
    if (levels.size() > referenceAfter) {
        EXPECT_LE(endKiB, referenceKiB + referenceKiB / 10)
            << "resident memory grew by more than a tenth";
    }
}

}  // namespace
}  // namespace lb::test
