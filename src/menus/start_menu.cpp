// The start menu: start-up steps, the legacy migration, the back-key chain, the settings panel,
// the progress reset, the links and the beta-test invitation.
#include "menus/start_menu.h"

#include <string>

#include "audio/audio_intro_controller.h"
#include "audio/audio_settings.h"
#include "menus/ui_language.h"
#include "platform/system/device_language.h"
#include "platform/system/url_opener.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "session/level_manager.h"
#include "session/preference_keys.h"

namespace {

// Runs the start screen: it prepares the level locks and the current level, then reacts to buttons
// and the back key. Handlers are found by name through the table in methods(), which also serves
// the delayed call that ends the settings fade. Panels are switched by their active state or by
// two animator flags, and backKey() reads those same states to decide what one press closes.
// Choices and progress live in the preferences, where a level lock of 0 means open and a missing
// one counts as locked. Scene changes start a fade and load after a second.
lb::Preferences& prefs() {
    return *lb::engine().preferences();
}

lb::Animator& settingsAnimator(const lb::Ref<lb::GameObject>& settings) {
    return *settings->getComponent<lb::Animator>();
}

}  // namespace

// The one-shot showOurApps request also marks the apps page as seen, so backKey() doesn't bring it
// up again. The last loaded level, or 1 when there is none, becomes the current index from which
// the level list picks its opening place.
void Start_menu::start() {
    lb::engine().setTargetFrameRate(60);
    prefs().setInt(keys::levelLock(1), 0);
    if (Level_Manager::showOurApps) {
        prefs().setInt(keys::kMyAppsShowed, 1);
        show_ourapps();
        Level_Manager::showOurApps = false;
    }
    if (prefs().getInt(keys::kOldLevelsProcessed, 0) == 0) unlockFromOldLevels();
    fader = getComponent<ScreenFader>();
    lb::find("AudioIntroController")->getComponent<AudioIntroController>()->play();
    Level_Manager::setIndex(prefs().getInt(keys::kLastLoadedLevel, 1));
}

void Start_menu::update() {
    if (lb::Input::backKeyDown()) backKey();
}

// One press does one thing: each step returns, and the game quits only when nothing above applied.
void Start_menu::backKey() {
    lb::Preferences& p = prefs();
    if (background_about->activeSelf()) {
        background_about->setActive(false);
        return;
    }
    // The one-time prompts come before closing the settings pages on purpose: a press that
    // meets their conditions shows the prompt instead.
    if (p.getInt(keys::levelLock(15), 1) == 0 && p.getInt(keys::kRatingShowed, 0) == 0 &&
        p.getInt(keys::kMyAppsShowed, 0) == 1) {
        background_rating->setActive(true);
        // Marked when shown, whatever the answer, so the prompt does not return until a progress
        // reset clears the flag.
        p.setInt(keys::kRatingShowed, 1);
        return;
    }
    if (p.getInt(keys::levelLock(10), 1) == 0 && p.getInt(keys::kMyAppsShowed, 0) == 0) {
        show_ourapps();
        p.setInt(keys::kMyAppsShowed, 1);
        return;
    }
    if (settings->child(6)->activeSelf()) {
        settings->child(6)->setActive(false);
        return;
    }
    lb::Animator* animator = settings->getComponent<lb::Animator>();
    // Tested before the settings page because closing the languages leads back to it: from the
    // language page one press returns to the settings, the next closes them, and a third can quit.
    if (animator->getBool("selectLanguageShowed")) {
        closeSelectLanguage();
        return;
    }
    if (animator->isActiveAndEnabled() && animator->getBool("showSettings")) {
        closeSettings();
        return;
    }
    lb::engine().quit();
}

// Counts the open levels over all groups and opens that many from level 1 on, whichever ones they
// were. Twelve open in group 1 and five in group 2 open levels 1 to 17; the most is 30 + 30 + 24 =
// 84. After a progress reset it runs again and finds nothing to count.
void Start_menu::unlockFromOldLevels() {
    lb::Preferences& p = prefs();
    // The earlier release kept three groups; only how many levels were reached carries over.
    struct Group {
        int number;
        int levels;
    };
    int reached = 0;
    for (const Group g : {Group{1, 30}, Group{2, 30}, Group{3, 24}})
        for (int j = 1; j <= g.levels; ++j)
            if (p.getInt(keys::legacyLevelLock(g.number, j), 1) == 0) ++reached;
    for (int k = 1; k <= reached; ++k) p.setInt(keys::levelLock(k), 0);
    // Written last, so a run cut short is repeated at the next start and writes the same zeros.
    p.setInt(keys::kOldLevelsProcessed, 1);
}

// --- leaving -------------------------------------------------------------------------

