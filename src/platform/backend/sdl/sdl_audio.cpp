// SDL2_mixer: the device, decoded chunks and one channel per playback.
#include "platform/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/audio/clip_info.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/core/log.h"

namespace lb {

namespace {

// SDL2_mixer and the decoders it brings along (some fifteen libraries: FluidSynth with GLib, JACK
// and D-Bus, ModPlug, FLAC, mpg123, Opus) take about 8 ms to map and link when the game starts,
// and a headless run never plays a sound. So the library is opened with the sound device, on
// the device's thread, and its functions are looked up once there.
struct MixerLibrary {
    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Pause) Pause = nullptr;
    decltype(&::Mix_Resume) Resume = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_Paused) Paused = nullptr;
    decltype(&::Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_PauseMusic) PauseMusic = nullptr;
    decltype(&::Mix_ResumeMusic) ResumeMusic = nullptr;
    decltype(&::Mix_PausedMusic) PausedMusic = nullptr;
    decltype(&::Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&::Mix_VolumeMusic) VolumeMusic = nullptr;
};

MixerLibrary g_mixer;

// Opens the library once; false with the reason when it cannot.
bool openMixerLibrary(std::string& error) {
    static std::once_flag once;
    static std::string why;
    std::call_once(once, [] {
#ifdef __EMSCRIPTEN__
        // The browser build links it in.
        g_mixer.Init = &::Mix_Init;
        g_mixer.Quit = &::Mix_Quit;
        g_mixer.OpenAudio = &::Mix_OpenAudio;
        g_mixer.CloseAudio = &::Mix_CloseAudio;
        g_mixer.QuerySpec = &::Mix_QuerySpec;
        g_mixer.LoadWAV_RW = &::Mix_LoadWAV_RW;
        g_mixer.FreeChunk = &::Mix_FreeChunk;
        g_mixer.AllocateChannels = &::Mix_AllocateChannels;
        g_mixer.Volume = &::Mix_Volume;
        g_mixer.PlayChannelTimed = &::Mix_PlayChannelTimed;
        g_mixer.HaltChannel = &::Mix_HaltChannel;
        g_mixer.Pause = &::Mix_Pause;
        g_mixer.Resume = &::Mix_Resume;
        g_mixer.Playing = &::Mix_Playing;
        g_mixer.Paused = &::Mix_Paused;
        g_mixer.LoadMUS = &::Mix_LoadMUS;
        g_mixer.FreeMusic = &::Mix_FreeMusic;
        g_mixer.PlayMusic = &::Mix_PlayMusic;
        g_mixer.HaltMusic = &::Mix_HaltMusic;
        g_mixer.PauseMusic = &::Mix_PauseMusic;
        g_mixer.ResumeMusic = &::Mix_ResumeMusic;
        g_mixer.PausedMusic = &::Mix_PausedMusic;
        g_mixer.PlayingMusic = &::Mix_PlayingMusic;
        g_mixer.VolumeMusic = &::Mix_VolumeMusic;
#else
        void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            why = dlerror();
            return;
        }
        MixerLibrary found;
        const auto lookUp = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                dlsym(library, name));
            if (!function && why.empty()) why = std::string("SDL2_mixer has no ") + name;
        };
        lookUp(found.Init, "Mix_Init");
        lookUp(found.Quit, "Mix_Quit");
        lookUp(found.OpenAudio, "Mix_OpenAudio");
        lookUp(found.CloseAudio, "Mix_CloseAudio");
        lookUp(found.QuerySpec, "Mix_QuerySpec");
        lookUp(found.LoadWAV_RW, "Mix_LoadWAV_RW");
        lookUp(found.FreeChunk, "Mix_FreeChunk");
        lookUp(found.AllocateChannels, "Mix_AllocateChannels");
        lookUp(found.Volume, "Mix_Volume");
        lookUp(found.PlayChannelTimed, "Mix_PlayChannelTimed");
        lookUp(found.HaltChannel, "Mix_HaltChannel");
        lookUp(found.Pause, "Mix_Pause");
        lookUp(found.Resume, "Mix_Resume");
        lookUp(found.Playing, "Mix_Playing");
        lookUp(found.Paused, "Mix_Paused");
        lookUp(found.LoadMUS, "Mix_LoadMUS");
        lookUp(found.FreeMusic, "Mix_FreeMusic");
        lookUp(found.PlayMusic, "Mix_PlayMusic");
        lookUp(found.HaltMusic, "Mix_HaltMusic");
        lookUp(found.PauseMusic, "Mix_PauseMusic");
        lookUp(found.ResumeMusic, "Mix_ResumeMusic");
        lookUp(found.PausedMusic, "Mix_PausedMusic");
        lookUp(found.PlayingMusic, "Mix_PlayingMusic");
        lookUp(found.VolumeMusic, "Mix_VolumeMusic");
        if (why.empty()) g_mixer = found;
