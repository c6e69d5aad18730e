// The interface between audio sources and whatever makes the sound (SDL2_mixer, or a recorder).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace lb {

// One running playback of a clip. Ids are unique in the process, so an id kept by a source
// across a change of backend simply reads as ended.
using VoiceId = uint64_t;

enum class VoiceKind { Play, OneShot };
const char* voiceKindName(VoiceKind kind);

struct VoiceStart {
    AudioClipPtr clip;
    float volume = 1.0f;
    bool loop = false;
    VoiceKind kind = VoiceKind::Play;
    std::string source;  // the source's object name, for records and logs
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;

    // Reads a file into whatever this backend plays from; nullptr with the reason in `error`
    // when it cannot.
    virtual std::unique_ptr<ClipData> decode(const std::string& file, std::string& error) = 0;

    // Starts a playback; 0 when it could not start (no clip, no free channel).
    virtual VoiceId start(const VoiceStart& request) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void pause(VoiceId voice) = 0;
    virtual void resume(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Started and neither ended nor stopped; a paused voice is still active.
    virtual bool active(VoiceId voice) const = 0;

    // Once a frame: `realDelta` seconds went by; while `suspended` (the game is in the
    // background) nothing is heard and playbacks stand still.
    virtual void update(float realDelta, bool suspended) = 0;

protected:
    static VoiceId nextVoiceId();
};

}  // namespace lb
