// Every scene on screens of four shapes: wide screens search their factor (once per run of
// the store), and in every shape the controls lie on the screen without overlapping. Pictures
// of each go to <build>/screenshots/shapes/ for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "level/level.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/text/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"
#include "presentation/screen_ratio_corrector.h"
#include "scenes/level_scene.h"
#include "session/level_manager.h"
#include "support/level_fixture.h"
#include "support/menu_harness.h"

namespace fs = std::filesystem;
using lb::test::MenuHarness;

namespace {

struct Shape {
    int w, h;
};

// A rectangle on the screen, in pixels (origin top-left).
lb::Rect screenRect(const lb::GameObject& o, int w, int h) {
    const lb::Transform& t = o.transform();
    const lb::Rect r = t.localRect();
    const lb::Vec3 corners[] = {{r.x, r.y, 0}, {r.x + r.w, r.y + r.h, 0}};
    lb::Vec2 a = lb::Canvas::uiToScreen(t.transformPoint(corners[0]), w, h);
    lb::Vec2 b = lb::Canvas::uiToScreen(t.transformPoint(corners[1]), w, h);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool insideScrollView(const lb::GameObject& o) {
    for (const lb::GameObject* p = o.parent(); p; p = p->parent())
        if (p->getComponent<lb::ScrollView>()) return true;
    return false;
}

// What a player must see whole: the scene's named pieces and the active controls, except list
// entries, which scroll under their mask by design.
std::vector<lb::GameObject*> visibleControls(std::initializer_list<const char*> pieces) {
    std::vector<lb::GameObject*> out;
    for (const char* name : pieces) {
        lb::GameObject* o = lb::find(name);
        EXPECT_NE(o, nullptr) << name;
        if (o) out.push_back(o);
    }
    for (lb::Selectable* s : lb::findObjectsOfType<lb::Selectable>(false))
        if (!insideScrollView(s->gameObject())) out.push_back(&s->gameObject());
    return out;
}

// The level's picture takes the taps that miss every item: the ground the rest floats on.
bool isGround(const lb::GameObject& o) {
    return o.name() == "background_level";
}

// Half a pixel of slack for rounding at the screen's edges.
constexpr float kSlack = 0.5f;

void expectOnScreenApart(int w, int h, const std::string& where,
                         std::initializer_list<const char*> pieces) {
    const std::vector<lb::GameObject*> controls = visibleControls(pieces);
    std::vector<lb::Rect> rects;
    for (lb::GameObject* c : controls) {
        const lb::Rect r = screenRect(*c, w, h);
        EXPECT_TRUE(r.x >= -kSlack && r.y >= -kSlack && r.x + r.w <= w + kSlack &&
                    r.y + r.h <= h + kSlack)
            << where << ": " << c->name() << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h
            << " leaves the screen";
        rects.push_back(r);
    }
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const lb::Rect& a = rects[i];
            const lb::Rect& b = rects[j];
            const bool apart =
                a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            // A control inside another (a toggle's box in its panel) is part of it.
            const bool nested =
                controls[i]->transform().parent() &&
                (controls[j]->parent() == controls[i] || controls[i]->parent() == controls[j]);
            // Named pieces (a title's text box) may reach under their neighbours; controls
            // may not, or a tap could land on the wrong one.
            const bool controlsBoth = controls[i]->getComponent<lb::Selectable>() &&
                                      controls[j]->getComponent<lb::Selectable>() &&
                                      !isGround(*controls[i]) && !isGround(*controls[j]);
            EXPECT_TRUE(apart || nested || !controlsBoth)
                << where << ": " << controls[i]->name() << " overlaps " << controls[j]->name();
        }
}

fs::path shotPath(const std::string& scene, Shape s) {
    const fs::path dir = fs::path(LB_BINARY_DIR) / "screenshots" / "shapes";
    fs::create_directories(dir);
    return dir / (scene + "_" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png");
}

class MenuShapes : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        lb::Log::setEcho(false);
        ScreenRatioCorrector::resetRunState();
        Level_Manager::resetRunState();
    }
    void TearDown() override {
        ScreenRatioCorrector::resetRunState();
        Level_Manager::resetRunState();
    }
};
class LevelShapes : public MenuShapes {};

}  // namespace

TEST_P(MenuShapes, ControlsFitAndPicturesAreTaken) {
    const Shape shape = GetParam();
    const fs::path pack = lb::test::generatedPack();
    MenuHarness h(lb::test::testLinks(), {shape.w, shape.h}, nullptr, pack);
    // Just past the first restart of the twinkle, the clouds a little way round.
    h.boot("start_menu", 260);
    expectOnScreenApart(shape.w, shape.h, "start_menu", {"icon", "title"});
    if (!pack.empty()) {
        EXPECT_TRUE(h.app->screenshot(shotPath("start_menu", shape).string()));
    }

    h.boot("select_level", 1);
    h.finishList();
    h.app->stepFrames(60);
    expectOnScreenApart(shape.w, shape.h, "select_level", {"title", "scroll_view"});
    if (!pack.empty()) {
        EXPECT_TRUE(h.app->screenshot(shotPath("select_level", shape).string()));
    }
}

