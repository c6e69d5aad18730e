// The window backend on SDL's dummy video driver: options, frames, and game time that stops
// while the window is in the background.
#include "platform/backend/sdl/sdl_app.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/scene.h"

using namespace lb;

// Covers the window app from its command line to its frame loop. The first test parses argument
// lists into options without opening a window; the second opens one, sends it focus events through
// SDL's queue and watches the engine's clock.
TEST(SdlApp, OptionsReadSizeAndFullscreen) {
    struct Case {
        std::vector<std::string> args;
        int w, h;
        bool fullscreen;
    };
    Log::setEcho(false);
    // A size that is missing, malformed or has a zero side is dropped as a whole: "0x5" gives a
    // height of 0, not 5.
    const Case cases[] = {
        // 0x0: no size asked, the window picks its remembered or first-start size.
        {{}, 0, 0, false},
        {{"--size", "854x480"}, 854, 480, false},
        {{"--fullscreen", "--size", "2160x1080"}, 2160, 1080, true},
        {{"--size", "wide"}, 0, 0, false},
        {{"--size"}, 0, 0, false},
        {{"--scene", "ui_demo", "--size", "0x5"}, 0, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv{const_cast<char*>("lookabout")};
        // argv needs writable strings, and the case is const. The copy must outlive parse(), and
        // the loop takes its strings by reference so that the pointers stay good.
        std::vector<std::string> copy = c.args;
        for (auto& a : copy) argv.push_back(a.data());
        const auto o = SdlApp::Options::parse(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(o.width, c.w);
        EXPECT_EQ(o.height, c.h);
        EXPECT_EQ(o.fullscreen, c.fullscreen);
    }
}

TEST(SdlApp, RunsFramesAndStopsGameTimeWhileUnfocused) {
    Log::setEcho(false);
    SdlApp::Options o;
    o.width = 640;
    o.height = 360;
    SdlApp app(o);
    if (!app.ok()) GTEST_SKIP() << "no video driver here";
    app.engine().scenes().registerScene("empty", [](Scene&) {});
    ASSERT_TRUE(app.engine().scenes().loadSceneNow("empty"));
    EXPECT_EQ(app.engine().screenWidth(), 640);
    app.engine().setTargetFrameRate(200);
    ASSERT_TRUE(app.runFrame());
    ASSERT_TRUE(app.runFrame());
    EXPECT_GT(app.engine().clock().deltaTime, 0.0f);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // SDL copies the event into its queue, so the same struct can be changed and pushed again
    // below.
    SDL_PushEvent(&e);
    ASSERT_TRUE(app.runFrame());
    // Only game time stands still; the unscaled time goes on.
    EXPECT_EQ(app.engine().clock().deltaTime, 0.0f);
    EXPECT_GT(app.engine().clock().unscaledDeltaTime, 0.0f);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    ASSERT_TRUE(app.runFrame());
    EXPECT_GT(app.engine().clock().deltaTime, 0.0f);
    app.engine().quit();
    EXPECT_FALSE(app.runFrame());
}
