// Where an object sits on the screen, for the driver's taps.
#include "platform/backend/play_host.h"

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace lb {

Vec2 screenCenterOf(const GameObject& object, int w, int h) {
    bool onCanvas = false;
    for (const GameObject* o = &object; o && !onCanvas; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled()) onCanvas = true;
    const Transform& t = object.transform();
    Vec3 centre = t.position();
    if (t.isRect()) {
        const Rect r = t.localRect();
        centre = t.transformPoint({r.x + r.w * 0.5f, r.y + r.h * 0.5f, 0});
    }
    if (onCanvas) return Canvas::uiToScreen(centre, w, h);
    if (Camera* cam = Camera::main()) return cam->worldToScreen(centre, w, h);
    return Canvas::uiToScreen(centre, w, h);
}

}  // namespace lb
