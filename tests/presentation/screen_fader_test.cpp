// The screen fader: black first frame, strict bounds, reversals, long frames and Stop.
#include "presentation/screen_fader.h"

#include <gtest/gtest.h>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"

using namespace lb;

namespace {

// Each test picks a state through start(), steps whole frames and compares two values: the fader's
// balance after the frame and the alpha of the overlay drawn in it. The overlay shows the balance
// with which the frame began, so it trails the field by one step. Bounds are also tested at the
// start of a frame, so a balance that has passed 0 or 1 is drawn once before it is pulled back.
class ScreenFaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        app.registerScene("fade", [this](Scene&) {
            fader = createObject("GameManager")->addComponent<ScreenFader>();
            fader->fadeState = initial;
        });
    }
    void start(FadeState state) {
        // The scene callback copies this value into the new fader, so it has to be set before the
        // load.
        initial = state;
        ASSERT_TRUE(app.loadScene("fade"));
    }
    // The tint alpha of the fader's overlay drawn in the last frame.
    float overlayAlpha() {
        const auto& overlays = app.renderSystem().overlays();
        EXPECT_EQ(overlays.size(), 1u);
        // A failed EXPECT does not leave the function, so the empty case is handled here to keep
        // front() off an empty list. The value -100 is far from every alpha the tests expect.
        return overlays.empty() ? -100.0f : overlays.front().color.a;
    }
    HeadlessApp app;
    FadeState initial = FadeState::Out;
    ScreenFader* fader = nullptr;
};

}  // namespace

TEST_F(ScreenFaderTest, CreationMakesABlackTextureAndStartsAtTheUpperBound) {
    start(FadeState::Out);
    ASSERT_TRUE(fader->colorTexture);
    EXPECT_EQ(fader->colorTexture->width(), 1);
    EXPECT_EQ(fader->colorTexture->height(), 1);
    EXPECT_EQ(fader->colorTexture->pixel(0, 0), (Color{0, 0, 0, 1}));
    EXPECT_EQ(fader->fadeBalance, 1.0f);
}

TEST_F(ScreenFaderTest, RevealIsBlackFirstThenClearsOverOneSecondAndHoldsZero) {
    start(FadeState::Out);
    app.stepFrames(1);
    EXPECT_EQ(overlayAlpha(), 1.0f) << "the first frame is fully black";
    EXPECT_EQ(fader->fadeState, FadeState::Out) << "exactly on the bound is not beyond it";
    EXPECT_FLOAT_EQ(fader->fadeBalance, 1.0f - 1.0f / 60.0f);
    app.stepFrames(29);
    // After 30 frames the balance is about 0.5, and the last overlay shows the value one step
    // earlier, 0.5 + 1/60.
    EXPECT_NEAR(overlayAlpha(), 0.5f + 1.0f / 60.0f, 1e-4f);
    int frames = 30;
    // Sixty steps of 1/60 land near 0, but float rounding decides on which side. The fade ends
    // only in a frame that begins below 0, hence the range of frame counts below. The cap of 100
    // stops the loop if the state never changes.
    while (fader->fadeState == FadeState::Out && frames < 100) {
        app.stepFrames(1);
        ++frames;
    }
    EXPECT_EQ(fader->fadeState, FadeState::OutEnd);
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 62);
    EXPECT_LT(overlayAlpha(), 0.0f)
        << "the frame that ends the fade draws the balance it began with";
    EXPECT_EQ(fader->fadeBalance, 0.0f);
    app.stepFrames(5);
    EXPECT_EQ(fader->fadeBalance, 0.0f);
    EXPECT_EQ(overlayAlpha(), 0.0f);
}

