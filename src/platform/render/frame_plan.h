// What a frame draws, before any renderer: the draw list and the overlays as one list of quads
// from the last layer that hides the whole screen, each described by what decides its pixels
// (for FrameKeeper to find what changed). No SDL here, so it is tested without a renderer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/frame_damage.h"
#include "platform/render/overlay.h"

namespace lb {

// A colour channel as the byte it is drawn with (clamped to 0..1).
uint8_t channelByte(float v);
// The whole pixels a clip rectangle touches: what a renderer is given as its clip.
PixelRect clipPixels(const Rect& clip);
// Whether a quad's corners make a rectangle along the screen's axes.
bool axisAlignedQuad(const Vec2 (&corners)[4]);
// A quad that writes every pixel of the screen without letting anything below show through.
bool hidesEverythingBelow(const DrawQuad& q, Rect screen);

struct FrameDraws {
    // The overlays as quads, after the draw list's.
    std::vector<DrawQuad> overlays;
    // What this frame draws, in order: the draw list's quads and then the overlays', from the
    // last one that hides the whole screen (nothing below it could be seen).
    std::vector<const DrawQuad*> quads;
    // The clear first unless `covered`, then each of `quads` described.
    std::vector<DrawnQuad> drawn;
    // A quad hides the whole screen: nothing, not even the clear, is drawn below it.
    bool covered = false;
    Color clear{0, 0, 0, 1};
    // The frame's first big stretched picture (the level's, a menu's backdrop): one a renderer
    // may keep stretched while it holds still.
    const DrawQuad* bigStretch = nullptr;
};

// Plans the frame of `list` and `overlays` (in drawing order) on a screen cleared to `clear`.
// `cutStretchDiffers`: the renderer draws a stretched copy cut by a clip with other pixels than
// the whole copy (SDL's software renderer samples a cut source anew), so such a copy is drawn
// again whole or not at all, except the big stretch, which it keeps stretched.
void planDraws(const DrawList& list, const std::vector<Overlay::Command>& overlays, Color clear,
               bool cutStretchDiffers, FrameDraws& out);

}  // namespace lb
