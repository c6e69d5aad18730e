// The systems of the engine's frame, joined and left in a fixed order.
#include "platform/backend/engine_systems.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace lb {

EngineSystems::EngineSystems(Engine& engine, SDL_Renderer* renderer)
    : m_engine(engine),
      m_ui(std::make_unique<UiSystem>(engine)),
      m_input(std::make_unique<InputSystem>(engine)),
      m_render(std::make_unique<RenderSystem>(engine, renderer)) {
    // The engine is handed plain pointers while ownership stays with the members here, so each
    // system has to be removed from the engine before it is destroyed.
    m_engine.addSubsystem(m_ui.get());
    m_engine.addSubsystem(m_input.get());
    m_engine.addSubsystem(m_render.get());
}

EngineSystems::~EngineSystems() {
    m_engine.scenes().unloadAll();
    m_engine.removeSubsystem(m_render.get());
    m_engine.removeSubsystem(m_input.get());
    m_engine.removeSubsystem(m_ui.get());
    // Destroyed only after all three have left the engine, and in reverse of the order they were
    // made in.
    m_render.reset();
    m_input.reset();
    m_ui.reset();
}

}  // namespace lb
