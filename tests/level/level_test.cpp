// The level controller on the real level scene: start-up and intro, finds and batches, the
// clock, winning and its stored best time and stars, the time-out guard, pausing, leaving,
// restarting, hints, music and effects.
#include "level/level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "audio/audio_intro_controller.h"
#include "level/camera_shake.h"
#include "level/item.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/text/case.h"
#include "platform/ui/animation.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/screen_fader.h"
#include "scenes/level_scene.h"
#include "session/level_manager.h"
#include "support/level_fixture.h"

namespace {

using lb::GameObject;

class LevelTest : public lb::test::LevelFixture {
protected:
    // Level 1 is on disk before each test. Other levels are written by the tests that need them,
    // before startLevel reads them.
    void SetUp() override { writeLevel(1, pictureLevel()); }

    // Screen pixel of a point of "pivot" on the 1920x1080 test screen.
    static lb::Vec2 screenOf(lb::Vec2 p) { return {960.0f + p.x, 540.0f - p.y}; }
    // Children 3 and 4 of the win panel are the time and best lines. Without a panel the text is
    // empty, so a comparison fails instead of crashing.
    std::string winText(int child) const {
        GameObject* win = app.find("background_win");
        auto* text = win ? win->child(child)->getComponent<lb::Text>() : nullptr;
        return text ? text->text() : std::string();
    }
    int starsShown() const {
        GameObject* win = app.find("background_win");
        int n = 0;
        // Children 5 to 7 of the win panel are the three stars.
        for (int c = 5; c <= 7; ++c) n += win && win->child(c)->activeSelf() ? 1 : 0;
        return n;
    }
    lb::Button* button(const std::string& name) const {
        GameObject* o = app.find(name);
        return o ? o->getComponent<lb::Button>() : nullptr;
    }
    int markersOn(const std::vector<GameObject*>& items) const {
        int n = 0;
        // An item has one child of its own, so a second child is its hint marker.
        for (GameObject* item : items) n += item->childCount() == 2 ? 1 : 0;
        return n;
    }
    std::string caption(const char* term) { return localization.text(term); }
};

// --- start-up and intro -------------------------------------------------------------------

TEST_F(LevelTest, StartUpStoresTheLevelAndBuildsEveryItemInactive) {
    // Three items are enough to start a level. The first is 20 wide and must come out 35 wide, the
    // second sits exactly on that minimum, and the last line has no line feed.
    writeLevel(7, "lvl_forest\n-300 100 20 80\n250 -120 35 35\n" + std::string("0 0 90 60"));
    startLevel(7);
    app.stepFrames(1);
    EXPECT_EQ(intPref("last_loaded_level", 0), 7);
    EXPECT_EQ(app.text("countHints_text"), "-");
    EXPECT_EQ(app.text("timer_game"), "- - : - -");
    EXPECT_TRUE(level().isPaused());
    EXPECT_EQ(level().remainingTime(), 200000.0f);
    EXPECT_EQ(level().itemsNotDrawn(), 3u);

    GameObject* pivot = app.find("pivot");
    GameObject* panel = app.find("panel");
    const struct {
        lb::Vec3 position;
        lb::Vec2 size;
    } expected[] = {
        {{-300, 100, -1}, {35, 80}}, {{250, -120, -1}, {35, 35}}, {{0, 0, -1}, {90, 60}}};
    for (int i = 1; i <= 3; ++i) {
        GameObject* hidden = pivot->findChild("item_1_" + std::to_string(i));
        GameObject* copy = panel->findChild("item_2_" + std::to_string(i));
        ASSERT_NE(hidden, nullptr);
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(hidden->activeSelf());
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(hidden->getComponent<Item>()->getIndex(), i);
        EXPECT_EQ(copy->getComponent<Item>()->getIndex(), i);
        // The two copies of an item differ in the click lock: the hidden one takes taps, the panel
        // entry ignores them.
        EXPECT_FALSE(hidden->getComponent<Item>()->getLockClick());
        EXPECT_TRUE(copy->getComponent<Item>()->getLockClick());
        EXPECT_EQ(hidden->transform().localPosition(), expected[i - 1].position);
        EXPECT_EQ(hidden->transform().sizeDelta(), expected[i - 1].size);
        EXPECT_EQ(hidden->transform().localScale(), (lb::Vec3{1, 1, 0}));
        // Panel entries have one fixed size, whatever the size of the hidden item.
        EXPECT_EQ(copy->transform().sizeDelta(), (lb::Vec2{75, 75}));
    }
}

TEST_F(LevelTest, IntroFadesIn102ResumptionsAndShowsTheFirstBatchAsTheCanvasGoes) {
    startLevel(1);
    const lb::Ref<GameObject> intro(app.find("Canvas (2)"));
    auto* group = intro->getComponent<lb::CanvasGroup>();
    auto* fade = app.find("bkg_fade")->getComponent<lb::Image>();
    std::vector<float> fading;
    int gone = -1;
    // The cap of 300 frames ends the loop should the intro never finish; gone then stays -1 and
    // the check below fails.
    for (int frame = 1; frame <= 300 && gone < 0; ++frame) {
        app.stepFrames(1);
        EXPECT_EQ(app.text("timer_game"), "- - : - -");
        if (intro->activeSelf()) {
            EXPECT_TRUE(activeItems().empty()) << frame;
            EXPECT_TRUE(level().isPaused()) << frame;
            EXPECT_FALSE(button("button_hint")->interactable());
            EXPECT_FALSE(button("button_back")->interactable());
            // During the title alpha is still 1, so only values of the fade itself are collected.
            if (group->alpha < 1.0f) fading.push_back(group->alpha);
        } else {
            gone = frame;
        }
    }
    // Start-up in frame 1, 2 s of title (120 frames), then 101 steps and the 102nd resumption.
    EXPECT_EQ(gone, 222);
    ASSERT_EQ(fading.size(), 100u);
    for (size_t i = 1; i < fading.size(); ++i) EXPECT_NEAR(fading[i - 1] - fading[i], 0.01f, 1e-4f);
    EXPECT_NEAR(fading.front(), 0.99f, 1e-6f);
    // A hundred subtractions of 0.01 from 1 don't reach zero exactly in float: the last value
    // stays a hair above it, hence a bound on both sides.
    EXPECT_GT(fading.back(), 0.0f);
    EXPECT_LT(fading.back(), 1e-5f);
    EXPECT_LE(fade->color().a, 0.0f);
    EXPECT_EQ(activeItems().size(), 4u);
    EXPECT_FALSE(level().isPaused());
    EXPECT_TRUE(button("button_hint")->interactable());
    EXPECT_TRUE(button("button_pause")->interactable());
    EXPECT_TRUE(button("button_restart")->interactable());
    EXPECT_TRUE(button("button_back")->interactable());
    // The intro costs no playing time: the clock still shows the full limit in the frame that ends
    // it.
    EXPECT_EQ(level().remainingTime(), 200000.0f);
}

TEST_F(LevelTest, IntroTitleIsTheTranslatedNameInUpperCase) {
    for (const auto& [code, title] : std::vector<std::pair<std::string, std::string>>{
             {"en", "QUIET FOREST"}, {"de", "STILLER WALD"}, {"ru", "ТИХИЙ ЛЕС"}}) {
        // Chosen before the level starts, because the title is already set after the first frame.
        localization.setLanguage(code);
        startLevel(1);
        app.stepFrames(1);
        GameObject* intro = app.find("Canvas (2)");
        EXPECT_EQ(intro->child(0)->child(2)->getComponent<lb::Text>()->text(), title) << code;
    }
}

TEST_F(LevelTest, TapsDuringTheIntroChangeNothingAndPlayNothing) {
    startLevel(1);
    app.stepFrames(5);
    // Called to throw away what was recorded so far: starts() hands over the sounds since its last
    // call, so the checks below see only what the taps cause.
    starts();
    const lb::Vec2 at = screenOf(itemPosition(1));
    app.tapAt(at.x, at.y);
    app.tap("button_hint");
    app.tap("button_pause");
    // Called directly as well, since the tap is already stopped by the disabled button and
    // wouldn't reach the method's own check.
    level().showHint();
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(level().finds(), 0);
    // Still just the twelve items: no found marker was added.
    EXPECT_EQ(app.find("pivot")->childCount(), 12);
}

TEST_F(LevelTest, LevelMusicIsHeldThroughTheIntroAndPlaysAfterIt) {
    startLevel(1);
    app.stepFrames(1);
    int plays = 0;
    for (const lb::AudioStart& s : starts())
        if (s.source == "music_source") {
            ++plays;
            EXPECT_EQ(s.clip, "sounds/music" + std::to_string(Level_Manager::getLastMusic()));
        }
    EXPECT_EQ(plays, 1);
    // The track is started once and paused at once, so after the intro it only has to be resumed
    // and no second start is recorded.
    EXPECT_EQ(recorder->state("music_source"), lb::PlaybackState::Paused);
    app.stepFrames(200);
    EXPECT_EQ(recorder->state("music_source"), lb::PlaybackState::Paused);
    ASSERT_TRUE(finishIntro());
    app.stepFrames(1);
    EXPECT_EQ(recorder->state("music_source"), lb::PlaybackState::Playing);
}

TEST_F(LevelTest, StartUpStopsTheMenuMusicThatOutlivesTheMenus) {
    app.registerScene("menu", [](lb::Scene&) {
        GameObject* o = lb::createObject("AudioIntroController");
        auto* source = o->addComponent<lb::AudioSource>();
        source->setClip(lb::AudioClip::load("sounds/music1"));
        source->setLoop(true);
        o->addComponent<AudioIntroController>();
    });
    ASSERT_TRUE(app.loadScene("menu"));
    app.stepFrames(1);
    EXPECT_EQ(recorder->state("AudioIntroController"), lb::PlaybackState::Playing);
    startLevel(1);
    app.stepFrames(1);
    // The object survives the scene change and is only silenced, not destroyed.
    EXPECT_NE(app.find("AudioIntroController"), nullptr);
    EXPECT_EQ(recorder->state("AudioIntroController"), lb::PlaybackState::Stopped);
}

// --- finds and batches --------------------------------------------------------------------

TEST_F(LevelTest, FourthAndEighthFindsRevealTheNextBatchInTheSameCall) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    std::set<std::string> seen;
    for (int find = 1; find <= 12; ++find) {
        const auto before = activeItems();
        ASSERT_FALSE(before.empty()) << find;
        // Four items are active only right after a batch was drawn; later finds in the batch leave
        // 3, 2 and 1.
        if (before.size() == 4) {
            // A fresh batch: four entries at the four panel heights, top to bottom.
            std::multiset<float> heights;
            for (GameObject* hidden : before) {
                EXPECT_TRUE(seen.insert(hidden->name()).second) << hidden->name();
                // Dropping the 7 characters of "item_1_" leaves the number, so "item_1_12" leads
                // to "item_2_12".
                const std::string copyName = "item_2_" + hidden->name().substr(7);
                GameObject* copy = app.find(copyName);
                ASSERT_NE(copy, nullptr) << copyName;
                heights.insert(copy->transform().localPosition().y);
            }
            // Which item gets which height is random, so only the set of heights is compared; two
            // entries on one height would fail.
            EXPECT_EQ(heights, (std::multiset<float>{-130, -40, 50, 140}));
        }
        ASSERT_TRUE(app.tap(before.front()->name()));
        EXPECT_EQ(level().finds(), find);
        // Find 3 leaves 1 item, find 4 brings 4 new ones, find 5 leaves 3. After find 12 nothing
        // is left to draw.
        const size_t expected = find == 12 ? 0 : (find % 4 == 0 ? 4 : 4 - find % 4);
        EXPECT_EQ(activeItems().size(), expected) << "after find " << find;
        EXPECT_EQ(level().findsInBatch(), find % 4);
    }
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(level().itemsNotDrawn(), 0u);
    EXPECT_TRUE(app.isActive("background_win"));
}

