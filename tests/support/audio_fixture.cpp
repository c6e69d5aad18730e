// The audio fixture: sound files, the recorder and the stored switches.
#include "support/audio_fixture.h"

#include "platform/core/log.h"
#include "session/level_manager.h"

namespace lb::test {

AudioFixture::AudioFixture() : resources(folder.path()) {
    lb::Log::setEcho(false);
    lb::Log::clear();
    engine.setResources(&resources);
    engine.setPreferences(&preferences);
    // Every level test starts as a new run of the game: no track drawn yet.
    Level_Manager::resetRunState();
    auto backend = std::make_unique<lb::HeadlessAudio>();
    recorder = backend.get();
    audio = std::make_unique<lb::AudioSystem>(engine, std::move(backend));
    const auto sounds = folder.path() / "sounds";
    for (int k = 1; k <= 4; ++k)
        writeToneWav(sounds / ("music" + std::to_string(k) + ".wav"), {2.0f, 220.0f * k});
    writeToneWav(sounds / "menu.wav", {3.0f});
    for (const char* effect : {"find_sound", "miss_click", "win", "lose", "use_hint"})
        writeToneWav(sounds / (std::string(effect) + ".wav"), {0.2f});
}

void AudioFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60.0f);
}

}  // namespace lb::test
