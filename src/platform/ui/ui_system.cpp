// The UI's steps in the frame.
#include "platform/ui/ui_system.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace lb {

namespace {
UiSystem* g_current = nullptr;

// Only a root canvas has a rect to fit to the screen, and nothing below an enabled canvas is
// a root: the walk stops there instead of visiting every object of a long list each frame.
void updateRootRects(const GameObject& o) {
    for (const auto& comp : o.components())
        if (auto* c = componentCast<Canvas>(comp.get())) c->updateRect();
    if (auto* c = o.getComponent<Canvas>(); c && c->enabled()) return;
    for (const auto& child : o.children()) updateRootRects(*child);
}
}  // namespace

UiSystem::UiSystem(Engine& engine) : m_engine(engine), m_previous(g_current) {
    g_current = this;
}

UiSystem::~UiSystem() {
    if (g_current == this) g_current = m_previous;
}

UiSystem* UiSystem::current() {
    return g_current;
}

void UiSystem::processInput() {
    // Before taps are resolved, so a resized screen is hit where it is drawn.
    for (Scene* s : m_engine.scenes().loadedScenes())
        for (const auto& root : s->roots()) updateRootRects(*root);
}

void UiSystem::afterRoutines() {
    Graphic::advanceAllCrossFades();
}

}  // namespace lb
