// Audio sources on top of the running audio service's backend.
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace lb {

namespace {
// Looked up afresh on each call, so a source holds no pointer to a backend that may be gone; null
// means no audio service is running.
AudioBackend* backend() {
    AudioSystem* audio = AudioSystem::current();
    return audio ? &audio->backend() : nullptr;
}
}  // namespace

void AudioSource::setVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (AudioBackend* b = backend(); b && m_voice) b->setVolume(m_voice, m_volume);
}

// Forgets the ids of playbacks the backend no longer counts as active. Paused voices still count,
// so a hold survives this; once nothing is left to hold, the paused flag is cleared too.
void AudioSource::prune(AudioBackend& b) {
    if (m_voice && !b.active(m_voice)) m_voice = 0;
    std::erase_if(m_oneShots, [&](VoiceId v) { return !b.active(v); });
    if (!m_voice && m_oneShots.empty()) m_paused = false;
}

void AudioSource::play() {
    AudioBackend* b = backend();
    if (!b) return;
    if (m_voice) b->stop(m_voice);
    // Cleared before the checks below, so leaving early for want of a clip or an active object
    // keeps no id of the stopped voice.
    m_voice = 0;
    if (m_paused) {
        // A fresh start ends the hold on the clip; held one-shots go on as well.
        for (VoiceId v : m_oneShots) b->resume(v);
        m_paused = false;
    }
    if (!m_clip) return;
    if (!isActiveAndEnabled()) {
        log("audio: '" + gameObject().name() + "' cannot play while it is switched off");
        return;
    }
    m_voice = b->start({m_clip, m_volume, m_loop, VoiceKind::Play, gameObject().name()});
}

void AudioSource::stop() {
    AudioBackend* b = backend();
    if (b) {
        if (m_voice) b->stop(m_voice);
        for (VoiceId v : m_oneShots) b->stop(v);
    }
    m_voice = 0;
    m_oneShots.clear();
    m_paused = false;
}

void AudioSource::pause() {
    AudioBackend* b = backend();
    if (!b || m_paused) return;
    // Voices that ran out are dropped first; otherwise a source with nothing left to hold would be
    // marked as paused.
    prune(*b);
    if (!m_voice && m_oneShots.empty()) return;
    if (m_voice) b->pause(m_voice);
    for (VoiceId v : m_oneShots) b->pause(v);
    m_paused = true;
}

void AudioSource::unPause() {
    AudioBackend* b = backend();
    if (!b || !m_paused) return;
    m_paused = false;
    if (m_voice) b->resume(m_voice);
    for (VoiceId v : m_oneShots) b->resume(v);
    prune(*b);
}

// Asks the backend as well as m_voice, since a clip that has run out leaves its id here until the
// next prune().
bool AudioSource::isPlaying() const {
    AudioBackend* b = backend();
    return b && m_voice && !m_paused && b->active(m_voice);
}

void AudioSource::playOneShot(AudioClipPtr clip, float volumeScale) {
    AudioBackend* b = backend();
    if (!b || !clip) return;
    if (!isActiveAndEnabled()) {
        log("audio: '" + gameObject().name() + "' cannot play while it is switched off");
        return;
    }
    prune(*b);
    // A volume of 0.5 with a scale of 3 gives 1.5, which is clamped to 1. The result is fixed at
    // the start: setVolume() does not reach one-shots already running.
    const float volume = std::clamp(m_volume * volumeScale, 0.0f, 1.0f);
    const VoiceId v =
        b->start({std::move(clip), volume, false, VoiceKind::OneShot, gameObject().name()});
    // Asked for now, heard now: a one-shot on a held source is not held with it.
    if (v) m_oneShots.push_back(v);
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

}  // namespace lb
