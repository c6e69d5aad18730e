// Checking any level pack folder (generated or hand-made) against the game's rules.
#pragma once

#include <string>

#include "problems.h"

namespace levelgen {

struct ValidateOptions {
    std::string packDir;
    std::string dataDir;  // look-alike table
    std::string cldrDir;  // CLDR "common" folder: maps item terms back to their emoji
    int levels = 315;
};

// What the files allow: the level files' format, touch areas, names and look-alikes through
// their terms, the pictures and sounds the game loads, and the whole-pack sequence rules.
// Where a level has its layout file, also its composition: every item where its pose allows in
// a region of its theme, no decoy picture more than three times, no look-alike decoy, and
// every item at least 80 % visible with shadows and props in place (a JPEG cannot tell that).
// A level without one is checked on its files alone.
void validatePack(const ValidateOptions& options, Problems& problems);

}  // namespace levelgen
