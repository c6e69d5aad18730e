// The window backend: an SDL window with SDL's default renderer, events, the frame cap and
// game time stopped while the window is hidden or unfocused.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"

struct SDL_Window;
struct SDL_Renderer;

namespace lb {

class InputSystem;
class RenderSystem;
class UiSystem;

class SdlApp {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        std::string title = "Lookabout";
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

    // Loads the scene and runs frames until quit; returns the process exit code.
    int run(const std::string& firstScene);
    // One frame (events, step, draw, present, cap); false once quit was asked for.
    bool runFrame();
    // One frame of exactly `dt` game time and no cap, for a driver stepping the game itself.
    void stepFrame(float dt);

    InputSystem& input() { return *m_input; }
    SDL_Renderer* renderer() { return m_renderer; }

private:
    Options m_options;
    Engine m_engine;
    std::unique_ptr<UiSystem> m_ui;
    std::unique_ptr<InputSystem> m_input;
    std::unique_ptr<RenderSystem> m_render;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    uint64_t m_lastCounter = 0;
    bool m_hidden = false;
    bool m_unfocused = false;
    void pollEvents();
};

}  // namespace lb
