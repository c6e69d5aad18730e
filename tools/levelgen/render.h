// Drawing a planned level: the picture, and who is on top at every pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "content.h"
#include "image.h"
#include "planner.h"

namespace levelgen {

// Pieces write their id where their alpha reaches this; an item pixel counts as covered as
// soon as anything drawn later reaches it there.
inline constexpr float kCoverAlpha = 0.125f;

struct RenderedLevel {
    Canvas picture;
    // Per item 1..12 (index item-1): pixels of its picture (alpha >= 0.5) and how many of
    // them are still its own once everything is drawn.
    std::vector<int> itemPixels, visiblePixels;
};

// Draws the plan over the theme's background, or over plain grey when paintTheme is false.
RenderedLevel renderLevel(const Content& content, const LevelPlan& plan, bool paintTheme = true);

}  // namespace levelgen