#endif
    });
    error = why;
    return why.empty();
}

// SDL keeps per-thread state (the error text) for a thread it did not start until that thread
// lets it go: each of our threads that calls SDL does so as it ends.
struct SdlThreadEnd {
    SdlThreadEnd() = default;
    SdlThreadEnd(const SdlThreadEnd&) = delete;
    SdlThreadEnd& operator=(const SdlThreadEnd&) = delete;
    ~SdlThreadEnd() { SDL_TLSCleanup(); }
};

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
[[maybe_unused]] constexpr double kBackgroundSeconds = 5.0;
// Tracks this long (the music) are not decoded at all: the mixer reads them from their file as
// they play, one at a time. 45 seconds of music are 8 MiB as samples.
[[maybe_unused]] constexpr double kStreamSeconds = 10.0;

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
    // Freeing a chunk halts every channel still playing it, freeing music the stream; a clip let
    // go while it is still being decoded waits for the thread, which reads the device's format.
    ~SdlClipData() override {
        if (m_decoding.valid()) m_decoding.wait();
        collect();
        if (m_chunk) mix().FreeChunk(m_chunk);
        if (m_music) mix().FreeMusic(m_music);
    }
    bool streamed() const { return !m_file.empty(); }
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
        m_decoding = std::async(std::launch::async, [file = m_file, device] {
            const SdlThreadEnd threadEnd;
            Decoded done;
            done.device = device;
            done.chunk = mix().LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
            if (!done.chunk) done.error = Mix_GetError();
            return done;
        });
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
    std::string m_file;  // of a streamed clip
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

std::unique_ptr<AudioBackend> SdlAudio::open() {
    std::promise<void> now;
    now.set_value();
    return openWhen(now.get_future().share());
}

std::unique_ptr<AudioBackend> SdlAudio::openWhen(std::shared_future<void> go) {
    auto opening = [go = std::move(go)] {
        go.wait();
        Opened opened;
        opened.device = MixerDevice::open(opened.error);
        return opened;
    };
#ifdef __EMSCRIPTEN__
    // The browser build has no threads; its device opens at once (it waits for a tap anyway).
    std::promise<Opened> now;
    now.set_value(opening());
    return std::unique_ptr<AudioBackend>(new SdlAudio(now.get_future().share()));
#else
    // A sound server may take tens of milliseconds to answer; the window and the first scene
    // need not wait for it.
    return std::unique_ptr<AudioBackend>(
        new SdlAudio(std::async(std::launch::async, [opening = std::move(opening)] {
                         const SdlThreadEnd threadEnd;
                         return opening();
                     }).share()));
#endif
}

SdlAudio::SdlAudio(std::shared_future<Opened> opening) : m_opening(std::move(opening)) {}

SdlAudio::~SdlAudio() {
    if (!m_device) return;
    for (const auto& [id, voice] : m_voices)
        if (voice.channel >= 0) mix().HaltChannel(voice.channel);
    if (m_streamVoice) mix().HaltMusic();
}

bool SdlAudio::known(bool wait) {
    if (m_known) return true;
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
    // The recorder keeps time instead, so the game goes on as it would with sound; playbacks
    // asked for meanwhile go on there.
    m_silent = std::make_unique<HeadlessAudio>();
    for (const auto& [id, v] : m_voices) {
        const VoiceId silent = m_silent->start({v.clip, v.volume, v.loop, v.kind, v.source});
        if (v.paused) m_silent->pause(silent);
        m_silentIds[id] = silent;
    }
    m_voices.clear();
    return true;
}

VoiceId SdlAudio::silentId(VoiceId voice) const {
    const auto it = m_silentIds.find(voice);
    return it == m_silentIds.end() ? voice : it->second;
}

std::string_view SdlAudio::name() const {
    auto* self = const_cast<SdlAudio*>(this);
    self->known(true);
    return m_silent ? m_silent->name() : "sdl";
}

std::unique_ptr<ClipData> SdlAudio::decodeAtOnce(const std::string& file, std::string& error) {
    known(true);
    if (m_silent) return m_silent->decode(file, error);
    return decodeNow(file, m_device, error);
}

