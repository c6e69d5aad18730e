// Orthographic size from the screen height.
#include "presentation/pixel_density_camera.h"

#include "platform/core/engine.h"

float PixelDensityCamera::sizeFor(float pixelsToUnits, int screenHeight) {
    // Half the screen's height in world units: 720 pixels at 100 per unit give 3.6, a view 7.2
    // units high. pixelsToUnits must not be zero.
    return static_cast<float>(screenHeight) / pixelsToUnits * 0.5f;
}

void PixelDensityCamera::awake() {
    camera = getComponent<lb::Camera>();
}

void PixelDensityCamera::update() {
    if (!camera) return;
    camera->setOrthographicSize(sizeFor(pixelsToUnits, lb::engine().screenHeight()));
}
