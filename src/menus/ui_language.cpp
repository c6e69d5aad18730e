// Choosing and keeping the interface language.
#include "menus/ui_language.h"

#include "platform/core/engine.h"
#include "platform/storage/preferences.h"
#include "platform/text/localization.h"

// A code that setLanguage() turns down leaves the stored choice untouched, because the early
// return skips the write. What gets stored is the service's own currentCode(), not the argument.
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
