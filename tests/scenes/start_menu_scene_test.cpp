// What the start menu scene is built from: the controller with its fader, the kept menu music,
// the named controls, the settings panel's children and state machine, the invitation template;
// and pictures of it for a person to look at.
#include "scenes/start_menu_scene.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/audio_intro_controller.h"
#include "menus/dropdown_select_language.h"
#include "menus/message_invite_beta_test.h"
#include "menus/start_menu.h"
#include "platform/audio/audio_source.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/toggle.h"
#include "presentation/screen_fader.h"
#include "support/menu_harness.h"

using lb::test::MenuHarness;

TEST(StartMenuScene, ControllerFaderMusicAndCanvas) {
    MenuHarness h;
    h.app->loadScene("start_menu");
    lb::GameObject* manager = h.find("GameManager");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->getComponent<Start_menu>(), nullptr);
    // Checked before the first frame, so the scene itself must start in this state.
    EXPECT_EQ(manager->getComponent<ScreenFader>()->fadeState, FadeState::Out);
    ASSERT_NE(h.find("Canvas"), nullptr);
    EXPECT_NE(h.find("Canvas")->getComponent<lb::Canvas>(), nullptr);

    lb::GameObject* music = h.find("AudioIntroController");
    ASSERT_NE(music, nullptr);
    EXPECT_NE(music->getComponent<AudioIntroController>(), nullptr);
    lb::AudioSource* source = music->getComponent<lb::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->loop());
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name(), "sounds/menu_music");
    // Kept across loads: the list finds the same object, and it never restarted.
    h.app->stepFrames(2);
    h.app->loadScene("select_level");
    h.app->stepFrames(2);
    // Pointers are compared, so a new object of the same name would fail. The third load matters
    // most: the start menu brings its own music object, as the first load showed, and the kept one
    // must still be the one found.
    EXPECT_EQ(h.find("AudioIntroController"), music);
    h.app->loadScene("start_menu");
    h.app->stepFrames(2);
    EXPECT_EQ(h.find("AudioIntroController"), music);
    // Starts are taken once, at the end, so the count covers all three loads. A second music
    // object that began to play, or a restart of the kept one, would make it 2.
    EXPECT_EQ(h.audio->takeStarts().size(), 1u);
}

TEST(StartMenuScene, SettingsPanelChildrenAndStateMachine) {
    MenuHarness h;
    h.boot("start_menu");
    Start_menu& menu = *h.component<Start_menu>("GameManager");
    lb::GameObject& settings = *menu.settings;
    // Guards child(6) below. More than seven children are accepted, but the positions checked here
    // are fixed, so new children belong after them.
    ASSERT_GE(settings.childCount(), 7);
    EXPECT_NE(settings.child(0)->getComponent<lb::Toggle>(), nullptr);
    EXPECT_EQ(settings.child(0)->name(), "toggle_music");
    EXPECT_NE(settings.child(1)->getComponent<lb::Toggle>(), nullptr);
    EXPECT_EQ(settings.child(1)->name(), "toggle_sounds");
    EXPECT_EQ(settings.child(6)->name(), "reset_confirmation");
    // This reads the object's own flag. The confirmation must be off by itself, not just out of
    // sight because the panel is closed.
    EXPECT_FALSE(settings.child(6)->activeSelf());
    lb::Animator* animator = settings.getComponent<lb::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_FALSE(animator->getBool("showSettings"));
    EXPECT_FALSE(animator->getBool("selectLanguageShowed"));
    // Hidden, nothing of it can be tapped.
    EXPECT_FALSE(h.app->tap("button_reset"));

    // These overlays must start inactive, as one left on would lie over the menu from the first
    // frame.
    for (const char* hidden :
         {"background_about", "background_rating", "background_askOpenOurApps", "background_black"})
        EXPECT_FALSE(h.app->isActive(hidden)) << hidden;

    DropdownSelectLanguage* flag = nullptr;
    // Settings are opened first because the language page is reached from there. The frames that
    // follow let the state machine move before the dropdown is looked up.
    menu.showSettings();
    menu.showSelectLanguage();
    h.app->stepFrames(30);
    lb::Dropdown* dropdown = h.component<lb::Dropdown>("dropdown_language");
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(dropdown->options().size(), 10u);
    flag = h.component<DropdownSelectLanguage>("dropdown_language");
    ASSERT_NE(flag, nullptr);
    // There are twelve flags against ten options, so the two lists differ in length and neither
    // size can be derived from the other.
    EXPECT_EQ(flag->flags.size(), 12u);
    EXPECT_NE(flag->image.get(), nullptr);
}

