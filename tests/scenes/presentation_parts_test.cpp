// The wide-screen markers in a real canvas layout: the search ends at the first factor whose
// layout shows the whole reference area, and never starts or stores on 16:9 and narrower.
#include "scenes/presentation_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/storage/preferences.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/particles.h"
#include "platform/ui/ui_factory.h"
#include "presentation/cloud_move.h"
#include "presentation/screen_ratio_corrector.h"
#include "session/preference_keys.h"

using namespace lb;

namespace {

constexpr Vec2 kReference{1920.0f, 1080.0f};

// The canvas in reference units at a factor: what the layout shows.
Vec2 canvasUnits(float match, int w, int h) {
    const float s =
        CanvasScaler::scaleFor(kReference, match, static_cast<float>(w), static_cast<float>(h));
    return {static_cast<float>(w) / s, static_cast<float>(h) / s};
}

// The whole reference height (up to the tolerance at each edge), and the sides a little past
// the reference width, which a 16:9 screen never shows.
bool showsReferenceWithWidthToSpare(Vec2 units) {
    return units.y * 0.5f >= kReference.y * 0.5f - presentation_parts::kFitTolerance &&
           units.x * 0.5f >= kReference.x * 0.5f + presentation_parts::kWideMargin;
}

class ScreenFitTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        ScreenRatioCorrector::resetRunState();
        app.engine().setPreferences(&prefs);
        app.registerScene("menu", [](Scene&) {
            Canvas* canvas = ui::makeCanvas("Canvas", 0, 0.0f);
            ui::makeImage(&canvas->gameObject(), "title", {800, 100}, {0, 470});
            ui::makeCanvas("Canvas_popup", 5, 0.5f);
            presentation_parts::addScreenRatioCorrection(*canvas);
        });
    }
    void TearDown() override { ScreenRatioCorrector::resetRunState(); }
    static float match(const char* canvas) {
        return find(canvas)->getComponent<CanvasScaler>()->matchWidthOrHeight;
    }
    static int count(const std::string& line) {
        const auto& l = Log::lines();
        return static_cast<int>(std::count(l.begin(), l.end(), line));
    }
    HeadlessApp app;
    Preferences prefs;
};

class WideScreenFit : public ScreenFitTest {};
class PlainScreenFit : public ScreenFitTest {};

}  // namespace

TEST_P(WideScreenFit, SearchEndsAtTheFirstFactorThatFits) {
    const auto [w, h] = GetParam();
    app.setScreenSize(w, h);
    ASSERT_TRUE(app.loadScene("menu"));
    app.stepFrames(40);
    ASSERT_TRUE(prefs.hasKey(keys::kCanvasScale));
    const float found = prefs.getFloat(keys::kCanvasScale, -1.0f);
    EXPECT_EQ(ScreenRatioCorrector::canvasScale, found);
    EXPECT_EQ(count("trigger enter!"), 1);
    EXPECT_EQ(match("Canvas"), found) << "the search stopped there";
    EXPECT_EQ(match("Canvas_popup"), found);

    const Vec2 shown = find("Canvas")->transform().rectSize();
    EXPECT_TRUE(showsReferenceWithWidthToSpare(shown)) << shown.x << "x" << shown.y;
    EXPECT_FALSE(showsReferenceWithWidthToSpare(canvasUnits(found - 0.05f, w, h)))
        << "one step earlier the layout did not fit yet";
    EXPECT_LE(found, 1.06f);
}

TEST_P(PlainScreenFit, NoSearchAndNoContact) {
    const auto [w, h] = GetParam();
    app.setScreenSize(w, h);
    ASSERT_TRUE(app.loadScene("menu"));
    app.stepFrames(40);
    EXPECT_FALSE(prefs.hasKey(keys::kCanvasScale));
    EXPECT_EQ(count("trigger enter!"), 0);
    EXPECT_EQ(match("Canvas"), 0.0f);
    EXPECT_EQ(match("Canvas_popup"), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Screens, WideScreenFit,
                         ::testing::Values(std::pair{2160, 1080}, std::pair{2400, 1080},
                                           std::pair{854, 480}, std::pair{1366, 768},
                                           std::pair{2560, 1080}, std::pair{3200, 1440}));
INSTANTIATE_TEST_SUITE_P(Screens, PlainScreenFit,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{1280, 720},
                                           std::pair{2560, 1440}, std::pair{1280, 960},
                                           std::pair{1280, 800}, std::pair{800, 480}));