TEST_P(LevelShapes, ControlsAndItemsFitAndPicturesAreTaken) {
    const Shape shape = GetParam();
    const fs::path pack = lb::test::generatedPack();
    if (pack.empty()) GTEST_SKIP() << "this build has no generated pack";
    lb::Resources resources(pack);
    lb::Preferences preferences;
    lb::Localization localization;
    localization.loadFolder(pack / "text");
    lb::HeadlessApp app({shape.w, shape.h});
    app.engine().setResources(&resources);
    app.engine().setPreferences(&preferences);
    app.engine().setLocalization(&localization);
    app.registerScenes(registerLevelScene);
    app.registerScene("select_level", [](lb::Scene&) {});
    Level_Manager::setIndex(1);
    ASSERT_TRUE(app.loadScene("level"));

    Level* level = app.find("GameManager")->getComponent<Level>();
    for (int i = 0; i < 400 && level->isPaused(); ++i) app.stepFrames(1);
    ASSERT_FALSE(level->isPaused());
    app.stepFrames(40);
    expectOnScreenApart(shape.w, shape.h, "level",
                        {"background_level", "panel", "timer_game", "countHints_text"});
    EXPECT_TRUE(app.screenshot(shotPath("level", shape).string()));

    for (int find = 0; find < 12; ++find) {
        const auto items = lb::test::activeHiddenItems(app);
        ASSERT_FALSE(items.empty()) << "find " << find;
        ASSERT_TRUE(app.tap(items.front()->name()));
        app.stepFrames(20);
    }
    ASSERT_TRUE(app.isActive("background_win"));
    app.stepFrames(140);
    expectOnScreenApart(shape.w, shape.h, "level won", {"background_win"});
    EXPECT_TRUE(app.screenshot(shotPath("level_win", shape).string()));
    app.engine().scenes().unloadAll();
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelShapes,
                         ::testing::Values(Shape{1920, 1080}, Shape{2160, 1080}, Shape{2400, 1080},
                                           Shape{1280, 960}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

INSTANTIATE_TEST_SUITE_P(Screens, MenuShapes,
                         ::testing::Values(Shape{1920, 1080}, Shape{2160, 1080}, Shape{2400, 1080},
                                           Shape{1280, 960}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

// A phone opened upright and then turned: the menu is laid out as if it had started turned.
TEST_F(MenuShapes, ATurnedScreenIsLaidOutAsOneThatStartedThatWay) {
    struct Placed {
        std::string name;
        lb::Rect rect;
    };
    auto layout = [](int w, int h) {
        std::vector<Placed> out;
        for (lb::GameObject* c : visibleControls({"icon", "title"}))
            out.push_back({c->name(), screenRect(*c, w, h)});
        return out;
    };
    std::vector<Placed> started;
    {
        MenuHarness h(lb::test::testLinks(), {844, 390});
        h.boot("start_menu", 120);
        started = layout(844, 390);
    }
    ScreenRatioCorrector::resetRunState();
    MenuHarness h(lb::test::testLinks(), {390, 844});
    h.boot("start_menu", 30);
    h.app->setScreenSize(844, 390);
    h.app->stepFrames(120);
    const std::vector<Placed> turned = layout(844, 390);
    ASSERT_EQ(turned.size(), started.size());
    for (size_t i = 0; i < turned.size(); ++i) {
        EXPECT_EQ(turned[i].name, started[i].name);
        EXPECT_NEAR(turned[i].rect.x, started[i].rect.x, kSlack) << turned[i].name;
        EXPECT_NEAR(turned[i].rect.y, started[i].rect.y, kSlack) << turned[i].name;
        EXPECT_NEAR(turned[i].rect.w, started[i].rect.w, kSlack) << turned[i].name;
        EXPECT_NEAR(turned[i].rect.h, started[i].rect.h, kSlack) << turned[i].name;
    }
    expectOnScreenApart(844, 390, "start_menu turned", {"icon", "title"});

    // Upright again, the scene's own factors come back.
    h.app->setScreenSize(390, 844);
    h.app->stepFrames(2);
    for (lb::CanvasScaler* scaler : lb::findObjectsOfType<lb::CanvasScaler>(false))
        EXPECT_NE(scaler->matchWidthOrHeight, ScreenRatioCorrector::canvasScale);
}
