// A star of the win panel: plays its appearance after a delay set by its place among the
// panel's children, then sets off the panel's shake.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace lb {
class Animation;
}
class CameraShake;

class StarController : public lb::Component {
public:
    const char* typeName() const override { return "StarController"; }
    float startDelay() const { return delay; }

protected:
    void start() override;

private:
    lb::Routine startAnimation();

    int siblingIndex = 0;
    float delay = 0.0f;
    lb::Ref<lb::Animation> anim;
    lb::Ref<CameraShake> shake;
};
