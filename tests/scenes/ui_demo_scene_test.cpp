// The demonstration scene under the headless harness: every text draws, the controls answer.
#include "scenes/ui_demo_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/log.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

using namespace lb;

namespace {
// Loads the demonstration scene into a headless app for each test, then checks it from outside, by
// counting bright pixels in the rendered frame and by tapping objects found by name. Both tests
// rely on the frames stepped in SetUp, since during the opening fade the text is not yet at full
// brightness.
class UiDemoScene : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        app.registerScenes(registerUiDemoScene);
        ASSERT_TRUE(app.loadScene("ui_demo"));
        app.stepFrames(70);  // past the opening fade
    }
    // Bright pixels (text is white here) inside an object's rectangle.
    int brightPixels(const std::string& name) {
        GameObject* o = app.find(name);
        EXPECT_NE(o, nullptr) << name;
        // EXPECT_NE does not end the function, so this return keeps a missing object from being
        // dereferenced; the 0 also fails the caller's minimum.
        if (!o) return 0;
        const Vec2 c = app.screenCenter(*o);
        const Vec2 size = o->transform().rectSize();
        int bright = 0;
        // Samples every second pixel both ways, about a quarter of the area, so a count of 200
        // stands for roughly 800 bright pixels.
        for (int y = static_cast<int>(c.y - size.y / 2); y < c.y + size.y / 2; y += 2)
            for (int x = static_cast<int>(c.x - size.x / 2); x < c.x + size.x / 2; x += 2) {
                const Color p = app.pixel(x, y);
                if (p.r > 0.8f && p.g > 0.8f && p.b > 0.8f) ++bright;
            }
        return bright;
    }
    HeadlessApp app;
};
}  // namespace

TEST_F(UiDemoScene, EveryLanguageLineIsDrawn) {
    const std::string path = std::string(LB_BINARY_DIR) + "/ui_demo_headless.png";
    ASSERT_TRUE(app.screenshot(path));
    for (const char* code : {"de", "en", "es", "fr", "it", "ja", "ko", "pt", "ru", "zh"})
        EXPECT_GT(brightPixels(std::string("lang_") + code), 200) << code;
    EXPECT_EQ(app.find("lang_ko")->getComponent<Text>()->language(), "ko");
}

TEST_F(UiDemoScene, ControlsAnswerTaps) {
    ASSERT_TRUE(app.tap("demo_button"));
    ASSERT_TRUE(app.tap("demo_button"));
    EXPECT_EQ(app.text("demo_clicks"), "Clicks: 2");
    auto* toggle = app.find("demo_toggle")->getComponent<Toggle>();
    ASSERT_TRUE(app.tap("demo_toggle"));
    // One tap must leave it off, so the test relies on the toggle starting switched on.
    EXPECT_FALSE(toggle->isOn());
    auto* dropdown = app.find("demo_dropdown")->getComponent<Dropdown>();
    ASSERT_TRUE(app.tap("demo_dropdown"));
    ASSERT_TRUE(dropdown->isExpanded());
    // Russian lies below the part of the list in view: the wheel brings it up first.
    const Vec2 list = app.screenCenter(*app.find("Dropdown List"));
    app.scroll(list.x, list.y, -3.0f);
    app.screenshot(std::string(LB_BINARY_DIR) + "/ui_demo_dropdown_open.png");
    ASSERT_TRUE(app.tap("Item 8: Русский"));
    EXPECT_EQ(dropdown->value(), 8);
    EXPECT_EQ(app.text("demo_dropdown"), "Русский");
    ASSERT_TRUE(app.find("entry_300"));
    // An unknown name makes tap return false, which is what gives the ASSERT_TRUE taps above their
    // meaning.
    EXPECT_FALSE(app.tap("not_there"));
}
