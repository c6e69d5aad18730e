// Drawing the level's music track and playing effects by name.
#include "audio/level_audio.h"

#include "audio/audio_settings.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/storage/resources.h"
#include "session/level_manager.h"

int LevelAudio::drawTrack(int lastMusic) {
    int track = lb::Random::range(1, 5);
    while (track == lastMusic) track = lb::Random::range(1, 5);
    return track;
}

std::string LevelAudio::trackPath(int track) {
    return "sounds/music" + std::to_string(track);
}

void LevelAudio::playMusic(lb::AudioSource* musicSource) {
    const int track = drawTrack(Level_Manager::getLastMusic());
    Level_Manager::setLastMusic(track);
    if (!audio_settings::musicOn() || !musicSource) return;
    // A missing track leaves the source without a clip: nothing is heard. Where the music
    // comes after the start (the browser) a track not fetched yet is asked for and this level
    // plays without it.
    const lb::Resources* resources = lb::engine().resources();
    if (resources && resources->request(trackPath(track)) != lb::Resources::Availability::Ready) {
        musicSource->setClip(nullptr);
        return;
    }
    musicSource->setClip(lb::AudioClip::load(trackPath(track)));
    musicSource->play();
}

void LevelAudio::playEffect(lb::AudioSource* source, std::string_view name, float volume) {
    if (!audio_settings::soundsOn() || !source) return;
    source->playOneShot(lb::AudioClip::load("sounds/" + std::string(name)), volume);
}
