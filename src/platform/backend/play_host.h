// What the JSON-lines driver plays through: the headless harness, or the browser's window when
// the page is opened for a test. Both take the same commands, so tests and outside tools speak
// one contract wherever the game runs.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace lb {

class Engine;
class GameObject;

class PlayHost {
public:
    virtual ~PlayHost() = default;

    virtual Engine& engine() = 0;
    virtual bool loadScene(std::string_view name) = 0;
    // Runs n frames of deltaTime() each.
    virtual void stepFrames(int n) = 0;
    virtual void setDeltaTime(float seconds) = 0;

    // The active object so named, or null.
    virtual GameObject* find(std::string_view name) const = 0;
    // Screen pixel (origin top-left) of the centre of an object.
    virtual Vec2 screenCenter(const GameObject& object) const = 0;

    // Input through the normal path; each runs the frame(s) it needs.
    virtual bool tap(std::string_view name) = 0;
    virtual void tapAt(float x, float y) = 0;
    virtual void drag(float x1, float y1, float x2, float y2, int frames) = 0;
    virtual void pressBack() = 0;

    // Writes the current frame as a PNG; false when it cannot be written.
    virtual bool screenshot(const std::string& path) = 0;
};

// The centre of an object in screen pixels for a screen of w x h: through its canvas for UI,
// else through the main camera.
Vec2 screenCenterOf(const GameObject& object, int w, int h);

}  // namespace lb
