// The level list on the real scene: one entry per frame, the loading bar, best times and stars,
// the scroll to the current level, scrolling by hand, starting a level and going back.
#include "menus/select_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "menus/item_level.h"
#include "platform/core/game_object.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/screen_fader.h"
#include "session/level_manager.h"
#include "session/preference_keys.h"
#include "support/menu_harness.h"

using lb::test::MenuHarness;

namespace {

// Counts the active star objects, which are children 3 to 5 of an entry, so the result runs from 0
// to 3.
int starsShown(lb::GameObject& entry) {
    int n = 0;
    for (int c = 3; c <= 5; ++c) n += entry.child(c)->activeSelf() ? 1 : 0;
    return n;
}

// Each accessor looks its object up afresh through the harness, so a test has to boot the scene
// before it calls one.
class SelectLevelTest : public ::testing::Test {
protected:
    Select_level& select() { return *h.component<Select_level>("GameManager"); }
    lb::GameObject& content() { return *select().scroll_content; }
    // Levels count from 1 and children from 0, so level 3 is child 2. The entry must already have
    // been built. Once the list is complete, children 315 and 316 are not levels but the title and
    // the maker entry.
    lb::GameObject& entry(int level) { return *content().child(level - 1); }
    float loadingScale() { return select().loading_line->transform().localScale().x; }
    lb::Vec2 contentPosition() { return content().transform().anchoredPosition(); }
    std::string childText(lb::GameObject& o) { return o.getComponent<lb::Text>()->text(); }

    MenuHarness h;
};

}  // namespace

TEST_F(SelectLevelTest, BuildsOneEntryPerFrameBehindTheLoadingBar) {
    h.boot("select_level");
    // The first entry is built inside the scene's start, in the first frame.
    EXPECT_EQ(content().childCount(), 1);
    // One of 315 is 0.32 percent, which rounds to 0; two of 315 is 0.63 percent, which rounds to 1
    // in the next frame.
    EXPECT_EQ(loadingScale(), 0.0f);
    EXPECT_FALSE(select().scroll_view->activeSelf());
    EXPECT_FALSE(select().scrollBar->activeSelf());
    h.app->stepFrames(1);
    EXPECT_EQ(content().childCount(), 2);
    EXPECT_EQ(loadingScale(), 1.0f);
    // Its y and z scale stay as the bar had them.
    EXPECT_EQ(select().loading_line->transform().localScale().y, 1.0f);

    // Two entries stand already, so 313 more frames make 315. The bar reaches 100 in that frame
    // but stays up; the list replaces it one frame later.
    h.app->stepFrames(313);
    EXPECT_EQ(content().childCount(), 315);
    EXPECT_EQ(loadingScale(), 100.0f);
    EXPECT_TRUE(select().loading_line->parent()->activeSelf());
    EXPECT_FALSE(select().scroll_view->activeSelf());

    h.app->stepFrames(1);
    EXPECT_FALSE(select().loading_line->parent()->activeSelf());
    EXPECT_TRUE(select().scroll_view->activeSelf());
    EXPECT_TRUE(select().scrollBar->activeSelf());
    // 170 per entry, less half a screen's height at this screen's factor; below the 315 the
    // "My levels" title (110), the entry that opens the maker (170), no level made yet, and
    // half a screen (whole units) that keeps the last of them reachable.
    EXPECT_EQ(content().childCount(), 317);
    EXPECT_NE(h.find("make_your_own"), nullptr);
    // The half screen is rounded up here, while the sum below subtracts the unrounded half screen.
    // The two therefore do not cancel, and less than one unit may remain on top of 53830.
    const float room = std::ceil(540.0f * Level_Manager::degreeScreenResolution);
    EXPECT_FLOAT_EQ(content().transform().sizeDelta().y,
                    170.0f * 315.0f + 110.0f + 170.0f + room -
                        540.0f * Level_Manager::degreeScreenResolution);
    EXPECT_EQ(content().transform().sizeDelta().x, 0.0f);
}

