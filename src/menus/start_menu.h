// The start menu's controller: the way to the level list, the settings panel with its language
// page and progress reset, the about panel, the one-time prompts, the links, the beta-test
// invitation and the back key.
#pragma once

#include "menus/external_links.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "presentation/screen_fader.h"

class Start_menu : public lb::Component {
public:
    lb::Ref<lb::GameObject> background_about;
    lb::Ref<lb::GameObject> background_rating;
    // The dimming layer behind the settings panel; carries an image.
    lb::Ref<lb::GameObject> background_black;
    // Child 0 the music toggle, 1 the sound toggle, 6 the reset confirmation; its state machine
    // has the bools "showSettings" and "selectLanguageShowed".
    lb::Ref<lb::GameObject> settings;
    lb::Prefab message_pref;
    lb::Ref<lb::GameObject> background_askOpenOurApps;
    // Where the outward links lead; an empty address opens nothing.
    ExternalLinks links;

    void loadSelectLevel();
    void about();
    void close_about();
    void rating_yes();
    void rating_no();
    void showSettings();
    void closeSettings();
    void showSelectLanguage();
    void closeSelectLanguage();
    void showConfirmationResetProgress();
    void resetProgressYES();
    void resetProgressNO();
    void reloadLevel();
    void changeSetMusic();
    void changeSetSounds();
    void openBkgAskOurApps();
    void closeBkgAskOurApps();
    void show_ourapps();
    void openBetaVersion();
    void btn_OpenVK();
    void btn_PrivacyPolicy();
    void btn_betaTest();

    // The code recorded for a device language name; "en" for any name outside the table.
    static const char* codeForDeviceLanguage(const std::string& deviceLanguageName);

    static const lb::MethodTable& methods();
    const lb::MethodTable& methodTable() const override { return methods(); }
    const char* typeName() const override { return "Start_menu"; }

protected:
    void start() override;
    void update() override;

private:
    lb::Routine loadSelectLevel_Cor();
    lb::Routine reloadLevel_Cor();
    void disable_background_black();
    void unlockFromOldLevels();
    void setSystemLanguage();
    void backKey();
    void openLink(const std::string& url);

    lb::Ref<ScreenFader> fader;
};
