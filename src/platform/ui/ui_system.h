// The UI's share of the frame: canvases follow the screen before input is resolved, and
// cross-fades advance after the routines.
#pragma once

#include "platform/core/engine.h"

namespace lb {

class UiSystem : public Subsystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    static UiSystem* current();

    void processInput() override;   // canvases take the current screen size first
    void afterRoutines() override;  // cross-fades advance

private:
    Engine& m_engine;
    UiSystem* m_previous = nullptr;
};

}  // namespace lb
