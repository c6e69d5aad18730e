// What a frame draws, given what the last one drew: the damage policy of kept frames, apart
// from any renderer, so that deciding what changed can be tested without one.
#pragma once

#include <vector>

#include "platform/render/frame_damage.h"

namespace lb {

class FrameKeeper {
public:
    // Where the last frame's pixels stay for the next one.
    enum class Keep {
        Surface,  // the screen itself holds them (a software renderer's surface)
        Texture,  // a texture of our own, drawn into and copied out (GPU renderers)
        // Nowhere to draw on: the screen goes on showing the last frame presented while
        // nothing is drawn (a GPU's window, the browser's canvas), but what is drawn after a
        // present starts from nothing. A frame that changes is drawn whole, one that does not
        // draws nothing. For renderers where binding a texture to draw into costs more than
        // drawing the frame again (the browser's WebGL asks the GPU process, and waits,
        // whether the texture can be drawn into).
        Redraw,
    };

    struct Plan {
        // Where this frame draws, every draw clipped to them; empty: nothing at all.
        std::vector<PixelRect> regions;
        // The regions are the whole screen (the clear and every draw, unclipped).
        bool whole = false;
        // Drawn into the kept texture, which is then copied out to the screen when anything
        // was drawn; otherwise drawn straight onto the screen.
        bool intoTexture = false;
        // Whether the screen shows anything new after this frame.
        bool screenChanged() const { return !regions.empty(); }
    };

    // Off: every frame is drawn whole and nothing is kept.
    void setKeepFrame(bool on);
    bool keepFrame() const { return m_keepFrame; }
    // The kept pixels are lost or were changed behind our back: the next frame is drawn whole.
    void invalidate() { m_valid = false; }

    // The plan for a frame that draws `drawn` (in order) on `screen`. A frame that changes
    // nothing asks nothing of the renderer, not even to bind the kept texture: on a GPU that
    // is a round trip to ask whether the texture can be drawn into, most of a still frame's
    // cost in the browser.
    Plan plan(std::vector<DrawnQuad> drawn, PixelRect screen, Keep keep);
    // The renderer could not draw into the kept texture: the plan becomes the whole screen,
    // drawn straight, and the next frame is drawn whole again.
    void textureRefused(Plan& plan);

    // What the last planned frame draws, in order (for clipping each draw to the regions).
    const std::vector<DrawnQuad>& lastFrame() const { return m_last; }

private:
    bool m_keepFrame = true;
    // The last frame's draws are known, and its pixels stand where the next frame is drawn.
    bool m_haveLast = false;
    bool m_valid = false;
    std::vector<DrawnQuad> m_last;
    PixelRect m_lastScreen;
};

}  // namespace lb