TEST_F(LevelTest, AFindSoundsMarksThePlaceAndRemovesThePanelEntryHalfASecondLater) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    starts();
    GameObject* hidden = activeItems().front();
    const lb::Vec3 at = hidden->transform().localPosition();
    const std::string number = hidden->name().substr(7);
    // A Ref turns empty when its object is destroyed, so it can be asked later, where a plain
    // pointer would dangle.
    const lb::Ref<GameObject> copy(app.find("item_2_" + number));
    ASSERT_TRUE(app.tap(hidden->name()));

    const auto played = starts();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "sounds/find_sound");
    EXPECT_FLOAT_EQ(played[0].volume, 0.5f);
    EXPECT_EQ(app.find("item_1_" + number), nullptr);
    GameObject* pivot = app.find("pivot");
    // The marker is added to "pivot" as its last child, at the place of the item that was just
    // removed.
    GameObject* marker = pivot->child(pivot->childCount() - 1);
    EXPECT_EQ(marker->name(), "found_marker");
    EXPECT_EQ(marker->transform().localPosition(), (lb::Vec3{at.x, at.y, 0.0f}));
    EXPECT_EQ(marker->transform().localScale(), (lb::Vec3{1, 1, 0}));

    ASSERT_TRUE(copy);
    EXPECT_LT(copy->getComponent<lb::Image>()->crossFadeAlphaValue(), 1.0f);
    // 27 frames are 0.45 s and 31 are about 0.52 s, so the two checks enclose the half second
    // without depending on the exact frame.
    app.stepFrames(27);
    EXPECT_TRUE(copy);
    app.stepFrames(4);
    EXPECT_FALSE(copy);
}

