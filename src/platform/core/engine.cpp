// The frame loop, the clock and the shared random generator.
#include "platform/core/engine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/core/random.h"
#include "platform/core/time.h"

namespace lb {

namespace {
// Advances the game one frame at a time and serves the clock and random numbers to code that holds
// no engine pointer. The frame updates the clock first, then subsystems and scenes take their
// turns with the new times. The static Time and Random calls and the routine clock reach that
// state through g_current, and current() aborts when it is null. SeededRandom stands apart and
// carries its own state.
Engine* g_current = nullptr;

uint32_t steadyTicks() {
    // Ticks count from the first call, and the 32-bit result wraps to 0 after about 49.7 days.
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
}
}  // namespace

// The initializer saves the engine that was current before the body replaces it, so the destructor
// can put it back.
Engine::Engine() : m_previous(g_current) {
    m_clock.ticks = steadyTicks;
    m_random.seed(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    g_current = this;
}

Engine::~Engine() {
    // Unloading comes first, while current() still returns this engine to code that runs during
    // it.
    m_scenes.unloadAll();
    g_current = m_previous;
}

Engine& Engine::current() {
    if (!g_current) {
        std::fprintf(stderr, "lookabout: no engine is running\n");
        std::abort();
    }
    return *g_current;
}

bool Engine::exists() {
    return g_current != nullptr;
}

void Engine::frame(float realDelta) {
    ClockState& c = m_clock;
    c.unscaledDeltaTime = realDelta;
    // With realDelta 0.02 and timeScale 0.5 game time moves 0.01; while stopped it moves 0, yet
    // realtime and frameCount go on.
    c.deltaTime = c.gameTimeStopped ? 0.0f : realDelta * c.timeScale;
    c.time += c.deltaTime;
    c.realtime += realDelta;
    ++c.frameCount;

    // By index: a click handled in a phase may make the first collider, which adds a subsystem.
    const auto each = [this](void (Subsystem::*phase)()) {
        for (size_t i = 0; i < m_subsystems.size(); ++i) (m_subsystems[i]->*phase)();
    };
    each(&Subsystem::pollEvents);
    each(&Subsystem::processInput);
    m_scenes.runStartsAndUpdates();
    m_scenes.tickSchedulers();
    each(&Subsystem::afterRoutines);
    m_scenes.processDestroyQueue();
    m_scenes.processPendingLoad();
    each(&Subsystem::render);
    each(&Subsystem::endFrame);
}

// --- Time -----------------------------------------------------------------------------

float Time::deltaTime() {
    return Engine::current().clock().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::current().clock().unscaledDeltaTime;
}
double Time::time() {
    return Engine::current().clock().time;
}
double Time::realtime() {
    return Engine::current().clock().realtime;
}
uint64_t Time::frameCount() {
    return Engine::current().clock().frameCount;
}
float Time::timeScale() {
    return Engine::current().clock().timeScale;
}
void Time::setTimeScale(float scale) {
    // The running frame's deltaTime is already computed, so a new scale counts from the next
    // frame.
    Engine::current().clock().timeScale = scale;
}
uint32_t Time::ticksMs() {
    return Engine::current().clock().ticks();
}

namespace routine_clock {
uint64_t frame() {
    return Time::frameCount();
}
double gameTime() {
    return Time::time();
}
double realTime() {
    return Time::realtime();
}
}  // namespace routine_clock

// --- Random ---------------------------------------------------------------------------

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes both ends, hence the minus one: range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
    return dist(Engine::current().randomEngine());
}

float Random::value() {
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    return dist(Engine::current().randomEngine());
}

Vec3 Random::insideUnitSphere() {
    // Rejection sampling keeps the distribution uniform in volume.
    for (;;) {
        const Vec3 p{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        // About half of the cube (pi/6) lies inside the sphere, so a point takes about two tries
        // on average.
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

void Random::seed(uint32_t seed) {
    Engine::current().randomEngine().seed(seed);
}

SeededRandom::SeededRandom(uint32_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}

int SeededRandom::next(int bound) {
    // An empty range returns 0 without advancing the state, so the sequence is not disturbed.
    if (bound <= 0) return 0;
    // splitmix64: small, fast and well mixed even for neighbouring seeds
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<int>(z % static_cast<uint64_t>(bound));
}

}  // namespace lb
