// What the JSON-lines driver plays through: the headless harness, or the browser's window when
// the page is opened for a test. Both take the same commands, so tests and outside tools speak
// one contract wherever the game runs.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace lb {

class Engine;
class GameObject;
class InputSystem;

class PlayHost {
public:
    virtual ~PlayHost() = default;

    virtual Engine& engine() = 0;
    virtual bool loadScene(std::string_view name) = 0;
    // Runs n frames of deltaTime() each.
    virtual void stepFrames(int n = 1) = 0;
    virtual void setDeltaTime(float seconds) = 0;

    // The active object so named, or null.
    virtual GameObject* find(std::string_view name) const = 0;
    // Screen pixel (origin top-left) of the centre of an object.
    virtual Vec2 screenCenter(const GameObject& object) const = 0;

    // Where gestures enter the game, as the backend's own events do.
    virtual InputSystem& input() = 0;

    // Gestures through the normal input path, each running the frames it needs.
    // A tap at the centre of the active object so named: a finger down and up within one
    // frame, as on a phone. False when not found.
    bool tap(std::string_view name);
    // A tap at a screen pixel (origin top-left); runs one frame.
    void tapAt(float x, float y);
    // Press at (x1, y1), move evenly, release at (x2, y2): `frames` frames (at least 2).
    void drag(float x1, float y1, float x2, float y2, int frames = 10);
    // Mouse wheel at a point; runs one frame.
    void scroll(float x, float y, float steps);
    // Two fingers about (x, y), side by side, spreading from `startSpread` pixels apart to
    // `scale` times that, evenly over `frames` frames (at least 2): both go down in the
    // first frame and lift in the last.
    void pinch(float x, float y, float scale, int frames = 10, float startSpread = 200.0f);
    // A key goes down in the next frame, which this runs.
    void pressKey(Key key);
    // The back key goes down in the next frame, which this runs.
    void pressBack();

    // Writes the current frame as a PNG; false when it cannot be written.
    virtual bool screenshot(const std::string& path) = 0;
};

// The centre of an object in screen pixels for a screen of w x h: through its canvas for UI,
// else through the main camera.
Vec2 screenCenterOf(const GameObject& object, int w, int h);

}  // namespace lb
