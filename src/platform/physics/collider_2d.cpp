// Box shapes in world space, and the first collider bringing the contact step in.
#include "platform/physics/collider_2d.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_2d.h"

namespace lb {

// The box is built in local units, shifted by its offset and carried through the world matrix;
// waking asks the engine for the Physics2D that compares these shapes.
void Collider2D::awake() {
    Engine::current().ownedSubsystem<Physics2D>();
}

Rect BoxCollider2D::localBox() const {
    const Transform& t = transform();
    if (useRect && t.isRect()) return t.localRect();
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

Quad2D BoxCollider2D::worldShape() const {
    const Rect r = localBox();
    const float x0 = r.x + offset.x, y0 = r.y + offset.y;
    const float x1 = x0 + r.w, y1 = y0 + r.h;
    const Affine m = transform().worldMatrix();
    const auto at = [&m](float x, float y) { return m.apply({x, y, 0.0f}).xy(); };
    // Corners go round the box in order, because the overlap test takes neighbouring corners as
    // edges.
    return {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
}

}  // namespace lb
