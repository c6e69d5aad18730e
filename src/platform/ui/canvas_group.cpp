// Canvas-group alphas and flags, gathered up the tree.
#include "platform/ui/canvas_group.h"

#include "platform/core/game_object.h"

namespace lb {

float CanvasGroup::alphaAbove(const GameObject& object) {
    float alpha = 1.0f;
    // The walk includes the object itself and multiplies in each enabled group it meets: 0.5 here
    // and 0.5 on the parent give 0.25, and no group at all gives 1.
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* g = componentCast<CanvasGroup>(c.get()); g && g->enabled())
                alpha *= g->alpha;
    return alpha;
}

// One enabled group that says no is enough, at any height; a nearer group that says yes cannot
// override it.
bool CanvasGroup::interactableAt(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* g = componentCast<CanvasGroup>(c.get());
                g && g->enabled() && !g->interactable)
                return false;
    return true;
}

// Alpha plays no part here, so a fully faded group still lets taps through to its graphics unless
// blocksRaycasts is off.
bool CanvasGroup::raycastsAllowedAt(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* g = componentCast<CanvasGroup>(c.get());
                g && g->enabled() && !g->blocksRaycasts)
                return false;
    return true;
}

}  // namespace lb
