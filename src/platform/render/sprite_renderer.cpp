// World sprites: the sprite's pixels at its pixels-per-unit, centred on the object.
#include "platform/render/sprite_renderer.h"

namespace lb {

Rect SpriteRenderer::localBounds() const {
    if (!sprite) return {};
    // A width of 64 at 32 pixels per unit gives 2 units, running from -1 to 1.
    const float w = sprite.width() / sprite.pixelsPerUnit();
    const float h = sprite.height() / sprite.pixelsPerUnit();
    return {-w * 0.5f, -h * 0.5f, w, h};
}

void SpriteRenderer::draw(DrawList& list, const DrawState& state) {
    if (!sprite) return;
    const Rect px = sprite.pixelRect();
    const float tw = static_cast<float>(sprite.texture()->width());
    const float th = static_cast<float>(sprite.texture()->height());
    Rect uv{px.x / tw, px.y / th, px.w / tw, px.h / th};
    // Mirrors by starting at the far edge with a negative width: x 0.25, w 0.5 becomes x 0.75, w
    // -0.5, which spans the same texels backwards.
    if (flipX) {
        uv.x += uv.w;
        uv.w = -uv.w;
    }
    if (flipY) {
        uv.y += uv.h;
        uv.h = -uv.h;
    }
    // Faded on a copy, so the state's alpha does not build up in the member from draw to draw.
    Color c = color;
    c.a *= state.alpha;
    list.addRect(state, localBounds(), sprite.texture(), uv, c);
}

}  // namespace lb
