// What the input system delivers to components under the pointer. A component takes part by
// also deriving from one of these.
#pragma once

#include "platform/core/math.h"

namespace lb {

struct PointerEvent {
    int pointerId = 0;
    Vec2 position;        // screen pixels, origin top-left
    Vec2 pressPosition;   // where the press began
    Vec2 delta;           // movement since the last event, screen pixels (+y down)
    float scroll = 0.0f;  // wheel steps, positive away from the user
};

// Press and release on the object (buttons show their pressed state with it).
class PointerPressHandler {
public:
    virtual ~PointerPressHandler() = default;
    virtual void onPointerDown(const PointerEvent& e) = 0;
    virtual void onPointerUp(const PointerEvent& e) = 0;
};

// A press and release on the same handler without a drag in between.
class ClickHandler {
public:
    virtual ~ClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& e) = 0;
};

// Movement beyond the drag threshold; the nearest handler above the pressed object gets it.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onBeginDrag(const PointerEvent& e) = 0;
    virtual void onDrag(const PointerEvent& e) = 0;
    virtual void onEndDrag(const PointerEvent& e) = 0;
};

// Two fingers down at once on the object: their midpoint moves and their spread changes. The
// nearest handler above the object under the first finger gets it; without one, a second
// finger is ignored and the first goes on as a single press.
struct PinchEvent {
    Vec2 centre;         // midpoint of the two fingers, screen pixels, origin top-left
    Vec2 delta;          // movement of the midpoint since the last event, screen pixels
    float scale = 1.0f;  // spread now over the spread at the last event
};

class PinchHandler {
public:
    virtual ~PinchHandler() = default;
    virtual void onBeginPinch(const PinchEvent& e) = 0;
    virtual void onPinch(const PinchEvent& e) = 0;
    virtual void onEndPinch(const PinchEvent& e) = 0;
};

class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void onScroll(const PointerEvent& e) = 0;
};

}  // namespace lb
