// Choosing the first scene and finding the data folder beside the binary.
#include "app/app_setup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_services.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "session/level_manager.h"
#include "support/temp_folder.h"

using namespace lookabout;
namespace fs = std::filesystem;

// Checks how the app picks its first scene, finds its data folder, registers its scenes, turns
// down options it cannot meet, and boots. The scene and option tests are tables of cases run in a
// loop, the folder tests build small trees in a temporary folder, and the last test joins real
// services to a headless engine. That boot test also sets the current level number, which is
// shared by the whole process.
TEST(AppSetup, FirstSceneFollowsTheOptionsThenWhatIsRegistered) {
    struct Case {
        std::vector<const char*> registered;
        const char* scene;
        bool level;
        const char* expected;
    };
    // An asked-for scene wins over a level and is returned even when nothing of that name is
    // registered. A level leads to the level scene only if that is registered. Without a level the
    // level scene is passed over, so {level, ui_demo} gives ui_demo although level was registered
    // first.
    const Case cases[] = {
        {{"start_menu", "level", "ui_demo"}, "", false, "start_menu"},
        {{"start_menu", "level", "ui_demo"}, "", true, "level"},
        {{"start_menu", "ui_demo"}, "", true, "start_menu"},
        {{"ui_demo"}, "", false, "ui_demo"},
        {{"level", "ui_demo"}, "", false, "ui_demo"},
        {{"start_menu", "select_level"}, "select_level", true, "select_level"},
        {{"start_menu"}, "nowhere", false, "nowhere"},  // the caller reports it
        {{}, "", false, ""},
    };
    for (const auto& c : cases) {
        lb::SceneManager scenes;
        for (const char* name : c.registered) scenes.registerScene(name, [](lb::Scene&) {});
        Options o;
        o.scene = c.scene;
        // Only the presence of a level matters to the choice; left unset, none was asked for.
        if (c.level) o.level = 12;
        EXPECT_EQ(firstScene(scenes, o), c.expected) << c.scene << " " << c.level;
    }
}

TEST(AppSetup, DataFolderIsTheBuildTreesElseTheInstalledOne) {
    const lb::test::TempFolder root;
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    // Neither exists: the build-tree place, where the complaint will point.
    EXPECT_EQ(defaultDataDir(bin), (root / "data").lexically_normal());
    fs::create_directories(root / "share" / "lookabout" / "data");
    EXPECT_EQ(defaultDataDir(bin), (root / "share" / "lookabout" / "data").lexically_normal());
    // Both folders exist from here on, so this check settles which of them has precedence.
    fs::create_directories(root / "data");
    EXPECT_EQ(defaultDataDir(bin), (root / "data").lexically_normal());
}

TEST(AppSetup, DataFolderOfTheGamesLayoutIsFoundFromTheBinary) {
    // The Debian package: usr/games/lookabout with its data in usr/share/games/lookabout,
    // unpacked under any folder at all.
    const lb::test::TempFolder root;
    const fs::path bin = root / "unpacked" / "usr" / "games";
    const fs::path data = root / "unpacked" / "usr" / "share" / "games" / "lookabout";
    fs::create_directories(bin);
    fs::create_directories(data);
    // The second argument is taken relative to the binary's folder: usr/games joined with
    // ../share/games/lookabout gives usr/share/games/lookabout. Paths compare element by element
    // and not by what they lead to, so both sides must be in normal form.
    EXPECT_EQ(defaultDataDir(bin, "../share/games/lookabout"), data.lexically_normal());
    EXPECT_EQ(defaultDataDir(bin / "." / ".." / "games", "../share/games/lookabout"),
              data.lexically_normal());
}

TEST(AppSetup, RegistersTheGameScenes) {
    lb::SceneManager scenes;
    registerGameScenes(scenes);
    for (const char* name : {"start_menu", "select_level", "level", "ui_demo"})
        EXPECT_TRUE(scenes.hasScene(name)) << name;
}

TEST(AppSetup, OptionsTheGameCannotMeetAreNamed) {
    struct Case {
        const char* lang;
        int level;  // 0: none asked for
        const char* scene;
        const char* complaint;  // "" when the options are fine
    };
    // Level 315 passes and 316 is refused, which pins the upper end of the range.
    const Case cases[] = {
        {"", 0, "", ""},
        {"ja", 315, "level", ""},
        {"xx", 0, "", "unknown language 'xx'"},
        {"", 316, "", "no level 316"},
        {"", 0, "nowhere", "no scene named 'nowhere'"},
    };
    for (const auto& c : cases) {
        Options o;
        o.lang = c.lang;
        if (c.level) o.level = c.level;
        o.scene = c.scene;
        const std::string said = checkGameOptions(o);
        // An empty complaint needs its own equality check, because find("") succeeds in any string
        // and would let a stray complaint pass.
        if (*c.complaint == '\0')
            EXPECT_EQ(said, "") << c.lang << " " << c.level << " " << c.scene;
        else
            EXPECT_NE(said.find(c.complaint), std::string::npos) << said;
    }
}

TEST(AppSetup, BootJoinsTheServicesAppliesTheOptionsAndNamesTheFirstScene) {
    const lb::test::TempFolder root;
    // Declared before the app so that it is destroyed after it: the engine keeps pointers to these
    // services.
    GameServices services({root.path(), root / "prefs.sqlite", "", true});
    lb::HeadlessApp app(lb::HeadlessApp::Options{});
    Options o;
    o.level = 7;
    EXPECT_EQ(bootGame(app.engine(), services, o), "level");
    EXPECT_EQ(Level_Manager::getIndex(), 7);
    EXPECT_EQ(app.engine().preferences(), &services.preferences());
    EXPECT_EQ(app.engine().resources(), &services.resources());
    EXPECT_TRUE(app.engine().scenes().hasScene("select_level"));
    // The level number outlives this test, so 7 is not left behind for tests that follow in the
    // same process.
    Level_Manager::setIndex(1);
}
