// Orthographic size from the screen height.
#include "presentation/pixel_density_camera.h"

float PixelDensityCamera::sizeFor(float, int) {
    return 0;
}
void PixelDensityCamera::awake() {}
void PixelDensityCamera::update() {}
