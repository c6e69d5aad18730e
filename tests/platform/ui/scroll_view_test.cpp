// Scroll view movement: elastic edges spring back, inertia stops, wheel and bar stay in step.
#include "platform/ui/scroll_view.h"

#include <gtest/gtest.h>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_factory.h"

using namespace lb;

namespace {
// The view is 500 high and its content 5000, so the content can move by 4500. Its y position is 0
// at the top and grows towards the end of the list.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.registerScene("s", [this](Scene&) {
            Canvas* c = ui::makeCanvas("Canvas");
            sv = ui::makeScrollView(&c->gameObject(), "list", {400, 500}, {0, 0});
            sv->content->transform().makeRect().sizeDelta = {0, 5000};
        });
        ASSERT_TRUE(app.loadScene("s"));
        app.stepFrames(1);
    }
    float y() const { return sv->content->transform().anchoredPosition().y; }
    HeadlessApp app;
    ScrollView* sv = nullptr;
};
}  // namespace

TEST_F(ScrollViewTest, PullingPastTheTopStretchesLessThanTheFingerAndSpringsBack) {
    // The finger travels 300 down while the content is already at the top, which pushes it beyond
    // its range to a negative y.
    app.drag(960, 400, 960, 700, 10);  // pull down at the top
    EXPECT_LT(y(), 0.0f);
    EXPECT_GT(y(), -300.0f) << "rubber band: less than the finger moved";
    app.stepFrames(90);
    EXPECT_NEAR(y(), 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(sv->verticalNormalizedPosition(), 1.0f);
}

TEST_F(ScrollViewTest, AFlingCoastsAndComesToRestInside) {
    app.drag(960, 700, 960, 300, 6);
    const float released = y();
    app.stepFrames(10);
    EXPECT_GT(y(), released) << "inertia carries on after release";
    // Ten seconds is plenty for the fling to die out. The position must then be exactly equal ten
    // frames later, which requires the velocity to become 0 and not merely very small.
    app.stepFrames(600);
    const float rest = y();
    app.stepFrames(10);
    EXPECT_EQ(y(), rest);
    EXPECT_LE(rest, 4500.0f + 0.5f);
    EXPECT_EQ(sv->velocity().y, 0.0f);
}

TEST_F(ScrollViewTest, WheelScrollsStopsAtTheEdgeAndTheBarFollows) {
    app.scroll(960, 540, -2.0f);  // towards the user: further down the list
    EXPECT_FLOAT_EQ(y(), 2.0f * sv->scrollSensitivity);
    // Ten notches up are more than the two scrolled down, so the movement is cut off at the edge
    // without the elastic stretch of a drag.
    app.scroll(960, 540, 10.0f);
    EXPECT_FLOAT_EQ(y(), 0.0f) << "the wheel stops at the top";
    // The normalized position runs from 1 at the top to 0 at the bottom, so 0 means y = 4500.
    sv->setVerticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(y(), 4500.0f);
    app.stepFrames(1);
    EXPECT_FLOAT_EQ(sv->verticalScrollbar->value(), 0.0f);
    // The bar shows the visible share of the content: 500 / 5000 = 0.1.
    EXPECT_NEAR(sv->verticalScrollbar->size(), 0.1f, 1e-4f);
    sv->verticalScrollbar->setValue(0.5f);
    EXPECT_NEAR(y(), 2250.0f, 0.01f) << "moving the bar scrolls the view";
}
