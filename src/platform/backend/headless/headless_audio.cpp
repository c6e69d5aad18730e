// The recording backend: clip lengths from file headers, playbacks timed by frames.
#include "platform/backend/headless/headless_audio.h"

#include <fstream>
#include <iterator>

#include "platform/audio/clip_info.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace lb {

namespace {
// Stands in for a sound device by bookkeeping alone: a started voice is an entry in m_voices whose
// position grows with update until it reaches the clip's length, and erasing the entry is what
// ends it. Starts are also logged in a bounded queue that takeStarts drains. m_lastPlay maps a
// source name to its newest Play voice and keeps that id after the voice has gone, so state must
// go on to look it up in m_voices.
constexpr size_t kMaxStarts = 4096;
}

const char* playbackStateName(PlaybackState state) {
    switch (state) {
        case PlaybackState::Playing:
            return "playing";
        case PlaybackState::Paused:
            return "paused";
        case PlaybackState::Stopped:
            break;
    }
    return "stopped";
}

std::unique_ptr<ClipData> HeadlessAudio::decode(const std::string& file, std::string& error) {
    return lengthOf(file, error);
}

std::unique_ptr<ClipData> HeadlessAudio::lengthOf(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const auto info = probeClip(bytes.data(), bytes.size());
    if (!info) {
        error = "not a WAV or Ogg file it can read";
        return nullptr;
    }
    auto data = std::make_unique<ClipData>();
    data->seconds = info->seconds();
    data->bytes = bytes.size();
    return data;
}

VoiceId HeadlessAudio::start(const VoiceStart& request) {
    if (!request.clip) return 0;
    const VoiceId id = nextVoiceId();
    carryOn(id, request, false);
    return id;
}

// The id comes from the caller, so none is drawn here. The position begins at 0 however far the
// playback had got elsewhere. The clip must not be null, as its name is read below; start checks
// that first.
void HeadlessAudio::carryOn(VoiceId id, const VoiceStart& request, bool paused) {
    m_voices[id] = {request.clip, request.source, request.kind, request.volume,
                    request.loop, paused,         0.0};
    if (request.kind == VoiceKind::Play) m_lastPlay[request.source] = id;
    // With 4096 starts held, the oldest goes before the new one enters, so the queue never
    // outgrows the limit.
    if (m_starts.size() >= kMaxStarts) m_starts.pop_front();
    m_starts.push_back({request.clip->name(), request.volume, request.source, request.kind,
                        Engine::exists() ? Time::frameCount() : 0});
}

void HeadlessAudio::stop(VoiceId voice) {
    m_voices.erase(voice);
}

void HeadlessAudio::pause(VoiceId voice) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.paused = true;
}

void HeadlessAudio::resume(VoiceId voice) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.paused = false;
}

void HeadlessAudio::setVolume(VoiceId voice, float volume) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.volume = volume;
}

bool HeadlessAudio::active(VoiceId voice) const {
    return m_voices.count(voice) != 0;
}

void HeadlessAudio::update(float realDelta, bool suspended) {
    if (suspended) return;
    // A 0.5 second clip stepped by 0.125 is erased in the fourth update. A looping voice's
    // position just keeps growing, and only stop removes it.
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        Voice& v = it->second;
        if (!v.paused) v.position += realDelta;
        if (!v.loop && v.position >= v.clip->seconds())
            it = m_voices.erase(it);
        else
            ++it;
    }
}

std::vector<AudioStart> HeadlessAudio::takeStarts() {
    std::vector<AudioStart> out(m_starts.begin(), m_starts.end());
    m_starts.clear();
    return out;
}

PlaybackState HeadlessAudio::state(std::string_view source) const {
    const auto last = m_lastPlay.find(source);
    if (last == m_lastPlay.end()) return PlaybackState::Stopped;
    const auto it = m_voices.find(last->second);
    // The newest Play voice alone decides: once it has ended the answer is Stopped, even if an
    // older one of the same source still runs.
    if (it == m_voices.end()) return PlaybackState::Stopped;
    return it->second.paused ? PlaybackState::Paused : PlaybackState::Playing;
}

}  // namespace lb
