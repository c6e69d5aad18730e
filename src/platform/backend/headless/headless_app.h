// The in-process harness: an engine with the UI, input and a software renderer onto a
// surface, stepped in fixed deltas. Tests and the headless driver play the game through it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/backend/engine_systems.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/input/input.h"

struct SDL_Surface;
struct SDL_Renderer;
union SDL_Event;

namespace lb {

class GameObject;

class HeadlessApp {
public:
    struct Options {
        int width = 1920;
        int height = 1080;
        float deltaTime = 1.0f / 60.0f;
        uint32_t tickSeed = 0;  // the millisecond tick starts here
        // Rasterise every frame (benchmarks); otherwise only for screenshots.
        bool renderEveryFrame = false;
    };

    HeadlessApp();
    explicit HeadlessApp(Options options);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    Engine& engine() { return m_engine; }
    InputSystem& input() { return m_systems->input(); }
    RenderSystem& renderSystem() { return m_systems->render(); }

    // Scenes: register builders (or a function registering several), then load one now.
    void registerScene(std::string name, SceneManager::Builder builder);
    void registerScenes(const std::function<void(SceneManager&)>& registrar);
    bool loadScene(std::string_view name);

    void stepFrames(int n = 1);
    void setDeltaTime(float seconds) { m_options.deltaTime = seconds; }
    float deltaTime() const { return m_options.deltaTime; }
    void setScreenSize(int width, int height);
    // Game time stops as when the window is hidden; real time goes on.
    void setGameTimeStopped(bool stopped) { m_engine.setGameTimeStopped(stopped); }

    // A tap at the centre of the active object so named, through the normal input path.
    // Press and release are resolved in one frame, which this runs. False when not found.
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
    // Feeds a raw SDL event through the same translation as the window backend (no frame).
    void pushSdlEvent(const SDL_Event& event);

    // Renders the current state and writes a PNG. False when it cannot be written.
    bool screenshot(const std::string& path);
    // Renders the current state onto the surface, and reads one of its pixels (origin
    // top-left) from the last rendering.
    void renderNow();
    Color pixel(int x, int y) const;

    // Reading the scene.
    GameObject* find(std::string_view name) const;
    // Screen pixel of the centre of an object (its rectangle, or its position through the
    // camera for world objects).
    Vec2 screenCenter(const GameObject& object) const;
    bool isActive(std::string_view name) const;
    // The text of the Text on the named object or its first child with one; empty if none.
    std::string text(std::string_view name) const;
    uint32_t ticks() const;

private:
    Options m_options;
    Engine m_engine;
    std::unique_ptr<EngineSystems> m_systems;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    void makeTarget();
    void freeTarget();
};

}  // namespace lb