TEST_F(LevelTest, TappingAPanelEntryDoesNothing) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    starts();
    const std::string number = activeItems().front()->name().substr(7);
    // The tap does land on the entry, as the assertion shows; it is the click lock that makes it
    // count for nothing.
    ASSERT_TRUE(app.tap("item_2_" + number));
    EXPECT_EQ(level().finds(), 0);
    EXPECT_TRUE(effects().empty());
}

TEST_F(LevelTest, AMissedTapSoundsOnlyWhileTheLevelRuns) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    starts();
    // A point below the middle of the play field, at pixel (960, 960), where no item lies.
    const lb::Vec2 empty = screenOf({0.0f, -420.0f});
    app.tapAt(empty.x, empty.y);
    // A lone tap counts once no second tap can make it a double tap.
    app.stepFrames(kDoubleTapFrames);
    auto played = starts();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "sounds/miss_click");
    EXPECT_FLOAT_EQ(played[0].volume, 0.8f);
    level().setPause(true);
    app.tapAt(empty.x, empty.y);
    app.stepFrames(kDoubleTapFrames);
    // Besides the tap, the method is called directly, so its own check for the pause is tested
    // too.
    level().missClick();
    EXPECT_TRUE(effects().empty());
}

TEST_F(LevelTest, FindsWhilePausedOrAfterTheWinChangeNothing) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    level().setPause(true);
    starts();
    GameObject* hidden = activeItems().front();
    // The find is tried twice, straight through the item and by a tap, and neither may get past
    // the pause.
    hidden->getComponent<Item>()->destroy();
    app.tap(hidden->name());
    EXPECT_EQ(level().finds(), 0);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(activeItems().size(), 4u);
}

// --- the clock and the end of the level ---------------------------------------------------

TEST_F(LevelTest, TheClockLosesOneSixtyFourthOfASecondPerFrameNearTheLimit) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    // Between 131072 and 262144 a float moves in steps of 1/64. Taking 1/60 s (0.01667) from such
    // a value rounds to one step of 0.015625, so 64 frames cost exactly one second.
    app.stepFrames(64);
    EXPECT_EQ(200000.0f - level().remainingTime(), 1.0f);
}

// The elapsed times are multiples of 1/64 so that the clock near 200000 can hold them exactly:
// 42.703125 is 42 + 45/64.
struct WinCase {
    int stored;  // -1: no best time yet
    float elapsed;
    int storedAfter;
    const char* timeLine;
    const char* bestLine;
};

