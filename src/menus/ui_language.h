// The interface language the player picked: switched at once and kept for the next run.
#pragma once

#include <string_view>

class UiLanguage {
public:
    // The key the game's services read the language from when the game starts.
    static constexpr const char* kKey = "current_language";

    // The player's choice: switch the localisation service, then keep it for the next run.
    static void choose(std::string_view code);
    // Writes the current language under kKey again (after the store was emptied).
    static void remember();
};
