// The engine: owns the scenes and the clock and runs one frame in a fixed order. Backends and
// toolkit layers plug in as subsystems; stored state and other services are reached from here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/scene.h"

namespace lb {

class Preferences;
class Resources;
class Localization;
class UrlOpener;
class AudioSystem;

// A layer that takes part in the frame at fixed points.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void pollEvents() {}     // 1: backend events
    virtual void processInput() {}   // 2: taps, drags, back key
    virtual void afterRoutines() {}  // 4: cross-fades and animations advance
    virtual void render() {}         // 6: draw the frame
    virtual void endFrame() {}       // 7: stored state flushes
};

struct ClockState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double time = 0.0;
    double realtime = 0.0;
    uint64_t frameCount = 0;
    bool gameTimeStopped = false;
    std::function<uint32_t()> ticks;  // millisecond tick source
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine components talk to; there is one at a time.
    static Engine& current();
    static bool exists();

    SceneManager& scenes() { return m_scenes; }
    ClockState& clock() { return m_clock; }
    std::mt19937& randomEngine() { return m_random; }

    // Runs one frame of `realDelta` seconds.
    void frame(float realDelta);
    // While stopped (window hidden or unfocused) game time does not advance.
    void setGameTimeStopped(bool stopped) { m_clock.gameTimeStopped = stopped; }

    void addSubsystem(Subsystem* s) { m_subsystems.push_back(s); }
    void removeSubsystem(Subsystem* s) { std::erase(m_subsystems, s); }
    // A subsystem the engine keeps itself, made (and added after the ones already there) the
    // first time a layer asks for it: 2D contacts appear with the first collider, so every
    // backend gets them without knowing of them. T is made from the engine.
    template <class T>
    T& ownedSubsystem() {
        for (const auto& s : m_owned)
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        m_owned.push_back(std::move(made));
        addSubsystem(&ref);
        return ref;
    }

    // Application facilities.
    int targetFrameRate() const { return m_targetFrameRate; }
    void setTargetFrameRate(int fps) { m_targetFrameRate = fps; }
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    void setScreenSize(int w, int h) {
        m_screenWidth = w;
        m_screenHeight = h;
    }
    // Screen pixels to a point, the size a page's CSS pixel has (a phone's screen has three):
    // what a finger's width is counted in.
    float pixelsPerPoint() const { return m_pixelsPerPoint; }
    void setPixelsPerPoint(float pixels) { m_pixelsPerPoint = pixels > 0.0f ? pixels : 1.0f; }
    void quit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }
    // A page has nothing to quit: the browser's loop forgets the request once it has answered.
    void cancelQuit() { m_quitRequested = false; }

    // Services; owned by whoever set the engine up, reached by the components through here.
    Preferences* preferences() const { return m_preferences; }
    void setPreferences(Preferences* p) { m_preferences = p; }
    Resources* resources() const { return m_resources; }
    void setResources(Resources* r) { m_resources = r; }
    Localization* localization() const { return m_localization; }
    void setLocalization(Localization* l) { m_localization = l; }
    UrlOpener* urlOpener() const { return m_urlOpener; }
    void setUrlOpener(UrlOpener* u) { m_urlOpener = u; }
    AudioSystem* audio() const { return m_audio; }
    void setAudio(AudioSystem* a) { m_audio = a; }

private:
    SceneManager m_scenes;
    ClockState m_clock;
    std::mt19937 m_random;
    std::vector<Subsystem*> m_subsystems;
    std::vector<std::unique_ptr<Subsystem>> m_owned;
    int m_targetFrameRate = 60;
    int m_screenWidth = 1920;
    int m_screenHeight = 1080;
    float m_pixelsPerPoint = 1.0f;
    bool m_quitRequested = false;
    Preferences* m_preferences = nullptr;
    Resources* m_resources = nullptr;
    Localization* m_localization = nullptr;
    UrlOpener* m_urlOpener = nullptr;
    AudioSystem* m_audio = nullptr;
    Engine* m_previous = nullptr;
};

inline Engine& engine() {
    return Engine::current();
}

template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive) {
    return Engine::current().scenes().findComponents<T>(includeInactive);
}

}  // namespace lb
