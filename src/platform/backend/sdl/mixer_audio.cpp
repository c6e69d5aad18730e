// SDL2_mixer: the device, decoded chunks and one channel per playback.
#include "platform/backend/sdl/mixer_audio.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/clip_info.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/backend/sdl/mixer_library.h"
#include "platform/core/log.h"
#include "platform/system/background.h"

namespace lb {

namespace {

MixerLibrary g_mixer;

// Opens the library once, on the device's thread; false with the reason when it cannot.
bool openMixerLibrary(std::string& error) {
    static std::once_flag once;
    static std::string why;
    std::call_once(once, [] {
        MixerLibrary found;
        if (loadMixerLibrary(found, why)) g_mixer = found;
    });
    error = why;
    return why.empty();
}

// SDL keeps per-thread state (the error text) for a thread it did not start until that thread
// lets it go: each of our threads that calls SDL does so as it ends.
void sdlThreadEnd() {
    SDL_TLSCleanup();
}

// The library's functions, once the device has opened (which opened the library).
const MixerLibrary& mix() {
    return g_mixer;
}

}  // namespace

// The open mixer. Decoded chunks hold it too, so it closes only after the last of them is freed,
// whatever order the scenes, the cache and the backend go in.
class MixerDevice {
public:
    static std::shared_ptr<MixerDevice> open(std::string& error) {
        if (!openMixerLibrary(error)) return nullptr;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        mix().Init(MIX_INIT_OGG | MIX_INIT_OPUS);
        if (mix().OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            error = Mix_GetError();
            mix().Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        return std::shared_ptr<MixerDevice>(new MixerDevice());
    }
    ~MixerDevice() {
        mix().HaltChannel(-1);
        mix().CloseAudio();
        mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // Seconds of sound in a chunk of the device's format.
    static double seconds(const Mix_Chunk& chunk) {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (!mix().QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0)
            return 0.0;
        const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
        return static_cast<double>(chunk.alen) / frameBytes / frequency;
    }

private:
    MixerDevice() = default;
};

namespace {

constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 512;
// Tracks longer than this (the music) are decoded on a thread of their own: decoding a minute of
// Ogg takes longer than several frames, and the scene that loads it would wait for it before
// its first picture. Effects are short and played the moment they are loaded, so they are
// decoded at once.
constexpr double kBackgroundSeconds = 5.0;
// Tracks this long (the music) are not decoded at all: the mixer reads them from their file as
// they play, one at a time. 45 seconds of music are 8 MiB as samples.
constexpr double kStreamSeconds = 10.0;

// What the decoding thread hands back; the device comes along, as the samples need it open.
struct Decoded {
    Mix_Chunk* chunk = nullptr;
    std::string error;
    std::shared_ptr<MixerDevice> device;
};

class SdlClipData : public ClipData {
public:
    SdlClipData(Mix_Chunk* chunk, std::shared_ptr<MixerDevice> device)
        : m_chunk(chunk), m_device(std::move(device)) {
        seconds = MixerDevice::seconds(*chunk);
        bytes = chunk->alen;
    }
    // Still decoding: the length is the file header's and the size the decoded samples' to come.
    SdlClipData(std::future<Decoded> decoding, double length, size_t decodedBytes)
        : m_decoding(std::move(decoding)) {
        seconds = length;
        bytes = decodedBytes;
    }
    // Streamed from its file as it plays: the length is the header's, the size the file's.
    SdlClipData(std::string file, double length, size_t fileBytes) : m_file(std::move(file)) {
        seconds = length;
        bytes = fileBytes;
    }
    // Read before there was a device to decode for: decoded from its file once there is.
    struct OnceOpen {};
    SdlClipData(OnceOpen, std::string file, double length, size_t decodedBytes)
        : m_file(std::move(file)), m_onceOpen(true) {
        seconds = length;
        bytes = decodedBytes;
    }
    // Freeing a chunk halts every channel still playing it, freeing music the stream; a clip let
    // go while it is still being decoded waits for the thread, which reads the device's format.
    ~SdlClipData() override {
        if (m_decoding.valid()) m_decoding.wait();
        collect();
        if (m_chunk) mix().FreeChunk(m_chunk);
        if (m_music) mix().FreeMusic(m_music);
    }
    bool streamed() const { return !m_file.empty() && !m_onceOpen; }
    // Not decoded yet for want of a device.
    bool waitsForDevice() const {
        return m_onceOpen && !m_chunk && !m_decoding.valid() && m_error.empty();
    }
    // The stream, opened on first use (the mixer needs its device's format for it); nullptr
    // when the mixer cannot open the file so.
    Mix_Music* music(const std::shared_ptr<MixerDevice>& device) const {
        if (!m_music && !m_streamFailed) {
            m_music = mix().LoadMUS(m_file.c_str());
            m_streamFailed = m_music == nullptr;
            if (m_music) m_device = device;
        }
        return m_music;
    }
    // A streamed track played while the stream is taken (or that cannot stream) is decoded after
    // all, on a thread, and plays on a channel once its samples are there.
    void decodeWhole(const std::shared_ptr<MixerDevice>& device) const {
        if (m_chunk || m_decoding.valid() || !m_error.empty()) return;
        m_decoding = runInBackground(
            [file = m_file, device] {
                Decoded done;
                done.device = device;
                done.chunk = mix().LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
                if (!done.chunk) done.error = Mix_GetError();
                return done;
            },
            &sdlThreadEnd);
    }
    // The samples, or nullptr while they are being decoded or when decoding failed.
    Mix_Chunk* chunk() const {
        collect();
        return m_chunk;
    }
    bool decoding() const {
        collect();
        return m_decoding.valid();
    }
    // Why there are no samples once decoding has ended without them.
    const std::string& error() const { return m_error; }

private:
    void collect() const {
        if (!m_decoding.valid() ||
            m_decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        Decoded done = m_decoding.get();
        m_chunk = done.chunk;
        m_error = std::move(done.error);
        m_device = std::move(done.device);
    }

    mutable Mix_Chunk* m_chunk = nullptr;
    mutable std::future<Decoded> m_decoding;
    mutable std::string m_error;
    mutable std::shared_ptr<MixerDevice> m_device;
    std::string m_file;  // of a streamed clip, or of one decoded once the device is open
    bool m_onceOpen = false;
    mutable Mix_Music* m_music = nullptr;
    mutable bool m_streamFailed = false;
};

std::unique_ptr<SdlClipData> decodeNow(const std::string& file,
                                       const std::shared_ptr<MixerDevice>& device,
                                       std::string& error) {
    Mix_Chunk* chunk = mix().LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    return std::make_unique<SdlClipData>(chunk, device);
}

// A track decoded on its thread that turned out unreadable: said where a playback asks for it,
// in the words a clip decoded at once would have been refused with.
void cannotDecode(const AudioClip& clip) {
    const auto& data = static_cast<const SdlClipData&>(clip.data());
    log("audio: cannot read clip '" + clip.name() + "' from " + clip.file() + ": " + data.error());
}

int mixVolume(float volume) {
    const float v = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

std::shared_future<MixerAudio::Opened> MixerAudio::openDevice(std::shared_future<void> go) {
    // A sound server may take tens of milliseconds to answer; the window and the first scene
    // need not wait for it. The browser build has no threads: there the device opens at once
    // (it waits for a tap anyway).
    return runInBackground(
               [go = std::move(go)] {
                   go.wait();
                   Opened opened;
                   opened.device = MixerDevice::open(opened.error);
                   return opened;
               },
               &sdlThreadEnd)
        .share();
}

MixerAudio::MixerAudio(std::shared_future<Opened> opening) : m_opening(std::move(opening)) {}

void MixerAudio::open(std::shared_future<Opened> opening) {
    if (!m_opening.valid()) m_opening = std::move(opening);
}

MixerAudio::~MixerAudio() {
    if (!m_device) return;
    for (const auto& [id, voice] : m_voices)
        if (voice.channel >= 0) mix().HaltChannel(voice.channel);
    if (m_streamVoice) mix().HaltMusic();
}

bool MixerAudio::known(bool wait) {
    if (m_known) return true;
    if (!m_opening.valid()) return false;
    if (!wait && m_opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    const Opened& opened = m_opening.get();
    m_known = true;
    if (opened.device) {
        m_device = opened.device;
        m_owner.assign(static_cast<size_t>(mix().AllocateChannels(kFirstChannels)), 0);
        return true;
    }
    log("audio: no sound device (" + opened.error + "); the game runs silent");
    return true;
}

bool MixerAudio::startNeedsDevice(const VoiceStart& request) const {
    const auto* data =
        request.clip ? dynamic_cast<const SdlClipData*>(&request.clip->data()) : nullptr;
    return !data || !(data->decoding() || data->streamed() || data->waitsForDevice());
}

std::vector<MixerAudio::Waiting> MixerAudio::takeWaiting() {
    std::vector<Waiting> waiting;
    for (const auto& [id, v] : m_voices)
        waiting.push_back({id, {v.clip, v.volume, v.loop, v.kind, v.source}, v.paused});
    m_voices.clear();
    return waiting;
}

std::unique_ptr<ClipData> MixerAudio::decodeOnceOpen(const std::string& file,
                                                     std::string& error) {
    const std::unique_ptr<ClipData> header = HeadlessAudio::lengthOf(file, error);
    if (!header) return nullptr;
    // The size in the format the device is asked for (for the cache's budget only).
    constexpr size_t kFrameBytes = SDL_AUDIO_BITSIZE(MIX_DEFAULT_FORMAT) / 8 * 2;
    const auto decodedBytes = static_cast<size_t>(header->seconds * MIX_DEFAULT_FREQUENCY) * kFrameBytes;
    return std::make_unique<SdlClipData>(SdlClipData::OnceOpen{}, file, header->seconds,
                                         decodedBytes);
}

std::unique_ptr<ClipData> MixerAudio::decodeAtOnce(const std::string& file, std::string& error) {
    if (!asked()) return decodeOnceOpen(file, error);
    known(true);
    // Without a device a clip is only as long as its header says, as the silent recorder keeps it.
    if (!m_device) return HeadlessAudio::lengthOf(file, error);
    return decodeNow(file, m_device, error);
}

std::unique_ptr<ClipData> MixerAudio::decode(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return decodeAtOnce(file, error);  // the mixer says why
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const auto info = probeClip(bytes.data(), bytes.size());
    if (!info || info->seconds() < kBackgroundSeconds) return decodeAtOnce(file, error);
    // Streamed wherever it plays, the browser too: a minute of music decoded whole there is a
    // quarter of a second of the page's one thread at once (a phone's several), while the
    // stream decodes it a few milliseconds at a time as the device asks.
    if (info->seconds() >= kStreamSeconds)
        return std::make_unique<SdlClipData>(file, info->seconds(), bytes.size());
    // Without threads (the browser build) there is nothing to decode beside the game.
    if (!threadsAvailable()) return decodeAtOnce(file, error);
    // The thread below decodes for the device's format, which is not to be had yet.
    if (!asked()) return decodeOnceOpen(file, error);
    // The size in the format the device is asked for (it may grant another; this is for the
    // cache's budget only).
    constexpr size_t kFrameBytes = SDL_AUDIO_BITSIZE(MIX_DEFAULT_FORMAT) / 8 * 2;
    const auto decodedBytes =
        static_cast<size_t>(info->seconds() * MIX_DEFAULT_FREQUENCY) * kFrameBytes;
    std::future<Decoded> decoding = runInBackground(
        [bytes = std::move(bytes), opening = m_opening] {
            Decoded done;
            done.device = opening.get().device;
            if (!done.device) {
                done.error = "no sound device";
                return done;
            }
            SDL_RWops* from = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            done.chunk = from ? mix().LoadWAV_RW(from, 1) : nullptr;
            if (!done.chunk) done.error = Mix_GetError();
            return done;
        },
        &sdlThreadEnd);
    return std::make_unique<SdlClipData>(std::move(decoding), info->seconds(), decodedBytes);
}

int MixerAudio::freeChannel() {
    for (size_t i = 0; i < m_owner.size(); ++i) {
        const int ch = static_cast<int>(i);
        if (mix().Playing(ch)) continue;
        // The playback that had it has ended; it is reaped here or in the next update.
        if (m_owner[i]) m_voices.erase(m_owner[i]);
        m_owner[i] = 0;
        return ch;
    }
    const int have = static_cast<int>(m_owner.size());
    if (have >= kMostChannels) return -1;
    const int now = mix().AllocateChannels(have * 2);
    m_owner.resize(static_cast<size_t>(now), 0);
    return now > have ? have : -1;
}

VoiceId MixerAudio::start(const VoiceStart& request) {
    if (!request.clip) return 0;
    const auto* data = dynamic_cast<const SdlClipData*>(&request.clip->data());
    // A track still being decoded waits for its samples, and they for the device, as a streamed
    // one waits for the device: its playback can be asked for before either is there (see
    // startNeedsDevice). Anything else has been told the device is there.
    if (!data) return 0;  // decoded by another backend
    Voice voice{-1,           request.clip, false,         request.volume,
                request.loop, request.kind, request.source};
    if (!data->streamed() && !data->chunk() && !data->decoding() && !data->waitsForDevice()) {
        cannotDecode(*request.clip);
        return 0;
    }
    const VoiceId id = nextVoiceId();
    // A track still being decoded starts from its beginning once its samples are there.
    if (m_device && advance(id, voice) == Step::Failed) return 0;
    m_voices[id] = std::move(voice);
    return id;
}

MixerAudio::Step MixerAudio::advance(VoiceId id, Voice& voice) {
    const auto& data = static_cast<const SdlClipData&>(voice.clip->data());
    if (data.waitsForDevice()) data.decodeWhole(m_device);
    if (data.streamed() && !data.decoding() && !data.chunk()) {
        Mix_Music* music = streamBusy() ? nullptr : data.music(m_device);
        if (music) return beginStream(id, voice, music) ? Step::Started : Step::Failed;
        data.decodeWhole(m_device);
    }
    if (data.decoding()) return Step::Waiting;
    if (!data.chunk()) {
        cannotDecode(*voice.clip);
        return Step::Failed;
    }
    return begin(id, voice) ? Step::Started : Step::Failed;
}

bool MixerAudio::beginStream(VoiceId id, Voice& voice, Mix_Music* music) {
    mix().VolumeMusic(mixVolume(voice.volume));
    if (mix().PlayMusic(music, voice.loop ? -1 : 0) < 0) {
        log("audio: cannot play '" + voice.clip->name() + "': " + Mix_GetError());
        return false;
    }
    if (m_suspended || voice.paused) mix().PauseMusic();
    m_streamVoice = id;
    voice.channel = kStream;
    return true;
}

bool MixerAudio::streamBusy() const {
    return m_streamVoice != 0 && mix().PlayingMusic();
}

void MixerAudio::hold(const Voice& v, bool held) {
    if (v.channel == kStream) {
        if (held)
            mix().PauseMusic();
        else
            mix().ResumeMusic();
    } else if (v.channel >= 0) {
        if (held)
            mix().Pause(v.channel);
        else
            mix().Resume(v.channel);
    }
}

bool MixerAudio::begin(VoiceId id, Voice& voice) {
    const auto& data = static_cast<const SdlClipData&>(voice.clip->data());
    const int ch = freeChannel();
    if (ch < 0) {
        if (!m_toldFull) log("audio: every mixer channel is busy; sounds are dropped");
        m_toldFull = true;
        return false;
    }
    // Set before it starts, so the first buffer is mixed at the right level.
    mix().Volume(ch, mixVolume(voice.volume));
    if (mix().PlayChannelTimed(ch, data.chunk(), voice.loop ? -1 : 0, -1) < 0) {
        log("audio: cannot play '" + voice.clip->name() + "': " + Mix_GetError());
        return false;
    }
    if (m_suspended || voice.paused) mix().Pause(ch);
    m_owner[static_cast<size_t>(ch)] = id;
    voice.channel = ch;
    return true;
}

MixerAudio::Voice* MixerAudio::find(VoiceId voice) {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) return nullptr;
    Voice& v = it->second;
    if (v.channel == kStream) return m_streamVoice == voice && mix().PlayingMusic() ? &v : nullptr;
    if (v.channel < 0) return &v;  // waiting for its samples
    if (m_owner[static_cast<size_t>(v.channel)] != voice || !mix().Playing(v.channel))
        return nullptr;
    return &v;
}

void MixerAudio::stop(VoiceId voice) {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    const int ch = it->second.channel;
    if (ch == kStream && m_streamVoice == voice) {
        mix().HaltMusic();
        m_streamVoice = 0;
    }
    if (ch >= 0 && m_owner[static_cast<size_t>(ch)] == voice) {
        mix().HaltChannel(ch);
        m_owner[static_cast<size_t>(ch)] = 0;
    }
    m_voices.erase(it);
}

void MixerAudio::pause(VoiceId voice) {
    Voice* v = find(voice);
    if (!v) return;
    v->paused = true;
    hold(*v, true);
}

void MixerAudio::resume(VoiceId voice) {
    Voice* v = find(voice);
    if (!v) return;
    v->paused = false;
    if (!m_suspended) hold(*v, false);
}

void MixerAudio::setVolume(VoiceId voice, float volume) {
    Voice* v = find(voice);
    if (!v) return;
    v->volume = volume;
    if (v->channel == kStream) mix().VolumeMusic(mixVolume(volume));
    if (v->channel >= 0) mix().Volume(v->channel, mixVolume(volume));
}

bool MixerAudio::active(VoiceId voice) const {
    return const_cast<MixerAudio*>(this)->find(voice) != nullptr;
}

int MixerAudio::channelCount() const {
    return static_cast<int>(m_owner.size());
}

int MixerAudio::soundingChannels() const {
    int n = 0;
    for (size_t i = 0; i < m_owner.size(); ++i) {
        const int ch = static_cast<int>(i);
        if (mix().Playing(ch) && !mix().Paused(ch)) ++n;
    }
    if (streamBusy() && !mix().PausedMusic()) ++n;
    return n;
}

void MixerAudio::update(float /*realDelta*/, bool suspended) {
    // Until the device is there nothing sounds: the playbacks asked for wait for their samples.
    if (!known(false) || !m_device) {
        m_suspended = suspended;
        return;
    }
    if (suspended != m_suspended) {
        m_suspended = suspended;
        for (const auto& [id, v] : m_voices) {
            const bool mine = v.channel == kStream ? m_streamVoice == id
                              : v.channel >= 0     ? m_owner[static_cast<size_t>(v.channel)] == id
                                                   : false;
            if (!mine) continue;
            if (suspended)
                hold(v, true);
            else if (!v.paused)
                hold(v, false);
        }
    }
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& v = it->second;
        if (v.channel == kStream) {
            // The stream's playback ends with the stream, or once another has taken it.
            if (m_streamVoice == it->first && mix().PlayingMusic()) {
                ++it;
                continue;
            }
            if (m_streamVoice == it->first) m_streamVoice = 0;
            it = m_voices.erase(it);
            continue;
        }
        if (v.channel < 0) {
            // Tracks whose samples have come (or whose stream is free) start now; one that could
            // not be decoded is let go.
            if (advance(it->first, v) == Step::Failed)
                it = m_voices.erase(it);
            else
                ++it;
            continue;
        }
        // Ended playbacks let go of their clips.
        const bool mine = m_owner[static_cast<size_t>(v.channel)] == it->first;
        if (mine && mix().Playing(v.channel)) {
            ++it;
            continue;
        }
        if (mine) m_owner[static_cast<size_t>(v.channel)] = 0;
        it = m_voices.erase(it);
    }
}

}  // namespace lb
