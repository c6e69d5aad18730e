// The five outward addresses the start menu opens, fixed when the game is built.
#pragma once

#include <string>

// Each address comes from a CMake cache setting (LOOKABOUT_URL_STORE, LOOKABOUT_URL_BETA,
// LOOKABOUT_URL_DEVELOPER, LOOKABOUT_URL_SOCIAL, LOOKABOUT_URL_PRIVACY). An empty one hides the
// button that would open it and opens nothing.
struct ExternalLinks {
    std::string store;      // the game's page in the app store (rating)
    std::string beta;       // the store's beta-testing page for the game
    std::string developer;  // the maker's developer page, listing the other apps
    std::string social;     // the maker's page on a social network
    std::string privacy;    // the privacy policy

    // The addresses this build was configured with.
    static ExternalLinks compiledIn();
};
