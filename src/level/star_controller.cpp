// The stars appear 0.6 s apart, and each one shakes the panel a second after it begins.
#include "level/star_controller.h"

#include "level/camera_shake.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/animation.h"

namespace {
// Turns a star's sibling index into its delay (6 gives 0.6 s, 7 gives 1.2 s, others 0), so
// reordering the panel's children changes when each star plays.
float delayFor(int siblingIndex) {
    switch (siblingIndex) {
        case 6:
            return 0.6f;
        case 7:
            return 1.2f;
        default:
            return 0.0f;
    }
}
}  // namespace

void StarController::start() {
    lb::GameObject* panel = lb::find("background_win");
    shake = lb::Ref<CameraShake>(panel ? panel->getComponent<CameraShake>() : nullptr);
    siblingIndex = gameObject().siblingIndex();
    anim = lb::Ref<lb::Animation>(getComponent<lb::Animation>());
    delay = delayFor(siblingIndex);
    // Started last, since the routine reads the delay and both references set above.
    startRoutine(startAnimation());
}

lb::Routine StarController::startAnimation() {
    co_await lb::seconds(delay);
    if (anim) anim->play();
    co_await lb::seconds(1.0f);
    // For index 6 this falls about 1.6 s after the start, even with no animation.
    if (shake) shake->shakeDuration = 0.2f;
}
