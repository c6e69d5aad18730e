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
// (How much of an item a decoy hides cannot be read back from a JPEG; the generator checks it.)
void validatePack(const ValidateOptions& options, Problems& problems);

}  // namespace levelgen
