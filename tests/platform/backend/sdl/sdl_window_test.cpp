// The real window's habits: first-start size, title, F11 and Alt+Enter, and the size, place and
// fullscreen state kept between runs. Runs on SDL's dummy driver with the other tests, and on a
// real X server through the window.under_xvfb test.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "platform/backend/sdl/sdl_app.h"
#include "platform/backend/sdl/window_state.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/storage/preferences.h"

using namespace lb;

namespace {

// A window on an X server settles a few events later; the dummy driver at once. A window
// manager on a machine busy with a parallel build can take well over a second to answer, so
// the wait is long: it ends as soon as the window is where it should be.
bool runUntil(SdlApp& app, const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
        app.runFrame();
        if (done()) return true;
        SDL_Delay(5);
    }
    return false;
}

void pressKey(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
}

bool isFullscreen(SdlApp& app) {
    return (SDL_GetWindowFlags(app.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

std::pair<int, int> windowSize(SdlApp& app) {
    int w = 0, h = 0;
    SDL_GetWindowSize(app.window(), &w, &h);
    return {w, h};
}

// What the X server's window manager is told about the window's smallest size, as xprop shows
// WM_NORMAL_HINTS; empty where the window is not an X11 one.
std::string normalHints(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    const std::string command =
        "xprop -id " + std::to_string(info.info.x11.window) + " WM_NORMAL_HINTS 2>&1";
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
        ::pclose(pipe);
    }
    return out;
}

// The window's frame (title bar and borders included) in desktop coordinates.
PixelRect frameOf(SDL_Window* window) {
    int top = 0, left = 0, bottom = 0, right = 0, x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    return {x - left, y - top, w + left + right, h + top + bottom};
}

bool onArea(const PixelRect& f, const PixelRect& a) {
    return f.x >= a.x && f.y >= a.y && f.x + f.w <= a.x + a.w && f.y + f.h <= a.y + a.h;
}

// One run of the game's window on `prefs`, with an empty scene.
struct GameWindow {
    explicit GameWindow(Preferences& prefs, int width = 0) {
        SdlApp::Options o;
        o.windowStore = &prefs;
        o.width = width;
        o.height = width > 0 ? width * 9 / 16 : 0;
        app = std::make_unique<SdlApp>(o);
        if (!app->ok()) {
            for (const std::string& line : Log::drain()) std::fprintf(stderr, "%s\n", line.c_str());
            return;
        }
        app->engine().setPreferences(&prefs);
        app->engine().setTargetFrameRate(0);
        app->engine().scenes().registerScene("empty", [](Scene&) {});
        app->engine().scenes().loadSceneNow("empty");
        app->runFrame();
    }
    std::unique_ptr<SdlApp> app;
};

class SdlWindow : public ::testing::Test {
protected:
    // Video stays up for the whole suite: every game run starts and stops it, and a fresh
    // connection to the X server per run now and then fails on a busy machine.
    static void SetUpTestSuite() { s_video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
    static void TearDownTestSuite() {
        if (s_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void SetUp() override {
        Log::setEcho(false);
        if (!s_video) GTEST_SKIP() << "no video driver here";
        SDL_Rect usable{};
        SDL_GetDisplayUsableBounds(0, &usable);
        m_usable = {usable.x, usable.y, usable.w, usable.h};
    }
    static inline bool s_video = false;
    PixelRect m_usable;
};

}  // namespace

TEST_F(SdlWindow, FirstStartOpensAt16By9WithinTheDesktopTitledWithTheGamesName) {
    Preferences prefs;
    GameWindow run(prefs);
    ASSERT_TRUE(run.app->ok());
    const auto [w, h] = firstStartSize(m_usable);
    EXPECT_EQ(windowSize(*run.app), std::make_pair(w, h));
    EXPECT_STREQ(SDL_GetWindowTitle(run.app->window()), "Lookabout");
    EXPECT_FALSE(isFullscreen(*run.app));
    // The first frame already keeps it, so a crash right away still remembers the window.
    EXPECT_EQ(prefs.getInt(window_keys::kWidth, 0), w);
    EXPECT_EQ(prefs.getInt(window_keys::kFullscreen, -1), 0);
}

TEST_F(SdlWindow, F11AndAltEnterToggleDesktopFullscreenWithoutAModeChange) {
    Preferences prefs;
    GameWindow run(prefs);
    SdlApp& app = *run.app;
    ASSERT_TRUE(app.ok());
    SDL_DisplayMode before{};
    SDL_GetCurrentDisplayMode(0, &before);
    const auto windowed = windowSize(app);
    struct Step {
        SDL_Keycode key;
        Uint16 mod;
        bool repeat;
        bool fullscreenAfter;
    };
    const Step steps[] = {
        {SDLK_F11, KMOD_NONE, false, true},
        {SDLK_F11, KMOD_NONE, true, true},  // a held key toggles once
        {SDLK_F11, KMOD_NONE, false, false},
        {SDLK_RETURN, KMOD_NONE, false, false},  // Enter alone is no toggle
        {SDLK_RETURN, KMOD_LALT, false, true},
        {SDLK_KP_ENTER, KMOD_RALT, false, false},
    };
    for (const Step& s : steps) {
        pressKey(s.key, s.mod, s.repeat);
        EXPECT_TRUE(runUntil(app, [&] { return isFullscreen(app) == s.fullscreenAfter; }))
            << SDL_GetKeyName(s.key) << " mod " << s.mod;
        if (s.fullscreenAfter) {
            SDL_DisplayMode now{};
            SDL_GetCurrentDisplayMode(0, &now);
            EXPECT_EQ(now.w, before.w);
            EXPECT_EQ(now.h, before.h);
        }
    }
    EXPECT_TRUE(runUntil(app, [&] { return windowSize(app) == windowed; }))
        << "back in a window at " << windowed.first << "x" << windowed.second;
}

TEST_F(SdlWindow, SizePlaceAndFullscreenAreKeptForTheNextRun) {
    Preferences prefs;
    {
        GameWindow run(prefs);
        SdlApp& app = *run.app;
        ASSERT_TRUE(app.ok());
        SDL_SetWindowSize(app.window(), 800, 450);
        SDL_SetWindowPosition(app.window(), m_usable.x + 40, m_usable.y + 30);
        ASSERT_TRUE(runUntil(app, [&] { return windowSize(app) == std::make_pair(800, 450); }));
        pressKey(SDLK_F11);
        ASSERT_TRUE(runUntil(app, [&] { return isFullscreen(app); }));
    }  // quitting right after the toggle still keeps it
    EXPECT_EQ(prefs.getInt(window_keys::kFullscreen, -1), 1);
    EXPECT_EQ(prefs.getInt(window_keys::kWidth, 0), 800);  // the windowed size, not the screen's
    EXPECT_EQ(prefs.getInt(window_keys::kHeight, 0), 450);
    {
        GameWindow run(prefs);
        SdlApp& app = *run.app;
        ASSERT_TRUE(app.ok());
        EXPECT_TRUE(runUntil(app, [&] { return isFullscreen(app); }));
        pressKey(SDLK_F11);
        EXPECT_TRUE(runUntil(app, [&] {
            return !isFullscreen(app) && windowSize(app) == std::make_pair(800, 450);
        }));
    }
    EXPECT_EQ(prefs.getInt(window_keys::kFullscreen, -1), 0);
    GameWindow again(prefs);
    ASSERT_TRUE(again.app->ok());
    int x = 0, y = 0;
    const auto placed = [&] {
        SDL_GetWindowPosition(again.app->window(), &x, &y);
        return x - m_usable.x == 40 && y - m_usable.y == 30;
    };
    runUntil(*again.app, placed);
    EXPECT_EQ(windowSize(*again.app), std::make_pair(800, 450));
    EXPECT_EQ(x - m_usable.x, 40);
    EXPECT_EQ(y - m_usable.y, 30);
}

TEST_F(SdlWindow, AProgressResetLeavesTheWindowRemembered) {
    Preferences prefs;
    GameWindow run(prefs);
    SdlApp& app = *run.app;
    ASSERT_TRUE(app.ok());
    prefs.setInt("level_2_lock", 0);
    app.runFrame();
    // What the start menu's reset does: every key goes, then its own few come back.
    prefs.deleteAll();
    prefs.setInt("level_1_lock", 0);
    app.runFrame();
    EXPECT_EQ(prefs.getInt(window_keys::kWidth, 0), windowSize(app).first);
    EXPECT_EQ(prefs.getInt(window_keys::kFullscreen, -1), 0);
    EXPECT_FALSE(prefs.hasKey("level_2_lock"));  // the window brings back only its own keys
    EXPECT_EQ(prefs.getInt("level_1_lock", 1), 0);
}

TEST_F(SdlWindow, RememberedWindowsThatDoNotFitOpenAtTheFirstStartSize) {
    const auto first = firstStartSize(m_usable);
    struct Case {
        const char* what;
        void (*remember)(Preferences&, const PixelRect&);
        const char* logs;
    };
    const Case cases[] = {
        {"larger than the desktop",
         [](Preferences& p, const PixelRect& u) {
             p.setInt(window_keys::kWidth, u.w + 100);
             p.setInt(window_keys::kHeight, u.h);
         },
         "larger than the display"},
        {"on a display that is gone",
         [](Preferences& p, const PixelRect&) {
             p.setString(window_keys::kDisplay, "a display unplugged long ago");
             p.setInt(window_keys::kWidth, 640);
             p.setInt(window_keys::kHeight, 360);
         },
         "is gone"},
        {"a width not understood",
         [](Preferences& p, const PixelRect&) {
             p.setString(window_keys::kWidth, "full");
             p.setInt(window_keys::kHeight, 360);
         },
         "ignoring the remembered window_width"},
    };
    for (const Case& c : cases) {
        Preferences prefs;
        c.remember(prefs, m_usable);
        Log::drain();
        GameWindow run(prefs);
        ASSERT_TRUE(run.app->ok()) << c.what << ": " << SDL_GetError();
        EXPECT_EQ(windowSize(*run.app), first) << c.what;
        bool found = false;
        for (const std::string& line : Log::drain())
            found = found || line.find(c.logs) != std::string::npos;
        EXPECT_TRUE(found) << c.what;
    }
}

TEST_F(SdlWindow, ASizeAskedForOnTheCommandLineIsForThatRunOnly) {
    Preferences prefs;
    RememberedWindow kept;
    kept.width = 640;
    kept.height = 360;
    kept.fullscreen = false;
    writeRememberedWindow(prefs, kept);
    {
        GameWindow run(prefs, 960);
        ASSERT_TRUE(run.app->ok());
        EXPECT_EQ(windowSize(*run.app), std::make_pair(960, 540));
    }
    EXPECT_EQ(readRememberedWindow(prefs), kept);
}

TEST_F(SdlWindow, TheMinimumSizeHoldsAndASmallerRememberedSizeOpensAtItInItsPlace) {
    Preferences prefs;
    RememberedWindow small;
    small.x = 60;
    small.y = 50;
    small.width = 200;  // a window manager that let it be made smaller than the minimum
    small.height = 100;
    small.fullscreen = false;
    small.display = SDL_GetDisplayName(0);
    writeRememberedWindow(prefs, small);
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(0, &bounds);
    {
        GameWindow run(prefs);
        SdlApp& app = *run.app;
        ASSERT_TRUE(app.ok());
        EXPECT_TRUE(runUntil(app,
                             [&] {
                                 const PixelRect f = frameOf(app.window());
                                 return windowSize(app) == std::make_pair(320, 180) &&
                                        f.x - bounds.x == 60 && f.y - bounds.y == 50;
                             }))
            << "at " << frameOf(app.window()).x << "," << frameOf(app.window()).y;
        int minW = 0, minH = 0;
        SDL_GetWindowMinimumSize(app.window(), &minW, &minH);
        EXPECT_EQ(std::make_pair(minW, minH), std::make_pair(320, 180));
        // What the window manager is told, which is what a player's drag runs into.
        if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
            const std::string hints = normalHints(app.window());
            EXPECT_NE(hints.find("minimum size: 320 by 180"), std::string::npos) << hints;
        }
    }
    RememberedWindow kept = small;
    kept.width = 320;
    kept.height = 180;
    EXPECT_EQ(readRememberedWindow(prefs), kept);
}

TEST_F(SdlWindow, APlaceOffTheScreenOpensWithTheWholeFrameOnIt) {
    Preferences prefs;
    RememberedWindow off;
    off.x = m_usable.w - 600;  // past the right and bottom edges
    off.y = m_usable.h - 300;
    off.width = 800;
    off.height = 450;
    off.fullscreen = false;
    off.display = SDL_GetDisplayName(0);
    writeRememberedWindow(prefs, off);
    GameWindow run(prefs);
    SdlApp& app = *run.app;
    ASSERT_TRUE(app.ok());
    const bool x11 = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    EXPECT_TRUE(runUntil(app,
                         [&] {
                             int top = 0, left = 0, bottom = 0, right = 0;
                             SDL_GetWindowBordersSize(app.window(), &top, &left, &bottom, &right);
                             // On X11 the window manager frames it: wait for the frame to be known.
                             return (!x11 || top > 0) && onArea(frameOf(app.window()), m_usable);
                         }))
        << "frame at " << frameOf(app.window()).x << "," << frameOf(app.window()).y << " size "
        << frameOf(app.window()).w << "x" << frameOf(app.window()).h;
    EXPECT_EQ(windowSize(app), std::make_pair(800, 450));
}
