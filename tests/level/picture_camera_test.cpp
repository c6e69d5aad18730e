// The camera over the level's picture on the real level scene: taps hit what the zoomed view
// shows, pans stop at the picture's edges, pinches, drags and double taps never find nor miss,
// and the view is whole again at the win and on a restart, and still during the intro and a
// pause.
#include "level/picture_camera.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level/level.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "support/level_fixture.h"

namespace {

using lb::GameObject;
using lb::Vec2;

// Enough frames for any eased zoom to arrive.
constexpr int kSettleFrames = 12;

class PictureCameraTest : public lb::test::LevelFixture {
protected:
    PictureCamera& camera() const {
        return *app.find("level_camera")->getComponent<PictureCamera>();
    }
    // Where a picture point shows on the 1920x1080 test screen at the current zoom.
    Vec2 onScreen(Vec2 p) const {
        const float z = camera().zoom();
        const Vec2 c = camera().viewCentre();
        return {960.0f + (p.x - c.x) * z, 540.0f - (p.y - c.y) * z};
    }
    void tapPicture(Vec2 p) {
        const Vec2 s = onScreen(p);
        app.tapAt(s.x, s.y);
    }
    void zoomWithKeys(int steps) {
        for (int i = 0; i < steps; ++i) app.pressKey(lb::Key::Plus);
        app.stepFrames(kSettleFrames);
    }
    // Waits out the double-tap window and returns the effects heard meanwhile.
    std::vector<std::string> effectsAfterTheTapWindow() {
        app.stepFrames(kDoubleTapFrames);
        return effects();
    }
};

// Four tiny items, one batch: all four are active once the intro ends.
const char* const kTinyItems =
    "lvl_forest\n300 200 20 20\n-200 -150 35 35\n500 -300 35 35\n-450 250 35 35";
constexpr Vec2 kTiny{300.0f, 200.0f};

TEST_F(PictureCameraTest, AtFourTimesATapFindsWhatTheViewShowsUnderItAndMissesBesideIt) {
    writeLevel(1, kTinyItems);
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    // The wheel zooms about the pointer: the item stays where it was on the screen.
    const Vec2 before = onScreen(kTiny);
    app.scroll(before.x, before.y, 8.0f);
    app.stepFrames(kSettleFrames);
    ASSERT_FLOAT_EQ(camera().zoom(), 4.0f);
    EXPECT_NEAR(onScreen(kTiny).x, before.x, 0.5f);
    EXPECT_NEAR(onScreen(kTiny).y, before.y, 0.5f);
    effects();

    // The touch area is 35 picture units, 140 pixels across at 4x. At 1x each of these
    // points would lie within 23 pixels of the item, so only the zoomed view tells them apart.
    struct Case {
        float dxPixels;
        bool finds;
    };
    for (const Case& c : {Case{90.0f, false}, Case{-90.0f, false}, Case{60.0f, true}}) {
        const int finds = level().finds();
        const Vec2 at = onScreen(kTiny);
        app.tapAt(at.x + c.dxPixels, at.y);
        const std::vector<std::string> heard = effectsAfterTheTapWindow();
        EXPECT_EQ(level().finds(), finds + (c.finds ? 1 : 0)) << c.dxPixels;
        EXPECT_EQ(heard,
                  std::vector<std::string>{c.finds ? "sounds/find_sound" : "sounds/miss_click"})
            << c.dxPixels;
    }
    EXPECT_FALSE(app.isActive("item_1_1"));
}

TEST_F(PictureCameraTest, PansStopAtEachEdgeOfThePictureAndNothingPansAtOneTimes) {
    writeLevel(1, pictureLevel());
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    // Start and end of a drag across most of the screen, and the centre each one must reach:
    // dragging to the right brings the picture's left edge into view, and so on.
    struct Case {
        const char* edge;
        Vec2 from, to;
        Vec2 limit;  // the centre at the edge, in halves of (1 - 1/zoom) of the picture
    };
    // Horizontal drags run below the side panel.
    const Case cases[] = {{"left", {100, 900}, {1800, 900}, {-1, 0}},
                          {"right", {1800, 900}, {100, 900}, {1, 0}},
                          {"top", {960, 100}, {960, 1000}, {0, 1}},
                          {"bottom", {960, 1000}, {960, 100}, {0, -1}}};
    app.drag(100, 900, 1800, 900, 10);
    EXPECT_EQ(camera().viewCentre(), (Vec2{0, 0})) << "at 1x";
    for (int steps : {1, 2}) {
        for (const Case& c : cases) {
            camera().reset();
            zoomWithKeys(steps);
            const float z = camera().zoom();
            ASSERT_FLOAT_EQ(z, steps == 1 ? 2.0f : 4.0f);
            for (int i = 0; i < 4; ++i) app.drag(c.from.x, c.from.y, c.to.x, c.to.y, 10);
            const float keep = 1.0f - 1.0f / z;
            EXPECT_FLOAT_EQ(camera().viewCentre().x, c.limit.x * 960.0f * keep)
                << c.edge << " at " << z;
            EXPECT_FLOAT_EQ(camera().viewCentre().y, c.limit.y * 540.0f * keep)
                << c.edge << " at " << z;
            // The picture's edge lies on the view's edge, never inside it.
            const Vec2 corner = onScreen({c.limit.x * 960.0f, c.limit.y * 540.0f});
            if (c.limit.x != 0) {
                EXPECT_NEAR(corner.x, c.limit.x < 0 ? 0 : 1920, 0.01f) << c.edge;
            }
            if (c.limit.y != 0) {
                EXPECT_NEAR(corner.y, c.limit.y > 0 ? 0 : 1080, 0.01f) << c.edge;
            }
        }
    }
    EXPECT_EQ(level().finds(), 0);
    EXPECT_TRUE(effectsAfterTheTapWindow().empty());
}

TEST_F(PictureCameraTest, APinchOverItemsZoomsAboutItsMiddleAndNeitherFindsNorMisses) {
    writeLevel(1, kTinyItems);
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    effects();
    // The first finger goes down right on an item, the second on another spot of the picture.
    const Vec2 item = onScreen(kTiny);
    const Vec2 middle{item.x + 100.0f, item.y};
    const Vec2 pictureUnderMiddle{kTiny.x + 100.0f, kTiny.y};
    app.pinch(middle.x, middle.y, 2.0f, 10);
    EXPECT_NEAR(camera().zoom(), 2.0f, 1e-4f);
    EXPECT_NEAR(onScreen(pictureUnderMiddle).x, middle.x, 0.5f);
    EXPECT_NEAR(onScreen(pictureUnderMiddle).y, middle.y, 0.5f);
    // Past the limits the zoom holds at them.
    app.pinch(960, 540, 5.0f, 10);
    EXPECT_FLOAT_EQ(camera().zoom(), 4.0f);
    app.pinch(960, 540, 0.05f, 10);
    EXPECT_FLOAT_EQ(camera().zoom(), 1.0f);
    EXPECT_EQ(camera().viewCentre(), (Vec2{0, 0}));
    EXPECT_EQ(level().finds(), 0);
    EXPECT_TRUE(effectsAfterTheTapWindow().empty());
    EXPECT_TRUE(app.isActive("item_1_1"));
}

// The same fingers as a touch screen's (or a browser's) SDL finger events: positions 0..1.
TEST_F(PictureCameraTest, TwoFingersFromTheSystemsTouchEventsPinch) {
    writeLevel(1, kTinyItems);
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    const auto finger = [&](Uint32 type, SDL_FingerID id, float x) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = 0.7f;
        app.pushSdlEvent(e);
    };
    finger(SDL_FINGERDOWN, 11, 0.45f);
    finger(SDL_FINGERDOWN, 12, 0.55f);
    app.stepFrames(1);
    for (int i = 1; i <= 10; ++i) {
        finger(SDL_FINGERMOTION, 11, 0.45f - 0.005f * static_cast<float>(i));
        finger(SDL_FINGERMOTION, 12, 0.55f + 0.005f * static_cast<float>(i));
        app.stepFrames(1);
    }
    finger(SDL_FINGERUP, 11, 0.40f);
    finger(SDL_FINGERUP, 12, 0.60f);
    app.stepFrames(1);
    // From a tenth of the width apart to a fifth.
    EXPECT_NEAR(camera().zoom(), 2.0f, 1e-3f);
    EXPECT_EQ(level().finds(), 0);
}

