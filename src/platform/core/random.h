// Random numbers: the engine's shared generator and small seeded ones.
#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace lb {

class Random {
public:
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    static int range(int min, int maxExclusive);
    // Uniform float in [0, 1).
    static float value();
    // Uniform point inside the sphere of radius 1.
    static Vec3 insideUnitSphere();
    static void seed(uint32_t seed);
};

// A generator of its own, for code that seeds one from the millisecond tick on each use.
class SeededRandom {
public:
    explicit SeededRandom(uint32_t seed);
    // Uniform integer in [0, bound); 0 when bound is not positive.
    int next(int bound);

private:
    uint64_t m_state;
};

}  // namespace lb
