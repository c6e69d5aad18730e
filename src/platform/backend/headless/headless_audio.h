// The audio backend of tests and the headless driver: nothing is heard, every start is recorded
// and each playback runs for its clip's length in frame time, so sources behave as with sound.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace lb {

struct AudioStart {
    std::string clip;  // the game path the clip was loaded by
    float volume = 1.0f;
    std::string source;  // object name of the source
    VoiceKind kind = VoiceKind::Play;
    uint64_t frame = 0;
};

enum class PlaybackState { Stopped, Playing, Paused };
const char* playbackStateName(PlaybackState state);

class HeadlessAudio : public AudioBackend {
public:
    std::string_view name() const override { return "headless"; }
    std::unique_ptr<ClipData> decode(const std::string& file, std::string& error) override;
    VoiceId start(const VoiceStart& request) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool active(VoiceId voice) const override;
    void update(float realDelta, bool suspended) override;

    // A clip as this backend keeps it: its length from the file's header, no samples.
    static std::unique_ptr<ClipData> lengthOf(const std::string& file, std::string& error);
    // A playback that another backend began goes on here under its id, recorded as a start.
    void carryOn(VoiceId id, const VoiceStart& request, bool paused);

    // Every start since the last call, oldest first (only the latest few thousand are kept
    // when nobody asks).
    std::vector<AudioStart> takeStarts();
    // Where the clip last played by a source of this name stands (one-shots aside).
    PlaybackState state(std::string_view source) const;
    size_t activeVoices() const { return m_voices.size(); }

private:
    struct Voice {
        AudioClipPtr clip;
        std::string source;
        VoiceKind kind = VoiceKind::Play;
        float volume = 1.0f;
        bool loop = false;
        bool paused = false;
        double position = 0.0;
    };
    std::map<VoiceId, Voice> m_voices;
    std::map<std::string, VoiceId, std::less<>> m_lastPlay;
    std::deque<AudioStart> m_starts;
};

}  // namespace lb