TEST_F(PictureCameraTest, ADragFromAnItemWhileTheZoomEasesCountsNothing) {
    writeLevel(1, kTinyItems);
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    effects();
    app.pressKey(lb::Key::Plus);
    ASSERT_GT(camera().zoom(), 1.0f);
    ASSERT_LT(camera().zoom(), 2.0f) << "still easing";
    const Vec2 item = onScreen(kTiny);
    app.drag(item.x, item.y, item.x - 300.0f, item.y + 200.0f, 6);
    app.stepFrames(kSettleFrames);
    EXPECT_FLOAT_EQ(camera().zoom(), 2.0f);
    EXPECT_EQ(level().finds(), 0);
    EXPECT_TRUE(effectsAfterTheTapWindow().empty());
    // The picture moved with the finger, left and down: the view looks further right and up.
    EXPECT_GT(camera().viewCentre().x, 0.0f);
    EXPECT_GT(camera().viewCentre().y, 0.0f);
}

TEST_F(PictureCameraTest, DoubleTapsStepTheZoomAboutTheTapAndTheirFirstTapCountsNothing) {
    writeLevel(1, pictureLevel());
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    effects();
    const Vec2 spot{0.0f, -350.0f};  // bare picture below the items
    const Vec2 where = onScreen(spot);
    for (float expected : {2.0f, 4.0f, 1.0f}) {
        tapPicture(spot);
        app.stepFrames(5);
        tapPicture(spot);
        app.stepFrames(kSettleFrames);
        EXPECT_FLOAT_EQ(camera().zoom(), expected);
        if (expected == 2.0f) {
            // The point tapped stays under the finger.
            EXPECT_NEAR(onScreen(spot).x, where.x, 0.5f);
            EXPECT_NEAR(onScreen(spot).y, where.y, 0.5f);
        }
        EXPECT_TRUE(effectsAfterTheTapWindow().empty()) << "to " << expected;
    }
    // Two taps too far apart in time or in place are two misses, and zoom nothing.
    tapPicture(spot);
    app.stepFrames(kDoubleTapFrames);
    tapPicture(spot);
    EXPECT_EQ(effectsAfterTheTapWindow().size(), 2u);
    tapPicture(spot);
    app.stepFrames(3);
    tapPicture({spot.x + 400.0f, spot.y});
    EXPECT_EQ(effectsAfterTheTapWindow().size(), 2u);
    EXPECT_FLOAT_EQ(camera().zoom(), 1.0f);
    EXPECT_EQ(level().finds(), 0);
}

