// The wide-screen test, the factor search ended by a trigger contact, and the stored factor
// applied in later scenes.
#include "presentation/screen_ratio_corrector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/collider_2d.h"
#include "platform/storage/preferences.h"
#include "platform/ui/canvas.h"
#include "presentation/screen_ratio_trigger.h"
#include "session/preference_keys.h"
#include "support/temp_folder.h"

using namespace lb;

namespace {

// A scene as the search needs it: the corrector's canvas, another canvas, and a trigger with a
// collider far from it that a test can move onto it to make the contact.
struct SceneSetup {
    // The two factors differ by default, so a test can tell which canvas was changed. A test edits
    // these fields before load(), because build() reads them whenever the scene is built.
    float parentMatch = 0.0f;
    float otherMatch = 0.5f;
    bool linkParent = true;
};

// Every test builds the same small scene and drives it through load(), step() and touch(). A wide
// screen raises the parent canvas's factor by 0.05 a frame until the marker touches the trigger.
// The contact then stores the factor in the preferences and in the static canvasScale, and gives
// it to both canvases. Later loads take the factor from one of these two places instead of
// searching.
class ScreenRatioCorrectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // canvasScale is static and outlives the scene and the engine. It is reset before and
        // after each test so that no factor found in one is applied in another.
        ScreenRatioCorrector::resetRunState();
        prefs.open(folder / "prefs.sqlite");
        engine.setPreferences(&prefs);
        engine.scenes().registerScene("scene", [this](Scene&) { build(); });
    }
    void TearDown() override { ScreenRatioCorrector::resetRunState(); }

    void build() {
        auto* parent = createObject("Canvas")->addComponent<CanvasScaler>();
        parent->matchWidthOrHeight = setup.parentMatch;
        createObject("Canvas_popup")->addComponent<CanvasScaler>()->matchWidthOrHeight =
            setup.otherMatch;
        GameObject* manager = createObject("ratio");
        auto* corrector = manager->addComponent<ScreenRatioCorrector>();
        if (setup.linkParent) corrector->parentCanvas = parent;
        GameObject* trigger = createObject("ratio_trigger");
        trigger->addComponent<BoxCollider2D>()->isTrigger = true;
        trigger->addComponent<ScreenRatioTrigger>();
        GameObject* marker = createObject("marker");
        // At 100 units away the two colliders do not overlap, so no contact ends the search before
        // touch() is called.
        marker->transform().setPosition({100, 0, 0});
        marker->addComponent<BoxCollider2D>();
    }
    void load(int w, int h) {
        // The size is set before the load, so the scene starts on the screen under test.
        engine.setScreenSize(w, h);
        engine.scenes().loadSceneNow("scene");
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f);
    }
    // Moves the marker onto the trigger; the contact is seen in the next frame's input phase.
    void touch() { find("marker")->transform().setPosition({0, 0, 0}); }
    static float match(const char* canvas) {
        return find(canvas)->getComponent<CanvasScaler>()->matchWidthOrHeight;
    }
    static int count(const std::string& line) {
        const auto& l = Log::lines();
        return static_cast<int>(std::count(l.begin(), l.end(), line));
    }

    // Members are destroyed in reverse order: the engine goes before the preferences it points to,
    // and those go before the folder that holds their file. Keep this order when adding members.
    test::TempFolder folder;
    Preferences prefs;
    Engine engine;
    SceneSetup setup;
};

}  // namespace

// The ratio is rounded to three decimals before the comparison, and 16:9 itself rounds to 1.778.
// So 854x480, at 1.7792, becomes 1.779 and counts as wide although it is sold as 16:9, while
// 1920x1080 does not. In the tie rows 1812.5 goes down to 1812 and 1687.5 goes up to 1688.
TEST(ScreenRatioTest, OnlyScreensRoundingAbove16By9AreWide) {
    struct Case {
        int w, h;
        double rounded;
        bool wide;
    } cases[] = {
        {1920, 1080, 1.778, false},
        {1280, 720, 1.778, false},
        {2560, 1440, 1.778, false},
        {1280, 800, 1.600, false},
        {800, 480, 1.667, false},
        {1280, 960, 1.333, false},
        {854, 480, 1.779, true},
        {1366, 768, 1.779, true},
        {2160, 1080, 2.000, true},
        {2400, 1080, 2.222, true},
        // 29/16 and 27/16 are exact in binary, so ratio x 1000 ends in .5: ties go to even.
        {1856, 1024, 1.812, true},
        {1728, 1024, 1.688, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenRatioCorrector::roundedRatio(c.w, c.h), c.rounded) << c.w << "x" << c.h;
        EXPECT_EQ(ScreenRatioCorrector::isWideScreen(c.w, c.h), c.wide) << c.w << "x" << c.h;
    }
}

