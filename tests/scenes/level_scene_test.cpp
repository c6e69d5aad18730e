// The level scene as built: the objects, child indices and templates the level controller
// relies on, the picture under "pivot", captions that follow the language, and one whole
// generated level played to its win panel with screenshots along the way.
#include "scenes/level_scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "level/camera_shake.h"
#include "level/item.h"
#include "level/level.h"
#include "level/rotate_hint.h"
#include "level/star_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/animation.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/particles.h"
#include "platform/ui/text.h"
#include "presentation/screen_fader.h"
#include "session/level_manager.h"
#include "support/level_fixture.h"

namespace {

using lb::GameObject;

// Any object of the scene by name, active or not.
GameObject* findAny(const lb::Scene& scene, const std::string& name) {
    // A depth-first walk that tests an object before its children and stops at the first match, so
    // with duplicate names the earliest in tree order wins. The lambda calls itself, which is why
    // it is held in a std::function, and its return type is spelled out because it returns both an
    // object pointer and nullptr. An unknown name gives null.
    std::function<GameObject*(GameObject&)> visit = [&](GameObject& o) -> GameObject* {
        if (o.name() == name) return &o;
        for (const auto& c : o.children())
            if (GameObject* hit = visit(*c)) return hit;
        return nullptr;
    };
    for (const auto& root : scene.roots())
        if (GameObject* hit = visit(*root)) return hit;
    return nullptr;
}

// The level is written first and then started, so each test begins with the scene already loaded.
// any() also reaches inactive objects, which the hidden panels need.
class LevelSceneTest : public lb::test::LevelFixture {
protected:
    void SetUp() override {
        writeLevel(1, pictureLevel());
        startLevel(1);
    }
    GameObject* any(const std::string& name) {
        return findAny(*app.engine().scenes().activeScene(), name);
    }
};

// The fader must sit on the same object as the controller and still be in the Out state, so the
// scene is revealed from black.
TEST_F(LevelSceneTest, GameManagerCarriesTheControllerAndAFaderThatReveals) {
    GameObject* manager = any("GameManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->getComponent<Level>(), nullptr);
    auto* fader = manager->getComponent<ScreenFader>();
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->fadeState, FadeState::Out);
    EXPECT_EQ(any("AudioIntroController"), nullptr);
}

TEST_F(LevelSceneTest, NamedObjectsAndChildIndicesAreWhereTheControllerLooks) {
    for (const char* name : {"pivot", "panel", "background_level", "button_pause", "button_hint",
                             "button_back", "button_restart", "bkg_fade", "level_name",
                             "Canvas (2)", "timer_game", "countHints_text", "pause_overlay"})
        EXPECT_TRUE(app.isActive(name)) << name;
    // These panels must exist and be switched off. Existence is asserted first, since the next
    // line dereferences the result.
    for (const char* name : {"background_win", "background_lose", "background_exit",
                             "background_black", "background_game_completed"}) {
        ASSERT_NE(any(name), nullptr) << name;
        EXPECT_FALSE(any(name)->activeSelf()) << name;
    }
    for (const char* name :
         {"button_next", "button_lose_restart", "button_lose_menu", "button_exit_yes",
          "button_exit_no", "button_completed_menu", "button_completed_apps"})
        EXPECT_NE(any(name)->getComponent<lb::Button>(), nullptr) << name;

    // The particle systems are nested: one on the first child and another on that child's own
    // first child. Inserting an object ahead of either would shift the index.
    GameObject* levelName = any("level_name");
    ASSERT_NE(levelName->child(0), nullptr);
    EXPECT_NE(levelName->child(0)->getComponent<lb::ParticleSystem>(), nullptr);
    ASSERT_NE(levelName->child(0)->child(0), nullptr);
    EXPECT_NE(levelName->child(0)->child(0)->getComponent<lb::ParticleSystem>(), nullptr);

    GameObject* intro = any("Canvas (2)");
    EXPECT_NE(intro->getComponent<lb::Canvas>(), nullptr);
    EXPECT_NE(intro->getComponent<lb::CanvasGroup>(), nullptr);
    // The intro text is reached by index alone, as the third child of the canvas's first child, so
    // the order of siblings is part of the contract.
    EXPECT_NE(intro->child(0)->child(2)->getComponent<lb::Text>(), nullptr);

    GameObject* win = any("background_win");
    EXPECT_NE(win->getComponent<CameraShake>(), nullptr);
    EXPECT_NE(win->child(1)->getComponent<lb::Image>(), nullptr);
    EXPECT_NE(win->child(3)->getComponent<lb::Text>(), nullptr);
    EXPECT_NE(win->child(4)->getComponent<lb::Text>(), nullptr);
    // Children 5 to 7 of the win panel are the three stars. They start inactive, and each needs
    // its controller, an image and an animation that already has a clip. Adding a child before
    // them moves all three indices.
    for (int c = 5; c <= 7; ++c) {
        GameObject* star = win->child(c);
        EXPECT_FALSE(star->activeSelf());
        EXPECT_NE(star->getComponent<StarController>(), nullptr);
        EXPECT_NE(star->getComponent<lb::Animation>(), nullptr);
        EXPECT_NE(star->getComponent<lb::Animation>()->clip(), nullptr);
        EXPECT_NE(star->getComponent<lb::Image>(), nullptr);
    }
    EXPECT_NE(any("background_black")->getComponent<lb::Image>(), nullptr);
    EXPECT_NE(any("background_lose")->getComponent<lb::Image>(), nullptr);
    EXPECT_NE(any("timer_game")->getComponent<lb::Text>(), nullptr);
    EXPECT_NE(any("button_pause")->getComponent<lb::Image>(), nullptr);
}

TEST_F(LevelSceneTest, PivotLiesExactlyOverThePictureSoFileCoordinatesFallOnIt) {
    app.stepFrames(1);
    GameObject* pivot = app.find("pivot");
    GameObject* picture = app.find("background_level");
    // Centres and sizes are compared exactly. Any offset between pivot and picture would shift
    // every item placed under the pivot.
    EXPECT_EQ(app.screenCenter(*pivot).x, app.screenCenter(*picture).x);
    EXPECT_EQ(app.screenCenter(*pivot).y, app.screenCenter(*picture).y);
    EXPECT_EQ(pivot->transform().rectSize(), picture->transform().rectSize());
    // Items are checked only after the intro has ended.
    ASSERT_TRUE(finishIntro());
    for (GameObject* item : activeItems()) {
        const lb::Vec3 p = item->transform().localPosition();
        const lb::Vec2 screen = app.screenCenter(*item);
        // 960 and 540 are the centre of a 1920x1080 screen. Local y grows upwards and screen y
        // downwards, hence the minus: an item at (100, 50) must appear at (1060, 490). The sum has
        // no scale factor, so it holds only while one local unit is one pixel.
        EXPECT_NEAR(screen.x, 960.0f + p.x, 0.5f) << item->name();
        EXPECT_NEAR(screen.y, 540.0f - p.y, 0.5f) << item->name();
    }
}

TEST_F(LevelSceneTest, TemplatesHaveTheShapeTheControllerCountsOn) {
    app.stepFrames(1);
    Level& l = level();
    GameObject* item = lb::instantiate(l.item_prefab);
    EXPECT_NE(item->getComponent<lb::Image>(), nullptr);
    EXPECT_NE(item->getComponent<lb::Button>(), nullptr);
    EXPECT_NE(item->getComponent<Item>(), nullptr);
    // An item has exactly one child, its text, while a circle may have any number except one. The
    // child count therefore tells the two apart, and adding or removing a child in either template
    // can break that.
    ASSERT_EQ(item->childCount(), 1);
    EXPECT_NE(item->child(0)->getComponent<lb::Text>(), nullptr);
    // With the pivot in the middle, an item's position is its centre, which is what the coordinate
    // test above compares with the screen.
    EXPECT_EQ(item->transform().rectData()->pivot, (lb::Vec2{0.5f, 0.5f}));
    GameObject* circle = lb::instantiate(l.circle_prefab);
    EXPECT_NE(circle->childCount(), 1);
    GameObject* hint = lb::instantiate(l.hint_prefab);
    EXPECT_NE(hint->getComponent<RotateHint>(), nullptr);
}

TEST_F(LevelSceneTest, WinCaptionsAreTimeAndBestAndEveryTermIsTranslated) {
    // A win at 30 shows 00:30 as the time but 00:31 as the best, so the two captions are pinned
    // separately.
    winAt(30.0f);
    GameObject* win = app.find("background_win");
    EXPECT_EQ(win->child(3)->getComponent<lb::Text>()->text(), "Time \n00:30");
    EXPECT_EQ(win->child(4)->getComponent<lb::Text>()->text(), "Best \n00:31");
    for (const char* term : {"ui_time", "ui_best", "ui_level_complete", "ui_next_level",
                             "ui_paused", "ui_leave_level", "ui_time_up", "ui_restart", "ui_menu",
                             "ui_game_completed", "ui_yes", "ui_no", "ui_other_apps"})
        for (const lb::LanguageInfo& language : lb::Localization::languages()) {
            localization.setLanguage(language.code);
            // A term without any translation comes back as its own key, which this comparison
            // catches. A term shown in English in another language would pass it, so the log is
            // searched after the loops as well.
            EXPECT_NE(localization.text(term), term) << term << " in " << language.code;
        }
    EXPECT_FALSE(logged("showing English"));
    EXPECT_FALSE(logged("showing the key"));
}

TEST_F(LevelSceneTest, CaptionsFollowALanguageChangeAtOnce) {
    ASSERT_TRUE(finishIntro());
    ASSERT_TRUE(app.tap("button_back"));
    // The text component is fetched once and read before and after the switch with no frame in
    // between, so the caption has to change within setLanguage itself.
    auto* yes = app.find("button_exit_yes")->child(0)->getComponent<lb::Text>();
    EXPECT_EQ(yes->text(), "Yes");
    localization.setLanguage("de");
    EXPECT_EQ(yes->text(), "Ja");
}

// One generated level, played through the harness like a player would: needs the pack.
TEST(LevelScenePackTest, PlaysAGeneratedLevelToItsWinPanel) {
#ifndef LB_DATA_DIR
    // There are two ways to skip: at compile time when no data folder is defined, and at run time
    // when the folder has no first level. GTEST_SKIP returns from the test, so nothing below runs
    // in either case.
    GTEST_SKIP() << "no level pack in this build";
#else
    const std::filesystem::path data(LB_DATA_DIR);
    if (!std::filesystem::exists(data / "levels" / "1" / "coordinates.txt"))
        GTEST_SKIP() << "no level pack at " << data;
    lb::Log::setEcho(false);
    Level_Manager::resetRunState();
    // The engine is handed pointers to these three objects. They are declared before the app so
    // that they are destroyed after it.
    lb::Resources resources(data);
    lb::Preferences preferences;
    lb::Localization localization;
    localization.loadFolder(data / "text");
    lb::HeadlessApp app;
    app.engine().setResources(&resources);
    app.engine().setPreferences(&preferences);
    app.engine().setLocalization(&localization);
    app.registerScenes(registerLevelScene);
    app.registerScene("select_level", [](lb::Scene&) {});
    const std::filesystem::path shots = std::filesystem::path(LB_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);

    Level_Manager::setIndex(1);
    ASSERT_TRUE(app.loadScene("level"));
    app.stepFrames(90);
    EXPECT_TRUE(app.screenshot((shots / "level_intro.png").string()));
    Level* level = app.find("GameManager")->getComponent<Level>();
    // Waits for the intro to end instead of counting on its exact length. The limit of 400 frames
    // keeps a level that stays paused from hanging the test, and the assertion below then fails.
    for (int i = 0; i < 400 && level->isPaused(); ++i) app.stepFrames(1);
    ASSERT_FALSE(level->isPaused());
    app.stepFrames(40);
    EXPECT_TRUE(app.screenshot((shots / "level_play.png").string()));
    ASSERT_TRUE(app.tap("button_hint"));
    app.stepFrames(20);
    EXPECT_TRUE(app.screenshot((shots / "level_hint.png").string()));
    ASSERT_TRUE(app.tap("button_pause"));
    app.stepFrames(30);
    EXPECT_TRUE(app.screenshot((shots / "level_pause.png").string()));
    // The same button resumes play; the finds below are made only after this second tap.
    ASSERT_TRUE(app.tap("button_pause"));
    app.stepFrames(20);
    for (int find = 0; find < 12; ++find) {
        // The list is fetched anew for each find, because the active items change as they are
        // found. Tapping the first one 12 times, with 20 frames after each tap, must bring up the
        // win panel.
        const auto items = lb::test::activeHiddenItems(app);
        ASSERT_FALSE(items.empty()) << "find " << find;
        ASSERT_TRUE(app.tap(items.front()->name()));
        app.stepFrames(20);
    }
    EXPECT_EQ(level->finds(), 12);
    ASSERT_TRUE(app.isActive("background_win"));
    // At 60 frames a second this gives the win panel 2.5 seconds before its picture is taken.
    app.stepFrames(150);
    EXPECT_TRUE(app.screenshot((shots / "level_win.png").string()));
    // The scene is unloaded while the resources, preferences and localization still exist. The
    // static level state is reset last, so the next test does not inherit this run.
    app.engine().scenes().unloadAll();
    Level_Manager::resetRunState();
#endif
}

}  // namespace
