// The UI, input and render systems every backend runs the engine with, and the order they come
// and go in.
#pragma once

#include <memory>

struct SDL_Renderer;

namespace lb {

class Engine;
class InputSystem;
class RenderSystem;
class UiSystem;

// Made once the backend knows its screen size: the systems join the engine's frame in the order
// UI, input, render. Gone, it first unloads every scene, while the systems the scenes' objects
// might still reach exist, then leaves the frame in reverse order.
class EngineSystems {
public:
    // `renderer` may be null (headless: given later through render().setRenderer).
    EngineSystems(Engine& engine, SDL_Renderer* renderer);
    ~EngineSystems();
    EngineSystems(const EngineSystems&) = delete;
    EngineSystems& operator=(const EngineSystems&) = delete;

    UiSystem& ui() { return *m_ui; }
    InputSystem& input() { return *m_input; }
    RenderSystem& render() { return *m_render; }

private:
    Engine& m_engine;
    std::unique_ptr<UiSystem> m_ui;
    std::unique_ptr<InputSystem> m_input;
    std::unique_ptr<RenderSystem> m_render;
};

}  // namespace lb
