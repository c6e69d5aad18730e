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
#include "platform/backend/play_host.h"
#include "platform/backend/sdl_events.h"
#include "platform/core/math.h"
#include "platform/input/input.h"

struct SDL_Surface;
struct SDL_Renderer;
union SDL_Event;

namespace lb {

class GameObject;

class HeadlessApp : public PlayHost {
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
    ~HeadlessApp() override;
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    Engine& engine() override { return m_engine; }
    InputSystem& input() override { return m_systems->input(); }
    RenderSystem& renderSystem() { return m_systems->render(); }

    // Scenes: register builders (or a function registering several), then load one now.
    void registerScene(std::string name, SceneManager::Builder builder);
    void registerScenes(const std::function<void(SceneManager&)>& registrar);
    bool loadScene(std::string_view name) override;

    void stepFrames(int n = 1) override;
    void setDeltaTime(float seconds) override { m_options.deltaTime = seconds; }
    float deltaTime() const { return m_options.deltaTime; }
    void setScreenSize(int width, int height);
    // Game time stops as when the window is hidden; real time goes on.
    void setGameTimeStopped(bool stopped) { m_engine.setGameTimeStopped(stopped); }

    // The gestures (tap, drag, pinch, wheel, keys, back) come from PlayHost.

    // Feeds a raw SDL event through the same translation as the window backend (no frame).
    void pushSdlEvent(const SDL_Event& event);
    // A finger as the system reports it, through the same translation.
    void pushFinger(const FingerTouch& touch);

    // Renders the current state and writes a PNG. False when it cannot be written.
    bool screenshot(const std::string& path) override;
    // Renders the current state onto the surface, and reads one of its pixels (origin
    // top-left) from the last rendering.
    void renderNow();
    Color pixel(int x, int y) const;
    // What the frames are drawn onto, and with.
    SDL_Surface* surface() const { return m_surface; }
    SDL_Renderer* renderer() const { return m_renderer; }

    // Reading the scene.
    GameObject* find(std::string_view name) const override;
    // Screen pixel of the centre of an object (its rectangle, or its position through the
    // camera for world objects).
    Vec2 screenCenter(const GameObject& object) const override;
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
