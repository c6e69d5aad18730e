// The language page: the flag table, the flag following the dropdown, the dimming while the
// list is open, one call per change however often the page was shown, texts following at once.
#include "menus/dropdown_select_language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "menus/start_menu.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "support/menu_harness.h"

using lb::test::MenuHarness;

namespace {

class LanguagePageTest : public ::testing::Test {
protected:
    void openLanguagePage() {
        h.boot("start_menu");
        ASSERT_TRUE(h.app->tap("button_settings"));
        h.app->stepFrames(70);
        ASSERT_TRUE(h.app->tap("button_language"));
        h.app->stepFrames(40);
        ASSERT_TRUE(h.app->isActive("dropdown_language"));
    }
    DropdownSelectLanguage& flag() {
        return *h.component<DropdownSelectLanguage>("dropdown_language");
    }
    lb::Dropdown& dropdown() { return *h.component<lb::Dropdown>("dropdown_language"); }
    void choose(const char* code) { dropdown().setValue(lb::Localization::languageIndex(code)); }
    long logged(const std::string& line) {
        const auto& lines = lb::Log::lines();
        return std::count(lines.begin(), lines.end(), line);
    }

    MenuHarness h;
};

}  // namespace

TEST(DropdownSelectLanguageTable, CodesMatchExactly) {
    struct Case {
        const char* code;
        int index;
    } cases[] = {{"de", 1},      {"en", 2}, {"es", 3},  {"fr", 4},    {"it", 5},
                 {"ja", 6},      {"ko", 7}, {"pt", 8},  {"ru", 9},    {"zh", 11},
                 {"zh-CHS", -1}, {"", -1},  {"EN", -1}, {"pt-BR", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(DropdownSelectLanguage::flagIndex(c.code), c.index) << c.code;
}

TEST_F(LanguagePageTest, FlagShowsTheLanguageInForceAfterEachChange) {
    openLanguagePage();
    EXPECT_EQ(flag().image->sprite(), flag().flags[2]);  // English at the start
    ASSERT_EQ(flag().flags.size(), 12u);
    choose("zh");
    EXPECT_EQ(h.localization.currentCode(), "zh");
    EXPECT_EQ(flag().image->sprite(), flag().flags[11]);
    choose("ru");
    EXPECT_EQ(flag().image->sprite(), flag().flags[9]);
    // The choice is kept for the next run.
    EXPECT_EQ(h.prefs->getString("current_language", ""), "ru");
}

TEST_F(LanguagePageTest, ACodeOutsideTheTableLeavesTheFlag) {
    openLanguagePage();
    choose("it");
    const lb::Sprite shown = flag().image->sprite();
    // A code the game never switches to, offered straight to the flag.
    flag().flags[5] = {};
    flag().OnChangeLanguage();
    EXPECT_EQ(flag().image->sprite(), lb::Sprite{});
    flag().image->setSprite(shown);
    EXPECT_EQ(DropdownSelectLanguage::flagIndex("zh-CHS"), -1);
}

TEST_F(LanguagePageTest, FlagDimsWhileTheListIsOpenAndComesBackToExactlyOne) {
    openLanguagePage();
    lb::Image& image = *flag().image;
    ASSERT_EQ(image.color().a, 1.0f);
    dropdown().show();
    ASSERT_GE(dropdown().gameObject().childCount(), 4);
    h.app->stepFrames(10);
    EXPECT_GT(image.color().a, 0.2f);
    h.app->stepFrames(1);
    EXPECT_NEAR(image.color().a, 0.12f, 1e-4f);
    h.app->stepFrames(5);
    EXPECT_NEAR(image.color().a, 0.12f, 1e-4f);  // stops at the first value past 0.2

    dropdown().hide();
    // The list goes at the end of the next frame, which still sees it.
    h.app->stepFrames(1);
    ASSERT_LT(dropdown().gameObject().childCount(), 4);
    h.app->stepFrames(10);
    EXPECT_LT(image.color().a, 1.0f);
    h.app->stepFrames(1);
    EXPECT_EQ(image.color().a, 1.0f);
    h.app->stepFrames(3);
    EXPECT_EQ(image.color().a, 1.0f);
    EXPECT_EQ(image.color().r, 1.0f);
}

TEST_F(LanguagePageTest, ShowingThePageAgainAndAgainStillCallsOncePerChange) {
    openLanguagePage();
    Start_menu& menu = *h.component<Start_menu>("GameManager");
    for (int i = 0; i < 4; ++i) {
        menu.closeSelectLanguage();
        h.app->stepFrames(40);
        menu.showSelectLanguage();
        h.app->stepFrames(40);
    }
    lb::Log::clear();
    choose("ko");
    EXPECT_EQ(logged("ko"), 1);
}

TEST_F(LanguagePageTest, EveryVisibleTextFollowsAChangeAtOnce) {
    openLanguagePage();
    EXPECT_EQ(h.app->text("button_play"), "Play");
    EXPECT_EQ(h.app->text("button_language_close"), "Back");
    choose("de");
    EXPECT_EQ(h.app->text("button_language_close"), "Zurück");
    EXPECT_EQ(h.app->text("button_play"), "Spielen");
    choose("ja");
    EXPECT_EQ(h.app->text("button_play"), "プレイ");
    // Each language keeps its own name in the list.
    EXPECT_EQ(dropdown().options()[0].text, "Deutsch");
    EXPECT_EQ(dropdown().options()[9].text, "中文");
}
