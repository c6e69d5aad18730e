// The win panel's shake: a new random offset every frame of a shake, then back to rest.
#include "level/camera_shake.h"

#include "platform/core/random.h"
#include "platform/core/time.h"

void CameraShake::awake() {
    if (!camTransform) camTransform = lb::Ref<lb::GameObject>(&gameObject());
}

void CameraShake::onEnable() {
    if (camTransform) originalPos = camTransform->transform().localPosition();
}

void CameraShake::update() {
    lb::GameObject* target = camTransform.get();
    if (!target) return;
    if (shakeDuration > 0.0f) {
        target->transform().setLocalPosition(originalPos +
                                             lb::Random::insideUnitSphere() * shakeAmount);
        shakeDuration -= lb::Time::deltaTime() * decreaseFactor;
    } else {
        // At rest the position is pinned, so nothing else can drift the panel while enabled.
        shakeDuration = 0.0f;
        target->transform().setLocalPosition(originalPos);
    }
}
