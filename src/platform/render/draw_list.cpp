// Quads from local rectangles, with culling against the screen and the clip.
#include "platform/render/draw_list.h"

#include <algorithm>

namespace lb {

// Turns local rectangles into screen quads and keeps those that may show. addRect maps the
// corners, copies the clip and hands the quad to add, which counts it as culled or appends it, so
// quads stay in call order. visible makes the same bounds tests beforehand, without storing or
// counting. Bounds are axis-aligned, so a rotated quad can pass although no pixel of it shows.
Rect boundsOf(const Vec2 (&c)[4]) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
void cornersOf(const Affine& m, Rect local, Vec2 (&out)[4]) {
    // Local +y is up, so the top edge is y + h.
    out[0] = m.apply({local.x, local.y + local.h, 0}).xy();
    out[1] = m.apply({local.x + local.w, local.y + local.h, 0}).xy();
    out[2] = m.apply({local.x + local.w, local.y, 0}).xy();
    out[3] = m.apply({local.x, local.y, 0}).xy();
}

// Strict comparisons, so sharing an edge is no overlap: bounds ending at x 10 miss an area
// starting at 10.
bool overlaps(Rect bounds, Rect area) {
    return bounds.x < area.x + area.w && bounds.x + bounds.w > area.x &&
           bounds.y < area.y + area.h && bounds.y + bounds.h > area.y;
}
}  // namespace

// Colour plays no part here: add may still cull a fully transparent quad.
bool DrawList::visible(const DrawState& state, Rect local) const {
    Vec2 c[4];
    cornersOf(state.toScreen, local, c);
    const Rect b = boundsOf(c);
    if (!overlaps(b, m_screen)) return false;
    return !state.clip || overlaps(b, *state.clip);
}

void DrawList::addRect(const DrawState& state, Rect local, const TexturePtr& texture, Rect uv,
                       Color color, bool snap) {
    DrawQuad q;
    q.pixelSnap = snap;
    q.texture = texture;
    q.uv = uv;
    q.color = color;
    cornersOf(state.toScreen, local, q.corners);
    if (state.clip) {
        // The quad holds its own copy of the clip, so it outlives the state.
        q.clipped = true;
        q.clip = *state.clip;
    }
    add(std::move(q));
}

void DrawList::add(DrawQuad quad) {
    // Nothing to see: transparent, or wholly outside the screen or the clip.
    if (quad.color.a <= 0.0f) {
        ++m_culled;
        return;
    }
    const Rect b = boundsOf(quad.corners);
    if (!overlaps(b, m_screen) || (quad.clipped && !overlaps(b, quad.clip))) {
        ++m_culled;
        return;
    }
    m_quads.push_back(std::move(quad));
}

}  // namespace lb
