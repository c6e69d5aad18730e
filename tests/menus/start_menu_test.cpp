// The start menu on the real scene: start-up steps and the legacy migration, the back-key
// chain, the settings panel and its switches, the progress reset, links and prompts.
#include "menus/start_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_settings.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/core/game_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "presentation/screen_fader.h"
#include "session/level_manager.h"
#include "session/preference_keys.h"
#include "support/menu_harness.h"

using lb::test::MenuHarness;

namespace {

// The harness is held by pointer so that restart() can replace it within a test while the
// preference store lives on.
class StartMenuTest : public ::testing::Test {
protected:
    Start_menu& menu() { return *h->component<Start_menu>("GameManager"); }
    lb::Animator& panel() { return *menu().settings->getComponent<lb::Animator>(); }
    // The default of -7 keeps a missing key apart from a stored 0 or 1.
    int key(const std::string& k) { return h->prefs->getInt(k, -7); }
    // Lists the whole store as "key=value" texts, so comparing the result also proves that no
    // further key was written.
    std::vector<std::string> keysStored() {
        std::vector<std::string> out;
        for (const auto& e : h->prefs->entries()) out.push_back(e.key + "=" + e.valueText());
        return out;
    }
    bool musicPlaying() {
        return h->audio->state("AudioIntroController") == lb::PlaybackState::Playing;
    }
    // The 70 frames outlast the one-second fade of the dimming layer at 60 frames a second. A
    // failed ASSERT in a helper like this leaves only the helper, and the test goes on.
    void openSettings() {
        ASSERT_TRUE(h->app->tap("button_settings"));
        h->app->stepFrames(70);
    }
    void tapAndSettle(const char* name, int frames = 40) {
        ASSERT_TRUE(h->app->tap(name)) << name;
        h->app->stepFrames(frames);
    }
    void back(int frames = 2) {
        h->app->pressBack();
        h->app->stepFrames(frames);
    }
    bool quit() { return h->app->engine().quitRequested(); }

    // The next run of the game on the same store.
    void restart() {
        // The store is shared, so this copy keeps it alive through the reset. The old harness is
        // destroyed before the new one is made; a plain assignment would have both alive for a
        // moment.
        auto store = h->prefs;
        h.reset();
        h = std::make_unique<MenuHarness>(lb::test::testLinks(), lb::HeadlessApp::Options{}, store);
    }

    std::unique_ptr<MenuHarness> h = std::make_unique<MenuHarness>();
};

}  // namespace

// A lock value of 0 means the level is reached. The migration marks itself done even when it found
// nothing to count. With no panel open and no prompt due, the back key quits.
TEST_F(StartMenuTest, FreshStoreReachesLevelOneMigratesNothingAndBackQuits) {
    h->boot("start_menu");
    EXPECT_EQ(keysStored(), (std::vector<std::string>{"level_1_lock=0", "oldLevelsProcessed_2=1"}));
    EXPECT_EQ(Level_Manager::getIndex(), 1);
    EXPECT_EQ(h->app->engine().targetFrameRate(), 60);
    EXPECT_TRUE(musicPlaying());
    EXPECT_TRUE(h->urls.urls().empty());
    back();
    EXPECT_TRUE(quit());
}

TEST_F(StartMenuTest, RestoresTheLevelPlayedLast) {
    h->prefs->setInt(keys::kLastLoadedLevel, 12);
    h->boot("start_menu");
    EXPECT_EQ(Level_Manager::getIndex(), 12);
}

