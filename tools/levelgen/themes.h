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
// A line is a cord or a branch things hang from outdoors (a washing line, a lantern string, a
// bough): y0 is its height at its ends, y1 at its lowest, in the middle.
enum class RegionKind { Sky, Wall, Water, Surface, Ground, Line };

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

// How large a thing is in life, coarsely: tiny (a tooth, a ring), small (a cup, a phone),
// medium (a laptop, a cat), large (a bicycle, a bed), huge (a tractor, a tree). A picture is
// drawn at its class's size relative to where it stands in depth.
enum class SizeClass { Tiny, Small, Medium, Large, Huge };
inline constexpr int kSizeClassCount = 5;
const char* sizeClassName(SizeClass size);
bool sizeClassOf(std::string_view name, SizeClass& size);
// Longer side of a piece of the class at middle depth, in picture pixels, before the level's
// own factor; and the band a drawn piece must keep to (its size divided by its depth scale).
float classSize(SizeClass size);
float classSizeMin(SizeClass size);
float classSizeMax(SizeClass size);
// Large and huge things do not fit on a shelf, a counter or a table: they stand on the ground.
bool sizeFits(SizeClass size, RegionKind kind);

// The height of a line region's cord at x (fractions of the picture), sagging between its ends.
float lineHeightAt(const Region& line, float x);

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
    // Size classes that differ in this place from the picture's own (a toy car in the toy
    // room is small), by emoji without U+FE0F.
    std::map<std::string, SizeClass> sizes;
    // A line of the theme did not read: what rests on its regions is not checked, since a
    // region may be the line that was lost.
    bool broken = false;
};

// Poses of emoji, by emoji without U+FE0F; anything not listed stands.
using PoseTable = std::map<std::string, Pose>;
Pose poseOf(const PoseTable& poses, std::string_view emoji);
// Size classes of emoji, by emoji without U+FE0F; anything not listed is small.
using SizeTable = std::map<std::string, SizeClass>;
SizeClass sizeOf(const SizeTable& sizes, std::string_view emoji);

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
// emoji is held (poses receives them) and "size <tiny|small|medium|large|huge> <emoji>..." lines
// that give its size class (sizes receives them; inside a theme the line sets the class for that
// theme only). '#' at the start of a line (after blanks) begins a comment. Problems name file
// and line.
std::vector<Theme> parseThemes(std::string_view text, const std::string& fileName,
                               Problems& problems, PoseTable* poses = nullptr,
                               SizeTable* sizes = nullptr);

// Argument signature of a layer kind: 'n' number, 'c' colour; nullptr for unknown kinds.
const char* layerSignature(std::string_view kind);

}  // namespace levelgen
