// The SDL2_mixer backend once there is a device, or while it is still opening: every playback
// gets a mixer channel of its own, so each source pauses and resumes on its own. Long tracks are
// decoded on a thread; a playback asked for before its samples (or the device) are there starts
// from the beginning as soon as they are. The longest (music) stream from their file instead,
// one at a time; one started while the stream is taken is decoded after all and plays on a
// channel. What plays when the device turns out missing is SdlAudio's affair (sdl_audio.h).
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

class MixerAudio : public AudioBackend {
public:
    struct Opened {
        std::shared_ptr<MixerDevice> device;
        std::string error;  // why there is none
    };
    // Opens the device (and the library with it) on a thread of its own once `go` is ready.
    static std::shared_future<Opened> openDevice(std::shared_future<void> go);
    // Without `opening` the device is not asked for until open() is called.
    explicit MixerAudio(std::shared_future<Opened> opening = {});
    ~MixerAudio() override;

    // Asks for the device (once: later calls change nothing).
    void open(std::shared_future<Opened> opening);
    bool asked() const { return m_opening.valid(); }
    // Whether the device has opened or failed to; with `wait` it waits to know (a device not
    // asked for yet is not known, wait or not). A missing device is said in the log once.
    bool known(bool wait);
    bool hasDevice() const { return m_device != nullptr; }
    // Whether starting this playback needs to know the device first: anything but a track still
    // being decoded or streamed, which may wait for the device as it waits for its samples.
    bool startNeedsDevice(const VoiceStart& request) const;
    // The playbacks asked for before the device turned out missing, for whoever carries on.
    struct Waiting {
        VoiceId id = 0;
        VoiceStart request;
        bool paused = false;
    };
    std::vector<Waiting> takeWaiting();

    std::string_view name() const override { return "sdl"; }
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
    std::unique_ptr<ClipData> decodeAtOnce(const std::string& file, std::string& error);
    // A clip read before the device was asked for: its length from its header, its samples
    // decoded once a playback of it finds the device open.
    static std::unique_ptr<ClipData> decodeOnceOpen(const std::string& file, std::string& error);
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
    std::shared_ptr<MixerDevice> m_device;  // once open
    std::unordered_map<VoiceId, Voice> m_voices;
    std::vector<VoiceId> m_owner;  // voice per channel, 0 for none
    VoiceId m_streamVoice = 0;     // the playback on the stream, 0 for none
    bool m_suspended = false;
    bool m_toldFull = false;
};

}  // namespace lb