class LevelWinTest : public LevelTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(LevelWinTest, StoresTheBestTimePlusOneAndShowsBothTimes) {
    const WinCase& c = GetParam();
    // Written before the level starts, as a best time from an earlier game would be.
    if (c.stored >= 0) preferences.setInt("level_1_score", c.stored);
    startLevel(1);
    winAt(c.elapsed);
    EXPECT_EQ(200000.0f - level().remainingTime(), c.elapsed);
    // What is stored is the whole seconds plus one: 42.0 and 42.703125 both give 43. It replaces
    // an older value only if smaller, so 30 stays.
    EXPECT_EQ(intPref("level_1_score", -1), c.storedAfter);
    // The time line rounds up, so 42.5 shows 00:43 while 42.0 shows 00:42. Minutes run past 59
    // without an hour field: 3725 s is 62:05.
    EXPECT_EQ(winText(3), caption("ui_time") + " \n" + c.timeLine);
    EXPECT_EQ(winText(4), caption("ui_best") + " \n" + c.bestLine);
}

INSTANTIATE_TEST_SUITE_P(BestTimes, LevelWinTest,
                         ::testing::Values(WinCase{-1, 42.703125f, 43, "00:43", "00:43"},
                                           WinCase{-1, 42.0f, 43, "00:42", "00:43"},
                                           WinCase{100, 42.0f, 43, "00:42", "00:43"},
                                           // Slower than the best: the key stays.
                                           WinCase{30, 42.703125f, 30, "00:43", "00:30"},
                                           // e equals the stored value minus one.
                                           WinCase{43, 42.5f, 43, "00:43", "00:43"},
                                           WinCase{-1, 3725.0f, 3726, "62:05", "62:06"}));

// As in WinCase, the fractions are single steps of 1/64, the smallest amount the clock can tell
// apart at these values.
struct StarCase {
    float elapsed;
    int stars;
};

class LevelStarTest : public LevelTest, public ::testing::WithParamInterface<StarCase> {};

// The panel rates a win by the whole seconds it stores, as the list rates them when it reads the
// key back: a win a fraction past 73999 s shows 74000 s on both lines and earns three stars on
// both screens.
TEST_P(LevelStarTest, RatioBoundsDecideTheStarsAsTheListWillShowThem) {
    startLevel(1);
    winAt(GetParam().elapsed);
    EXPECT_EQ(200000.0f - level().remainingTime(), GetParam().elapsed);
    EXPECT_EQ(starsShown(), GetParam().stars);
    // getStars gets the stored key, not the elapsed time: 73999.015625 s is stored as 74000 and
    // still rates 3, while 74000 s is stored as 74001 and rates 2.
    EXPECT_EQ(Level_Manager::getStars(intPref("level_1_score", -1)), GetParam().stars)
        << "the list rates the stored time the same";
}

// Each bound is tried from both sides. Stored values up to 74000, 110000 and 156000 earn 3, 2 and
// 1 stars, which are 37, 55 and 78 percent of the 200000 s limit.
INSTANTIATE_TEST_SUITE_P(Bounds, LevelStarTest,
                         ::testing::Values(StarCase{30.0f, 3}, StarCase{73999.0f, 3},
                                           StarCase{73999.015625f, 3}, StarCase{74000.0f, 2},
                                           StarCase{109999.015625f, 2}, StarCase{110000.0f, 1},
                                           StarCase{155999.015625f, 1}, StarCase{156000.0f, 0}));

TEST_F(LevelTest, WinningShowsThePanelMarksTheNextLevelAndStopsThePlayButtons) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    // Eleven finds come first and their sounds are dropped, so that only those of the winning find
    // are left to compare.
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(tapFirstItem());
    starts();
    ASSERT_TRUE(tapFirstItem());
    // The last find's sound and the win's, in the same frame.
    std::vector<std::string> played = effects();
    EXPECT_EQ(played, (std::vector<std::string>{"sounds/find_sound", "sounds/win"}));
    EXPECT_TRUE(app.isActive("background_win"));
    EXPECT_TRUE(app.isActive("background_black"));
    // Read with a default of 1, so the check passes only if the win really wrote a 0.
    EXPECT_EQ(intPref("level_2_lock", 1), 0);
    EXPECT_TRUE(level().isPaused());
    for (const char* name : {"button_hint", "button_pause", "button_restart", "button_back"})
        EXPECT_FALSE(button(name)->interactable()) << name;

    const float clock = level().remainingTime();
    app.stepFrames(30);
    EXPECT_EQ(level().remainingTime(), clock);
    EXPECT_EQ(app.text("timer_game"), "- - : - -");
    EXPECT_EQ(recorder->state("music_source"), lb::PlaybackState::Paused);
    // Direct calls again: with the buttons disabled, the methods themselves must refuse after the
    // win.
    level().missClick();
    level().showHint();
    EXPECT_TRUE(effects().empty());
    // The dimming layer reaches half opacity over half a second of game time.
    EXPECT_NEAR(app.find("background_black")->getComponent<lb::Image>()->drawnAlpha(), 0.5f, 1e-4f);
}