// The migration uses how many old levels were reached, not which: twelve scattered over three
// groups open levels 1 to 12.
TEST_F(StartMenuTest, LegacyProgressIsCountedOnceIntoTheFirstLevels) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> reached;  // group, level
    };
    // Thirty levels of group 1 and ten of group 3 make forty, more than a single old group holds.
    std::vector<std::pair<int, int>> forty;
    for (int j = 1; j <= 30; ++j) forty.push_back({1, j});
    for (int j = 5; j <= 14; ++j) forty.push_back({3, j});
    const Case cases[] = {
        {"twelve across the groups",
         {{1, 1},
          {1, 2},
          {1, 30},
          {2, 3},
          {2, 4},
          {2, 5},
          {2, 30},
          {3, 1},
          {3, 2},
          {3, 3},
          {3, 23},
          {3, 24}}},
        {"forty", forty},
    };
    for (const Case& c : cases) {
        auto store = std::make_shared<lb::Preferences>();
        for (auto [group, j] : c.reached) store->setInt(keys::legacyLevelLock(group, j), 0);
        // Beyond the last group's 24 levels nothing was ever counted.
        store->setInt(keys::legacyLevelLock(3, 25), 0);
        const int n = static_cast<int>(c.reached.size());
        {
            // The inner scope ends this run before the store is examined and used again by the
            // next one.
            MenuHarness run(lb::test::testLinks(), {}, store);
            run.boot("start_menu");
        }
        // The default of 1 makes a missing key fail as locked. The check on n + 1 then catches a
        // count that is too high, as it would be if level 25 of group 3 were included.
        for (int k = 1; k <= n; ++k) EXPECT_EQ(store->getInt(keys::levelLock(k), 1), 0) << c.name;
        EXPECT_FALSE(store->hasKey(keys::levelLock(n + 1))) << c.name;
        EXPECT_EQ(store->getInt(keys::kOldLevelsProcessed, 0), 1);

        // A later start does not migrate again, whatever the old keys say now.
        for (int j = 1; j <= 30; ++j) store->setInt(keys::legacyLevelLock(2, j), 0);
        {
            MenuHarness run(lb::test::testLinks(), {}, store);
            run.boot("start_menu");
        }
        EXPECT_FALSE(store->hasKey(keys::levelLock(n + 1))) << c.name;
    }
}

// The prompt takes the back press in place of quitting and stores that it was shown, so the next
// press gets through.
TEST_F(StartMenuTest, OtherAppsPromptComesOnceAfterLevelTen) {
    h->prefs->setInt(keys::levelLock(10), 0);
    h->boot("start_menu");
    back();
    EXPECT_EQ(h->urls.urls(), std::vector<std::string>{lb::test::testLinks().developer});
    EXPECT_EQ(key(keys::kMyAppsShowed), 1);
    EXPECT_FALSE(quit());
    back();  // level 15 not reached: nothing else is due
    EXPECT_TRUE(quit());
}

TEST_F(StartMenuTest, RatingPromptComesOnceAfterLevelFifteenAndTheAppsPage) {
    h->prefs->setInt(keys::levelLock(15), 0);
    h->prefs->setInt(keys::levelLock(10), 0);
    // With the other-apps prompt marked as shown, the first back press reaches the rating prompt.
    h->prefs->setInt(keys::kMyAppsShowed, 1);
    h->boot("start_menu");
    back();
    EXPECT_TRUE(menu().background_rating->activeSelf());
    // The flag is stored when the prompt appears, not when it is answered. That is why the
    // restarted game below quits at the first press.
    EXPECT_EQ(key(keys::kRatingShowed), 1);
    EXPECT_FALSE(quit());
    // The prompt has no back step of its own.
    back();
    EXPECT_TRUE(quit());

    restart();
    h->boot("start_menu");
    back(1);
    EXPECT_TRUE(quit());
}

TEST_F(StartMenuTest, RatingButtons) {
    h->prefs->setInt(keys::levelLock(15), 0);
    h->prefs->setInt(keys::kMyAppsShowed, 1);
    h->boot("start_menu");
    back();
    tapAndSettle("button_rating_yes", 2);
    EXPECT_FALSE(menu().background_rating->activeSelf());
    EXPECT_EQ(h->urls.urls(), std::vector<std::string>{lb::test::testLinks().store});
    EXPECT_FALSE(quit());
    // The prompt is stored as shown and would not come again by itself, so the test raises it by
    // hand to reach the other button.
    menu().background_rating->setActive(true);
    tapAndSettle("button_rating_no", 1);
    EXPECT_TRUE(quit());
}

