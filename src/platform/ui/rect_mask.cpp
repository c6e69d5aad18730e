// Mask rectangles in screen pixels.
#include "platform/ui/rect_mask.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/draw_list.h"
#include "platform/ui/canvas.h"

namespace lb {

Rect RectMask::screenRect() const {
    const Engine& e = engine();
    const Transform& t = transform();
    const Rect r = t.localRect();
    const Affine m = t.worldMatrix();
    Vec2 c[4];
    // All four corners are converted because the object may be rotated; the result is then the
    // upright box around them, larger than the rectangle itself.
    const Vec3 pts[4] = {
        {r.x, r.y, 0}, {r.x + r.w, r.y, 0}, {r.x + r.w, r.y + r.h, 0}, {r.x, r.y + r.h, 0}};
    for (int i = 0; i < 4; ++i)
        c[i] = Canvas::uiToScreen(m.apply(pts[i]), e.screenWidth(), e.screenHeight());
    return boundsOf(c);
}

bool RectMask::passes(const GameObject& object, Vec2 screen) {
    // The walk starts at the object itself and goes up to the root. Disabled masks are passed
    // over, and with no enabled mask on the way every point passes.
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* m = o->getComponent<RectMask>();
            m && m->enabled() && !m->screenRect().contains(screen))
            return false;
    return true;
}

}  // namespace lb
