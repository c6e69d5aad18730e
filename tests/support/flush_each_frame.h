// Flushes a store at the end of every frame, as the game's services do in a real run.
#pragma once

#include "platform/core/engine.h"
#include "platform/storage/preferences.h"

namespace lb::test {

class FlushEachFrame : public lb::Subsystem {
public:
    FlushEachFrame(lb::Engine& engine, lb::Preferences& prefs) : m_engine(engine), m_prefs(prefs) {
        m_engine.addSubsystem(this);
    }
    ~FlushEachFrame() override { m_engine.removeSubsystem(this); }
    FlushEachFrame(const FlushEachFrame&) = delete;
    FlushEachFrame& operator=(const FlushEachFrame&) = delete;
    void endFrame() override { m_prefs.flush(); }

private:
    lb::Engine& m_engine;
    lb::Preferences& m_prefs;
};

}  // namespace lb::test
