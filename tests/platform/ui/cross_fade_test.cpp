// Cross-fades in game and real time, and the alpha a graphic is drawn with.
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_factory.h"

using namespace lb;

namespace {
// The scene has one panel with a CanvasGroup and two images under it, so both images share the
// group's alpha while each has a fade of its own. Tests use "game" for fades in game time and
// "real" for those that ignore it.
class CrossFadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder only runs when the scene is loaded, so the three pointers stay null until
        // then.
        app.registerScene("f", [this](Scene&) {
            Canvas* c = ui::makeCanvas("Canvas");
            GameObject* panel = createObject("panel", &c->gameObject());
            group = panel->addComponent<CanvasGroup>();
            game = ui::makeImage(panel, "game", {100, 100});
            real = ui::makeImage(panel, "real", {100, 100});
        });
        ASSERT_TRUE(app.loadScene("f"));
        app.stepFrames(1);
    }
    HeadlessApp app;
    CanvasGroup* group = nullptr;
    Image* game = nullptr;
    Image* real = nullptr;
};
}  // namespace

TEST_F(CrossFadeTest, ZeroDurationSetsAtOnceAndTheFadeTakesItsFirstStepInTheCall) {
    game->crossFadeAlpha(0.0f, 0.0f, false);
    EXPECT_EQ(game->crossFadeAlphaValue(), 0.0f);
    // The call itself advances the fade by one frame: (1/60) / 0.5 is about 0.033. The 29 frames
    // that follow complete the 30 steps of half a second.
    game->crossFadeAlpha(1.0f, 0.5f, false);
    EXPECT_NEAR(game->crossFadeAlphaValue(), (1.0f / 60.0f) / 0.5f, 1e-5f);
    app.stepFrames(29);
    EXPECT_FLOAT_EQ(game->crossFadeAlphaValue(), 1.0f);
    EXPECT_FALSE(game->crossFading());
    EXPECT_EQ(game->color().a, 1.0f) << "the colour's own alpha is untouched";
}

TEST_F(CrossFadeTest, RealTimeFadeRunsWhileGameTimeIsStopped) {
    game->crossFadeAlpha(0.0f, 1.0f, false);
    // The last argument selects real time, which goes on while game time is stopped.
    real->crossFadeAlpha(0.0f, 1.0f, true);
    app.setGameTimeStopped(true);
    app.stepFrames(30);
    EXPECT_NEAR(game->crossFadeAlphaValue(), 1.0f - 1.0f / 60.0f, 1e-5f)
        << "only the step taken when the fade began";
    // One step in the call and 30 in the frames make 31 of 60.
    EXPECT_NEAR(real->crossFadeAlphaValue(), 1.0f - 31.0f / 60.0f, 1e-4f);
    app.setGameTimeStopped(false);
    // The stopped fade resumes where it stood and needs 59 more steps, so 60 frames are enough for
    // it to finish at exactly 0.
    app.stepFrames(60);
    EXPECT_EQ(game->crossFadeAlphaValue(), 0.0f);
    EXPECT_EQ(real->crossFadeAlphaValue(), 0.0f);
}

TEST_F(CrossFadeTest, DrawnAlphaMultipliesColourFadeAndGroups) {
    game->setAlpha(0.5f);
    // A duration of zero puts the fade value in place without waiting for a frame.
    game->crossFadeAlpha(0.5f, 0.0f, true);
    group->alpha = 0.5f;
    EXPECT_FLOAT_EQ(game->drawnAlpha(), 0.125f);
    app.stepFrames(1);
    bool seen = false;
    // 0.5 * 0.5 * 0.5 = 0.125 has an exact binary form, so comparing with == works here.
    for (const DrawQuad& q : app.renderSystem().drawList().quads())
        if (q.color.a == 0.125f) seen = true;
    EXPECT_TRUE(seen) << "the draw list carries the same alpha";
}

TEST_F(CrossFadeTest, InactiveGraphicTakesTheEndValueAtOnceAndDeactivationEndsAFade) {
    real->gameObject().setActive(false);
    // An inactive graphic gets no updates to carry a fade on, so the call goes straight to the
    // target.
    real->crossFadeAlpha(0.0f, 1.0f, true);
    EXPECT_EQ(real->crossFadeAlphaValue(), 0.0f);
    game->crossFadeAlpha(0.0f, 1.0f, true);
    app.stepFrames(10);
    // About 11 of 60 steps are done here, so the value is near 0.82. Deactivation freezes it
    // there: it neither jumps to the target nor resumes once the image is active again.
    const float mid = game->crossFadeAlphaValue();
    game->gameObject().setActive(false);
    app.stepFrames(10);
    game->gameObject().setActive(true);
    app.stepFrames(10);
    EXPECT_EQ(game->crossFadeAlphaValue(), mid);
}