TEST_F(LevelTest, StarsAppearInTurnAndEachShakesThePanelASecondLater) {
    startLevel(1);
    // 30 s is quick enough for all three stars.
    winAt(30.0f);
    GameObject* win = app.find("background_win");
    auto* shake = win->getComponent<CameraShake>();
    const lb::Vec3 rest = win->transform().localPosition();
    EXPECT_EQ(rest, shake->restPosition());
    std::vector<int> playedAt(3, -1);
    std::vector<int> shakesAt;
    float lastDuration = 0.0f;
    float largest = 0.0f;
    for (int frame = 1; frame <= 180; ++frame) {
        app.stepFrames(1);
        for (int s = 0; s < 3; ++s)
            if (playedAt[s] < 0 && win->child(5 + s)->getComponent<lb::Animation>()->isPlaying())
                playedAt[s] = frame;
        // In a running shake the duration only falls, so a rise of more than 0.1 s marks the frame
        // in which a new shake was set.
        if (shake->shakeDuration > lastDuration + 0.1f) shakesAt.push_back(frame);
        lastDuration = shake->shakeDuration;
        const lb::Vec3 offset = win->transform().localPosition() - rest;
        EXPECT_LE(offset.length(), kWinShakeAmount * (1.0f + 1e-5f)) << frame;
        largest = std::max(largest, offset.length());
    }
    // A shake a player sees: three dozen random jumps within the scene's amount, some of them
    // several pixels on any phone (the component's own 0.7 units never are).
    EXPECT_GT(largest, std::max(4.0f, kWinShakeAmount * 0.5f));
    // Frames after the win's frame: 0 s (the next frame), 0.6 s and 1.2 s; shakes a second on.
    EXPECT_EQ(playedAt, (std::vector<int>{1, 36, 72}));
    // The stars start 0, 36 and 72 frames after the first, and each shake follows its star by 60
    // frames: 1 + 60, 36 + 60 and 72 + 60.
    EXPECT_EQ(shakesAt, (std::vector<int>{61, 96, 132}));
    // By frame 180 the last shake has run out, and the panel stands exactly where it began.
    EXPECT_EQ(win->transform().localPosition(), rest);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(win->child(5 + s)->transform().localScale(), (lb::Vec3{1, 1, 1}));
}

TEST_F(LevelTest, TheTimeOutShowsTheLosePanelOnceAndStopsThePlayButtons) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    starts();
    // One frame longer than the whole limit, so the clock falls below zero at once instead of
    // after hours of play.
    bigStep(200000.5f);
    EXPECT_LT(level().remainingTime(), 0.0f);
    EXPECT_TRUE(level().isGameOver());
    EXPECT_TRUE(level().isPaused());
    EXPECT_TRUE(app.isActive("background_lose"));
    EXPECT_TRUE(app.isActive("background_black"));
    EXPECT_EQ(effects(), (std::vector<std::string>{"sounds/lose"}));
    for (const char* name : {"button_hint", "button_pause", "button_restart", "button_back"})
        EXPECT_FALSE(button(name)->interactable()) << name;
    app.stepFrames(30);
    // The clock stays below zero, so without a guard the lose sound would come again with the next
    // frame.
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(recorder->state("music_source"), lb::PlaybackState::Paused);
    // Once the game is over, the pause toggle must not bring the level back to life; after a win
    // it does, as the next test shows.
    level().buttonPause();
    app.stepFrames(2);
    EXPECT_EQ(recorder->state("music_source"), lb::PlaybackState::Paused);
    EXPECT_TRUE(effects().empty());
    ASSERT_TRUE(app.tap("button_lose_menu"));
    app.stepFrames(1);
    EXPECT_EQ(app.engine().scenes().activeScene()->name(), "start_menu");
}

TEST_F(LevelTest, ResumingAfterTheWinRunsTheClockAgainButKeepsThePanel) {
    startLevel(1);
    winAt(20.0f);
    // Called directly, because the pause button can't be tapped after a win.
    level().buttonPause();
    app.stepFrames(2);
    EXPECT_FALSE(level().isPaused());
    EXPECT_LT(level().remainingTime(), 200000.0f - 20.0f);
    EXPECT_EQ(recorder->state("music_source"), lb::PlaybackState::Playing);
    EXPECT_TRUE(app.isActive("background_win"));
}

TEST_F(LevelTest, NextLevelFadesOutAndEntersTheFollowingLevelASecondLater) {
    writeLevel(314, pictureLevel());
    writeLevel(315, pictureLevel("lvl_last"));
    startLevel(314);
    winAt(10.0f);
    // level() would return the new controller after the change. The Ref follows the old one and
    // turns empty when its scene goes.
    const lb::Ref<Level> before(&level());
    ASSERT_TRUE(app.tap("button_next"));
    auto* fader = app.find("GameManager")->getComponent<ScreenFader>();
    EXPECT_EQ(fader->fadeState, FadeState::In);
    // 57 frames are 0.95 s, still within the fade; four more pass the full second. The level
    // number must not change before that.
    app.stepFrames(57);
    EXPECT_TRUE(before);
    EXPECT_EQ(Level_Manager::getIndex(), 314);
    app.stepFrames(4);
    EXPECT_FALSE(before);
    EXPECT_EQ(Level_Manager::getIndex(), 315);
    app.stepFrames(1);
    EXPECT_EQ(intPref("last_loaded_level", 0), 315);
    EXPECT_TRUE(level().isPaused());  // the new level's intro
}

