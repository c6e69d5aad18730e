// The harness itself: ticks that repeat, taps by name, reading the scene.
#include "platform/backend/headless/headless_app.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"

using namespace lb;

// Checks the app that other tests can drive without a window: its clock moves only by the frames
// stepped, and objects are tapped and read by name. The second test builds a small scene with one
// inactive object and one text, then asks for both.
TEST(HeadlessApp, TicksFollowTheFixedStepsFromTheSeed) {
    HeadlessApp::Options o;
    o.tickSeed = 5000;
    HeadlessApp app(o);
    EXPECT_EQ(app.ticks(), 5000u);
    // Sixty frames at the default step make one second, so 5000 becomes 6000.
    app.stepFrames(60);
    EXPECT_EQ(app.ticks(), 6000u);
    EXPECT_EQ(Time::ticksMs(), 6000u);
    // Quarter-second frames add 250 ms each, so two of them give 6500.
    app.setDeltaTime(0.25f);
    app.stepFrames(2);
    EXPECT_EQ(app.ticks(), 6500u);
}

TEST(HeadlessApp, TapByNameFindsOnlyActiveObjectsAndTextsCanBeRead) {
    Log::setEcho(false);
    HeadlessApp app;
    app.registerScene("s", [](Scene&) {
        Canvas* c = ui::makeCanvas("Canvas");
        GameObject* hidden = createObject("hidden", &c->gameObject());
        hidden->setActive(false);
        ui::makeText(&c->gameObject(), "title", "Hello", {400, 100});
    });
    ASSERT_TRUE(app.loadScene("s"));
    EXPECT_FALSE(app.tap("hidden"));
    EXPECT_FALSE(app.tap("nothing"));
    EXPECT_TRUE(app.tap("title"));
    EXPECT_EQ(app.text("title"), "Hello");
    EXPECT_EQ(app.text("Canvas"), "Hello") << "the first text below";
    EXPECT_FALSE(app.isActive("hidden"));
    // The title sits in the middle of a 1920x1080 screen.
    const Vec2 centre = app.screenCenter(*app.find("title"));
    EXPECT_FLOAT_EQ(centre.x, 960.0f);
    EXPECT_FLOAT_EQ(centre.y, 540.0f);
}