TEST_F(SelectLevelTest, LoadingBarRoundsHalvesToEven) {
    struct Case {
        int built, count;
        float scale;
    } cases[] = {{1, 315, 0.0f}, {2, 315, 1.0f}, {315, 315, 100.0f}, {1, 8, 12.0f},
                 {3, 8, 38.0f},  {5, 8, 62.0f},  {1, 200, 0.0f},     {3, 200, 2.0f}};
    // The exact halves settle the rule: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38,
    // 5 of 8 is 62.5 and gives 62. Rounding halves up would give 13 and 63.
    for (const Case& c : cases)
        EXPECT_EQ(Select_level::loadingPercent(c.built, c.count), c.scale)
            << c.built << " of " << c.count;
}

// Stored values are shown as value / 60 and value % 60, with no carry into hours: 74000 is 1233 *
// 60 + 20, hence "1233:20". A level without a key shows dashes and no stars, although a low value
// such as 1 earns three.
TEST_F(SelectLevelTest, EntriesShowNumberNameBestTimeAndStars) {
    struct Case {
        int level;
        int stored;  // 0: no key
        const char* time;
        int stars;
    } cases[] = {
        {1, 0, "--:--", 0},        {2, 74000, "1233:20", 3},  {3, 74001, "1233:21", 2},
        {4, 110000, "1833:20", 2}, {5, 110001, "1833:21", 1}, {6, 156000, "2600:00", 1},
        {7, 156001, "2600:01", 0}, {8, 1, "00:01", 3},        {9, 61, "01:01", 3},
    };
    // The scores go in before the boot because entry 1 is already built in the first frame.
    for (const Case& c : cases)
        if (c.stored) h.prefs->setInt(keys::levelScore(c.level), c.stored);
    // Ten frames build ten entries, which is just enough for entry(10) below.
    h.boot("select_level", 10);
    for (const Case& c : cases) {
        lb::GameObject& e = entry(c.level);
        EXPECT_EQ(childText(*e.child(2)->child(0)), c.time) << c.level;
        EXPECT_EQ(starsShown(e), c.stars) << c.level;
    }
    EXPECT_EQ(childText(*entry(1).child(1)), "1. LEVEL 1");
    EXPECT_EQ(childText(*entry(10).child(1)), "10. LEVEL 10");
    EXPECT_EQ(entry(7).getComponent<Item_level>()->getIndex(), 7);
    EXPECT_EQ(entry(7).name(), "level_item_7");
    // Every level is open.
    EXPECT_FALSE(entry(3).child(6)->activeSelf());
    // Entries are 170 apart going down, so the third lies at -(3 - 1) * 170 = -340.
    const lb::Vec3 p = entry(3).transform().localPosition();
    EXPECT_EQ(p.x, 25.0f);
    EXPECT_EQ(p.y, -340.0f);
    EXPECT_EQ(p.z, -1.0f);
    EXPECT_EQ(entry(3).transform().localScale().z, 0.0f);
}

TEST_F(SelectLevelTest, NamesFollowTheCurrentLanguageInUpperCase) {
    h.localization.setLanguage("ru");
    h.boot("select_level", 3);
    EXPECT_EQ(childText(*entry(2).child(1)), "2. УРОВЕНЬ 2");
}

// The content moves up by the offset of the preceding level: for level 40 that is level 39, at 38
// * 170 = 6460. The x of -25 cancels the entries' own x of 25. With current level 0 or 1 there is
// no level before it, and the content stays at the origin.
TEST_F(SelectLevelTest, ScrollsToTheLevelBeforeTheCurrentOne) {
    struct Case {
        int current;
        lb::Vec2 expected;
    } cases[] = {{0, {0, 0}}, {1, {0, 0}}, {2, {-25, 0}}, {40, {-25, 6460}}};
    for (const Case& c : cases) {
        MenuHarness run;
        // The current level is static state of Level_Manager, so it is set before the list boots
        // and reads it.
        Level_Manager::setIndex(c.current);
        run.boot("select_level");
        run.finishList();
        Select_level& s = *run.component<Select_level>("GameManager");
        const lb::Vec2 at = s.scroll_content->transform().anchoredPosition();
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f) << "current level " << c.current;
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f) << "current level " << c.current;
    }
}

