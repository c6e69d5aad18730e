// The audio service: the backend in use, the clip cache, and the once-a-frame backend update.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"

namespace lb {

class AudioSystem : public Subsystem {
public:
    // Registers with the engine (as its audio service and as a frame subsystem) until destroyed.
    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The running engine's audio service, or nullptr (then sources stay silent).
    static AudioSystem* current();

    AudioBackend& backend() { return *m_backend; }

    // A clip by game path ("sounds/win"), found through the engine's resources (.ogg, then
    // .wav); nullptr with one log line when there is none.
    AudioClipPtr load(std::string_view gamePath);
    // A clip from a file; `name` is what records show (the file itself when empty).
    AudioClipPtr loadFile(const std::string& file, std::string_view name);

    // Clips stay cached while anything holds them; on top of that the most recently used ones
    // are kept up to this many bytes, so effects played now and then are not read again each
    // time while a few long music tracks cannot pile up.
    void setCacheBudget(size_t bytes);
    size_t keptBytes() const { return m_keptBytes; }

    void endFrame() override;

private:
    void keep(const AudioClipPtr& clip);

    Engine& m_engine;
    std::unique_ptr<AudioBackend> m_backend;
    std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>> m_cache;
    std::list<AudioClipPtr> m_kept;  // most recently used first
    size_t m_keptBytes = 0;
    size_t m_budget = size_t{64} << 20;
};

}  // namespace lb
