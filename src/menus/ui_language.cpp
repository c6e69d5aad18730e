// Choosing, keeping and restoring the interface language.
#include "menus/ui_language.h"

#include "platform/app/device_language.h"
#include "platform/core/engine.h"
#include "platform/storage/preferences.h"
#include "platform/text/localization.h"

std::string UiLanguage::startingCode(lb::Preferences& prefs, std::string_view deviceName) {
    const std::string stored = prefs.getString(kKey, "");
    if (lb::Localization::languageIndex(stored) >= 0) return stored;
    for (const lb::LanguageInfo& info : lb::Localization::languages())
        if (info.deviceName == deviceName) return info.code;
    return "en";
}

void UiLanguage::restore() {
    lb::Localization* loc = lb::engine().localization();
    lb::Preferences* prefs = lb::engine().preferences();
    if (!loc || !prefs) return;
    const std::string code = startingCode(*prefs, lb::deviceLanguageName());
    loc->setLanguage(code);
    prefs->setString(kKey, code);
}

void UiLanguage::choose(std::string_view code) {
    lb::Localization* loc = lb::engine().localization();
    if (!loc || !loc->setLanguage(code)) return;
    remember();
}

void UiLanguage::remember() {
    lb::Localization* loc = lb::engine().localization();
    lb::Preferences* prefs = lb::engine().preferences();
    if (loc && prefs) prefs->setString(kKey, loc->currentCode());
}
