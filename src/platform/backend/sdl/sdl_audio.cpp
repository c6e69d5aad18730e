// SDL2_mixer: the device, decoded chunks and one channel per playback.
#include "platform/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <string>

#include "platform/backend/headless/headless_audio.h"
#include "platform/core/log.h"

namespace lb {

// The open mixer. Decoded chunks hold it too, so it closes only after the last of them is freed,
// whatever order the scenes, the cache and the backend go in.
class MixerDevice {
public:
    static std::shared_ptr<MixerDevice> open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        Mix_Init(MIX_INIT_OGG | MIX_INIT_OPUS);
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            error = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        return std::shared_ptr<MixerDevice>(new MixerDevice());
    }
    ~MixerDevice() {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // Seconds of sound in a chunk of the device's format.
    static double seconds(const Mix_Chunk& chunk) {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0)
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

class SdlClipData : public ClipData {
public:
    SdlClipData(Mix_Chunk* chunk, std::shared_ptr<MixerDevice> device)
        : chunk(chunk), m_device(std::move(device)) {
        seconds = MixerDevice::seconds(*chunk);
        bytes = chunk->alen;
    }
    // Freeing a chunk halts every channel still playing it.
    ~SdlClipData() override { Mix_FreeChunk(chunk); }
    Mix_Chunk* chunk;

private:
    std::shared_ptr<MixerDevice> m_device;
};

int mixVolume(float volume) {
    const float v = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<AudioBackend> SdlAudio::open() {
    std::string error;
    auto device = MixerDevice::open(error);
    if (!device) {
        log("audio: no sound device (" + error + "); the game runs silent");
        return std::make_unique<HeadlessAudio>();
    }
    return std::unique_ptr<AudioBackend>(new SdlAudio(std::move(device)));
}

SdlAudio::SdlAudio(std::shared_ptr<MixerDevice> device) : m_device(std::move(device)) {
    m_owner.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
}

SdlAudio::~SdlAudio() {
    for (const auto& [id, voice] : m_voices) Mix_HaltChannel(voice.channel);
}

std::unique_ptr<ClipData> SdlAudio::decode(const std::string& file, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    return std::make_unique<SdlClipData>(chunk, m_device);
}

int SdlAudio::freeChannel() {
    for (size_t i = 0; i < m_owner.size(); ++i) {
        const int ch = static_cast<int>(i);
        if (Mix_Playing(ch)) continue;
        // The playback that had it has ended; it is reaped here or in the next update.
        if (m_owner[i]) m_voices.erase(m_owner[i]);
        m_owner[i] = 0;
        return ch;
    }
    const int have = static_cast<int>(m_owner.size());
    if (have >= kMostChannels) return -1;
    const int now = Mix_AllocateChannels(have * 2);
    m_owner.resize(static_cast<size_t>(now), 0);
    return now > have ? have : -1;
}

VoiceId SdlAudio::start(const VoiceStart& request) {
    if (!request.clip) return 0;
    const auto* data = dynamic_cast<const SdlClipData*>(&request.clip->data());
    if (!data) return 0;  // decoded by another backend
    const int ch = freeChannel();
    if (ch < 0) {
        if (!m_toldFull) log("audio: every mixer channel is busy; sounds are dropped");
        m_toldFull = true;
        return 0;
    }
    // Set before it starts, so the first buffer is mixed at the right level.
    Mix_Volume(ch, mixVolume(request.volume));
    if (Mix_PlayChannel(ch, data->chunk, request.loop ? -1 : 0) < 0) {
        log("audio: cannot play '" + request.clip->name() + "': " + Mix_GetError());
        return 0;
    }
    if (m_suspended) Mix_Pause(ch);
    const VoiceId id = nextVoiceId();
    m_owner[static_cast<size_t>(ch)] = id;
    m_voices[id] = {ch, request.clip, false};
    return id;
}

const SdlAudio::Voice* SdlAudio::find(VoiceId voice) const {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) return nullptr;
    const Voice& v = it->second;
    if (m_owner[static_cast<size_t>(v.channel)] != voice || !Mix_Playing(v.channel)) return nullptr;
    return &v;
}

void SdlAudio::stop(VoiceId voice) {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    const int ch = it->second.channel;
    if (m_owner[static_cast<size_t>(ch)] == voice) {
        Mix_HaltChannel(ch);
        m_owner[static_cast<size_t>(ch)] = 0;
    }
    m_voices.erase(it);
}

void SdlAudio::pause(VoiceId voice) {
    if (!find(voice)) return;
    Voice& v = m_voices[voice];
    v.paused = true;
    Mix_Pause(v.channel);
}

void SdlAudio::resume(VoiceId voice) {
    if (!find(voice)) return;
    Voice& v = m_voices[voice];
    v.paused = false;
    if (!m_suspended) Mix_Resume(v.channel);
}

void SdlAudio::setVolume(VoiceId voice, float volume) {
    if (const Voice* v = find(voice)) Mix_Volume(v->channel, mixVolume(volume));
}

bool SdlAudio::active(VoiceId voice) const {
    return find(voice) != nullptr;
}

int SdlAudio::soundingChannels() const {
    int n = 0;
    for (size_t i = 0; i < m_owner.size(); ++i) {
        const int ch = static_cast<int>(i);
        if (Mix_Playing(ch) && !Mix_Paused(ch)) ++n;
    }
    return n;
}

void SdlAudio::update(float, bool suspended) {
    if (suspended != m_suspended) {
        m_suspended = suspended;
        for (const auto& [id, v] : m_voices) {
            if (m_owner[static_cast<size_t>(v.channel)] != id) continue;
            if (suspended)
                Mix_Pause(v.channel);
            else if (!v.paused)
                Mix_Resume(v.channel);
        }
    }
    // Ended playbacks let go of their clips.
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        const int ch = it->second.channel;
        const bool mine = m_owner[static_cast<size_t>(ch)] == it->first;
        if (mine && Mix_Playing(ch)) {
            ++it;
            continue;
        }
        if (mine) m_owner[static_cast<size_t>(ch)] = 0;
        it = m_voices.erase(it);
    }
}

}  // namespace lb
