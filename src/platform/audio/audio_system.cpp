// Clip loading and caching, and the backend's frame update.
#include "platform/audio/audio_system.h"

#include <atomic>

#include "platform/core/log.h"
#include "platform/storage/resources.h"

namespace lb {

// Counting starts at 1 because 0 stands for no voice. The one counter serves every backend, and
// being atomic it gives distinct ids even to callers on different threads.
VoiceId AudioBackend::nextVoiceId() {
    static std::atomic<VoiceId> next{1};
    return next++;
}

const char* voiceKindName(VoiceKind kind) {
    return kind == VoiceKind::OneShot ? "one-shot" : "play";
}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : m_engine(engine), m_backend(std::move(backend)) {
    m_engine.setAudio(this);
    m_engine.addSubsystem(this);
}

AudioSystem::~AudioSystem() {
    // Sources still in the scenes reach the service through the engine; from now on they find
    // none and stay silent. Clips outlive this (sources hold them); their data is self-contained.
    if (m_engine.audio() == this) m_engine.setAudio(nullptr);
    m_engine.removeSubsystem(this);
}

// The engine's existence is checked first, so a caller that runs when there is no engine gets
// null.
AudioSystem* AudioSystem::current() {
    return Engine::exists() ? Engine::current().audio() : nullptr;
}

AudioClipPtr AudioSystem::load(std::string_view gamePath) {
    const Resources* resources = m_engine.resources();
    if (!resources) {
        log("audio: no resources to find clip '" + std::string(gamePath) + "' in");
        return nullptr;
    }
    // A missing file is logged by the lookup itself.
    const auto file = resources->find(gamePath, Resources::Kind::Audio);
    return file ? loadFile(file->string(), gamePath) : nullptr;
}

AudioClipPtr AudioSystem::loadFile(const std::string& file, std::string_view name) {
    const std::string shown = name.empty() ? file : std::string(name);
    // A clip carries its shown name, so the name is part of the key: one file asked for under two
    // names is decoded twice and gives two clips.
    const std::string key = file + '\n' + shown;
    // The map holds weak references, so an entry can outlast its clip. A dead entry is erased and
    // the file is decoded again.
    if (auto it = m_cache.find(key); it != m_cache.end()) {
        if (AudioClipPtr clip = it->second.lock()) {
            keep(clip);
            return clip;
        }
        m_cache.erase(it);
    }
    std::string error;
    std::unique_ptr<ClipData> data = m_backend->decode(file, error);
    if (!data) {
        log("audio: cannot read clip '" + shown + "' from " + file + ": " + error);
        return nullptr;
    }
    auto clip = std::make_shared<const AudioClip>(shown, file, std::move(data));
    // Dead entries are swept just before the map grows, which keeps it from filling up with the
    // keys of clips long gone.
    std::erase_if(m_cache, [](const auto& entry) { return entry.second.expired(); });
    m_cache[key] = clip;
    keep(clip);
    return clip;
}

// Puts the clip at the front of the recently used list. One already there is only relinked, so its
// bytes are not counted twice; a new one is added to the total and may push out older clips.
void AudioSystem::keep(const AudioClipPtr& clip) {
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
        if (*it == clip) {
            m_kept.splice(m_kept.begin(), m_kept, it);
            return;
        }
    m_kept.push_front(clip);
    m_keptBytes += clip->data().bytes;
    setCacheBudget(m_budget);
}

// With a budget of 10 and clips of 6, 3 and 4 bytes, newest first, the total of 13 drops the last
// clip and stops at 9. A dropped clip can still be found through m_cache while a source or
// playback holds it.
void AudioSystem::setCacheBudget(size_t bytes) {
    m_budget = bytes;
    // The clip just used stays even when it alone is over the budget.
    while (m_keptBytes > m_budget && m_kept.size() > 1) {
        m_keptBytes -= m_kept.back()->data().bytes;
        m_kept.pop_back();
    }
}

// Passes the unscaled time, so playbacks keep their pace when game time is slowed or sped up.
void AudioSystem::endFrame() {
    const ClockState& clock = m_engine.clock();
    m_backend->update(clock.unscaledDeltaTime, clock.gameTimeStopped);
}

AudioClipPtr AudioClip::load(std::string_view gamePath) {
    AudioSystem* audio = AudioSystem::current();
    if (!audio) {
        log("audio: no audio service; clip '" + std::string(gamePath) + "' not loaded");
        return nullptr;
    }
    return audio->load(gamePath);
}

AudioClipPtr AudioClip::loadFile(const std::string& file, std::string_view name) {
    AudioSystem* audio = AudioSystem::current();
    if (!audio) {
        log("audio: no audio service; clip '" + file + "' not loaded");
        return nullptr;
    }
    return audio->loadFile(file, name);
}

}  // namespace lb
