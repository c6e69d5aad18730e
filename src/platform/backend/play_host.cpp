// Where an object sits on the screen, for the driver's taps.
#include "platform/backend/play_host.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace lb {

// Finds where objects lie on the screen and turns gestures into input events. A gesture pushes its
// events through input() and then calls stepFrames, so events pushed before the same step share a
// frame, and the order of pushes is the order of the gesture. A tap by name goes through find and
// screenCenter to tapAt. An enabled Canvas on the object or an ancestor marks it as UI; the canvas
// mapping also serves when there is no main camera.
Vec2 screenCenterOf(const GameObject& object, int w, int h) {
    bool onCanvas = false;
    for (const GameObject* o = &object; o && !onCanvas; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled()) onCanvas = true;
    const Transform& t = object.transform();
    Vec3 centre = t.position();
    if (t.isRect()) {
        const Rect r = t.localRect();
        // The middle is taken in local space and then transformed: a rect at x -20 and 100 wide
        // gives local x 30.
        centre = t.transformPoint({r.x + r.w * 0.5f, r.y + r.h * 0.5f, 0});
    }
    if (onCanvas) return Canvas::uiToScreen(centre, w, h);
    if (Camera* cam = Camera::main()) return cam->worldToScreen(centre, w, h);
    return Canvas::uiToScreen(centre, w, h);
}

bool PlayHost::tap(std::string_view name) {
    GameObject* o = find(name);
    if (!o) {
        log("tap: no active object '" + std::string(name) + "'");
        return false;
    }
    const Vec2 p = screenCenter(*o);
    tapAt(p.x, p.y);
    return true;
}

void PlayHost::tapAt(float x, float y) {
    // A finger, as on a phone: down and up within the frame.
    input().push({InputEvent::Kind::PointerDown, 1, {x, y}, 0.0f});
    input().push({InputEvent::Kind::PointerUp, 1, {x, y}, 0.0f});
    stepFrames(1);
}

void PlayHost::drag(float x1, float y1, float x2, float y2, int frames) {
    // Two frames at least, or the division by frames - 1 below would be by zero.
    frames = std::max(frames, 2);
    input().push({InputEvent::Kind::PointerDown, 1, {x1, y1}, 0.0f});
    stepFrames(1);
    for (int i = 1; i < frames; ++i) {
        // Ends at exactly 1: five frames from x 0 to 100 press at 0, then move to 25, 50, 75 and
        // 100.
        const float f = static_cast<float>(i) / static_cast<float>(frames - 1);
        const Vec2 p{x1 + (x2 - x1) * f, y1 + (y2 - y1) * f};
        input().push({InputEvent::Kind::PointerMove, 1, p, 0.0f});
        // The release shares the last move's frame and point, which keeps the total at the frames
        // asked for.
        if (i == frames - 1) input().push({InputEvent::Kind::PointerUp, 1, p, 0.0f});
        stepFrames(1);
    }
}

void PlayHost::scroll(float x, float y, float steps) {
    input().push({InputEvent::Kind::Wheel, 0, {x, y}, steps});
    stepFrames(1);
}

void PlayHost::pinch(float x, float y, float scale, int frames, float startSpread) {
    frames = std::max(frames, 2);
    const auto fingersAt = [&](float spread) {
        return std::pair<Vec2, Vec2>{{x - spread * 0.5f, y}, {x + spread * 0.5f, y}};
    };
    auto [a, b] = fingersAt(startSpread);
    input().push({InputEvent::Kind::PointerDown, 1, a, 0.0f});
    input().push({InputEvent::Kind::PointerDown, 2, b, 0.0f});
    stepFrames(1);
    for (int i = 1; i < frames; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(frames - 1);
        // The spread changes linearly: from 200 with scale 2 over five frames it goes 250, 300,
        // 350, 400, while the midpoint stays at (x, y).
        std::tie(a, b) = fingersAt(startSpread * (1.0f + (scale - 1.0f) * f));
        input().push({InputEvent::Kind::PointerMove, 1, a, 0.0f});
        input().push({InputEvent::Kind::PointerMove, 2, b, 0.0f});
        if (i == frames - 1) {
            input().push({InputEvent::Kind::PointerUp, 1, a, 0.0f});
            input().push({InputEvent::Kind::PointerUp, 2, b, 0.0f});
        }
        stepFrames(1);
    }
}

void PlayHost::pressKey(Key key) {
    // Only the press is queued; no release follows it here.
    InputEvent e{InputEvent::Kind::KeyDown, 0, {}, 0.0f};
    e.key = key;
    input().push(e);
    stepFrames(1);
}

void PlayHost::pressBack() {
    input().push({InputEvent::Kind::BackKey, 0, {}, 0.0f});
    stepFrames(1);
}

}  // namespace lb
