// The game on a data folder with pieces missing: the scenes still load and play, and the log
// names each missing piece by its path.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "menus/select_level.h"
#include "platform/core/log.h"
#include "platform/ui/image.h"
#include "scenes/level_scene.h"
#include "session/level_manager.h"
#include "support/menu_harness.h"
#include "support/temp_folder.h"

namespace lb::test {
namespace {

namespace fs = std::filesystem;

// A copy of `pack` made of links to its files, leaving out the files whose path relative to
// the pack is in `missing`.
void linkPackWithout(const fs::path& pack, const fs::path& to,
                     const std::set<std::string>& missing) {
    for (const auto& entry : fs::recursive_directory_iterator(pack)) {
        const fs::path rel = fs::relative(entry.path(), pack);
        if (entry.is_directory()) {
            fs::create_directories(to / rel);
        } else if (missing.count(rel.generic_string()) == 0) {
            fs::create_symlink(entry.path(), to / rel);
        }
    }
}

bool logged(const std::string& part) {
    for (const std::string& line : lb::Log::lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(MissingResources, MenusPlayOnWithoutMusicAndPreviews) {
    const fs::path pack = generatedPack();
    if (pack.empty()) GTEST_SKIP() << "this build made no level pack";
    TempFolder dir;
    linkPackWithout(pack, dir.path(),
                    {"sounds/menu_music.ogg", "levels/1/preview.jpg", "levels/2/preview.jpg"});
    MenuHarness game({}, {}, nullptr, dir.path());
    game.boot("start_menu", 3);
    EXPECT_TRUE(logged("menu_music")) << "the missing music is named";
    ASSERT_TRUE(game.app->tap("button_play"));
    ASSERT_TRUE(game.runUntilScene("select_level"));
    game.finishList();
    EXPECT_TRUE(game.app->isActive("scroll_view"));
    EXPECT_TRUE(logged("levels\\1\\preview") || logged("levels/1/preview"));
    EXPECT_TRUE(logged("levels\\2\\preview") || logged("levels/2/preview"));
    EXPECT_FALSE(logged("levels\\3\\preview") || logged("levels/3/preview"));
    // An entry without its preview shows the frame's slot, not a white box; one with it, the
    // picture.
    lb::GameObject& content = *game.component<Select_level>("GameManager")->scroll_content;
    game.app->renderNow();
    for (int level : {1, 3}) {
        const GameObject& slot = *content.child(level - 1)->child(0);
        const Vec2 at = game.app->screenCenter(slot);
        const Color c = game.app->pixel(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_EQ(slot.getComponent<Image>()->enabled(), level == 3) << level;
        EXPECT_FALSE(c.r > 0.97f && c.g > 0.97f && c.b > 0.97f) << "level " << level;
    }
}

TEST(MissingResources, ALevelWithoutItsPictureAndSoundsIsStillWon) {
    const fs::path pack = generatedPack();
    if (pack.empty()) GTEST_SKIP() << "this build made no level pack";
    TempFolder dir;
    std::set<std::string> missing = {"levels/4/background.jpg", "levels/4/3.png",
                                     "sounds/find_sound.ogg", "sounds/win.ogg"};
    for (int k = 1; k <= 4; ++k) missing.insert("sounds/music" + std::to_string(k) + ".ogg");
    linkPackWithout(pack, dir.path(), missing);
    MenuHarness game({}, {}, nullptr, dir.path());
    game.app->registerScenes(registerLevelScene);
    Level_Manager::setIndex(4);
    game.boot("level", 1);
    int finds = 0;
    for (int frame = 0; frame < 3000 && !game.app->isActive("background_win"); ++frame) {
        bool tapped = false;
        for (int i = 1; i <= 12 && !tapped; ++i) {
            const std::string name = "item_1_" + std::to_string(i);
            if (game.app->isActive(name) && game.app->tap(name)) tapped = true;
        }
        if (tapped) ++finds;
        game.app->stepFrames(tapped ? 10 : 1);
    }
    EXPECT_TRUE(game.app->isActive("background_win")) << finds << " taps";
    for (const char* part : {"levels\\4\\background", "levels\\4\\3", "find_sound", "win", "music"})
        EXPECT_TRUE(logged(part)) << part;
}

}  // namespace
}  // namespace lb::test
