// Telling the player where their progress stands: the start menu's line about a store that
// could not be read, cannot keep anything or cannot save, and the screen of a tab whose store
// another tab has.
#include "menus/store_notice.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/game_object.h"
#include "platform/storage/store_status.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/menu_harness.h"

using lb::test::MenuHarness;

namespace {

class StoreNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        StoreNotice::forgetTold();
        lb::storeStatus() = {};
        h = std::make_unique<MenuHarness>();
        h->localization.setLanguage("en");
    }
    void TearDown() override { lb::storeStatus() = {}; }
    bool shown() {
        lb::GameObject* line = h->find("message_store");
        return line && line->activeInHierarchy();
    }
    std::string text(const char* name) { return h->component<lb::Text>(name)->text(); }
    std::unique_ptr<MenuHarness> h;
};

TEST_F(StoreNoticeTest, EachTroubleIsToldInItsOwnWords) {
    const struct {
        lb::StoreTrouble trouble;
        const char* words;
    } cases[] = {
        {lb::StoreTrouble::NotLoaded, "could not be loaded"},
        {lb::StoreTrouble::NotKept, "cannot keep progress"},
        {lb::StoreTrouble::NotSaving, "cannot be kept in this browser"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        StoreNotice::forgetTold();
        lb::storeStatus().trouble = c.trouble;
        h->boot("start_menu", 2);
        ASSERT_TRUE(shown());
        EXPECT_NE(text("text_store").find(c.words), std::string::npos) << text("text_store");
    }
    StoreNotice::forgetTold();
    lb::storeStatus().trouble = lb::StoreTrouble::None;
    h->boot("start_menu", 2);
    EXPECT_FALSE(shown());
}

TEST_F(StoreNoticeTest, ToldOnceARunAndAsSoonAsItHappens) {
    h->boot("start_menu", 2);
    EXPECT_FALSE(shown());
    // Saving starts failing while the menu is open.
    lb::storeStatus().trouble = lb::StoreTrouble::NotSaving;
    h->app->stepFrames(1);
    EXPECT_TRUE(shown());
    // It goes after a while, and the next start menu of the run does not repeat it.
    h->app->stepFrames(11 * 60);
    EXPECT_FALSE(shown());
    h->boot("start_menu", 2);
    EXPECT_FALSE(shown());
    // Another trouble is news.
    lb::storeStatus().trouble = lb::StoreTrouble::NotLoaded;
    h->app->stepFrames(1);
    EXPECT_TRUE(shown());
}

TEST_F(StoreNoticeTest, TheOtherTabScreenSpeaksEveryLanguageAndAsksForTheStoreOnce) {
    int asked = 0;
    lb::storeStatus().playHere = [&] { ++asked; };
    h->boot("another_tab", 2);
    for (const lb::LanguageInfo& info : lb::Localization::languages()) {
        h->localization.setLanguage(info.code);
        h->app->stepFrames(1);
        SCOPED_TRACE(info.code);
        const std::string says = text("text_another_tab");
        EXPECT_FALSE(says.empty());
        EXPECT_EQ(says.find("ui_"), std::string::npos) << says;
        EXPECT_NE(says.find("Lookabout"), std::string::npos) << says;
    }
    h->app->stepFrames(60);
    ASSERT_TRUE(h->app->tap("button_play_here"));
    h->app->stepFrames(1);
    EXPECT_EQ(asked, 1);
    // A second press while the other tab steps back asks nothing more.
    h->app->tap("button_play_here");
    h->app->stepFrames(1);
    EXPECT_EQ(asked, 1);
    h->app->stepFrames(7 * 60);
    ASSERT_TRUE(h->app->tap("button_play_here"));
    EXPECT_EQ(asked, 2);
}

}  // namespace