void Start_menu::loadSelectLevel() {
    // A tap delivered in the scene's very first frame comes before the start step that takes
    // the fader (the headless driver can do that); take it here then.
    if (!fader) fader = getComponent<ScreenFader>();
    fader->fadeState = FadeState::In;
    startRoutine(loadSelectLevel_Cor());
}

// The first second belongs to the fade. Without a resource store there is nothing to wait for and
// the list loads right away.
lb::Routine Start_menu::loadSelectLevel_Cor() {
    co_await lb::seconds(1.0f);
    // Where the list's and the level's pictures come after the start (the browser), the fade
    // holds until they are here; one failed fetch is tried again before the list opens anyway.
    if (const lb::Resources* resources = lb::engine().resources()) {
        for (bool retry : {false, true}) {
            resources->request("menus", retry);
            // Asks again each frame without the retry flag and leaves on any state but Fetching,
            // so a failure ends the wait as well as an arrival.
            while (resources->request("menus") == lb::Resources::Availability::Fetching)
                co_await lb::nextFrame();
        }
    }
    lb::loadScene("select_level");
}

// Loads this same scene again, so start() runs anew; the progress reset relies on that to rebuild
// the menu from the emptied preferences.
void Start_menu::reloadLevel() {
    if (!fader) fader = getComponent<ScreenFader>();
    fader->fadeState = FadeState::In;
    startRoutine(reloadLevel_Cor());
}

lb::Routine Start_menu::reloadLevel_Cor() {
    co_await lb::seconds(1.0f);
    lb::loadScene("start_menu");
}

// --- panels ------------------------------------------------------------------------

void Start_menu::about() {
    background_about->setActive(true);
}

void Start_menu::close_about() {
    if (background_about->activeSelf()) background_about->setActive(false);
}

void Start_menu::rating_yes() {
    background_rating->setActive(false);
    openLink(links.store);
}

// Quits the game and doesn't just close the prompt, which a back press had opened.
void Start_menu::rating_no() {
    lb::engine().quit();
}

// The switches are set from the preferences at each opening; a missing value counts as on.
void Start_menu::showSettings() {
    settingsAnimator(settings).setBool("showSettings", true);
    background_black->setActive(true);
    lb::Image* dim = background_black->getComponent<lb::Image>();
    // The zero-length fade makes the dimming clear at once, so that the next one rises from 0 to
    // half over a second wherever an earlier fade had stopped.
    dim->crossFadeAlpha(0.0f, 0.0f, true);
    dim->crossFadeAlpha(0.5f, 1.0f, true);
    settings->child(0)->getComponent<lb::Toggle>()->setIsOn(prefs().getInt(keys::kEnableMusic, 1) ==
                                                            1);
    settings->child(1)->getComponent<lb::Toggle>()->setIsOn(
        prefs().getInt(keys::kEnableSounds, 1) == 1);
}

void Start_menu::closeSettings() {
    settingsAnimator(settings).setBool("showSettings", false);
    background_black->getComponent<lb::Image>()->crossFadeAlpha(0.0f, 1.0f, true);
    // Found by its name in methods(), so the string and the table entry have to match. The delay
    // equals the fade's length; switching the object off sooner would cut the fade.
    invoke("disable_background_black", 1.0f);
}

void Start_menu::disable_background_black() {
    background_black->setActive(false);
}

// Swaps the two flags so that one page leaves as the other comes. The dimmed background is left
// alone, as it serves both pages; closeSelectLanguage() does the reverse.
void Start_menu::showSelectLanguage() {
    lb::Animator& animator = settingsAnimator(settings);
    animator.setBool("showSettings", false);
    animator.setBool("selectLanguageShowed", true);
}

void Start_menu::closeSelectLanguage() {
    lb::Animator& animator = settingsAnimator(settings);
    animator.setBool("selectLanguageShowed", false);
    animator.setBool("showSettings", true);
}

void Start_menu::showConfirmationResetProgress() {
    settings->child(6)->setActive(true);
}

void Start_menu::resetProgressNO() {
    settings->child(6)->setActive(false);
}

// Everything is deleted, then the few things that must survive are written back, so whatever is to
// be kept has to be read before deleteAll(). Scores, locks and the flags of the one-time prompts
// all go.
void Start_menu::resetProgressYES() {
    lb::Preferences& p = prefs();
    const int32_t music = p.getInt(keys::kEnableMusic, 1);
    const int32_t sounds = p.getInt(keys::kEnableSounds, 1);
    p.deleteAll();
    // Puts the device's language back under its key, which deleteAll() has just removed.
    setSystemLanguage();
    settings->child(6)->setActive(false);
    // Opens the first level again, since a missing lock reads as closed.
    p.setInt(keys::levelLock(1), 0);
    p.setInt(keys::kEnableMusic, music);
    p.setInt(keys::kEnableSounds, sounds);
    // The interface language is a setting like music and sound: it survives the reset too.
    UiLanguage::remember();
    reloadLevel();
}