TEST_F(ScreenFaderTest, SceneLeftAtInStaysBlack) {
    start(FadeState::In);
    app.stepFrames(1);
    EXPECT_EQ(fader->fadeState, FadeState::In);
    // The first frame begins exactly at 1, which is not beyond the bound, so it still adds 1/60.
    // The second frame begins at about 1.017, draws that, ends the fade and sets the balance to 1.
    EXPECT_GT(fader->fadeBalance, 1.0f);
    app.stepFrames(1);
    EXPECT_EQ(fader->fadeState, FadeState::InEnd);
    EXPECT_EQ(fader->fadeBalance, 1.0f);
    EXPECT_GT(overlayAlpha(), 1.0f);
    app.stepFrames(10);
    EXPECT_EQ(fader->fadeBalance, 1.0f);
    EXPECT_EQ(overlayAlpha(), 1.0f);
}

TEST_F(ScreenFaderTest, SettingInHalfwayReversesWithoutAJump) {
    start(FadeState::Out);
    app.stepFrames(30);
    const float reached = fader->fadeBalance;
    fader->fadeState = FadeState::In;
    app.stepFrames(1);
    // The frame after the switch draws the value reached before it, so the picture does not jump;
    // only the direction of the next step changes.
    EXPECT_EQ(overlayAlpha(), reached);
    EXPECT_FLOAT_EQ(fader->fadeBalance, reached + 1.0f / 60.0f);
    app.stepFrames(40);
    EXPECT_EQ(fader->fadeState, FadeState::InEnd);
    EXPECT_EQ(fader->fadeBalance, 1.0f);
}

TEST_F(ScreenFaderTest, LongFramesCarryTheBalancePastABoundForOneFrame) {
    struct Case {
        FadeState from;
        float preset;
        float delta;
        float carried;
        FadeState end;
        float held;
    };
    const Case cases[] = {
        {FadeState::Out, 1.0f, 1.3f, -0.3f, FadeState::OutEnd, 0.0f},
        {FadeState::In, 0.0f, 1.4f, 1.4f, FadeState::InEnd, 1.0f},
    };
    for (const Case& c : cases) {
        start(c.from);
        // Creation sets the balance to 1, so the preset must come after the load; the second row
        // would otherwise start from 1 instead of 0.
        fader->fadeBalance = c.preset;
        app.setDeltaTime(c.delta);
        app.stepFrames(1);
        EXPECT_FLOAT_EQ(fader->fadeBalance, c.carried);
        app.setDeltaTime(1.0f / 60.0f);
        app.stepFrames(1);
        EXPECT_FLOAT_EQ(overlayAlpha(), c.carried) << "drawn fully black or not at all";
        EXPECT_EQ(fader->fadeState, c.end);
        EXPECT_EQ(fader->fadeBalance, c.held);
    }
}

TEST_F(ScreenFaderTest, StopFreezesTheBalanceAndTheOverlay) {
    start(FadeState::Out);
    app.stepFrames(20);
    fader->fadeState = FadeState::Stop;
    // This frame runs under Stop before the value is taken, so the 30 frames that follow are
    // compared with a balance already frozen.
    app.stepFrames(1);
    const float held = fader->fadeBalance;
    app.stepFrames(30);
    EXPECT_EQ(fader->fadeBalance, held);
    EXPECT_EQ(overlayAlpha(), held);
    EXPECT_EQ(fader->fadeState, FadeState::Stop);
}

TEST_F(ScreenFaderTest, OverlayCoversTheWholeScreenAboveEverything) {
    start(FadeState::Out);
    app.setScreenSize(1280, 721);
    app.stepFrames(1);
    const auto& o = app.renderSystem().overlays().front();
    EXPECT_EQ(o.depth, -2);
    EXPECT_EQ(o.screen.x, 0.0f);
    EXPECT_EQ(o.screen.y, 0.0f);
    EXPECT_EQ(o.screen.w, 1280.0f);
    EXPECT_EQ(o.screen.h, 721.0f);
    app.renderNow();
    EXPECT_EQ(app.pixel(640, 360), (Color{0, 0, 0, 1})) << "black on the first frames";
}
