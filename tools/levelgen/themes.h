// Themes of the level pack: the place, its emoji and the recipe of its background picture.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "problems.h"

namespace levelgen {

struct Color {
    float r = 0, g = 0, b = 0;
};

// One painting step of a background. Numbers and colours in the order the kind expects
// (see kLayerKinds in themes.cpp); y ranges are fractions of the picture height from the top.
struct Layer {
    std::string kind;
    std::vector<float> numbers;
    std::vector<Color> colors;
    int line = 0;
};

struct Theme {
    std::string id;
    int line = 0;
    std::vector<std::string> places;   // emoji whose CLDR names name the level
    std::vector<std::string> items;    // what a level may ask to find (also used as clutter)
    std::vector<std::string> clutter;  // decoration only
    std::vector<std::string> scenery;  // large background pieces, drawn first
    std::vector<Layer> layers;
};

// Parses the theme file:
//   theme <id>
//   place <emoji>...
//   items <emoji>...      (lines may repeat, members add up)
//   clutter <emoji>...
//   scenery <emoji>...
//   <kind> <number|#rrggbb>...   background layers, painted in order
//   end
// '#' at the start of a line (after blanks) begins a comment. Problems name file and line.
std::vector<Theme> parseThemes(std::string_view text, const std::string& fileName,
                               Problems& problems);

// Argument signature of a layer kind: 'n' number, 'c' colour; nullptr for unknown kinds.
const char* layerSignature(std::string_view kind);

}  // namespace levelgen
