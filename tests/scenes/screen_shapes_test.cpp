// Every scene on screens of four shapes: wide screens search their factor (once per run of
// the store), and in every shape the controls lie on the screen without overlapping. Pictures
// of each go to <build>/screenshots/shapes/ for a person to look at.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "content/level_file.h"
#include "level/item.h"
#include "level/level.h"
#include "menus/make_level.h"
#include "menus/start_menu.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/photo.h"
#include "platform/storage/offline_levels.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/system/page_files.h"
#include "platform/text/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/finger_size.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable.h"
#include "presentation/screen_ratio_corrector.h"
#include "scenes/level_scene.h"
#include "scenes/make_level_scene.h"
#include "scenes/offline_play_row.h"
#include "session/made_levels.h"
#include "session/level_manager.h"
#include "support/level_fixture.h"
#include "support/menu_harness.h"
#include "support/temp_folder.h"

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
    // A control switched off (the pause page's buttons away from phones) is not there.
    for (lb::Selectable* s : lb::findObjectsOfType<lb::Selectable>(false))
        if (s->enabled() && !insideScrollView(s->gameObject())) out.push_back(&s->gameObject());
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

// Level 1 of the generated pack on a screen of this size, played until its items show.
class PlayingLevel {
public:
    PlayingLevel(const fs::path& pack, Shape shape, float pixelsPerPoint = 1.0f)
        : resources(pack), app({shape.w, shape.h}) {
        localization.loadFolder(pack / "text");
        app.engine().setPixelsPerPoint(pixelsPerPoint);
        app.engine().setResources(&resources);
        app.engine().setPreferences(&preferences);
        app.engine().setLocalization(&localization);
        app.registerScenes(registerLevelScene);
        app.registerScene("select_level", [](lb::Scene&) {});
        Level_Manager::setIndex(1);
        if (!app.loadScene("level")) return;
        level = app.find("GameManager")->getComponent<Level>();
        for (int i = 0; i < 400 && level->isPaused(); ++i) app.stepFrames(1);
        app.stepFrames(40);
    }
    ~PlayingLevel() { app.engine().scenes().unloadAll(); }
    bool playing() const { return level && !level->isPaused(); }
    // Finds all twelve items and lets the win panel settle.
    void win() {
        for (int find = 0; find < 12; ++find) {
            const auto items = lb::test::activeHiddenItems(app);
            ASSERT_FALSE(items.empty()) << "find " << find;
            ASSERT_TRUE(app.tap(items.front()->name()));
            app.stepFrames(20);
        }
        ASSERT_TRUE(app.isActive("background_win"));
        app.stepFrames(140);
    }

    lb::Resources resources;
    lb::Preferences preferences;
    lb::Localization localization;
    lb::HeadlessApp app;
    Level* level = nullptr;
};

// Every case starts as a new run of the game would.
template <class Param>
class FreshRun : public ::testing::TestWithParam<Param> {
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
class MenuShapes : public FreshRun<Shape> {};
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
        h.component<Start_menu>("GameManager")->showSettings();
        h.app->stepFrames(90);
        EXPECT_TRUE(h.app->screenshot(shotPath("settings", shape).string()));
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
    PlayingLevel play(pack, shape);
    ASSERT_TRUE(play.playing());
    expectOnScreenApart(shape.w, shape.h, "level",
                        {"background_level", "panel", "timer_game", "countHints_text"});
    EXPECT_TRUE(play.app.screenshot(shotPath("level", shape).string()));