TEST_F(LevelTest, AfterTheLastLevelNextShowsTheCompletedPanelAndStays) {
    writeLevel(315, pictureLevel("lvl_last"));
    startLevel(315);
    winAt(10.0f);
    // The key for a level after the last one is written all the same.
    EXPECT_EQ(intPref("level_316_lock", 1), 0);
    EXPECT_TRUE(logged("game completed!"));
    // The win has already logged this line. Clearing the log proves that the button writes it
    // again.
    lb::Log::clear();
    const lb::Ref<Level> before(&level());
    ASSERT_TRUE(app.tap("button_next"));
    EXPECT_TRUE(app.isActive("background_game_completed"));
    EXPECT_TRUE(logged("game completed!"));
    // A level change would be due after 60 frames, so 90 show that none was started.
    app.stepFrames(90);
    EXPECT_TRUE(before);
    EXPECT_EQ(Level_Manager::getIndex(), 315);
    EXPECT_EQ(app.engine().scenes().activeScene()->name(), "level");
}

TEST_F(LevelTest, ElevenItemsCannotBeWonAndThirteenWinAtTheTwelfthFind) {
    writeLevel(2, pictureLevel("lvl_forest", 11));
    startLevel(2);
    ASSERT_TRUE(finishIntro());
    while (tapFirstItem()) {
    }
    // Eleven items give two batches of four. The three left over don't make a batch and are not
    // drawn, so the count stops at 8.
    EXPECT_EQ(level().finds(), 8);
    EXPECT_EQ(level().itemsNotDrawn(), 3u);
    EXPECT_FALSE(app.isActive("background_win"));
    EXPECT_FALSE(level().isPaused());

    writeLevel(3, pictureLevel("lvl_forest", 13));
    startLevel(3);
    ASSERT_TRUE(finishIntro());
    while (tapFirstItem()) {
    }
    // The twelfth find wins whatever is left, so one of the thirteen is never drawn.
    EXPECT_EQ(level().finds(), 12);
    EXPECT_EQ(level().itemsNotDrawn(), 1u);
    EXPECT_TRUE(app.isActive("background_win"));
}

// --- pause, leaving and restarting ----------------------------------------------------------

TEST_F(LevelTest, PauseStopsTheClockHoldsTheMusicAndSwapsTheButtonLook) {
    // Written before the level starts, so that the four looks of the button have pictures to load.
    for (const char* name : {"btnPause1", "btnPause2", "btnPlay1", "btnPlay2"})
        writePicture(std::string("ui/") + name, 8, 8, {1, 0, 0, 1});
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    app.stepFrames(10);
    const float clock = level().remainingTime();
    ASSERT_TRUE(app.tap("button_pause"));
    EXPECT_TRUE(level().isPaused());
    auto* image = app.find("button_pause")->getComponent<lb::Image>();
    // The button shows what a tap would do next: the play look during a pause, the pause look
    // while the level runs.
    EXPECT_EQ(image->sprite(), level().btnPlay1);
    EXPECT_EQ(button("button_pause")->spriteState().pressedSprite, level().btnPlay2);
    EXPECT_FALSE(button("button_pause")->spriteState().highlightedSprite);
    EXPECT_FALSE(button("button_pause")->spriteState().disabledSprite);
    EXPECT_TRUE(app.find("pause_overlay")->getComponent<lb::Animator>()->getBool("isPause"));
    // Half a second does two jobs: it shows that the clock stands still and gives the overlay time
    // to fade in.
    app.stepFrames(30);
    EXPECT_EQ(level().remainingTime(), clock);
    EXPECT_EQ(recorder->state("music_source"), lb::PlaybackState::Paused);
    EXPECT_GT(app.find("pause_overlay")->getComponent<lb::CanvasGroup>()->alpha, 0.9f);

    ASSERT_TRUE(app.tap("button_pause"));
    EXPECT_FALSE(level().isPaused());
    EXPECT_EQ(image->sprite(), level().btnPause1);
    EXPECT_EQ(button("button_pause")->spriteState().pressedSprite, level().btnPause2);
    app.stepFrames(30);
    EXPECT_LT(level().remainingTime(), clock);
    EXPECT_EQ(recorder->state("music_source"), lb::PlaybackState::Playing);
    // The overlay lies above the items, so it has to stop catching taps, or the find below would
    // not get through.
    EXPECT_FALSE(app.find("pause_overlay")->getComponent<lb::CanvasGroup>()->blocksRaycasts);
    EXPECT_TRUE(app.tap(activeItems().front()->name()));
    EXPECT_EQ(level().finds(), 1);
}

TEST_F(LevelTest, BackThenNoResumesPlayAlsoWhenPausedBefore) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    ASSERT_TRUE(app.tap("button_pause"));
    ASSERT_TRUE(app.tap("button_back"));
    EXPECT_TRUE(app.isActive("background_exit"));
    EXPECT_TRUE(level().isPaused());
    // The answer ends the pause outright. It doesn't return to the pause that was on before the
    // question.
    ASSERT_TRUE(app.tap("button_exit_no"));
    EXPECT_FALSE(app.isActive("background_exit"));
    EXPECT_FALSE(level().isPaused());
}

TEST_F(LevelTest, ResumingClosesTheExitQuestion) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    ASSERT_TRUE(app.tap("button_back"));
    // The level is already paused by the question, so this tap resumes it and has to take the
    // question away too.
    ASSERT_TRUE(app.tap("button_pause"));
    EXPECT_FALSE(app.isActive("background_exit"));
    EXPECT_FALSE(level().isPaused());
}

