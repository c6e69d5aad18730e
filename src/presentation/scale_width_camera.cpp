// Orthographic size from the target width and the screen's shape.
#include "presentation/scale_width_camera.h"

#include <cmath>

#include "platform/core/engine.h"

float ScaleWidthCamera::sizeFor(int32_t targetWidth, float pixelsToUnits, int screenWidth,
                                int screenHeight) {
    // Single precision throughout, as the art was sized; the default rounding mode breaks
    // ties to even (1280x721 gives exactly 360.5 -> 360).
    const float height = static_cast<float>(targetWidth) / static_cast<float>(screenWidth) *
                         static_cast<float>(screenHeight);
    const float rounded = std::nearbyint(height);
    return rounded / pixelsToUnits * 0.5f;
}

void ScaleWidthCamera::awake() {
    camera = getComponent<lb::Camera>();
}

void ScaleWidthCamera::update() {
    if (!camera) return;
    const lb::Engine& e = lb::engine();
    camera->setOrthographicSize(
        sizeFor(targetWidth, pixelsToUnits, e.screenWidth(), e.screenHeight()));
}
