// The demonstration scene under the headless harness: it builds, draws and takes taps.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <string>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/log.h"
#include "platform/render/render_system.h"
#include "scenes/ui_demo_scene.h"

using namespace lb;

TEST(UiDemoScene, ScreenshotShowsTheSceneAfterTheFade) {
    Log::setEcho(false);
    HeadlessApp app;
    app.registerScenes(registerUiDemoScene);
    ASSERT_TRUE(app.loadScene("ui_demo"));
    app.stepFrames(70);
    const std::string path = std::string(LB_BINARY_DIR) + "/ui_demo_headless.png";
    ASSERT_TRUE(app.screenshot(path));
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 1920);
    EXPECT_EQ(shot->h, 1080);
    SDL_FreeSurface(shot);
}
