// The hint marker's spin: counted in frames, not scaled by the frame time.
#include "level/rotate_hint.h"

#include "platform/core/transform.h"

void RotateHint::update() {
    transform().rotate(-0.5f);
}
