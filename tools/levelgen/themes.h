// Themes of the level pack: the place, its emoji and the recipe of its background picture.
#pragma once

#include <array>
#include <map>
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
    int region = -1;  // the region this layer names, if it names one
};

// The kinds of place a backdrop offers. A surface is a line things stand on (a shelf, a
// counter, a table top); ground is an area seen in depth, its top the horizon; sky, wall and
// water are areas things fly, hang or swim in.
enum class RegionKind { Sky, Wall, Water, Surface, Ground };

// A region of a backdrop in fractions of the picture (x of the width, y of the height from the
// top). A surface has y0 == y1: the line a standing item's base rests on.
struct Region {
    RegionKind kind = RegionKind::Ground;
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    int line = 0;
};

// How an emoji is held in a picture: standing on its base, lying flat at any angle, flying,
// hanging on a wall or swimming.
enum class Pose { Stand, Lie, Fly, Hang, Swim };

// Whether a pose may go in a kind of region.
bool poseFits(Pose pose, RegionKind kind);
const char* regionName(RegionKind kind);
const char* poseName(Pose pose);
bool regionKindOf(std::string_view name, RegionKind& kind);

struct Theme {
    std::string id;
    int line = 0;
    std::vector<std::string> places;   // emoji whose CLDR names name the level
    std::vector<std::string> items;    // what a level may ask to find (also used as clutter)
    std::vector<std::string> clutter;  // decoration only
    std::vector<std::string> scenery;  // large background pieces, drawn first
    std::vector<std::string> props;    // foreground pieces drawn in front of everything
    std::vector<Layer> layers;
    std::vector<Region> regions;  // named by the layers, in layer order
};

// Poses of emoji, by emoji without U+FE0F; anything not listed stands.
using PoseTable = std::map<std::string, Pose>;
Pose poseOf(const PoseTable& poses, std::string_view emoji);

// Parses the theme file:
//   theme <id>
//   place <emoji>...
//   items <emoji>...      (lines may repeat, members add up)
//   clutter <emoji>...
//   scenery <emoji>...
//   props <emoji>...
//   <kind> <number|#rrggbb>...   background layers, painted in order; the region kinds
//                                (sky, wall, water, ground, shelf) also name a region
//   end
// and, outside any theme, "pose <fly|hang|lie|swim|stand> <emoji>..." lines that say how an
// emoji is held (poses receives them). '#' at the start of a line (after blanks) begins a
// comment. Problems name file and line.
std::vector<Theme> parseThemes(std::string_view text, const std::string& fileName,
                               Problems& problems, PoseTable* poses = nullptr);

// Argument signature of a layer kind: 'n' number, 'c' colour; nullptr for unknown kinds.
const char* layerSignature(std::string_view kind);

}  // namespace levelgen
