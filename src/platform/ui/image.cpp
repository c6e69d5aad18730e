// Drawing an image: its active sprite (or a plain quad) over its rectangle.
#include "platform/ui/image.h"

#include "platform/core/game_object.h"

namespace lb {

// An empty sprite falls through to the next, and the result can itself be empty, so callers test
// it before reading its size or texture.
const Sprite& Image::activeSprite() const {
    if (m_stateSprite) return m_stateSprite;
    if (m_override) return m_override;
    return m_sprite;
}

void Image::setNativeSize() {
    const Sprite& s = activeSprite();
    if (!s) return;
    Transform& t = transform();
    RectData& r = t.makeRect();
    // Bringing the anchors together takes the parent's size out of the rectangle, so sizeDelta
    // alone gives the width and height.
    r.anchorMax = r.anchorMin;
    r.sizeDelta = {s.width(), s.height()};
}

void Image::draw(DrawList& list, const DrawState& state) {
    const Sprite& s = activeSprite();
    Rect r = rect();
    // Besides having nothing to draw, a zero height would be a divisor in the aspect test below.
    if (r.w == 0.0f || r.h == 0.0f) return;
    if (!s) {
        list.addRect(state, r, nullptr, {0, 0, 1, 1}, drawColor(state));
        return;
    }
    if (preserveAspect && s.width() > 0 && s.height() > 0) {
        const float aspect = s.width() / s.height();
        // A square sprite in a 200 by 100 rectangle has aspect 1 against 2, so the width becomes
        // 100 and x moves in by 50 to centre it.
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r.x += (r.w - w) * 0.5f;
            r.w = w;
        } else {
            const float h = r.w / aspect;
            r.y += (r.h - h) * 0.5f;
            r.h = h;
        }
    }
    // Texture coordinates are fractions of the whole texture: a sprite 64 pixels wide starting at
    // 128 in a 512 texture runs from 0.25 for 0.125.
    const Rect px = s.pixelRect();
    const float tw = static_cast<float>(s.texture()->width());
    const float th = static_cast<float>(s.texture()->height());
    list.addRect(state, r, s.texture(), {px.x / tw, px.y / th, px.w / tw, px.h / th},
                 drawColor(state));
}

}  // namespace lb
