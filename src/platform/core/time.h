// Game time (what clocks subtract, stopped while the game is in the background) and real time.
#pragma once

#include <cstdint>

namespace lb {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();      // game seconds since start
    static double realtime();  // real seconds since start
    static uint64_t frameCount();
    static float timeScale();
    static void setTimeScale(float scale);
    // The system's millisecond tick count, the seed of the game's generators. The headless
    // backend derives it from its fixed steps so that runs repeat.
    static uint32_t ticksMs();
};

}  // namespace lb
