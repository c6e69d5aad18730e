// The orthographic map from world units to screen pixels.
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace lb {

// Builds one affine map from the camera's position, its view size and the screen size; both point
// conversions go through it, the way back by its inverse.
Affine Camera::worldToScreenMatrix(int w, int h) const {
    // Zero would divide by zero below, and a negative size would mirror the picture.
    const float size = m_orthographicSize > 0.0f ? m_orthographicSize : 1e-6f;
    const float ppu = static_cast<float>(h) / (2.0f * size);
    const Vec3 cam = transform().position();
    // Screen y grows downwards, world y upwards.
    Affine m;
    m.a = ppu;
    m.d = -ppu;
    // Puts the camera at the screen's centre: with w 800, ppu 60 and cam.x 2, tx is 280, so world
    // x 2 lands on 400.
    m.tx = static_cast<float>(w) * 0.5f - cam.x * ppu;
    m.ty = static_cast<float>(h) * 0.5f + cam.y * ppu;
    return m;
}

Vec2 Camera::worldToScreen(Vec3 world, int w, int h) const {
    return worldToScreenMatrix(w, h).apply(world).xy();
}

Vec3 Camera::screenToWorld(Vec2 screen, int w, int h) const {
    return worldToScreenMatrix(w, h).inverse().apply({screen.x, screen.y, 0});
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : findObjectsOfType<Camera>())
        if (c->enabled() && (!best || c->depth < best->depth)) best = c;
    return best;
}

}  // namespace lb
