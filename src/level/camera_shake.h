// Jitters an object's local position at random while a shake time runs down.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

class CameraShake : public lb::Component {
public:
    // The object that is shaken; left empty, the component's own object.
    lb::Ref<lb::GameObject> camTransform;
    // Remaining shake time in seconds; writing a positive value starts a shake.
    float shakeDuration = 0.0f;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;

    // The rest position taken when the component was last enabled.
    lb::Vec3 restPosition() const { return originalPos; }
    const char* typeName() const override { return "CameraShake"; }

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    lb::Vec3 originalPos{0.0f, 0.0f, 0.0f};
};