    play.win();
    expectOnScreenApart(shape.w, shape.h, "level won", {"background_win"});
    EXPECT_TRUE(play.app.screenshot(shotPath("level_win", shape).string()));
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelShapes,
                         ::testing::Values(Shape{1920, 1080}, Shape{2160, 1080}, Shape{2400, 1080},
                                           Shape{1280, 960}, Shape{1180, 820}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

INSTANTIATE_TEST_SUITE_P(Screens, MenuShapes,
                         ::testing::Values(Shape{1920, 1080}, Shape{2160, 1080}, Shape{2400, 1080},
                                           Shape{1280, 960}, Shape{1180, 820}),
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

// --- controls a finger can hit on a phone --------------------------------------------------

namespace {

// A screen in pixels and how many of them make a point (a CSS pixel in the browser).
struct Phone {
    int w, h;
    float pixelsPerPoint;
};

std::string phoneName(const Phone& p) {
    return std::to_string(p.w) + "x" + std::to_string(p.h) + "_at_" +
           std::to_string(static_cast<int>(p.pixelsPerPoint)) + "x";
}

// The phones in the hand: the smallest 16:9 one, a common wide one, and the browser's phone
// profile as its canvas is (844x390 CSS pixels at 3x).
const Phone kPhones[] = {{667, 375, 1}, {844, 390, 1}, {2532, 1170, 3}};

bool isWithin(const lb::GameObject* o, const lb::GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// The control a tap on this screen point reaches: the nearest enabled one above the top hit.
lb::Selectable* tappedAt(lb::Vec2 screen) {
    const std::vector<lb::RaycastHit> hits = lb::raycastUi(screen);
    if (hits.empty()) return nullptr;
    for (lb::GameObject* o = hits.front().object; o; o = o->parent())
        if (auto* s = o->getComponent<lb::Selectable>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

struct Reachable {
    lb::GameObject* object;
    lb::Rect points;  // on the screen, in points
};

// Every control a player can tap now: enabled, interactable, and what a tap at its centre
// reaches (not under a dimmer, a panel or a hidden page). The picture's items are left out:
// they keep the picture's size, and the zoom is what brings them under a finger.
std::vector<Reachable> reachableControls(const Phone& p) {
    std::vector<Reachable> out;
    for (lb::Selectable* s : lb::findObjectsOfType<lb::Selectable>(false)) {
        if (!s->isActiveAndEnabled() || !s->interactable() || s->getComponent<Item>()) continue;
        const lb::Rect r = screenRect(s->gameObject(), p.w, p.h);
        if (tappedAt({r.x + r.w / 2, r.y + r.h / 2}) != s) continue;
        // A sheet over the whole screen (under an open list: a tap beside it closes it) is the
        // ground the other controls lie on, not their neighbour.
        if (r.x <= kSlack && r.y <= kSlack && r.x + r.w >= static_cast<float>(p.w) - kSlack &&
            r.y + r.h >= static_cast<float>(p.h) - kSlack)
            continue;
        const float k = 1.0f / p.pixelsPerPoint;
        out.push_back({&s->gameObject(), {r.x * k, r.y * k, r.w * k, r.h * k}});
    }
    return out;
}

// Every control at least a finger's size each way, on the screen, and a finger's gap from
// every neighbour that is not part of it.
void expectFingerSized(const Phone& p, const std::string& where) {
    const std::vector<Reachable> controls = reachableControls(p);
    EXPECT_FALSE(controls.empty()) << where << ": nothing to tap";
    constexpr float kPointSlack = 0.05f;
    const float w = static_cast<float>(p.w) / p.pixelsPerPoint;
    const float h = static_cast<float>(p.h) / p.pixelsPerPoint;
    for (const Reachable& c : controls) {
        const lb::Rect& r = c.points;
        EXPECT_TRUE(r.w >= lb::kFingerPoints - kPointSlack &&
                    r.h >= lb::kFingerPoints - kPointSlack)
            << where << ": " << c.object->name() << " is " << r.w << "x" << r.h << " points";
        EXPECT_TRUE(r.x >= -kSlack && r.y >= -kSlack && r.x + r.w <= w + kSlack &&
                    r.y + r.h <= h + kSlack)
            << where << ": " << c.object->name() << " leaves the screen";
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Reachable& a = controls[i];
            const Reachable& b = controls[j];
            if (isWithin(a.object, b.object) || isWithin(b.object, a.object)) continue;
            // Rows of one scrolling list abut as a phone's lists do (a drag scrolls them);
            // each row is a finger's height, and they must not overlap.
            const bool rowsOfOneList =
                a.object->parent() == b.object->parent() && insideScrollView(*a.object);
            const float dx = std::max(b.points.x - (a.points.x + a.points.w),
                                      a.points.x - (b.points.x + b.points.w));
            const float dy = std::max(b.points.y - (a.points.y + a.points.h),
                                      a.points.y - (b.points.y + b.points.h));
            EXPECT_GE(std::max(dx, dy), rowsOfOneList ? -kPointSlack
                                                      : lb::kFingerGapPoints - kPointSlack)
                << where << ": " << a.object->name() << " and " << b.object->name();
        }
}

class FingerSizes : public FreshRun<int> {
protected:
    Phone phone() const { return kPhones[static_cast<size_t>(GetParam())]; }
};

// One screen of the menus: how to get there from a freshly booted harness.
struct MenuCase {
    const char* where;
    const char* scene;
    std::function<void(MenuHarness&)> reach;
    // Adds to the scene as it is built, before its first frame (what another build has).
    std::function<void(MenuHarness&)> build = nullptr;
};

Start_menu& menuOf(MenuHarness& h) {
    return *h.component<Start_menu>("GameManager");
}

}  // namespace

TEST_P(FingerSizes, EveryMenuControlTakesAFingerWithAGapAround) {
    const Phone p = phone();
    const auto settle = [](MenuHarness& h) { h.app->stepFrames(60); };
    const MenuCase cases[] = {
        {"start menu", "start_menu", [](MenuHarness&) {}},
        {"settings", "start_menu", [&](MenuHarness& h) { menuOf(h).showSettings(); settle(h); }},
        {"language page", "start_menu",
         [&](MenuHarness& h) {
             menuOf(h).showSettings();
             settle(h);
             menuOf(h).showSelectLanguage();
             settle(h);
         }},
        {"open language list", "start_menu",
         [&](MenuHarness& h) {
             menuOf(h).showSettings();
             settle(h);
             menuOf(h).showSelectLanguage();
             settle(h);
             h.component<lb::Dropdown>("dropdown_language")->show();
             h.app->stepFrames(5);
         }},
        {"reset question", "start_menu",
         [&](MenuHarness& h) {
             menuOf(h).showSettings();
             settle(h);
             menuOf(h).showConfirmationResetProgress();
             settle(h);
         }},
        {"settings in the browser", "start_menu",
         [&](MenuHarness& h) {
             // Offline play's line, note and button all showing.
             lb::OfflineLevels& offline = lb::offlineLevels();
             offline = {};
             offline.state = lb::OfflineLevels::State::Idle;
             offline.kept = 2;
             offline.total = 315;
             offline.bytesLeft = 140'000'000;
             offline.persist = lb::OfflineLevels::Persist::Refused;
             offline.keepAll = [] {};
             menuOf(h).showSettings();
             settle(h);
         },
         [](MenuHarness& h) { offline_row::addBrowserRow(*menuOf(h).settings, menuOf(h).settings->child(2)); }},
        {"about", "start_menu", [&](MenuHarness& h) { menuOf(h).about(); settle(h); }},
        {"other apps question", "start_menu",
         [&](MenuHarness& h) { menuOf(h).openBkgAskOurApps(); settle(h); }},
        {"rating question", "start_menu", [&](MenuHarness& h) { h.app->pressBack(); settle(h); }},
        {"beta invitation", "start_menu",
         [&](MenuHarness& h) { menuOf(h).btn_betaTest(); settle(h); }},
        {"the list's end with my levels", "select_level",
         [&](MenuHarness& h) {
             h.finishList();
             h.app->stepFrames(60);
             expectFingerSized(p, "the list's start");
             // Made levels come after the pack's: the end of the list.
             h.component<lb::ScrollView>("scroll_view")->setVerticalNormalizedPosition(0.0f);
             h.app->stepFrames(30);
             EXPECT_TRUE(h.app->isActive("share"));
         }},
        {"another tab", "another_tab", [](MenuHarness& h) { h.app->stepFrames(60); }},
        {"maker", "make_level", [](MenuHarness& h) { h.app->stepFrames(60); }},
        {"maker marking", "make_level",
         [](MenuHarness& h) {
             const fs::path photo = lb::test::generatedPack() / "levels" / "1" / "background.jpg";
             Make_level* maker = h.component<Make_level>("maker_frame");
             ASSERT_TRUE(maker && maker->pickPhoto(photo.string())) << photo;
             h.app->stepFrames(5);
             maker->usePhoto();
             h.app->stepFrames(30);
         }},
    };
    // The maker offers the device's picker where the page has one (the browser).
    lb::PageFiles::get().choose = [](const std::string&) {};
    // A level of the player's own, for the list's share button.
    lb::test::TempFolder made;
    made::Store::setFolder(made.path());
    made::MadeLevel mine;
    mine.title = "Desk";
    for (int row : {250, -250})
        for (int col = -400; col <= 600; col += 200)
            mine.boxes.push_back({col, row, 100, 100, "thing " + std::to_string(mine.boxes.size())});
    lb::SurfacePtr picture(
        SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(made::Store::save(mine, *picture));
    for (const MenuCase& c : cases) {
        if (std::string(c.where) == "maker marking" && lb::test::generatedPack().empty()) continue;
        ScreenRatioCorrector::resetRunState();
        MenuHarness h(lb::test::testLinks(), {p.w, p.h}, nullptr, lb::test::generatedPack());
        h.app->registerScenes(registerMakeLevelScene);
        h.app->engine().setPixelsPerPoint(p.pixelsPerPoint);
        h.boot(c.scene, c.build ? 0 : 60);
        if (c.build) {
            c.build(h);
            h.app->stepFrames(60);
        }
        c.reach(h);
        expectFingerSized(p, c.where);
        lb::offlineLevels() = {};
        if (p.pixelsPerPoint == 1.0f && !lb::test::generatedPack().empty()) {
            std::string shot = std::string("phone_") + c.where;
            std::replace(shot.begin(), shot.end(), ' ', '_');
            EXPECT_TRUE(h.app->screenshot(shotPath(shot, {p.w, p.h}).string()));
        }
    }
    lb::PageFiles::get().choose = nullptr;
    made::Store::setFolder({});
}

namespace {

// The level's controls as rectangles in the picture's own coordinates (a level file's).
struct PictureRect {
    std::string name;
    float left, bottom, right, top;
};

std::vector<PictureRect> controlsOverThePicture(lb::HeadlessApp& app, int w, int h) {
    std::vector<PictureRect> out;
    lb::GameObject* pivot = app.find("pivot");
    if (!pivot) return out;
    for (lb::Selectable* s : lb::findObjectsOfType<lb::Selectable>(false)) {
        if (!s->isActiveAndEnabled() || s->getComponent<Item>()) continue;
        const lb::Rect r = screenRect(s->gameObject(), w, h);
        // What a tap reaches while the level plays (not the hidden pause page's buttons).
        if (tappedAt({r.x + r.w / 2, r.y + r.h / 2}) != s) continue;
        const lb::Vec2 a = lb::Canvas::screenToUi({r.x, r.y + r.h}, w, h);
        const lb::Vec2 b = lb::Canvas::screenToUi({r.x + r.w, r.y}, w, h);
        const lb::Vec3 lo = pivot->transform().inverseTransformPoint({a.x, a.y, 0});
        const lb::Vec3 hi = pivot->transform().inverseTransformPoint({b.x, b.y, 0});
        out.push_back({s->gameObject().name(), lo.x, lo.y, hi.x, hi.y});
    }
    return out;
}

}  // namespace

// The level on a phone, playing, paused, asking to leave and won; and on every shape where a
// phone's controls grow, no item of the whole pack has its centre under one of them.
TEST_P(FingerSizes, TheLevelsControlsTakeAFingerAndCoverNoItem) {
    const Phone p = phone();
    const fs::path pack = lb::test::generatedPack();
    if (pack.empty()) GTEST_SKIP() << "this build has no generated pack";
    PlayingLevel play(pack, {p.w, p.h}, p.pixelsPerPoint);
    ASSERT_TRUE(play.playing());
    lb::HeadlessApp& app = play.app;
    expectFingerSized(p, "level");
    if (p.pixelsPerPoint == 1.0f) {
        EXPECT_TRUE(app.screenshot(shotPath("level_phone", {p.w, p.h}).string()));
    }

    // Every control that floats over the picture while it plays, against every item centre.
    const std::vector<PictureRect> controls = controlsOverThePicture(app, p.w, p.h);
    int levelsRead = 0;
    for (const auto& entry : fs::directory_iterator(pack / "levels")) {
        std::ifstream in(entry.path() / "coordinates.txt", std::ios::binary);
        if (!in) continue;
        std::stringstream text;
        text << in.rdbuf();
        ++levelsRead;
        for (const LevelItemLine& item : parseLevelFile(text.str()).items)
            for (const PictureRect& c : controls)
                EXPECT_FALSE(item.x > c.left && item.x < c.right && item.y > c.bottom &&
                             item.y < c.top)
                    << "level " << entry.path().filename().string() << " item " << item.index
                    << " at " << item.x << "," << item.y << " lies under " << c.name;
    }
    EXPECT_GT(levelsRead, 0);

    ASSERT_TRUE(app.tap("button_pause"));
    app.stepFrames(30);
    expectFingerSized(p, "paused");
    if (p.pixelsPerPoint == 1.0f) {
        EXPECT_TRUE(app.screenshot(shotPath("level_paused_phone", {p.w, p.h}).string()));
    }
    play.level->button_back();
    app.stepFrames(30);
    expectFingerSized(p, "leave question");
    play.level->button_exit_no();
    app.stepFrames(30);

    play.win();
    expectFingerSized(p, "level won");
    // Won at the last level: the game's end, as the win's next button reaches it.
    Level_Manager::setIndex(Level_Manager::getCountLevels());
    Level_Manager::loadNextLevel(play.level->background_game_completed);
    app.stepFrames(60);
    ASSERT_TRUE(app.isActive("background_game_completed"));
    expectFingerSized(p, "game completed");
}

// Time up on a phone: the lose panel's buttons take a finger too.
TEST_P(FingerSizes, TheTimeUpPanelsButtonsTakeAFinger) {
    const Phone p = phone();
    const fs::path pack = lb::test::generatedPack();
    if (pack.empty()) GTEST_SKIP() << "this build has no generated pack";
    PlayingLevel play(pack, {p.w, p.h}, p.pixelsPerPoint);
    ASSERT_TRUE(play.playing());
    // One step past any level's time.
    const float normal = play.app.deltaTime();
    play.app.setDeltaTime(200000.5f);
    play.app.stepFrames(1);
    play.app.setDeltaTime(normal);
    ASSERT_TRUE(play.app.isActive("background_lose"));
    play.app.stepFrames(90);
    expectFingerSized(p, "time up");
}

INSTANTIATE_TEST_SUITE_P(Phones, FingerSizes,
                         ::testing::Range(0, static_cast<int>(std::size(kPhones))),
                         [](const auto& info) {
                             return phoneName(kPhones[static_cast<size_t>(info.param)]);
                         });
