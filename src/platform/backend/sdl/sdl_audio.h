// The SDL2_mixer audio backend: every playback gets a mixer channel of its own, so each source
// pauses and resumes on its own. Long tracks are decoded on a thread; a playback asked for before
// its samples are there starts from the beginning as soon as they are. The longest (music)
// stream from their file instead, one at a time; one started while the stream is taken is
// decoded after all and plays on a channel.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"

typedef struct _Mix_Music Mix_Music;

namespace lb {

class MixerDevice;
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
    ~SdlAudio() override;

    std::string_view name() const override;
    std::unique_ptr<ClipData> decode(const std::string& file, std::string& error) override;
    VoiceId start(const VoiceStart& request) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool active(VoiceId voice) const override;
    void update(float realDelta, bool suspended) override;

    int channelCount() const;
    // Channels sounding now (held ones not counted).
    int soundingChannels() const;

private:
    struct Opened {
        std::shared_ptr<MixerDevice> device;
        std::string error;  // why there is none
    };
    explicit SdlAudio(std::shared_future<Opened> opening);
    // Whether the device has opened or failed to; with `wait` it waits to know.
    bool known(bool wait);
    std::unique_ptr<ClipData> decodeAtOnce(const std::string& file, std::string& error);
    // The recorder's id for a playback asked for before the device was known to be missing.
    VoiceId silentId(VoiceId voice) const;
    int freeChannel();
    // The channel of the playback on the mixer's one stream.
    static constexpr int kStream = -2;
    struct Voice {
        int channel = -1;   // -1 while it waits (for samples, the device, the stream), or kStream
        AudioClipPtr clip;  // keeps the samples alive while the mixer reads them
        bool paused = false;
        float volume = 1.0f;
        bool loop = false;
        VoiceKind kind = VoiceKind::Play;
        std::string source;
    };
    // Gives the voice a channel and starts it; false (said in the log) when it cannot.
    bool begin(VoiceId id, Voice& voice);
    // The voice while it plays or waits for its samples; nullptr once it has ended.
    Voice* find(VoiceId voice);
    // A waiting voice started on the stream or a channel if it can be; Failed is in the log.
    enum class Step { Started, Waiting, Failed };
    Step advance(VoiceId id, Voice& voice);
    bool beginStream(VoiceId id, Voice& voice, Mix_Music* music);
    bool streamBusy() const;
    // Holds or lets go a playback on its channel or on the stream.
    void hold(const Voice& v, bool held);

    std::shared_future<Opened> m_opening;
    bool m_known = false;
    std::shared_ptr<MixerDevice> m_device;    // once open
    std::unique_ptr<HeadlessAudio> m_silent;  // once there turned out to be none
    std::unordered_map<VoiceId, VoiceId> m_silentIds;
    std::unordered_map<VoiceId, Voice> m_voices;
    std::vector<VoiceId> m_owner;  // voice per channel, 0 for none
    VoiceId m_streamVoice = 0;     // the playback on the stream, 0 for none
    bool m_suspended = false;
    bool m_toldFull = false;
};

}  // namespace lb
