// Rules of play checked at the end of every frame while a test hammers the game: a subsystem
// that records the first rule broken, with the frame it happened in.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/core/engine.h"

namespace lb::test {

class InvariantWatch : public lb::Subsystem {
public:
    // Joins the engine's frame; leaves it again when destroyed.
    explicit InvariantWatch(lb::Engine& engine);
    ~InvariantWatch() override;
    InvariantWatch(const InvariantWatch&) = delete;
    InvariantWatch& operator=(const InvariantWatch&) = delete;

    // Empty while every rule has held; else the first broken one.
    const std::string& failure() const { return m_failure; }
    uint64_t framesChecked() const { return m_frames; }
    // How many frames a level was being played in.
    uint64_t levelFrames() const { return m_levelFrames; }
    // Names of the scenes that were active at the end of some frame.
    const std::set<std::string>& scenesSeen() const { return m_scenes; }

    void endFrame() override;

private:
    void fail(const std::string& what);
    void checkLevels();
    void checkFaders();
    void checkBestTimes();
    void checkBestTime(const std::string& key, int value);

    lb::Engine& m_engine;
    std::string m_failure;
    uint64_t m_frames = 0;
    uint64_t m_levelFrames = 0;
    int m_faderOutOfBounds = 0;  // frames in a row with a balance beyond its bounds
    std::map<std::string, int> m_bestTimes;
    std::set<std::string> m_scenes;
};

}  // namespace lb::test