TEST_F(PictureCameraTest, TheWinAndARestartShowTheWholePictureAtOnce) {
    writeLevel(1, pictureLevel());
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(tapFirstItem());
    // The last find made at 4x, zoomed in about the item.
    GameObject* last = activeItems().front();
    const Vec2 at = app.screenCenter(*last);
    app.scroll(at.x, at.y, 8.0f);
    app.stepFrames(kSettleFrames);
    ASSERT_FLOAT_EQ(camera().zoom(), 4.0f);
    ASSERT_TRUE(app.tap(last->name()));
    ASSERT_TRUE(app.isActive("background_win"));
    EXPECT_FLOAT_EQ(camera().zoom(), 1.0f);
    EXPECT_FLOAT_EQ(camera().targetZoom(), 1.0f);
    EXPECT_EQ(camera().viewCentre(), (Vec2{0, 0}));
    // And it stays whole while the panel shows.
    app.pressKey(lb::Key::Plus);
    app.scroll(960, 540, 3.0f);
    app.stepFrames(kSettleFrames);
    EXPECT_FLOAT_EQ(camera().zoom(), 1.0f);

    startLevel(1);
    ASSERT_TRUE(finishIntro());
    zoomWithKeys(1);
    ASSERT_FLOAT_EQ(camera().zoom(), 2.0f);
    level().reloadLevel();
    app.stepFrames(2);
    EXPECT_FLOAT_EQ(camera().zoom(), 1.0f);
    EXPECT_EQ(camera().viewCentre(), (Vec2{0, 0}));
}

TEST_F(PictureCameraTest, NothingZoomsDuringTheIntroAPauseOrTheLeaveQuestion) {
    writeLevel(1, pictureLevel());
    const std::vector<std::pair<const char*, std::function<void()>>> gestures = {
        {"key", [&] { app.pressKey(lb::Key::Plus); }},
        {"wheel", [&] { app.scroll(960, 700, 3.0f); }},
        {"pinch", [&] { app.pinch(960, 800, 3.0f, 8); }},
        {"double tap",
         [&] {
             app.tapAt(960, 900);
             app.tapAt(960, 900);
         }},
    };
    const std::vector<std::pair<const char*, std::function<void()>>> phases = {
        {"intro", [] {}},
        {"pause", [&] { level().setPause(true); }},
        {"leave question", [&] { level().button_back(); }},
    };
    for (const auto& [phase, enter] : phases) {
        startLevel(1);
        app.stepFrames(30);
        if (std::string(phase) != "intro") {
            ASSERT_TRUE(finishIntro());
        }
        enter();
        for (const auto& [gesture, run] : gestures) {
            run();
            app.stepFrames(kSettleFrames);
            EXPECT_FLOAT_EQ(camera().targetZoom(), 1.0f) << gesture << " during " << phase;
            EXPECT_FLOAT_EQ(camera().zoom(), 1.0f) << gesture << " during " << phase;
        }
    }
    // A pause keeps the zoom it finds; after it the view goes on from there.
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    zoomWithKeys(1);
    level().setPause(true);
    app.pressKey(lb::Key::Minus);
    app.stepFrames(kSettleFrames);
    EXPECT_FLOAT_EQ(camera().zoom(), 2.0f);
    level().setPause(false);
    app.pressKey(lb::Key::Minus);
    app.stepFrames(kSettleFrames);
    EXPECT_FLOAT_EQ(camera().zoom(), 1.0f);
}

}  // namespace
