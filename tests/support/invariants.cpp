// The rules of play: finds, batch counts, the fader's balance and stored best times.
#include "support/invariants.h"

#include <string_view>

#include "level/level.h"
#include "platform/storage/preferences.h"
#include "presentation/screen_fader.h"
#include "session/level_manager.h"
#include "session/preference_keys.h"

namespace lb::test {

InvariantWatch::InvariantWatch(lb::Engine& engine) : m_engine(engine) {
    m_engine.addSubsystem(this);
}

InvariantWatch::~InvariantWatch() {
    m_engine.removeSubsystem(this);
}

void InvariantWatch::fail(const std::string& what) {
    if (m_failure.empty()) m_failure = "frame " + std::to_string(m_frames) + ": " + what;
}

void InvariantWatch::endFrame() {
    ++m_frames;
    if (const lb::Scene* active = m_engine.scenes().activeScene()) m_scenes.insert(active->name());
    checkLevels();
    checkFaders();
    checkBestTimes();
}

void InvariantWatch::checkLevels() {
    for (const Level* level : m_engine.scenes().findComponents<Level>(true)) {
        ++m_levelFrames;
        if (level->finds() > 12) fail("finds " + std::to_string(level->finds()) + " above 12");
        if (level->findsInBatch() > 4)
            fail("destroy_count " + std::to_string(level->findsInBatch()) + " above 4");
    }
}

void InvariantWatch::checkFaders() {
    // A fader may step past a bound in one frame and clamps in the next; two frames beyond
    // it means it is stuck there.
    bool outside = false;
    for (const ScreenFader* f : m_engine.scenes().findComponents<ScreenFader>(true)) {
        if (f->fadeBalance > f->fromInDelay + 1.0f + 1e-4f ||
            f->fadeBalance < -f->fromOutDelay - 1e-4f)
            outside = true;
    }
    m_faderOutOfBounds = outside ? m_faderOutOfBounds + 1 : 0;
    if (m_faderOutOfBounds >= 2) fail("fader balance beyond its bounds two frames in a row");
}

void InvariantWatch::checkBestTime(const std::string& key, int value) {
    const auto before = m_bestTimes.find(key);
    if (before != m_bestTimes.end() && before->second > 0 && value > before->second)
        fail(key + " grew from " + std::to_string(before->second) + " to " + std::to_string(value));
}

void InvariantWatch::checkBestTimes() {
    const lb::Preferences* prefs = m_engine.preferences();
    if (!prefs) return;
    // Only a win writes a best time, and a win is of the current level: that key is watched
    // every frame, the whole store once a second (a reset empties it; a key that vanished in
    // between starts afresh).
    const std::string current = keys::levelScore(Level_Manager::getIndex());
    if (prefs->hasKey(current)) {
        const int value = prefs->getInt(current, 0);
        checkBestTime(current, value);
        m_bestTimes[current] = value;
    } else {
        m_bestTimes.erase(current);
    }
    if (m_frames % 60 != 0) return;
    std::map<std::string, int> now;
    for (const lb::Preferences::Entry& e : prefs->entries()) {
        const std::string_view key = e.key;
        if (key.rfind("level_", 0) != 0 || key.size() < 12 ||
            key.substr(key.size() - 6) != "_score" || e.type != lb::Preferences::Type::Int)
            continue;
        const int value = std::get<int32_t>(e.value);
        checkBestTime(e.key, value);
        now[e.key] = value;
    }
    m_bestTimes = std::move(now);
}

}  // namespace lb::test
