// Orthographic sizes of the two camera components on various screens.
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "presentation/pixel_density_camera.h"
#include "presentation/scale_width_camera.h"

using namespace lb;

TEST(CameraSizing, ScaleWidthKeepsTheViewWidthWithTiesToEven) {
    struct Case {
        int w, h;
        float size;
    };
    const Case cases[] = {
        {1920, 1080, 1.8f},  // 360
        {2160, 1080, 1.6f},  // 320
        {854, 480, 1.8f},    // 359.72 -> 360
        {1280, 721, 1.8f},   // exactly 360.5 -> 360 (to even)
        {1280, 723, 1.81f},  // 361.5 -> 362 (to even, upwards this time)
        {1280, 800, 2.0f},   // 400
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ScaleWidthCamera::sizeFor(640, 100.0f, c.w, c.h), c.size)
            << c.w << "x" << c.h;
}

// The width plays no part: the size is h / (2 * 100), so 1080 gives 5.4 and 480 gives 2.4.
TEST(CameraSizing, PixelDensityFollowsTheScreenHeight) {
    EXPECT_FLOAT_EQ(PixelDensityCamera::sizeFor(100.0f, 1080), 5.4f);
    EXPECT_FLOAT_EQ(PixelDensityCamera::sizeFor(100.0f, 480), 2.4f);
}

TEST(CameraSizing, ComponentsSetTheirCameraEveryFrame) {
    HeadlessApp app;
    Camera* wide = nullptr;
    Camera* dense = nullptr;
    app.registerScene("cams", [&](Scene&) {
        GameObject* a = createObject("a");
        wide = a->addComponent<Camera>();
        a->addComponent<ScaleWidthCamera>();
        GameObject* b = createObject("b");
        dense = b->addComponent<Camera>();
        b->addComponent<PixelDensityCamera>();
    });
    ASSERT_TRUE(app.loadScene("cams"));
    app.stepFrames(1);
    EXPECT_FLOAT_EQ(wide->orthographicSize(), 1.8f);
    EXPECT_FLOAT_EQ(dense->orthographicSize(), 5.4f);
    // The components write their sizes during a frame, so each size change needs a step before it
    // shows. Here the height stays at 1080 and only the width-bound camera has a new size to
    // check.
    app.setScreenSize(2160, 1080);
    app.stepFrames(1);
    EXPECT_FLOAT_EQ(wide->orthographicSize(), 1.6f);
    app.setScreenSize(854, 480);
    app.stepFrames(1);
    EXPECT_FLOAT_EQ(wide->orthographicSize(), 1.8f);
    EXPECT_FLOAT_EQ(dense->orthographicSize(), 2.4f);
}
