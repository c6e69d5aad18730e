// The audio fixture: sound files, the recorder and the stored switches.
#include "support/audio_fixture.h"

#include "audio/audio_settings.h"
#include "platform/core/log.h"

namespace test_support {

AudioFixture::AudioFixture() : folder("audio-game") {
    lb::Log::setEcho(false);
    lb::Log::clear();
    auto backend = std::make_unique<lb::HeadlessAudio>();
    recorder = backend.get();
    audio = std::make_unique<lb::AudioSystem>(engine, std::move(backend));
    audio->setClipFolder(folder.path().string());
    const auto sounds = folder.path() / "sounds";
    for (int k = 1; k <= 4; ++k)
        writeToneWav(sounds / ("music" + std::to_string(k) + ".wav"), {2.0f, 220.0f * k});
    writeToneWav(sounds / "menu.wav", {3.0f});
    for (const char* effect : {"find_sound", "miss_click", "win", "lose", "use_hint"})
        writeToneWav(sounds / (std::string(effect) + ".wav"), {0.2f});
    audio_settings::setReader([this](std::string_view key, int fallback) {
        const auto it = m_stored.find(key);
        return it == m_stored.end() ? fallback : it->second;
    });
}

AudioFixture::~AudioFixture() {
    audio_settings::setReader(nullptr);
}

void AudioFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60.0f);
}

}  // namespace test_support
