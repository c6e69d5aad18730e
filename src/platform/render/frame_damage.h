// Which parts of the screen change from one frame to the next. A hidden-object level is a
// still picture most of the time: when only the clock's digits or a drifting cloud move, the
// rest of the screen already holds the right pixels and drawing it again is wasted work.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace lb {

PixelRect unite(PixelRect a, PixelRect b);
PixelRect overlap(PixelRect a, PixelRect b);
bool contains(PixelRect outer, PixelRect inner);

// Everything that decides the pixels one draw writes, and where they can land.
struct DrawnQuad {
    uint64_t texture = 0;  // Texture::serial(); 0 for a plain colour
    uint32_t version = 0;  // Texture::version() when drawn
    Rect uv;
    Vec2 corners[4];
    Color color;
    Rect clip;
    bool clipped = false;
    bool snap = false;
    PixelRect area;  // every pixel the draw may touch, a little margin included
    // Drawn differently when only part of it is drawn again (a stretch that SDL's software
    // renderer would sample anew from a cut-down source): such a draw is always redrawn whole.
    bool wholeOnly = false;
    bool sameDraw(const DrawnQuad& other) const;
};

// The rectangles whose pixels can differ between a frame drawn as `before` and one drawn as
// `after` (both in drawing order), merged into a few that do not overlap, each grown over the
// whole of any `wholeOnly` draw it cuts. A draw found in both frames at the same place in the
// order leaves its pixels alone.
std::vector<PixelRect> damageBetween(const std::vector<DrawnQuad>& before,
                                     const std::vector<DrawnQuad>& after, PixelRect screen);

// Merges rectangles that overlap or nearly touch, so that no pixel is drawn twice and the
// draws are not split into many small pieces; far too many become their bounding box, and a
// set covering most of the screen becomes the whole screen.
std::vector<PixelRect> mergeRegions(std::vector<PixelRect> rects, PixelRect screen);

}  // namespace lb