TEST_F(SelectLevelTest, PlayerScrollsByWheelAndDrag) {
    h.boot("select_level");
    h.finishList();
    // This test sets no current level, so where the list starts is not fixed; the checks compare
    // positions with one another.
    const lb::Vec2 start = contentPosition();
    const lb::Vec2 centre = h.app->screenCenter(*select().scroll_view);
    // Wheel towards the user moves down the list, which lifts the content.
    h.app->scroll(centre.x, centre.y, -3.0f);
    h.app->stepFrames(2);
    const lb::Vec2 wheeled = contentPosition();
    EXPECT_GT(wheeled.y, start.y);

    // Screen y grows downwards, so this drag moves the finger up by 600 and must lift the content
    // by more than 400.
    h.app->drag(centre.x, centre.y + 300.0f, centre.x, centre.y - 300.0f, 10);
    EXPECT_GT(contentPosition().y, wheeled.y + 400.0f);
    // A fling keeps moving after the finger lifts.
    const lb::Vec2 released = contentPosition();
    h.app->stepFrames(5);
    EXPECT_GT(contentPosition().y, released.y);
}

TEST_F(SelectLevelTest, TappingAnEntryStoresItsLevelThenFadesAndLoadsTheLevel) {
    Level_Manager::setIndex(1);
    h.boot("select_level");
    h.finishList();
    ASSERT_TRUE(h.app->tap("level_item_3"));
    EXPECT_EQ(Level_Manager::getIndex(), 3);
    // In is the fade that covers the scene before it is left. The level index is stored at the
    // tap, well before the scene changes.
    EXPECT_EQ(h.component<ScreenFader>("GameManager")->fadeState, FadeState::In);
    h.app->stepFrames(30);
    EXPECT_EQ(h.activeScene(), "select_level");
    EXPECT_TRUE(h.runUntilScene("level", 60));
}

// Where levels are streamed (the browser), the list asks only for previews, a tapped level waits
// for its folder, and a folder that cannot be fetched leaves the player on the list, told so.
TEST_F(SelectLevelTest, StreamedLevelsWaitForTheirFolderAndAFailureStaysOnTheList) {
    using Availability = lb::Resources::Availability;
    std::map<std::string, Availability> states{{"levels/3", Availability::Fetching},
                                               {"levels/4", Availability::Failed}};
    std::vector<std::string> asked;
    // Paths missing from the map count as Ready. The map is captured by reference, so a later
    // change to it changes the next answer. The retry flag is recorded as a suffix to tell
    // repeated requests apart.
    h.resources.setFetcher([&](const std::string& path, bool retry) {
        asked.push_back(path + (retry ? " (again)" : ""));
        const auto it = states.find(path);
        return it == states.end() ? Availability::Ready : it->second;
    });
    Level_Manager::setIndex(1);
    h.boot("select_level");
    h.finishList();
    // This has to run before the first tap, since tapping adds whole level folders to the record.
    for (const std::string& path : asked)
        EXPECT_NE(path.find("/preview"), std::string::npos) << "the list asked for " << path;

    ASSERT_TRUE(h.app->tap("level_item_4"));
    // A tap asks with the retry flag set, so an earlier failure of the same folder does not settle
    // the matter.
    EXPECT_NE(std::find(asked.begin(), asked.end(), "levels/4 (again)"), asked.end());
    h.app->stepFrames(90);
    EXPECT_EQ(h.activeScene(), "select_level");
    EXPECT_TRUE(h.app->isActive("message_fetch_failed"));
    EXPECT_EQ(h.component<ScreenFader>("GameManager")->fadeState, FadeState::Out);
    h.app->stepFrames(240);
    EXPECT_FALSE(h.app->isActive("message_fetch_failed"));

    ASSERT_TRUE(h.app->tap("level_item_3"));
    // A ready level opens within 90 frames of the tap, so after 120 it is the folder, not the
    // fade, that holds the scene back.
    h.app->stepFrames(120);
    EXPECT_EQ(h.activeScene(), "select_level") << "the level opened before its folder came";
    states["levels/3"] = Availability::Ready;
    // The fade is long over by now, so ten frames are enough once the folder is there.
    EXPECT_TRUE(h.runUntilScene("level", 10));
    EXPECT_EQ(Level_Manager::getIndex(), 3);
}

