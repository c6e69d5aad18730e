// The damage policy of kept frames: where a frame draws and whether into the kept texture.
#include "platform/render/frame_keeper.h"

namespace lb {

void FrameKeeper::setKeepFrame(bool on) {
    m_keepFrame = on;
    m_valid = false;
}

FrameKeeper::Plan FrameKeeper::plan(std::vector<DrawnQuad> drawn, PixelRect screen, Keep keep) {
    Plan p;
    p.regions = {screen};
    if (m_keepFrame && m_haveLast && m_lastScreen == screen)
        p.regions = damageBetween(m_last, drawn, screen);
    m_last = std::move(drawn);
    m_lastScreen = screen;
    m_haveLast = m_keepFrame;
    const bool inTexture = m_keepFrame && keep == Keep::Texture;
    // A frame that changes all over is drawn straight to the screen (copying it out as well
    // would only add a screen's work to the intro's busiest frames), and the next one that
    // changes only in parts draws the texture whole again first.
    const bool changedAllOver = p.regions.size() == 1 && p.regions.front() == screen;
    const bool still = p.regions.empty() && m_valid;
    p.intoTexture = inTexture && !changedAllOver && !still;
    // Where the last frame's pixels do not stand (a new surface, a texture not yet drawn),
    // this one is drawn whole.
    if (!m_valid) p.regions = {screen};
    if ((inTexture || keep == Keep::Redraw) && !p.intoTexture && !still) p.regions = {screen};
    p.whole = p.regions.size() == 1 && p.regions.front() == screen;
    // Where the kept picture now stands: on the surface, in the texture (drawn into now or
    // left as it was), or nowhere.
    m_valid = m_keepFrame && (!inTexture || p.intoTexture || still);
    return p;
}

void FrameKeeper::textureRefused(Plan& plan) {
    plan.intoTexture = false;
    plan.regions = {m_lastScreen};
    plan.whole = true;
    m_valid = false;
}

}  // namespace lb
