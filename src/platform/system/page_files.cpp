// Where an object lies on the screen, for what a page lays over the canvas.
#include "platform/system/page_files.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace lb {

Rect screenRectOf(const GameObject& object) {
    const Engine& e = engine();
    const Transform& t = object.transform();
    const Rect r = t.localRect();
    const Affine m = t.worldMatrix();
    const Vec3 pts[4] = {
        {r.x, r.y, 0}, {r.x + r.w, r.y, 0}, {r.x + r.w, r.y + r.h, 0}, {r.x, r.y + r.h, 0}};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec3& p : pts) {
        const Vec2 s = Canvas::uiToScreen(m.apply(p), e.screenWidth(), e.screenHeight());
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace lb
