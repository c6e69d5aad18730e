// Orthographic 2D camera: world sprites are drawn through it, before the canvases.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class Camera : public Component {
public:
    // Half the view's height in world units.
    float orthographicSize() const { return m_orthographicSize; }
    void setOrthographicSize(float size) { m_orthographicSize = size; }
    Color backgroundColor() const { return m_background; }
    void setBackgroundColor(Color c) { m_background = c; }
    // Cameras draw in ascending depth; the first one clears the screen.
    int depth = 0;

    // World point -> screen pixel (origin top-left) for the given screen size, and back.
    Vec2 worldToScreen(Vec3 world, int screenWidth, int screenHeight) const;
    Vec3 screenToWorld(Vec2 screen, int screenWidth, int screenHeight) const;
    // The map from world space to screen pixels.
    Affine worldToScreenMatrix(int screenWidth, int screenHeight) const;

    // The first active camera by depth, or nullptr.
    static Camera* main();
    const char* typeName() const override { return "Camera"; }

private:
    float m_orthographicSize = 5.0f;
    Color m_background{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace lb
