// The settings page's offline play row: what it says for each answer of the page's side, in
// every language, and what its button asks. Natively there is nothing to keep: the row is not
// built, so these tests build the start menu as the browser does.
#include "menus/offline_play.h"

#include "menus/start_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/storage/offline_levels.h"
#include "platform/text/localization.h"
#include "platform/ui/text.h"
#include "scenes/offline_play_row.h"
#include "support/menu_harness.h"

using lb::test::MenuHarness;
using State = lb::OfflineLevels::State;
using Persist = lb::OfflineLevels::Persist;

namespace {

// The part of the settings panel that shows with its settings page (child 2, the header).
lb::GameObject* settingsPage(const MenuHarness& h) {
    return h.component<Start_menu>("GameManager")->settings->child(2);
}

// The row reads its state from lb::offlineLevels(), one object shared by the whole program. Tests
// write that object, step a frame and read what the row shows. The harness is held by pointer so
// that SetUp can reset the object before building it.
class OfflinePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        lb::offlineLevels() = {};
        h = std::make_unique<MenuHarness>();
        h->localization.setLanguage("en");
    }
    // The callbacks set by pageSide capture this fixture, so they must be dropped before it is
    // destroyed or a later test could call into it.
    void TearDown() override { lb::offlineLevels() = {}; }

    // The page's side as the browser's would be: asks are counted.
    void pageSide(State state, int kept, int total = 315, int64_t bytesLeft = 0) {
        // Leaves persist alone, so a test that depends on it sets it after this call. The
        // callbacks only count and never change the state: a test plays the browser's part by
        // changing it itself.
        lb::OfflineLevels& s = lb::offlineLevels();
        s.state = state;
        s.kept = kept;
        s.total = total;
        s.bytesLeft = bytesLeft;
        s.ask = [this] { ++asked; };
        s.keepAll = [this] { ++keepAlls; };
        s.stop = [this] { ++stops; };
    }
    // The start menu as the browser builds it, and its settings page opened.
    void openWithRow() {
        // Boots with no frames stepped, so the row is in the settings page before the first frame
        // runs, as it would be if the scene had built it.
        h->boot("start_menu", 0);
        Start_menu* menu = h->component<Start_menu>("GameManager");
        offline_row::addBrowserRow(*menu->settings, settingsPage(*h));
        h->app->stepFrames(2);
        ASSERT_TRUE(h->app->tap("button_settings"));
        h->app->stepFrames(70);
    }
    bool shown(const char* name) {
        lb::GameObject* o = h->find(name);
        return o && o->activeInHierarchy();
    }
    // A hidden object gives an empty string, the same as an empty text, so tests that need to know
    // it is hidden ask shown() as well.
    std::string says(const char* name) { return shown(name) ? h->app->text(name) : ""; }
    std::string button() {
        lb::GameObject* b = h->find("button_offline");
        return shown("button_offline") ? b->child(0)->getComponent<lb::Text>()->text() : "";
    }

    std::unique_ptr<MenuHarness> h;
    int asked = 0, keepAlls = 0, stops = 0;
};

TEST(OfflinePlayNative, TheSettingsPageHasNoOfflineRow) {
    // The shared object is reset here because this test doesn't use the fixture. The header's name
    // is checked first, since settingsPage picks it by child index.
    lb::offlineLevels() = {};
    MenuHarness h;
    h.boot("start_menu", 2);
    ASSERT_EQ(settingsPage(h)->name(), "settings_header");
    EXPECT_TRUE(h.component<Start_menu>("GameManager")
                    ->settings->getComponentsInChildren<OfflinePlay>(true)
                    .empty());
}

