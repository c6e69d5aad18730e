// The SDL2_mixer backend for real: mixed output through the disk driver, channels held per
// source through the dummy driver, and a machine without any sound device.
#include "platform/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/resources.h"
#include "support/sound_files.h"
#include "support/temp_folder.h"

using namespace lb;
using lb::test::TempFolder;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class SdlAudioTest : public ::testing::Test {
protected:
    SdlAudioTest() {
        Log::setEcho(false);
        Log::clear();
    }
    TempFolder folder;
};

}  // namespace

TEST_F(SdlAudioTest, ATonePlayedThroughTheDiskDriverReachesTheMixedOutput) {
    const auto output = folder.path() / "mixed.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", output.string());
    lb::test::writeToneWav(folder.path() / "sounds/tone.wav", {1.0f, 440, 22050, 1, 0.5f});
    {
        Engine engine;
        Resources resources(folder.path());
        engine.setResources(&resources);
        AudioSystem audio(engine, SdlAudio::open());
        ASSERT_EQ(audio.backend().name(), "sdl") << (Log::lines().empty() ? "" : Log::lines()[0]);
        auto* source = createObject("speaker")->addComponent<AudioSource>();
        source->setClip(AudioClip::load("sounds/tone"));
        ASSERT_TRUE(source->clip());
        EXPECT_NEAR(source->clip()->seconds(), 1.0, 0.01);
        source->play();
        // The disk driver writes at the pace of real playback; wait for a good part of the
        // tone (the bound only keeps a broken driver from hanging the test).
        for (int i = 0; i < 1000; ++i) {
            engine.frame(1.0f / 60.0f);
            std::error_code ec;
            if (std::filesystem::file_size(output, ec) > 44100 * 4 / 2) break;
            SDL_Delay(10);
        }
    }  // the device closes once the scene and its clips are gone, and the file is complete
    std::ifstream in(output, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 1000u);
    int loudest = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                                 (static_cast<uint8_t>(bytes[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GT(loudest, 8000) << "a half-scale tone at full volume";
}

TEST_F(SdlAudioTest, EachSourceHoldsAndResumesOnItsOwnChannels) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    lb::test::writeToneWav(folder.path() / "sounds/long.wav", {4.0f});
    lb::test::writeToneOgg(folder.path() / "sounds/music.ogg", {0.75f});
    Engine engine;
    Resources resources(folder.path());
    engine.setResources(&resources);
    AudioSystem audio(engine, SdlAudio::open());
    auto* backend = dynamic_cast<SdlAudio*>(&audio.backend());
    ASSERT_NE(backend, nullptr);

    const auto music = AudioClip::load("sounds/music");
    ASSERT_TRUE(music) << "Ogg Vorbis decodes";
    EXPECT_NEAR(music->seconds(), 0.75, 0.01);
    const auto longClip = AudioClip::load("sounds/long");
    auto* musicSource = createObject("music_source")->addComponent<AudioSource>();
    auto* effects = createObject("sounds_source")->addComponent<AudioSource>();
    musicSource->setClip(music);
    musicSource->setLoop(true);
    musicSource->play();
    effects->playOneShot(longClip);
    EXPECT_EQ(backend->soundingChannels(), 2);

    musicSource->pause();
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(musicSource->isPlaying());
    EXPECT_EQ(backend->soundingChannels(), 1) << "the effects go on";
    musicSource->unPause();
    EXPECT_TRUE(musicSource->isPlaying());
    EXPECT_EQ(backend->soundingChannels(), 2);

    musicSource->pause();
    engine.setGameTimeStopped(true);  // in the background nothing is heard
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(backend->soundingChannels(), 0);
    engine.setGameTimeStopped(false);
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(backend->soundingChannels(), 1) << "coming back resumes only what was not held";

    // One-shots overlap without limit worth meeting: the mixer gets more channels.
    for (int i = 0; i < 40; ++i) effects->playOneShot(longClip, 0.1f);
    EXPECT_EQ(backend->soundingChannels(), 41);
    EXPECT_GE(backend->channelCount(), 42) << "the held music keeps its channel";
    effects->stop();
    musicSource->stop();
    EXPECT_EQ(backend->soundingChannels(), 0);
}

TEST_F(SdlAudioTest, WithoutASoundDeviceTheGameLogsOnceAndRunsSilent) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    lb::test::writeToneWav(folder.path() / "sounds/tone.wav", {0.2f});
    Engine engine;
    Resources resources(folder.path());
    engine.setResources(&resources);
    AudioSystem audio(engine, SdlAudio::open());
    EXPECT_NE(audio.backend().name(), "sdl");
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].rfind("audio: no sound device", 0), 0u) << Log::lines()[0];

    auto* source = createObject("speaker")->addComponent<AudioSource>();
    source->setClip(AudioClip::load("sounds/tone"));
    source->play();
    source->playOneShot(source->clip());
    EXPECT_TRUE(source->isPlaying()) << "it still keeps time, so the game behaves the same";
    for (int i = 0; i < 20; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Log::lines().size(), 1u);
}

TEST_F(SdlAudioTest, AFileTheMixerCannotDecodeIsOneLogLineWithItsReason) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::filesystem::create_directories(folder.path() / "sounds");
    std::ofstream(folder.path() / "sounds/noise.wav") << "RIFF....WAVEnot really";
    Engine engine;
    Resources resources(folder.path());
    engine.setResources(&resources);
    AudioSystem audio(engine, SdlAudio::open());
    ASSERT_EQ(audio.backend().name(), "sdl");
    EXPECT_EQ(AudioClip::load("sounds/noise"), nullptr);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].rfind("audio: cannot read clip 'sounds/noise' from ", 0), 0u)
        << Log::lines()[0];
}