// --- switches ------------------------------------------------------------------------

void Start_menu::changeSetMusic() {
    const bool on = settings->child(0)->getComponent<lb::Toggle>()->isOn();
    prefs().setInt(keys::kEnableMusic, on ? 1 : 0);
    // Raised after the preference is written, so a listener that reads it gets the new value.
    audio_settings::musicStateChanged.raise();
}

// Only stores the choice; unlike the music switch it raises no event.
void Start_menu::changeSetSounds() {
    const bool on = settings->child(1)->getComponent<lb::Toggle>()->isOn();
    prefs().setInt(keys::kEnableSounds, on ? 1 : 0);
}

// --- links ---------------------------------------------------------------------------

void Start_menu::openLink(const std::string& url) {
    if (url.empty()) return;
    if (lb::UrlOpener* opener = lb::engine().urlOpener()) opener->open(url);
}

void Start_menu::openBkgAskOurApps() {
    background_askOpenOurApps->setActive(true);
}

void Start_menu::closeBkgAskOurApps() {
    background_askOpenOurApps->setActive(false);
}

// Also called from start() and backKey() without the question having been asked; hiding its panel
// first covers both ways in.
void Start_menu::show_ourapps() {
    background_askOpenOurApps->setActive(false);
    openLink(links.developer);
}

void Start_menu::openBetaVersion() {
    openLink(links.beta);
}

void Start_menu::btn_OpenVK() {
    openLink(links.social);
}

void Start_menu::btn_PrivacyPolicy() {
    openLink(links.privacy);
}

void Start_menu::btn_betaTest() {
    lb::GameObject* box = lb::instantiate(message_pref, lb::Vec3{}, 0.0f);
    box->setParent(lb::find("Canvas"), true);
    // Set after joining the canvas, so the box ends at a local scale of 1 whatever the change of
    // parent made of it.
    box->transform().setLocalScale({1.0f, 1.0f, 1.0f});
}

// --- language ------------------------------------------------------------------------

const char* Start_menu::codeForDeviceLanguage(const std::string& name) {
    static const std::pair<const char*, const char*> table[] = {
        {"German", "de"},  {"English", "en"}, {"ChineseSimplified", "zh-CHS"},
        {"Russian", "ru"}, {"French", "fr"},  {"Japanese", "ja"},
        {"Korean", "ko"},  {"Spanish", "es"}, {"Portuguese", "pt"},
        {"Italian", "it"},
    };
    // The names must match exactly, case included. One that isn't in the table, such as "Polish",
    // gives "en".
    for (const auto& [device, code] : table)
        if (name == device) return code;
    return "en";
}

void Start_menu::setSystemLanguage() {
    prefs().setString(keys::kLanguage, codeForDeviceLanguage(lb::deviceLanguageName()));
}

// Built once, at the first call. A handler renamed here has to be renamed wherever it is called by
// its string, such as the delayed call in closeSettings().
const lb::MethodTable& Start_menu::methods() {
    static const lb::MethodTable table = lb::MethodTable::of<Start_menu>({
        {"loadSelectLevel", &Start_menu::loadSelectLevel},
        {"about", &Start_menu::about},
        {"close_about", &Start_menu::close_about},
        {"rating_yes", &Start_menu::rating_yes},
        {"rating_no", &Start_menu::rating_no},
        {"showSettings", &Start_menu::showSettings},
        {"closeSettings", &Start_menu::closeSettings},
        {"showSelectLanguage", &Start_menu::showSelectLanguage},
        {"closeSelectLanguage", &Start_menu::closeSelectLanguage},
        {"showConfirmationResetProgress", &Start_menu::showConfirmationResetProgress},
        {"resetProgressYES", &Start_menu::resetProgressYES},
        {"resetProgressNO", &Start_menu::resetProgressNO},
        {"reloadLevel", &Start_menu::reloadLevel},
        {"changeSetMusic", &Start_menu::changeSetMusic},
        {"changeSetSounds", &Start_menu::changeSetSounds},
        {"openBkgAskOurApps", &Start_menu::openBkgAskOurApps},
        {"closeBkgAskOurApps", &Start_menu::closeBkgAskOurApps},
        {"show_ourapps", &Start_menu::show_ourapps},
        {"openBetaVersion", &Start_menu::openBetaVersion},
        {"btn_OpenVK", &Start_menu::btn_OpenVK},
        {"btn_PrivacyPolicy", &Start_menu::btn_PrivacyPolicy},
        {"btn_betaTest", &Start_menu::btn_betaTest},
        {"disable_background_black", &Start_menu::disable_background_black},
    });
    return table;
}