TEST(ScreenFit, ALaterSceneOfTheRunTakesTheFactorAtItsStart) {
    Log::setEcho(false);
    ScreenRatioCorrector::resetRunState();
    HeadlessApp app({2400, 1080});
    Preferences prefs;
    app.engine().setPreferences(&prefs);
    app.registerScene("menu", [](Scene&) {
        presentation_parts::addScreenRatioCorrection(*ui::makeCanvas("Canvas", 0, 0.0f));
    });
    app.registerScene("list", [](Scene&) {
        presentation_parts::addScreenRatioCorrection(*ui::makeCanvas("Canvas", 0, 0.5f));
        ui::makeCanvas("Canvas_other", 1, 0.0f);
    });
    ASSERT_TRUE(app.loadScene("menu"));
    app.stepFrames(40);
    const float found = ScreenRatioCorrector::canvasScale;
    ASSERT_GT(found, 0.9f);
    ASSERT_TRUE(app.loadScene("list"));
    app.stepFrames(1);
    EXPECT_EQ(find("Canvas")->getComponent<CanvasScaler>()->matchWidthOrHeight, found);
    EXPECT_EQ(find("Canvas_other")->getComponent<CanvasScaler>()->matchWidthOrHeight, found);
    app.stepFrames(10);
    EXPECT_EQ(find("Canvas")->getComponent<CanvasScaler>()->matchWidthOrHeight, found)
        << "no second search";
    EXPECT_EQ(prefs.getFloat(keys::kCanvasScale, -1.0f), found);
    ScreenRatioCorrector::resetRunState();
}

TEST(Clouds, ACloudStartsWhereAskedAndCirclesItsAnchor) {
    HeadlessApp app;
    app.registerScene("sky", [](Scene&) {
        Canvas* canvas = ui::makeCanvas("Canvas");
        presentation_parts::addCloud(&canvas->gameObject(), "cloud_1", {100, -2000}, 2400.0f, 90.0f,
                                     {300, 150}, {});
    });
    ASSERT_TRUE(app.loadScene("sky"));
    Transform& cloud = find("cloud_1")->transform();
    EXPECT_NEAR(cloud.localPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(cloud.localPosition().y, 2400.0f, 1e-3f);
    EXPECT_NEAR(cloud.localRotation(), 0.0f, 1e-6f) << "upright above its anchor";
    ASSERT_NE(cloud.gameObject().getComponent<CloudMove>(), nullptr);
    app.setDeltaTime(1.0f);
    app.stepFrames(18);
    EXPECT_NEAR(cloud.localPosition().x, -2400.0f, 0.05f) << "a quarter round, to the left";
    EXPECT_NEAR(cloud.localPosition().y, 0.0f, 0.05f);
}

TEST(LevelScenePieces, FittingOnTheCanvasAndSparklesThatComeBackWhileTheWinPanelShows) {
    Log::setEcho(false);
    Log::clear();
    HeadlessApp app;
    app.registerScene("level", [](Scene&) {
        Canvas* canvas = ui::makeCanvas("Canvas", 0, 0.0f);
        GameObject* win = createObject("background_win", &canvas->gameObject());
        for (int i = 0; i < 8; ++i) createObject("child_" + std::to_string(i), win);
        win->setActive(false);
        presentation_parts::addToLevelScene();
    });
    app.registerScene("bare", [](Scene&) { presentation_parts::addToLevelScene(); });
    ASSERT_TRUE(app.loadScene("level"));
    auto* corrector = find("ScreenRatioCorrector")->getComponent<ScreenRatioCorrector>();
    EXPECT_EQ(corrector->parentCanvas.get(), find("Canvas")->getComponent<CanvasScaler>());

    GameObject* win =
        app.engine().scenes().activeScene()->roots().front()->findChild("background_win");
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->childCount(), 9);
    EXPECT_EQ(win->child(8)->name(), "win_sparkles") << "the panel's own children keep their place";
    auto* sparkles = win->child(8)->getComponent<ParticleSystem>();

    app.stepFrames(300);  // hidden: nothing runs
    win->setActive(true);
    app.stepFrames(2);
    EXPECT_GT(sparkles->particleCount(), 0) << "a burst as the panel shows";
    app.stepFrames(2 * 60);
    EXPECT_EQ(sparkles->particleCount(), 0) << "the burst has faded";
    app.stepFrames(33);
    EXPECT_GT(sparkles->particleCount(), 0) << "and comes again 2.5 s after the panel showed";

    ASSERT_TRUE(app.loadScene("bare"));
    const auto& lines = Log::lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "presentation: the scene has no 'Canvas'"),
              lines.end());
}
