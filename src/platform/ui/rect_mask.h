// Clips drawing and taps below an object to its rectangle (a scroll view's viewport).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class RectMask : public Component {
public:
    // The rectangle's screen-pixel bounds.
    Rect screenRect() const;
    // Whether a screen point is inside every enabled mask on `object` and above it.
    static bool passes(const GameObject& object, Vec2 screen);
    const char* typeName() const override { return "RectMask"; }
};

}  // namespace lb