std::unique_ptr<ClipData> SdlAudio::decode(const std::string& file, std::string& error) {
#ifdef __EMSCRIPTEN__
    // The browser build has no threads to decode on.
    return decodeAtOnce(file, error);
#else
    if (m_silent) return m_silent->decode(file, error);
    std::ifstream in(file, std::ios::binary);
    if (!in) return decodeAtOnce(file, error);  // the mixer says why
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const auto info = probeClip(bytes.data(), bytes.size());
    if (!info || info->seconds() < kBackgroundSeconds) return decodeAtOnce(file, error);
    if (info->seconds() >= kStreamSeconds)
        return std::make_unique<SdlClipData>(file, info->seconds(), bytes.size());
    // The size in the format the device is asked for (it may grant another; this is for the
    // cache's budget only).
    constexpr size_t kFrameBytes = SDL_AUDIO_BITSIZE(MIX_DEFAULT_FORMAT) / 8 * 2;
    const auto decodedBytes =
        static_cast<size_t>(info->seconds() * MIX_DEFAULT_FREQUENCY) * kFrameBytes;
    std::future<Decoded> decoding =
        std::async(std::launch::async, [bytes = std::move(bytes), opening = m_opening] {
            const SdlThreadEnd threadEnd;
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
        });
    return std::make_unique<SdlClipData>(std::move(decoding), info->seconds(), decodedBytes);
#endif
}

int SdlAudio::freeChannel() {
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

VoiceId SdlAudio::start(const VoiceStart& request) {
    if (!request.clip) return 0;
    const auto* data = dynamic_cast<const SdlClipData*>(&request.clip->data());
    // A track still being decoded waits for its samples, and they for the device, as a streamed
    // one waits for the device: its playback can be asked for before either is there. Anything
    // else needs to know the device now.
    known(!data || !(data->decoding() || data->streamed()));
    if (m_silent) return m_silent->start(request);
    if (!data) return 0;  // decoded by another backend
    Voice voice{-1,           request.clip, false,         request.volume,
                request.loop, request.kind, request.source};
    if (!data->streamed() && !data->chunk() && !data->decoding()) {
        cannotDecode(*request.clip);
        return 0;
    }
    const VoiceId id = nextVoiceId();
    // A track still being decoded starts from its beginning once its samples are there.
    if (m_known && advance(id, voice) == Step::Failed) return 0;
    m_voices[id] = std::move(voice);
    return id;
}

SdlAudio::Step SdlAudio::advance(VoiceId id, Voice& voice) {
    const auto& data = static_cast<const SdlClipData&>(voice.clip->data());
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

bool SdlAudio::beginStream(VoiceId id, Voice& voice, Mix_Music* music) {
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

bool SdlAudio::streamBusy() const {
    return m_streamVoice != 0 && mix().PlayingMusic();
}

void SdlAudio::hold(const Voice& v, bool held) {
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

bool SdlAudio::begin(VoiceId id, Voice& voice) {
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

SdlAudio::Voice* SdlAudio::find(VoiceId voice) {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) return nullptr;
    Voice& v = it->second;
    if (v.channel == kStream) return m_streamVoice == voice && mix().PlayingMusic() ? &v : nullptr;
    if (v.channel < 0) return &v;  // waiting for its samples
    if (m_owner[static_cast<size_t>(v.channel)] != voice || !mix().Playing(v.channel))
        return nullptr;
    return &v;
}

void SdlAudio::stop(VoiceId voice) {
    if (m_silent) return m_silent->stop(silentId(voice));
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

void SdlAudio::pause(VoiceId voice) {
    if (m_silent) return m_silent->pause(silentId(voice));
    Voice* v = find(voice);
    if (!v) return;
    v->paused = true;
    hold(*v, true);
}

void SdlAudio::resume(VoiceId voice) {
    if (m_silent) return m_silent->resume(silentId(voice));
    Voice* v = find(voice);
    if (!v) return;
    v->paused = false;
    if (!m_suspended) hold(*v, false);
}

void SdlAudio::setVolume(VoiceId voice, float volume) {
    if (m_silent) return m_silent->setVolume(silentId(voice), volume);
    Voice* v = find(voice);
    if (!v) return;
    v->volume = volume;
    if (v->channel == kStream) mix().VolumeMusic(mixVolume(volume));
    if (v->channel >= 0) mix().Volume(v->channel, mixVolume(volume));
}

bool SdlAudio::active(VoiceId voice) const {
    if (m_silent) return m_silent->active(silentId(voice));
    return const_cast<SdlAudio*>(this)->find(voice) != nullptr;
}

int SdlAudio::channelCount() const {
    const_cast<SdlAudio*>(this)->known(true);
    return static_cast<int>(m_owner.size());
}

int SdlAudio::soundingChannels() const {
    const_cast<SdlAudio*>(this)->known(true);
    int n = 0;
    for (size_t i = 0; i < m_owner.size(); ++i) {
        const int ch = static_cast<int>(i);
        if (mix().Playing(ch) && !mix().Paused(ch)) ++n;
    }
    if (streamBusy() && !mix().PausedMusic()) ++n;
    return n;
}

void SdlAudio::update(float realDelta, bool suspended) {
    // Until the device is there nothing sounds: the playbacks asked for wait for their samples.
    if (!known(false)) {
        m_suspended = suspended;
        return;
    }
    if (m_silent) return m_silent->update(realDelta, suspended);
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