TEST(ScreenRatioTest, FactorsAreLoggedAsTheShortestTextThatReadsBack) {
    float accumulated = 0.0f;
    // Seven float additions need not give the float nearest to 0.35, so the text of this sum is
    // not spelled out; it only has to read back to the same float.
    for (int i = 0; i < 7; ++i) accumulated += 0.05f;
    EXPECT_EQ(ScreenRatioCorrector::logText(0.0f), "0");
    EXPECT_EQ(ScreenRatioCorrector::logText(0.5f), "0.5");
    EXPECT_EQ(ScreenRatioCorrector::logText(1.05f), "1.05");
    EXPECT_EQ(std::stof(ScreenRatioCorrector::logText(accumulated)), accumulated);
}

TEST_F(ScreenRatioCorrectorTest, NarrowAnd16By9ScreensDoNothingEvenWithAStoredFactor) {
    prefs.setFloat(keys::kCanvasScale, 0.7f);
    for (auto [w, h] : {std::pair{1920, 1080}, {1280, 800}, {800, 480}}) {
        Log::clear();
        load(w, h);
        step(5);
        EXPECT_EQ(match("Canvas"), 0.0f) << w << "x" << h;
        EXPECT_EQ(match("Canvas_popup"), 0.5f);
        // The run's factor stays 0, so the stored 0.7 is not even taken over, let alone applied.
        EXPECT_EQ(ScreenRatioCorrector::canvasScale, 0.0f);
        EXPECT_TRUE(Log::lines().empty());
    }
}

TEST_F(ScreenRatioCorrectorTest, SearchFromZeroStopsAtTheContactAndEveryCanvasTakesTheFactor) {
    load(2160, 1080);
    EXPECT_EQ(match("Canvas"), 0.0f) << "the search begins when the scene starts";
    step(1);
    EXPECT_EQ(match("Canvas"), 0.05f) << "its first step runs within the start";
    EXPECT_EQ(match("Canvas_popup"), 0.5f) << "only the searched canvas changes meanwhile";
    // The expected value is summed in the same float steps as the search, which allows exact
    // comparison. One step in the first frame and six in the loop make seven additions, about
    // 0.35.
    float expected = 0.05f;
    for (int i = 0; i < 6; ++i) {
        step(1);
        expected += 0.05f;
        EXPECT_EQ(match("Canvas"), expected);
    }
    touch();
    // The contact is handled in the input phase, ahead of that frame's search step, so the factor
    // stays at the last value checked. The further frames show that the search has stopped and
    // that a lasting contact is logged once.
    step(3);
    EXPECT_EQ(ScreenRatioCorrector::canvasScale, expected) << "0.35 as summed in floats";
    EXPECT_EQ(prefs.getFloat(keys::kCanvasScale, -1.0f), expected);
    EXPECT_EQ(match("Canvas"), expected) << "the search has ended";
    EXPECT_EQ(match("Canvas_popup"), expected);
    EXPECT_EQ(count("trigger enter!"), 1);
    EXPECT_EQ(count(ScreenRatioCorrector::logText(expected)), 1);

    // Once per installation: the next run reads it from the file.
    prefs.flush();
    Preferences nextRun;
    nextRun.open(folder / "prefs.sqlite");
    EXPECT_EQ(nextRun.getFloat(keys::kCanvasScale, -1.0f), expected);
}