TEST(StartMenuScene, EveryNamedControlIsThere) {
    MenuHarness h;
    h.boot("start_menu");
    Start_menu& menu = *h.component<Start_menu>("GameManager");
    // Panels are opened together so that one pass can check controls from several of them. That is
    // why the loop asks isActive() and does not tap: a control under another panel could be active
    // yet out of reach.
    menu.about();
    menu.background_rating->setActive(true);
    menu.background_askOpenOurApps->setActive(true);
    menu.showSettings();
    h.app->stepFrames(30);
    // Called after the settings have had 30 frames to open, since the confirmation is a child of
    // that panel.
    menu.showConfirmationResetProgress();
    h.app->stepFrames(1);
    for (const char* name :
         {"button_play", "button_settings", "button_settings_close", "button_language",
          "button_reset", "button_reset_yes", "button_reset_no", "button_about",
          "button_about_close", "button_rating_yes", "button_rating_no", "button_apps",
          "button_apps_yes", "button_apps_no", "button_beta", "button_social", "button_privacy"})
        EXPECT_TRUE(h.app->isActive(name)) << name;
    // The confirmation is dismissed before moving on to the language page. The controls in the
    // second loop are checked apart from the first group because they need the language page and
    // the invitation open.
    menu.resetProgressNO();
    menu.showSelectLanguage();
    menu.btn_betaTest();
    h.app->stepFrames(30);
    for (const char* name :
         {"button_language_close", "dropdown_language", "button_message_ok", "button_message_no"})
        EXPECT_TRUE(h.app->isActive(name)) << name;
    // The invitation is looked up after btn_betaTest() has run and its frames have passed, as that
    // call is what brings it up.
    lb::GameObject* box = h.find("message_invite");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->getComponent<MessageInviteBetaTest>(), nullptr);
    EXPECT_NE(box->getComponent<lb::Animator>(), nullptr);
}

namespace {

// Creating the folder on each call is harmless: create_directories does nothing when it already
// exists.
std::filesystem::path screenshotPath(const char* name) {
    const std::filesystem::path dir = std::filesystem::path(LB_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return dir / name;
}

}  // namespace

// One session runs through all the pictures, each starting from the screen the last one left. The
// taps are fatal on failure because a missed one would make the later pictures show the wrong
// screen.
TEST(StartMenuScene, Screenshots) {
    const std::filesystem::path pack = lb::test::generatedPack();
    if (pack.empty()) GTEST_SKIP() << "this build has no generated pack";
    MenuHarness h(lb::test::testLinks(), {}, nullptr, pack);
    // The longer waits of 70 frames are for the menu's start and for the settings panel opening or
    // closing. Smaller changes get 30 or 5.
    h.boot("start_menu", 70);
    EXPECT_TRUE(h.app->screenshot(screenshotPath("start_menu.png").string()));
    ASSERT_TRUE(h.app->tap("button_settings"));
    h.app->stepFrames(70);
    EXPECT_TRUE(h.app->screenshot(screenshotPath("settings.png").string()));
    ASSERT_TRUE(h.app->tap("button_language"));
    h.app->stepFrames(30);
    EXPECT_TRUE(h.app->screenshot(screenshotPath("language_page.png").string()));
    ASSERT_TRUE(h.app->tap("dropdown_language"));
    h.app->stepFrames(30);
    EXPECT_TRUE(h.app->screenshot(screenshotPath("language_list.png").string()));
    // The open list is closed before the value is set, so the next picture shows the page without
    // it. The choice stays in force for the rest of the test, hence the "_ja" in the later file
    // names.
    h.component<lb::Dropdown>("dropdown_language")->hide();
    h.component<lb::Dropdown>("dropdown_language")->setValue(5);  // Japanese
    h.app->stepFrames(30);
    EXPECT_TRUE(h.app->screenshot(screenshotPath("language_page_ja.png").string()));
    // Back to the settings page, where button_reset can be tapped.
    h.component<Start_menu>("GameManager")->closeSelectLanguage();
    h.app->stepFrames(30);
    ASSERT_TRUE(h.app->tap("button_reset"));
    h.app->stepFrames(5);
    EXPECT_TRUE(h.app->screenshot(screenshotPath("reset_confirmation_ja.png").string()));
    // The first press closes the reset confirmation without resetting anything, the second closes
    // the settings. The panel then needs its frames to move away before button_about is tapped.
    h.app->pressBack();
    h.app->pressBack();
    h.app->stepFrames(70);
    ASSERT_TRUE(h.app->tap("button_about"));
    h.app->stepFrames(5);
    EXPECT_TRUE(h.app->screenshot(screenshotPath("about_ja.png").string()));
    // No frame is stepped before the next tap, so going back has to close the about panel at once
    // for button_beta to be reachable.
    h.app->pressBack();
    ASSERT_TRUE(h.app->tap("button_beta"));
    h.app->stepFrames(30);
    EXPECT_TRUE(h.app->screenshot(screenshotPath("beta_invitation_ja.png").string()));
}
