// The interface language across runs: kept under its own key, apart from the "language" key
// that a progress reset writes for the record.
#pragma once

#include <string>
#include <string_view>

namespace lb {
class Preferences;
}

class UiLanguage {
public:
    static constexpr const char* kKey = "ui_language";

    // The code to start in: the stored choice when it is one of the ten, else the device
    // language when it is one of the ten, else English.
    static std::string startingCode(lb::Preferences& prefs, std::string_view deviceLanguageName);
    // Switches the localisation service to the starting code (once per run is enough; again
    // is harmless) and writes it down, so a fresh install keeps its first language.
    static void restore();
    // The player's choice: switch at once, then keep it for the next run.
    static void choose(std::string_view code);
    // Writes the current language under kKey again (after the store was emptied).
    static void remember();
};
