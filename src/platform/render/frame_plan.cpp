// Planning a frame's draws: the overlays as quads, the layer that hides the screen, and what
// decides each draw's pixels.
#include "platform/render/frame_plan.h"

#include <algorithm>
#include <cmath>

namespace lb {

uint8_t channelByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

PixelRect clipPixels(const Rect& clip) {
    const int x = static_cast<int>(std::floor(clip.x)), y = static_cast<int>(std::floor(clip.y));
    return {x, y, static_cast<int>(std::ceil(clip.x + clip.w)) - x,
            static_cast<int>(std::ceil(clip.y + clip.h)) - y};
}

bool axisAlignedQuad(const Vec2 (&c)[4]) {
    return c[0].y == c[1].y && c[0].x == c[3].x && c[2].x == c[1].x && c[2].y == c[3].y;
}

namespace {

bool covers(Rect r, Rect screen) {
    return r.x <= screen.x && r.y <= screen.y && r.x + r.w >= screen.x + screen.w &&
           r.y + r.h >= screen.y + screen.h;
}

}  // namespace

// A quad that writes every pixel of the screen without letting anything below show through:
// an opaque picture or colour over the whole screen (the intro's backdrop, the fader at full
// black, an opaque panel as large as the screen). Nothing drawn before it can be seen.
bool hidesEverythingBelow(const DrawQuad& q, Rect screen) {
    if (channelByte(q.color.a) != 255) return false;
    if (q.texture && !q.texture->opaque()) return false;
    if (!axisAlignedQuad(q.corners)) return false;
    if (q.clipped && !covers(q.clip, screen)) return false;
    return covers(boundsOf(q.corners), screen);
}

namespace {

// What decides the quad's pixels; `bigStretch`: a big stretched picture, one a renderer may
// keep stretched.
DrawnQuad describe(const DrawQuad& q, Rect screen, bool cutStretchDiffers, bool& bigStretch) {
    DrawnQuad d;
    bigStretch = false;
    if (q.texture) {
        d.texture = q.texture->serial();
        d.version = q.texture->version();
    }
    d.uv = q.uv;
    for (int i = 0; i < 4; ++i) d.corners[i] = q.corners[i];
    d.color = q.color;
    d.clipped = q.clipped;
    d.clip = q.clip;
    d.snap = q.pixelSnap;
    // Filtering and rounding reach a pixel or so past the corners; two is safe.
    constexpr int kMargin = 2;
    const Rect b = boundsOf(q.corners);
    PixelRect area{static_cast<int>(std::floor(b.x)) - kMargin,
                   static_cast<int>(std::floor(b.y)) - kMargin, 0, 0};
    area.w = static_cast<int>(std::ceil(b.x + b.w)) + kMargin - area.x;
    area.h = static_cast<int>(std::ceil(b.y + b.h)) + kMargin - area.y;
    if (q.clipped) {
        area = overlap(area, clipPixels(q.clip));
    }
    d.area = overlap(area, {0, 0, static_cast<int>(screen.w), static_cast<int>(screen.h)});
    if (channelByte(q.color.a) == 0) d.area = {};  // drawQuad draws nothing
    // The software renderer stretches a copy cut by a clip from a source cut to match, which
    // samples it a little differently than the whole copy: a stretched picture is drawn again
    // whole or not at all. Big ones are kept stretched (see drawCropped), mirrored ones are
    // stretched whole before the flip, fills and turned copies do not depend on the cut.
    const Texture* tex = q.texture.get();
    if (tex && !(tex->width() == 1 && tex->height() == 1) && axisAlignedQuad(q.corners)) {
        const float w = std::fabs(q.corners[1].x - q.corners[0].x);
        const float h = std::fabs(q.corners[3].y - q.corners[0].y);
        const bool mirrored = (q.corners[1].x < q.corners[0].x) != (q.uv.w < 0.0f) ||
                              (q.corners[3].y < q.corners[0].y) != (q.uv.h < 0.0f);
        const bool stretched =
            std::fabs(w - std::fabs(q.uv.w) * static_cast<float>(tex->width())) >= 0.5f ||
            std::fabs(h - std::fabs(q.uv.h) * static_cast<float>(tex->height())) >= 0.5f;
        // drawCropped keeps what shows of a big one stretched.
        const bool big = 4 * d.area.area() >=
                         static_cast<long long>(screen.w) * static_cast<long long>(screen.h);
        bigStretch = stretched && !mirrored && !q.pixelSnap && big;
        d.wholeOnly = cutStretchDiffers && stretched && !mirrored && !bigStretch;
    }
    return d;
}

}  // namespace

void planDraws(const DrawList& list, const std::vector<Overlay::Command>& overlays, Color clear,
               bool cutStretchDiffers, FrameDraws& out) {
    const Rect screen = list.screen();
    out.clear = clear;
    out.overlays.clear();
    for (const Overlay::Command& c : overlays) {
        if (!c.texture) continue;
        DrawQuad q;
        q.texture = c.texture;
        q.color = c.color;
        q.corners[0] = {c.screen.x, c.screen.y};
        q.corners[1] = {c.screen.x + c.screen.w, c.screen.y};
        q.corners[2] = {c.screen.x + c.screen.w, c.screen.y + c.screen.h};
        q.corners[3] = {c.screen.x, c.screen.y + c.screen.h};
        out.overlays.push_back(std::move(q));
    }

    // Drawing starts at the last layer that hides the whole screen: what lies below it would
    // be painted over anyway, and in software each full-screen layer is a full screen of work.
    const std::vector<DrawQuad>& quads = list.quads();
    size_t firstQuad = 0, firstOverlay = 0;
    out.covered = false;
    for (size_t i = out.overlays.size(); i-- > 0 && !out.covered;) {
        if (hidesEverythingBelow(out.overlays[i], screen)) {
            firstQuad = quads.size();
            firstOverlay = i;
            out.covered = true;
        }
    }
    for (size_t i = quads.size(); i-- > 0 && !out.covered;) {
        if (hidesEverythingBelow(quads[i], screen)) {
            firstQuad = i;
            out.covered = true;
        }
    }
    out.quads.clear();
    for (size_t i = firstQuad; i < quads.size(); ++i) out.quads.push_back(&quads[i]);
    for (size_t i = firstOverlay; i < out.overlays.size(); ++i)
        out.quads.push_back(&out.overlays[i]);

    // What this frame draws, the clear first, to compare with the last frame.
    const PixelRect screenPx{0, 0, static_cast<int>(screen.w), static_cast<int>(screen.h)};
    out.drawn.clear();
    out.drawn.reserve(out.quads.size() + 1);
    if (!out.covered) {
        DrawnQuad cleared;
        cleared.color = clear;
        cleared.version = UINT32_MAX;  // no quad has this: the clear is told apart from a fill
        cleared.area = screenPx;
        out.drawn.push_back(cleared);
    }
    // The first big stretched picture (the level's, a menu's backdrop) is the one a renderer
    // may keep stretched while it holds still.
    out.bigStretch = nullptr;
    for (const DrawQuad* q : out.quads) {
        bool big = false;
        out.drawn.push_back(describe(*q, screen, cutStretchDiffers, big));
        if (!big) continue;
        if (!out.bigStretch)
            out.bigStretch = q;
        else
            out.drawn.back().wholeOnly = cutStretchDiffers;  // stretched anew each time it is drawn
    }
}

}  // namespace lb
