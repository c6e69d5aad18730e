// Procedural level backgrounds painted from a theme's layer recipe.
#pragma once

#include <cstdint>

#include "image.h"
#include "themes.h"

namespace levelgen {

// Paints the theme's layers onto a width x height canvas. The seed varies colours, noise and
// positions, so levels of one theme still differ.
Canvas paintBackground(const Theme& theme, int width, int height, uint64_t seed);

}  // namespace levelgen