// The about panel ranks above a due prompt: the first back press closes it and opens no page, and
// the second brings the prompt.
TEST_F(StartMenuTest, AboutPanelClosesFirstEvenWithAPromptDue) {
    h->prefs->setInt(keys::levelLock(10), 0);
    h->boot("start_menu");
    tapAndSettle("button_about", 2);
    EXPECT_TRUE(menu().background_about->activeSelf());
    const std::string about = h->app->text("about_text");
    EXPECT_NE(about.find("Lookabout " LOOKABOUT_VERSION), std::string::npos) << about;
    for (const char* credit :
         {"Noto Color Emoji (SIL Open Font License 1.1)", "Unicode CLDR (Unicode License)",
          "Noto Sans CJK (SIL Open Font License 1.1)"})
        EXPECT_NE(about.find(credit), std::string::npos) << credit;
    back();
    EXPECT_FALSE(menu().background_about->activeSelf());
    EXPECT_TRUE(h->urls.urls().empty());
    back();
    EXPECT_EQ(h->urls.urls().size(), 1u);
}

TEST_F(StartMenuTest, BackClosesTheSettingsPagesInOrder) {
    h->boot("start_menu");
    openSettings();
    EXPECT_TRUE(panel().getBool("showSettings"));
    EXPECT_TRUE(menu().background_black->activeSelf());

    // The language page takes the place of the main settings page, so the two animator flags swap,
    // and back swaps them again. The reset page is child 6 of the panel, switched on and off while
    // showSettings ends up true.
    tapAndSettle("button_language");
    EXPECT_FALSE(panel().getBool("showSettings"));
    EXPECT_TRUE(panel().getBool("selectLanguageShowed"));
    back(40);
    EXPECT_TRUE(panel().getBool("showSettings"));
    EXPECT_FALSE(panel().getBool("selectLanguageShowed"));

    tapAndSettle("button_reset");
    EXPECT_TRUE(menu().settings->child(6)->activeSelf());
    back(40);
    EXPECT_FALSE(menu().settings->child(6)->activeSelf());
    EXPECT_TRUE(panel().getBool("showSettings"));

    // One second is 60 frames: after 30 the layer is still active, and after 32 more it is gone.
    back(30);
    EXPECT_FALSE(panel().getBool("showSettings"));
    // The dimming layer fades out and goes one second after the panel closed.
    EXPECT_TRUE(menu().background_black->activeSelf());
    h->app->stepFrames(32);
    EXPECT_FALSE(menu().background_black->activeSelf());
    EXPECT_FALSE(quit());
    back();
    EXPECT_TRUE(quit());
}

TEST_F(StartMenuTest, APromptDueTakesTheBackKeyBeforeTheSettingsPage) {
    h->boot("start_menu");
    openSettings();
    // The level is opened after the settings are up, which shows that the prompt conditions are
    // checked at the key press and not just at start. The press goes to the prompt, so the panel
    // stays open.
    h->prefs->setInt(keys::levelLock(10), 0);
    back();
    EXPECT_EQ(h->urls.urls().size(), 1u);
    EXPECT_TRUE(panel().getBool("showSettings"));
}

TEST_F(StartMenuTest, SettingsDimTheMenuAndShowTheStoredSwitches) {
    h->prefs->setInt(keys::kEnableSounds, 0);
    h->boot("start_menu");
    ASSERT_TRUE(h->app->tap("button_settings"));
    lb::Image& black = *menu().background_black->getComponent<lb::Image>();
    // Right after the tap the layer is still nearly transparent; it fades up to half opacity, not
    // to full black.
    EXPECT_LT(black.crossFadeAlphaValue(), 0.1f);
    h->app->stepFrames(70);
    EXPECT_FLOAT_EQ(black.crossFadeAlphaValue(), 0.5f);
    // Child 0 is the music switch, which has no stored key here and so shows as on. Child 1 is the
    // sound switch and follows the stored 0.
    EXPECT_TRUE(menu().settings->child(0)->getComponent<lb::Toggle>()->isOn());
    EXPECT_FALSE(menu().settings->child(1)->getComponent<lb::Toggle>()->isOn());
}