TEST_F(ScreenRatioCorrectorTest, AStoredMinusOneCountsAsNoFactor) {
    prefs.setFloat(keys::kCanvasScale, -1.0f);
    load(854, 480);
    step(3);
    // Three frames make three steps from 0. Had -1 been taken as a factor, both canvases would
    // have received it.
    EXPECT_FLOAT_EQ(match("Canvas"), 0.15f) << "a search runs";
    EXPECT_EQ(match("Canvas_popup"), 0.5f);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(ScreenRatioCorrectorTest, ALaterSceneAppliesTheStoredFactorWithoutSearching) {
    prefs.setFloat(keys::kCanvasScale, 0.35f);
    // A starting factor of 0.5 lies above the stored 0.35, so upward search steps could not be
    // mistaken for applying the stored value.
    setup.parentMatch = 0.5f;
    load(1366, 768);
    step(1);
    EXPECT_EQ(ScreenRatioCorrector::canvasScale, 0.35f);
    EXPECT_EQ(count("0.35"), 1) << "the factor read is logged";
    step(5);
    EXPECT_EQ(match("Canvas"), 0.35f) << "no search";
    EXPECT_EQ(match("Canvas_popup"), 0.35f);

    // After a progress reset the store is empty, but this run goes on applying its factor.
    prefs.deleteAll();
    Log::clear();
    load(1366, 768);
    step(5);
    EXPECT_EQ(match("Canvas"), 0.35f);
    EXPECT_EQ(match("Canvas_popup"), 0.35f);
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_FALSE(prefs.hasKey(keys::kCanvasScale));
}

TEST_F(ScreenRatioCorrectorTest, WithoutParentCanvasAWideScreenDoesNothing) {
    setup.linkParent = false;
    load(2160, 1080);
    step(5);
    EXPECT_EQ(match("Canvas"), 0.0f);
    EXPECT_EQ(match("Canvas_popup"), 0.5f);
    EXPECT_FALSE(prefs.hasKey(keys::kCanvasScale));
    // The trigger still reports the contact, but with no parent canvas linked there is no factor
    // to read, so nothing is stored.
    touch();
    step(1);
    EXPECT_EQ(count("trigger enter!"), 1);
    EXPECT_FALSE(prefs.hasKey(keys::kCanvasScale)) << "no canvas, no factor to take";
}

TEST_F(ScreenRatioCorrectorTest, AContactStoresTheCurrentFactorEvenWithoutASearch) {
    setup.parentMatch = 0.5f;
    setup.otherMatch = 1.0f;
    // This screen is not wide, so no search runs. The contact alone takes the parent's 0.5, stores
    // it and replaces the other canvas's 1.0.
    load(1920, 1080);
    touch();
    step(1);
    EXPECT_EQ(prefs.getFloat(keys::kCanvasScale, -1.0f), 0.5f);
    EXPECT_EQ(match("Canvas_popup"), 0.5f);
}

TEST_F(ScreenRatioCorrectorTest, AScreenTurnedAcross16By9IsCorrectedAgain) {
    setup.parentMatch = 0.2f;
    load(390, 844);
    step(3);
    EXPECT_EQ(match("Canvas"), 0.2f) << "upright: nothing happens";
    // 844 / 390 is about 2.164, so the turn crosses the 16:9 limit while the scene is running. The
    // search starts at the scene's 0.2 and its first step gives 0.25.
    engine.setScreenSize(844, 390);
    step(1);
    EXPECT_FLOAT_EQ(match("Canvas"), 0.25f) << "turned: the search starts from the scene's factor";
    step(2);
    touch();
    step(3);
    // The factor is read back here rather than computed, because what follows only needs the same
    // value to return after the next turn.
    const float found = ScreenRatioCorrector::canvasScale;
    EXPECT_GT(found, 0.2f);
    EXPECT_EQ(match("Canvas_popup"), found);

    engine.setScreenSize(390, 844);
    step(2);
    EXPECT_EQ(match("Canvas"), 0.2f) << "upright again: the scene's own factors";
    EXPECT_EQ(match("Canvas_popup"), 0.5f);
    engine.setScreenSize(844, 390);
    step(3);
    EXPECT_EQ(match("Canvas"), found) << "turned again: the factor found, no second search";
    EXPECT_EQ(match("Canvas_popup"), found);
    // 900 / 390 is about 2.308, wide like the size before it. A size change that stays on one side
    // of the limit must leave the factor alone.
    engine.setScreenSize(900, 390);
    step(3);
    EXPECT_EQ(match("Canvas"), found) << "still wide: nothing to do";
}