TEST_F(SelectLevelTest, BackKeyWhileBuildingFadesAndReturnsToTheStartMenu) {
    // Twenty frames build 20 of 315 entries, so the key arrives while the loading bar is still up.
    h.boot("select_level", 20);
    h.app->pressBack();
    EXPECT_EQ(h.component<ScreenFader>("GameManager")->fadeState, FadeState::In);
    h.app->stepFrames(50);
    EXPECT_EQ(h.activeScene(), "select_level");
    EXPECT_TRUE(h.runUntilScene("start_menu", 20));
}

// Each bound belongs to the better rating: 74000 still earns three stars and 74001 earns two.
TEST_F(SelectLevelTest, StarBoundsFallOnWholeStoredValues) {
    struct Case {
        int stored, stars;
    } cases[] = {{74000, 3},  {74001, 2},  {110000, 2}, {110001, 1},
                 {156000, 1}, {156001, 0}, {200000, 0}, {1, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(Level_Manager::getStars(c.stored), c.stars) << c.stored;
}

// 315 previews held at once would be some 70 MiB: an entry far beyond the view lets its
// preview go, and shows it again, the same, as it scrolls back.
TEST(SelectLevelPreviews, FarOffEntriesLetTheirPreviewsGoAndShowThemAgainOnTheWayBack) {
    const std::filesystem::path pack = lb::test::generatedPack();
    if (pack.empty()) GTEST_SKIP() << "this build made no level pack";
    lb::HeadlessApp::Options options;
    // The test reads pixels and texture uploads, so the frames it steps have to be drawn.
    options.renderEveryFrame = true;
    MenuHarness h(lb::test::testLinks(), options, nullptr, pack);
    Level_Manager::setIndex(1);
    h.boot("select_level");
    h.finishList();
    h.app->stepFrames(2);
    Select_level& s = *h.component<Select_level>("GameManager");
    const auto slot = [&](int level) { return s.scroll_content->child(level - 1)->child(0); };
    // The texture object exists even for an entry whose preview is not held; an upload count of 0
    // tells that state, not a null texture.
    const auto preview = [&](int level) {
        return slot(level)->getComponent<lb::Image>()->overrideSprite().texture();
    };
    ASSERT_TRUE(preview(1));
    EXPECT_EQ(preview(1)->uploadCount(), 1u);
    EXPECT_EQ(preview(100)->uploadCount(), 0u) << "never near the view";
    const lb::Vec2 at = h.app->screenCenter(*slot(1));
    const lb::Color shown = h.app->pixel(static_cast<int>(at.x), static_cast<int>(at.y));

    const lb::Vec2 centre = h.app->screenCenter(*s.scroll_view);
    const auto scrolled = [&] { return s.scroll_content->transform().anchoredPosition().y; };
    // The limit of 200 turns makes a list that does not scroll fail at the assertion below instead
    // of looping forever. At 170 per entry, 4000 puts level 1 more than 23 entries away.
    for (int i = 0; i < 200 && scrolled() < 4000.0f; ++i) {
        h.app->scroll(centre.x, centre.y, -3.0f);
        h.app->stepFrames(1);
    }
    ASSERT_GE(scrolled(), 4000.0f);
    EXPECT_EQ(preview(1)->uploadCount(), 0u) << "let go far off";
    for (int i = 0; i < 200 && scrolled() > 0.0f; ++i) {
        h.app->scroll(centre.x, centre.y, 3.0f);
        h.app->stepFrames(1);
    }
    // The scroll gets time to come to rest, because the position and the pixel are compared
    // exactly. The same pixel only means the same spot of the preview if the entry is back at its
    // old height.
    h.app->stepFrames(60);
    EXPECT_EQ(preview(1)->uploadCount(), 1u);
    const lb::Vec2 again = h.app->screenCenter(*slot(1));
    EXPECT_EQ(again.y, at.y);
    EXPECT_EQ(h.app->pixel(static_cast<int>(at.x), static_cast<int>(at.y)), shown);
}
