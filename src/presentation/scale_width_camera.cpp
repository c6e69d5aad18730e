// Orthographic size from the target width and the screen's shape.
#include "presentation/scale_width_camera.h"

#include <cmath>

float ScaleWidthCamera::sizeFor(int32_t, float, int, int) {
    return 0;
}
void ScaleWidthCamera::awake() {}
void ScaleWidthCamera::update() {}
