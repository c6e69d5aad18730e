// A group's alpha multiplies every graphic below it; it can also stop taps below it.
#pragma once

#include "platform/core/component.h"

namespace lb {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    // false: selectables below are not interactable.
    bool interactable = true;
    // false: graphics below cannot be hit by taps.
    bool blocksRaycasts = true;

    // Product of the alphas of enabled groups on `object` and above it.
    static float alphaAbove(const GameObject& object);
    static bool interactableAt(const GameObject& object);
    static bool raycastsAllowedAt(const GameObject& object);
    const char* typeName() const override { return "CanvasGroup"; }
};

}  // namespace lb
