// The UI's steps in the frame.
#include "platform/ui/ui_system.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace lb {

namespace {
UiSystem* g_current = nullptr;
}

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
    for (Canvas* c : m_engine.scenes().findComponents<Canvas>(true)) c->updateRect();
}

void UiSystem::afterRoutines() {
    Graphic::advanceAllCrossFades();
}

}  // namespace lb