TEST_F(StartMenuTest, MusicSwitchStoresAndRaisesOnceSoundSwitchRaisesNothing) {
    h->boot("start_menu", 3);
    ASSERT_TRUE(musicPlaying());
    openSettings();
    lb::GameObject owner("listener");
    int raised = 0;
    // The handler refers to the local counter and the event outlives this test, so it has to be
    // removed at the end.
    audio_settings::musicStateChanged.add(owner, "count", [&] { ++raised; });

    tapAndSettle("toggle_music", 2);
    EXPECT_EQ(key(keys::kEnableMusic), 0);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(musicPlaying());

    tapAndSettle("toggle_sounds", 2);
    EXPECT_EQ(key(keys::kEnableSounds), 0);
    EXPECT_EQ(raised, 1);

    tapAndSettle("toggle_music", 2);
    EXPECT_EQ(key(keys::kEnableMusic), 1);
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(musicPlaying());
    audio_settings::musicStateChanged.remove(owner, "count");
}

TEST_F(StartMenuTest, ResetWithMusicOffForgetsProgressAndKeepsTheSwitches) {
    h->prefs->setInt(keys::kEnableMusic, 0);
    h->prefs->setInt(keys::kEnableSounds, 0);
    h->prefs->setInt(keys::kLastLoadedLevel, 30);
    h->prefs->setInt(keys::levelLock(20), 0);
    h->prefs->setInt(keys::levelScore(3), 1200);
    h->prefs->setInt(keys::kMyAppsShowed, 1);
    h->prefs->setInt(keys::kRatingShowed, 1);
    // The chosen language and the device language differ on purpose, so the two language keys can
    // be told apart after the reset.
    h->localization.setLanguage("fr");
    ::setenv("LC_ALL", "pt_BR.UTF-8", 1);
    h->boot("start_menu");
    openSettings();
    tapAndSettle("button_reset");
    // The scene name is the same before and after the reset, so the reload is recognised by this
    // reference to the old menu going empty.
    lb::Ref<Start_menu> before(&menu());
    ASSERT_TRUE(h->app->tap("button_reset_yes"));
    ::unsetenv("LC_ALL");
    EXPECT_FALSE(menu().settings->child(6)->activeSelf());
    EXPECT_EQ(h->component<ScreenFader>("GameManager")->fadeState, FadeState::In);
    h->app->stepFrames(62);
    EXPECT_FALSE(before);  // the start menu was loaded again
    // The new menu's start needs its frames to write the level 1 and migration keys again, which
    // the reset had cleared along with the rest of the progress.
    h->app->stepFrames(2);

    // A fresh start stores no "language" key; the reset writes it from the device locale, pt_BR
    // giving pt, while the chosen fr stays. The last level, the score, the lock of level 20 and
    // both prompt flags are gone.
    EXPECT_EQ(keysStored(), (std::vector<std::string>{"current_language=fr", "enable_music=0",
                                                      "enable_sounds=0", "language=pt",
                                                      "level_1_lock=0", "oldLevelsProcessed_2=1"}));
    EXPECT_EQ(Level_Manager::getIndex(), 1);
    EXPECT_FALSE(musicPlaying());
}

// Names must match exactly, including case: "german" falls back to English, as do plain "Chinese",
// the traditional variant and an empty name.
TEST_F(StartMenuTest, DeviceLanguageTable) {
    struct Case {
        const char* device;
        const char* code;
    } cases[] = {{"German", "de"},  {"English", "en"}, {"ChineseSimplified", "zh-CHS"},
                 {"Russian", "ru"}, {"French", "fr"},  {"Japanese", "ja"},
                 {"Korean", "ko"},  {"Spanish", "es"}, {"Portuguese", "pt"},
                 {"Italian", "it"}, {"Dutch", "en"},   {"ChineseTraditional", "en"},
                 {"Chinese", "en"}, {"german", "en"},  {"Unknown", "en"},
                 {"", "en"}};
    for (const Case& c : cases)
        EXPECT_STREQ(Start_menu::codeForDeviceLanguage(c.device), c.code) << c.device;
}

