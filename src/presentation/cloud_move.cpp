// One turn step a frame about the parent's current position.
#include "presentation/cloud_move.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

void CloudMove::update() {
    // The parent is the anchor; it is read anew each frame so a moving anchor is followed.
    lb::GameObject* anchor = gameObject().parent();
    if (!anchor) return;
    transform().rotateAround(anchor->transform().position(), cloudSpeed * lb::Time::deltaTime());
}
