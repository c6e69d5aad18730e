// The game started where there is no display (over SSH, on a text console): it says so and ends
// instead of running unseen, unless the user asked for SDL's offscreen driver.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/storage/preferences.h"
#include "support/game_process.h"
#include "support/temp_folder.h"

namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ostringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}

TEST(NoDisplay, TheGameSaysSoAndExitsOneUnlessOffscreenWasAskedFor) {
    const lb::test::TempFolder dir;
    // An empty runtime folder: no Wayland socket to be found in it.
    const auto runtime = dir / "runtime";
    std::filesystem::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    const std::vector<std::string> noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                             "XDG_RUNTIME_DIR=" + runtime.string(),
                                             "SDL_AUDIODRIVER=dummy"};
    const std::string prefs = (dir / "prefs.sqlite").string();
    {
        lb::test::GameProcess game({"--prefs", prefs}, dir / "err.txt", noDisplay);
        // A hang guard only: the run ends as soon as video is found missing.
        EXPECT_EQ(game.finish(60), 1);
    }
    const std::string err = slurp(dir / "err.txt");
    EXPECT_NE(err.find("DISPLAY is not set"), std::string::npos) << err;
    EXPECT_NE(err.find("WAYLAND_DISPLAY"), std::string::npos) << err;
    EXPECT_EQ(err.find("renderer:"), std::string::npos) << err;
    lb::Preferences store;
    store.open(prefs);
    for (const lb::Preferences::Entry& e : store.entries())
        EXPECT_NE(e.key.rfind("window_", 0), 0u) << e.key;

    // Asked for, the offscreen driver plays (a measured run ends by itself).
    std::vector<std::string> offscreen = noDisplay;
    offscreen.push_back("SDL_VIDEODRIVER=offscreen");
    // Drawn as every test draws. SDL's offscreen driver loads Mesa's EGL whatever the renderer
    // and unloads it at exit, so in the sanitizer build its start-up allocations are leaks of a
    // module the checker can no longer name or suppress (the dummy driver has none): this run
    // is about playing when asked, so its leak check is off.
    offscreen.push_back("SDL_RENDER_DRIVER=software");
    offscreen.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
    lb::test::GameProcess measured({"--prefs", prefs, "--bench", "start_menu", "--frames", "2"},
                                   dir / "err2.txt", offscreen);
    EXPECT_NE(measured.ask("").find("\"frames\":2"), std::string::npos) << slurp(dir / "err2.txt");
    EXPECT_EQ(measured.finish(60), 0) << slurp(dir / "err2.txt");
}

}  // namespace