TEST_F(StartMenuTest, LevelAskingForOtherAppsOpensThemOnStart) {
    // The request is a static flag, so it can be set before the menu exists. The menu clears it
    // once the page is opened, which keeps a later start from opening it again.
    Level_Manager::showOurApps = true;
    h->boot("start_menu");
    EXPECT_EQ(h->urls.urls(), std::vector<std::string>{lb::test::testLinks().developer});
    EXPECT_EQ(key(keys::kMyAppsShowed), 1);
    EXPECT_FALSE(Level_Manager::showOurApps);
}

TEST_F(StartMenuTest, PlayFadesThenOpensTheList) {
    h->boot("start_menu", 5);
    ASSERT_TRUE(h->app->tap("button_play"));
    EXPECT_EQ(h->component<ScreenFader>("GameManager")->fadeState, FadeState::In);
    h->app->stepFrames(50);
    EXPECT_EQ(h->activeScene(), "start_menu");
    EXPECT_TRUE(h->runUntilScene("select_level", 20));
    // The music object came along and kept playing.
    EXPECT_TRUE(musicPlaying());
    // A single start over both scenes proves that the music ran on; a stop and restart at the
    // scene change would count two.
    EXPECT_EQ(h->audio->takeStarts().size(), 1u);
}

TEST_F(StartMenuTest, OtherAppsPanelAndLinks) {
    h->boot("start_menu");
    tapAndSettle("button_apps", 2);
    EXPECT_TRUE(menu().background_askOpenOurApps->activeSelf());
    tapAndSettle("button_apps_no", 2);
    EXPECT_FALSE(menu().background_askOpenOurApps->activeSelf());
    EXPECT_TRUE(h->urls.urls().empty());
    tapAndSettle("button_apps", 2);
    tapAndSettle("button_apps_yes", 2);
    EXPECT_FALSE(menu().background_askOpenOurApps->activeSelf());
    tapAndSettle("button_social", 2);
    tapAndSettle("button_privacy", 2);
    const ExternalLinks l = lb::test::testLinks();
    // The developer page appears once, from the yes button, since declining the first time opened
    // nothing.
    EXPECT_EQ(h->urls.urls(), (std::vector<std::string>{l.developer, l.social, l.privacy}));
    EXPECT_FALSE(quit());
}

TEST_F(StartMenuTest, LinksWithAnEmptySettingHideTheirButtons) {
    MenuHarness bare(ExternalLinks{});
    bare.boot("start_menu");
    for (const char* hidden : {"button_apps", "button_beta", "button_social", "button_privacy"})
        EXPECT_FALSE(bare.app->isActive(hidden)) << hidden;
    for (const char* shown : {"button_play", "button_settings", "button_about"})
        EXPECT_TRUE(bare.app->isActive(shown)) << shown;
    // A prompt due still comes, but opens nothing and offers no way to the store.
    Start_menu& m = *bare.component<Start_menu>("GameManager");
    // The handlers are called directly because their buttons are hidden, so each has to cope with
    // an empty link by itself.
    m.rating_yes();
    m.show_ourapps();
    m.openBetaVersion();
    m.btn_OpenVK();
    m.btn_PrivacyPolicy();
    EXPECT_TRUE(bare.urls.urls().empty());
    m.background_rating->setActive(true);
    bare.app->stepFrames(1);
    EXPECT_FALSE(bare.app->isActive("button_rating_yes"));
    EXPECT_TRUE(bare.app->isActive("button_rating_no"));
}

TEST_F(StartMenuTest, PlayTappedInTheVeryFirstFrameStillFades) {
    // The scene is loaded without stepping a frame first, so the tap meets a menu that has only
    // just started. The fade begun then must still run through to the list.
    h->app->loadScene("start_menu");
    ASSERT_TRUE(h->app->tap("button_play"));
    EXPECT_EQ(h->component<ScreenFader>("GameManager")->fadeState, FadeState::In);
    EXPECT_TRUE(h->runUntilScene("select_level", 70));
}
