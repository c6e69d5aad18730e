// Keeps one world unit a fixed number of screen pixels.
#pragma once

#include "platform/core/component.h"
#include "platform/render/camera.h"

class PixelDensityCamera : public lb::Component {
public:
    float pixelsToUnits = 100.0f;

    static float sizeFor(float pixelsToUnits, int screenHeight);
    const char* typeName() const override { return "PixelDensityCamera"; }

protected:
    void awake() override;
    void update() override;

private:
    lb::Ref<lb::Camera> camera;
};
