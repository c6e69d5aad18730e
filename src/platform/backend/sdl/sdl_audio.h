// The SDL2_mixer audio backend: every playback, music included, gets a mixer channel of its own,
// so each source pauses and resumes on its own.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace lb {

class MixerDevice;

class SdlAudio : public AudioBackend {
public:
    // Opens the sound device. Without one (no driver, no card, a server that refuses) it logs
    // one line and returns the recording backend instead, so the game runs on, silent.
    static std::unique_ptr<AudioBackend> open();
    ~SdlAudio() override;

    std::string_view name() const override { return "sdl"; }
    std::unique_ptr<ClipData> decode(const std::string& file, std::string& error) override;
    VoiceId start(const VoiceStart& request) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool active(VoiceId voice) const override;
    void update(float realDelta, bool suspended) override;

    int channelCount() const { return static_cast<int>(m_owner.size()); }
    // Channels sounding now (held ones not counted).
    int soundingChannels() const;

private:
    explicit SdlAudio(std::shared_ptr<MixerDevice> device);
    int freeChannel();
    struct Voice {
        int channel = -1;
        AudioClipPtr clip;  // keeps the samples alive while the mixer reads them
        bool paused = false;
    };
    const Voice* find(VoiceId voice) const;

    std::shared_ptr<MixerDevice> m_device;
    std::unordered_map<VoiceId, Voice> m_voices;
    std::vector<VoiceId> m_owner;  // voice per channel, 0 for none
    bool m_suspended = false;
    bool m_toldFull = false;
};

}  // namespace lb