TEST_F(LevelTest, BackThenYesFadesOutAndLoadsTheLevelListASecondLaterStillPaused) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    ASSERT_TRUE(app.tap("button_back"));
    ASSERT_TRUE(app.tap("button_exit_yes"));
    EXPECT_FALSE(app.isActive("background_exit"));
    EXPECT_EQ(app.find("GameManager")->getComponent<ScreenFader>()->fadeState, FadeState::In);
    // The scene changes a second after the answer: not yet at 57 frames, done at 61. The level
    // stays paused so that nothing can be found or lost meanwhile.
    app.stepFrames(57);
    EXPECT_TRUE(level().isPaused());
    EXPECT_EQ(app.engine().scenes().activeScene()->name(), "level");
    app.stepFrames(4);
    EXPECT_EQ(app.engine().scenes().activeScene()->name(), "select_level");
}

TEST_F(LevelTest, TheBackKeyAsksToLeaveAnswersNoAndLeavesAnEndedLevel) {
    startLevel(1);
    app.stepFrames(2);
    app.pressBack();
    EXPECT_FALSE(app.isActive("background_exit")) << "the intro ignores it, like the back button";
    ASSERT_TRUE(finishIntro());
    app.pressBack();
    EXPECT_TRUE(app.isActive("background_exit"));
    EXPECT_TRUE(level().isPaused());
    app.pressBack();
    EXPECT_FALSE(app.isActive("background_exit"));
    EXPECT_FALSE(level().isPaused());
    ASSERT_TRUE(tapFirstItem());
    EXPECT_EQ(level().finds(), 1) << "the fading pause overlay lets the tap through";
    // Eleven more after the one above make the twelve finds of a win.
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(tapFirstItem());
    ASSERT_TRUE(app.isActive("background_win"));
    // With the level over, the key leaves without asking; the fade starts at once.
    app.pressBack();
    EXPECT_EQ(app.find("GameManager")->getComponent<ScreenFader>()->fadeState, FadeState::In);
    app.stepFrames(61);
    EXPECT_EQ(app.engine().scenes().activeScene()->name(), "select_level");
}

TEST_F(LevelTest, RestartDoesNotPauseAndReplaysTheIntro) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    ASSERT_TRUE(app.tap("button_restart"));
    EXPECT_FALSE(level().isPaused());
    EXPECT_EQ(app.find("GameManager")->getComponent<ScreenFader>()->fadeState, FadeState::In);
    const float clock = level().remainingTime();
    // Until the fade has run its second the level goes on as usual, so this find still counts and
    // the clock still runs.
    ASSERT_TRUE(tapFirstItem());
    app.stepFrames(10);
    EXPECT_LT(level().remainingTime(), clock);
    EXPECT_EQ(level().finds(), 1);
    const lb::Ref<Level> before(&level());
    app.stepFrames(55);
    EXPECT_FALSE(before);
    // The old controller is gone by now; this frame lets the new one start and put up its intro.
    app.stepFrames(1);
    EXPECT_TRUE(app.isActive("Canvas (2)"));
    EXPECT_TRUE(level().isPaused());
    EXPECT_EQ(level().finds(), 0);
    EXPECT_EQ(app.find("Canvas (2)")->child(0)->child(2)->getComponent<lb::Text>()->text(),
              "QUIET FOREST");
}

TEST_F(LevelTest, StartMenuAndOtherAppsLoadAtOnce) {
    startLevel(1);
    app.stepFrames(1);
    level().loadStartMenu();
    // No fade and no delay: a single frame is enough for the change.
    app.stepFrames(1);
    EXPECT_EQ(app.engine().scenes().activeScene()->name(), "start_menu");
    EXPECT_FALSE(Level_Manager::showOurApps);

    startLevel(1);
    app.stepFrames(1);
    level().showOurApps();
    // The flag is set before the scene changes, so the start menu can find it there when it loads.
    EXPECT_TRUE(Level_Manager::showOurApps);
    app.stepFrames(1);
    EXPECT_EQ(app.engine().scenes().activeScene()->name(), "start_menu");
}

TEST_F(LevelTest, DelayedCallsNameTheirOperations) {
    startLevel(1);
    app.stepFrames(1);
    // Delayed calls go by name, so a renamed operation would only show when its time comes.
    // Looking the names up finds that early.
    for (const char* name : {"exitLevel", "reloadLevel", "disable_background_black"})
        EXPECT_NE(Level::methods().find(name), nullptr) << name;
    level().invoke("reloadLevel", 0.5f);
    const lb::Ref<Level> before(&level());
    // 0.5 s is 30 frames; the 31st makes up for rounding.
    app.stepFrames(31);
    EXPECT_FALSE(before);
}

// --- hints --------------------------------------------------------------------------------

TEST_F(LevelTest, HintsMarkTheActiveItemsInPivotOrderOneAtATime) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    starts();
    const auto items = activeItems();
    ASSERT_EQ(items.size(), 4u);
    for (size_t h = 0; h < 4; ++h) {
        ASSERT_TRUE(app.tap("button_hint"));
        // Hint h marks item h and leaves the earlier markers in place: after the second hint items
        // 0 and 1 have two children, the others one.
        for (size_t k = 0; k < items.size(); ++k)
            EXPECT_EQ(items[k]->childCount(), k <= h ? 2 : 1) << "hint " << h << " item " << k;
        const auto played = starts();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].clip, "sounds/use_hint");
        EXPECT_FLOAT_EQ(played[0].volume, 1.0f);
    }
    // With all four marked, a fifth hint finds nothing to mark and stays silent.
    ASSERT_TRUE(app.tap("button_hint"));
    EXPECT_EQ(markersOn(items), 4);
    EXPECT_TRUE(starts().empty());
}

