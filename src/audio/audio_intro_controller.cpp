// The menu music object's life across scenes and its answers to the music switch.
#include "audio/audio_intro_controller.h"

#include "audio/audio_settings.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/storage/resources.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

void AudioIntroController::awake() {
    if (started) {
        // A copy in a later scene. Destroyed now it is already inactive, so it never starts,
        // never listens, and a lookup by name finds the one that stays.
        lb::destroy(&gameObject());
        return;
    }
    lb::dontDestroyOnLoad(&gameObject());
    started = true;
    m_survivor = true;
}

void AudioIntroController::start() {
    const lb::Ref<AudioIntroController> self(this);
    audio_settings::musicStateChanged.add(*this, "stateChanged", [self] {
        if (self) self->stateChanged();
    });
    play();
}

void AudioIntroController::onDestroy() {
    audio_settings::musicStateChanged.remove(*this, "stateChanged");
    // Only the end of the whole game destroys the one that stays; a game started again in the
    // same process (tests, the driver) then makes its menu music anew.
    if (m_survivor) started = false;
}

lb::AudioSource* AudioIntroController::source() const {
    return getComponent<lb::AudioSource>();
}

namespace {
constexpr const char* kMenuMusic = "sounds/menu_music";
}

bool AudioIntroController::musicArrived() {
    const lb::Resources* resources = lb::engine().resources();
    // Natively it is there or missing (and said so when read). Streamed, it is only looked for:
    // the browser fetches it after the list's pictures, not when first asked.
    return !resources || !resources->streamed() ||
           resources->has(kMenuMusic, lb::Resources::Kind::Audio);
}

lb::AudioClipPtr AudioIntroController::music() {
    return lb::AudioClip::load(kMenuMusic);
}

lb::AudioSource* AudioIntroController::sourceWithClip() {
    lb::AudioSource* music = source();
    if (music && !music->clip() && musicArrived()) music->setClip(AudioIntroController::music());
    return music && music->clip() ? music : nullptr;
}

void AudioIntroController::play() {
    m_wanted = true;
    lb::AudioSource* music = sourceWithClip();
    if (music && audio_settings::musicOn() && !music->isPlaying()) music->play();
}

void AudioIntroController::stop() {
    m_wanted = false;
    if (lb::AudioSource* music = source()) music->stop();
}

void AudioIntroController::update() {
    lb::AudioSource* music = source();
    if (!m_wanted || !music || music->clip()) return;
    if (sourceWithClip() && audio_settings::musicOn()) music->play();
}

void AudioIntroController::stateChanged() {
    lb::AudioSource* music = sourceWithClip();
    if (!music) return;
    if (audio_settings::musicOn())
        music->play();
    else
        music->stop();
}

const lb::MethodTable& AudioIntroController::methodTable() const {
    static const lb::MethodTable table = lb::MethodTable::of<AudioIntroController>(
        {{"play", &AudioIntroController::play}, {"stop", &AudioIntroController::stop}});
    return table;
}
