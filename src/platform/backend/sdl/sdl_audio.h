// The game's sound on SDL2_mixer: the mixer's backend while the device opens and once it has,
// and the silent recorder once there turned out to be no device, so the game goes on as it would
// with sound.
#pragma once

#include <future>
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"

namespace lb {

class MixerAudio;
class HeadlessAudio;

class SdlAudio : public AudioBackend {
public:
    // Opens the sound device on a thread of its own and returns at once. Without a device (no
    // driver, no card, a server that refuses) it logs one line once that is known and plays on
    // through the recording backend, silent; name() then answers that backend's name (it waits
    // for the answer).
    static std::unique_ptr<AudioBackend> open();
    // The same, with the device opened only once `go` is ready: a sound server that is slow to
    // answer, as tests hold one.
    static std::unique_ptr<AudioBackend> openWhen(std::shared_future<void> go);
    // No device until openDevice(): a page may make sound only after the player's first
    // gesture, and making the browser's sound device is a long task of its own. Clips read
    // meanwhile keep their length and are decoded once the device is there; playbacks asked for
    // wait for it, as they wait for a device that is slow to open.
    static std::unique_ptr<SdlAudio> openWhenAsked();
    ~SdlAudio() override;

    // Opens the device (on a thread where there are threads) unless it was asked for already.
    void openDevice();
    bool deviceAsked() const;

    std::string_view name() const override;
    std::unique_ptr<ClipData> decode(const std::string& file, std::string& error) override;
    VoiceId start(const VoiceStart& request) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool active(VoiceId voice) const override;
    void update(float realDelta, bool suspended) override;

    // The mixer's channels (none without a device).
    int channelCount() const;
    // Channels sounding now (held ones not counted).
    int soundingChannels() const;

private:
    explicit SdlAudio(std::unique_ptr<MixerAudio> mixer);
    // The backend that plays now: the mixer until the device is known to be missing (with
    // `wait`, once that is known either way), the silent recorder from then on.
    AudioBackend& playing(bool wait) const;

    std::unique_ptr<MixerAudio> m_mixer;
    mutable std::unique_ptr<HeadlessAudio> m_silent;
};

}  // namespace lb