TEST_F(OfflinePlayTest, SaysWhatIsKeptAndWhatCutKeepingShort) {
    // Sizes are rounded up to whole megabytes of 1,000,000 bytes: 139,400,001 bytes read as 140
    // MB, and a single byte as 1 MB, never 0. The rows for a full store expect that note whether
    // persistence was granted or refused.
    const struct {
        const char* what;
        State state;
        int kept, total;
        int64_t bytesLeft;
        Persist persist;
        const char* line;
        const char* note;    // "" none
        const char* button;  // "" hidden
    } cases[] = {
        {"not answered yet", State::Unknown, 0, 0, 0, Persist::NotAsked, "Counting", "", ""},
        {"after one level", State::Idle, 2, 315, 139'400'001, Persist::NotAsked,
         "2 of 315 levels are kept", "", "Keep all (about 140 MB)"},
        {"a last few bytes", State::Stopped, 314, 315, 1, Persist::Granted, "314 of 315", "",
         "about 1 MB"},
        {"keeping", State::Keeping, 40, 315, 100'000'000, Persist::Asking, "Keeping levels",
         "", "Stop"},
        {"storage full", State::Full, 37, 315, 120'000'000, Persist::Granted, "37 of 315",
         "store no more", "Keep all"},
        {"full and not persisted: the full store is the news", State::Full, 37, 315, 1,
         Persist::Refused, "37 of 315", "store no more", "Keep all"},
        {"the network went", State::Failed, 9, 315, 1, Persist::Granted, "9 of 315",
         "download failed", "Keep all"},
        {"persist refused", State::Keeping, 50, 315, 1, Persist::Refused, "50 of 315",
         "did not promise", "Stop"},
        {"all kept", State::Done, 315, 315, 0, Persist::Granted, "All 315 levels", "", ""},
    };
    // The page is opened once and stays open for all the cases, so each one also checks that the
    // row follows a change within a single frame.
    openWithRow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pageSide(c.state, c.kept, c.total, c.bytesLeft);
        // Set in every case, because pageSide doesn't touch it and the value of the case before
        // would carry over.
        lb::offlineLevels().persist = c.persist;
        h->app->stepFrames(1);
        EXPECT_NE(says("offline_line").find(c.line), std::string::npos) << says("offline_line");
        // Tests the first character: an empty string in the table means the object must be hidden,
        // not merely blank.
        if (*c.note)
            EXPECT_NE(says("offline_note").find(c.note), std::string::npos) << says("offline_note");
        else
            EXPECT_FALSE(shown("offline_note")) << says("offline_note");
        if (*c.button)
            EXPECT_NE(button().find(c.button), std::string::npos) << button();
        else
            EXPECT_FALSE(shown("button_offline")) << button();
    }
    // A browser that keeps nothing offline (no service worker) says so and offers nothing.
    lb::offlineLevels() = {};
    h->app->stepFrames(1);
    EXPECT_NE(says("offline_line").find("cannot keep levels"), std::string::npos);
    EXPECT_FALSE(shown("button_offline"));
}

TEST_F(OfflinePlayTest, EveryLanguageFillsInItsNumbers) {
    openWithRow();
    // Unknown is left out because its line is expected to hold no numbers yet, so the search for
    // 315 would fail.
    const State states[] = {State::Idle, State::Keeping, State::Full, State::Failed, State::Done};
    for (const lb::LanguageInfo& info : lb::Localization::languages()) {
        h->localization.setLanguage(info.code);
        for (State state : states) {
            SCOPED_TRACE(std::string(info.code) + " state " + std::to_string(int(state)));
            // Done needs kept to equal total. In the other states kept is 37, so finding 315 in
            // the line shows that the total was filled in.
            pageSide(state, state == State::Done ? 315 : 37, 315, 123'456'789);
            // In the table above a refusal brings up a note, so the translated note is checked
            // here too.
            lb::offlineLevels().persist = Persist::Refused;
            h->app->stepFrames(1);
            for (const std::string& text : {says("offline_line"), says("offline_note"), button()}) {
                // A brace left over means a placeholder was not filled in, and "ui_" means a text
                // key was shown in place of its translation.
                EXPECT_EQ(text.find_first_of("{}"), std::string::npos) << text;
                EXPECT_EQ(text.find("ui_"), std::string::npos) << text;
            }
            EXPECT_NE(says("offline_line").find("315"), std::string::npos) << says("offline_line");
            // Done hides the button and Keeping offers Stop, so neither shows a size. Elsewhere
            // 123,456,789 bytes round up to 124 MB.
            if (state != State::Done && state != State::Keeping) {
                EXPECT_NE(button().find("124"), std::string::npos) << button();
            }
        }
    }
}

TEST_F(OfflinePlayTest, TheButtonKeepsAllOrStopsAndTheCountIsAskedWhenThePageOpens) {
    // Set before the page opens, so that the ask made on opening reaches the counter.
    pageSide(State::Idle, 2, 315, 1000);
    openWithRow();
    EXPECT_GE(asked, 1);
    ASSERT_TRUE(h->app->tap("button_offline"));
    EXPECT_EQ(keepAlls, 1);
    EXPECT_EQ(stops, 0);
    // The counting callback leaves the state as it was, so the test moves it to Keeping and steps
    // a frame. The same button must then stop the work, not start it again.
    lb::offlineLevels().state = State::Keeping;
    h->app->stepFrames(1);
    ASSERT_TRUE(h->app->tap("button_offline"));
    EXPECT_EQ(keepAlls, 1);
    EXPECT_EQ(stops, 1);
    // Closed and opened again: the count is asked afresh (another tab may have kept more).
    const int before = asked;
    ASSERT_TRUE(h->app->tap("button_settings_close"));
    h->app->stepFrames(90);
    ASSERT_TRUE(h->app->tap("button_settings"));
    h->app->stepFrames(70);
    // Compared with the count before closing, not with a fixed number, so the test doesn't depend
    // on how often one opening asks.
    EXPECT_GT(asked, before);
}

}  // namespace
