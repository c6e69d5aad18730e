// The game's UI pictures (buttons, panels, markers, stars, flags, icon), drawn in code.
#pragma once

#include <vector>

#include "output_file.h"
#include "problems.h"

namespace levelgen {

// Every picture listed in src/content/art_names.h. Uses the emoji font for the flags and the
// icon, so it runs on the main thread.
std::vector<OutputFile> makeUiArt(Problems& problems);

}  // namespace levelgen