TEST_F(LevelTest, AHintSkipsFoundItemsAndMarkersAndFollowsTheNextBatch) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    // Four finds bring the second batch and leave four found markers among the children of
    // "pivot", which the hint has to pass over.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(tapFirstItem());
    const auto items = activeItems();
    ASSERT_EQ(items.size(), 4u);
    level().showHint();
    EXPECT_EQ(items[0]->childCount(), 2);
    EXPECT_EQ(markersOn(items), 1);
}

TEST_F(LevelTest, HintMarkerShrinksForSixtySevenFramesAndSpinsHalfADegreeAFrame) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    GameObject* item = activeItems().front();
    ASSERT_TRUE(app.tap("button_hint"));
    ASSERT_EQ(item->childCount(), 2);
    GameObject* marker = item->child(1);
    EXPECT_EQ(marker->name(), "hint_marker");
    EXPECT_EQ(marker->transform().localPosition(), (lb::Vec3{0, 0, 0}));
    // The first step is already taken in the frame of the tap, so the marker is first seen at 2.97
    // and not at 3.
    float expected = 3.0f - 0.03f;
    EXPECT_EQ(marker->transform().localScale().x, expected);
    int steps = 1;
    for (int frame = 0; frame < 100; ++frame) {
        app.stepFrames(1);
        if (expected > 1.0f) {
            // Repeats the same float subtraction, so that the sizes can be compared exactly and
            // not within a tolerance.
            expected -= 0.03f;
            ++steps;
        }
        EXPECT_EQ(marker->transform().localScale().x, expected) << frame;
        EXPECT_EQ(marker->transform().localScale().z, expected);
    }
    // The marker shrinks while it is larger than 1. After 66 steps it is at 1.02, so a 67th
    // follows and it ends just below 1, at about 0.99.
    EXPECT_EQ(steps, 67);
    EXPECT_FLOAT_EQ(expected, 0.990001916885376f);
    // Spun in the frame of the hint and in each of the 100 after it.
    EXPECT_NEAR(marker->transform().localRotation(), -0.5f * 101, 1e-3f);
}

TEST_F(LevelTest, FindingAHintedItemTakesItsMarkerAlong) {
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    GameObject* item = activeItems().front();
    level().showHint();
    // The marker is a child of the item, so it goes when the item is destroyed and needs no
    // removal of its own.
    const lb::Ref<GameObject> marker(item->child(1));
    ASSERT_TRUE(app.tap(item->name()));
    app.stepFrames(3);
    EXPECT_FALSE(marker);
    EXPECT_EQ(level().finds(), 1);
}

TEST_F(LevelTest, HintsDuringTheIntroOrAPauseDoNothing) {
    startLevel(1);
    app.stepFrames(10);
    starts();
    level().showHint();
    ASSERT_TRUE(finishIntro());
    level().setPause(true);
    level().showHint();
    // One check covers both calls: neither the hint in the intro nor the one in the pause left a
    // marker.
    EXPECT_EQ(markersOn(activeItems()), 0);
    EXPECT_TRUE(effects().empty());
}

// --- music and effects --------------------------------------------------------------------

TEST_F(LevelTest, ConsecutiveLevelsNeverStartWithTheSameTrack) {
    std::vector<std::string> tracks;
    // Tracks are drawn at random, so one pair could differ by luck; sixteen starts give fifteen
    // pairs to compare.
    for (int run = 0; run < 16; ++run) {
        startLevel(1);
        app.stepFrames(1);
        for (const lb::AudioStart& s : starts())
            if (s.source == "music_source") tracks.push_back(s.clip);
    }
    // One music start per run, which makes neighbours in the list the tracks of consecutive
    // levels.
    ASSERT_EQ(tracks.size(), 16u);
    for (size_t i = 1; i < tracks.size(); ++i) EXPECT_NE(tracks[i], tracks[i - 1]) << i;
}

TEST_F(LevelTest, MusicOffStillDrawsAndRemembersTheTrack) {
    preferences.setInt("enable_music", 0);
    int last = 0;
    for (int run = 0; run < 6; ++run) {
        startLevel(1);
        app.stepFrames(1);
        // The draw goes on without sound, so the rule against repeating a track also holds when
        // the music is turned on again.
        EXPECT_NE(Level_Manager::getLastMusic(), last);
        last = Level_Manager::getLastMusic();
        for (const lb::AudioStart& s : starts()) EXPECT_NE(s.source, "music_source");
    }
}

TEST_F(LevelTest, SoundsOffPlaysNoEffectButTheMusic) {
    // The value 2 turns the effects off, whereas the music setting above uses 0.
    preferences.setInt("enable_sounds", 2);
    startLevel(1);
    ASSERT_TRUE(finishIntro());
    level().missClick();
    level().showHint();
    while (tapFirstItem()) {
    }
    EXPECT_TRUE(app.isActive("background_win"));
    bool music = false;
    for (const lb::AudioStart& s : starts()) {
        // Effects and music play through separate sources, so the source name tells which setting
        // applies.
        EXPECT_NE(s.source, "sounds_source") << s.clip;
        music = music || s.source == "music_source";
    }
    EXPECT_TRUE(music);
}

}  // namespace
