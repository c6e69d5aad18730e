// The canvas scale formula and the canvas rectangle that follows the screen.
#include "platform/ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_factory.h"

using namespace lb;

TEST(CanvasScaler, ScaleFactorFollowsWidthOrHeightByTheMatchFactor) {
    struct Case {
        float w, h, match, scale;
    };
    const Case cases[] = {
        {1920, 1080, 0.0f, 1.0f},
        {1920, 1080, 1.0f, 1.0f},
        {3840, 2160, 0.5f, 2.0f},
        {1280, 720, 0.0f, 2.0f / 3.0f},
        {2160, 1080, 0.0f, 1.125f},             // follows the width
        {2160, 1080, 1.0f, 1.0f},               // follows the height
        {2160, 1080, 0.5f, std::sqrt(1.125f)},  // between, in log space
        {2160, 1080, 1.35f, 1.0f},              // beyond 1 acts as 1
        {2160, 1080, -0.5f, 1.125f},            // below 0 acts as 0
        {800, 480, 0.0f, 800.0f / 1920.0f},
        {800, 480, 1.0f, 480.0f / 1080.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CanvasScaler::scaleFor({1920, 1080}, c.match, c.w, c.h), c.scale, 1e-5f)
            << c.w << "x" << c.h << " m=" << c.match;
}

TEST(CanvasScaler, CanvasCoversTheScreenInReferenceUnits) {
    HeadlessApp app;
    Canvas* canvas = nullptr;
    app.registerScene("c", [&](Scene&) { canvas = ui::makeCanvas("Canvas", 0, 1.0f); });
    ASSERT_TRUE(app.loadScene("c"));
    app.setScreenSize(2160, 1080);
    app.stepFrames(1);
    const Vec2 size = canvas->transform().rectSize();
    EXPECT_FLOAT_EQ(size.x, 2160.0f);
    EXPECT_FLOAT_EQ(size.y, 1080.0f);
    // A change of factor, seen after a forced layout update without waiting a frame.
    canvas->getComponent<CanvasScaler>()->matchWidthOrHeight = 0.0f;
    forceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->transform().rectSize().x, 1920.0f);
    EXPECT_FLOAT_EQ(canvas->transform().rectSize().y, 960.0f);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.125f);
    // The canvas centre is the screen centre; its corner is the screen's corner.
    const Vec2 corner = canvas->screenToCanvas({0, 0});
    EXPECT_FLOAT_EQ(corner.x, -960.0f);
    EXPECT_FLOAT_EQ(corner.y, 480.0f);
}
