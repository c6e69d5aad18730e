// The window backend: an SDL window with SDL's default renderer, events, the frame cap and
// game time stopped while the window is hidden or unfocused.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/backend/engine_systems.h"
#include "platform/backend/sdl_events.h"
#include "platform/backend/sdl/window_state.h"
#include "platform/core/engine.h"

struct SDL_Window;
struct SDL_Renderer;

namespace lb {

class Preferences;

class SdlApp {
public:
    struct Options {
        // 0: the remembered window, else the first-start size (see WindowState).
        int width = 0;
        int height = 0;
        bool fullscreen = false;
        std::string title = "Lookabout";
        // Where the window's size, place and fullscreen state are remembered; none when null.
        // A run with a size or fullscreen asked for keeps its window out of the store.
        Preferences* windowStore = nullptr;
        // Sleeps to hold the target frame rate; off where the host sets the pace (the page's
        // animation frames, which a sleep would block).
        bool holdFrameRate = true;
        // Reads --size WxH and --fullscreen; other arguments are left alone.
        static Options parse(int argc, char** argv);
    };

    explicit SdlApp(Options options);
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // False when the window or renderer could not be made (the reason is logged).
    bool ok() const { return m_renderer != nullptr; }
    Engine& engine() { return m_engine; }
    SDL_Window* window() const { return m_window; }
    RenderSystem& renderSystem() { return m_systems->render(); }

    // Loads the scene and runs frames until quit; returns the process exit code.
    int run(const std::string& firstScene);
    // One frame (events, step, draw, present, cap unless the host paces); false once quit was
    // asked for.
    bool runFrame();
    // One frame of exactly `dt` game time and no cap, for a driver stepping the game itself.
    void stepFrame(float dt);

    // Something of the host lies over the whole game (the page's prompt to turn the phone):
    // game time stands still meanwhile, as in the background.
    void setCovered(bool covered) { m_covered = covered; }

    InputSystem& input() { return m_systems->input(); }
    SDL_Renderer* renderer() { return m_renderer; }
    // Queues the finger through SDL's own queue, as a touch screen's fingers come: the next
    // frame's events read it with the window's own.
    void pushFinger(const FingerTouch& touch);

private:
    Options m_options;
    Engine m_engine;
    std::unique_ptr<EngineSystems> m_systems;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    uint64_t m_lastCounter = 0;
    bool m_hidden = false;
    bool m_unfocused = false;
    bool m_covered = false;
    // Video was started and stopped again: SDL offered only a driver that shows nothing.
    bool m_noDisplay = false;
    WindowState m_windowState;
    // When the current frame should end at the target frame rate.
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::now();
    void pollEvents();
    void present();
    void holdFrameRate();
};

}  // namespace lb
