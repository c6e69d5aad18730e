// Keeps the camera's view a fixed number of art pixels wide, whatever the screen's shape.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/render/camera.h"

class ScaleWidthCamera : public lb::Component {
public:
    int32_t targetWidth = 640;
    float pixelsToUnits = 100.0f;

    // The orthographic size for a screen, as set every frame.
    static float sizeFor(int32_t targetWidth, float pixelsToUnits, int screenWidth,
                         int screenHeight);
    const char* typeName() const override { return "ScaleWidthCamera"; }

protected:
    void awake() override;
    void update() override;

private:
    lb::Ref<lb::Camera> camera;
};
