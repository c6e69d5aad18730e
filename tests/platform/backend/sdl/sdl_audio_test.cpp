// The SDL2_mixer backend for real: mixed output through the disk driver, channels held per
// source through the dummy driver, and a machine without any sound device.
#include "platform/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>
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

// An engine reading the folder's files and playing through the mixer, as a scene plays.
struct MixerRig {
    explicit MixerRig(const std::filesystem::path& folder,
                      std::unique_ptr<AudioBackend> backend = SdlAudio::open())
        : resources(folder), audio(engine, std::move(backend)) {
        engine.setResources(&resources);
    }
    Engine engine;
    Resources resources;
    AudioSystem audio;
};

// The loudest sample of the mixer's 16-bit output as the disk driver wrote it.
int loudestSample(const std::filesystem::path& output) {
    std::ifstream in(output, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    int loudest = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                                 (static_cast<uint8_t>(bytes[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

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
    ASSERT_GT(std::filesystem::file_size(output), 1000u);
    EXPECT_GT(loudestSample(output), 8000) << "a half-scale tone at full volume";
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

// A long track is decoded on a thread of its own, once the device (opened on another) is there.
// Asked for before either, the source ends up where it was left: the playback starts once the
// samples are there, held or ended as the source said in between.
TEST_F(SdlAudioTest, ALongTrackPlayedWhileItIsDecodedEndsUpAsItsSourceLeftIt) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    lb::test::writeToneOgg(folder.path() / "sounds/track.ogg", {8.0f, 330.0f, 22050, 1, 0.4f});
    std::promise<void> slowServer;
    MixerRig rig(folder.path(), SdlAudio::openWhen(slowServer.get_future().share()));
    Engine& engine = rig.engine;
    auto* backend = dynamic_cast<SdlAudio*>(&rig.audio.backend());
    ASSERT_NE(backend, nullptr);
    const auto track = AudioClip::load("sounds/track");
    ASSERT_TRUE(track);
    EXPECT_NEAR(track->seconds(), 8.0, 0.01) << "the length is known before the samples";

    struct Case {
        const char* name;
        void (*then)(AudioSource&);
        bool playing;
    };
    const Case cases[] = {
        {"left alone", [](AudioSource&) {}, true},
        {"held", [](AudioSource& s) { s.pause(); }, false},
        {"held and let go",
         [](AudioSource& s) {
             s.pause();
             s.unPause();
         },
         true},
        {"quieter", [](AudioSource& s) { s.setVolume(0.2f); }, true},
        {"stopped", [](AudioSource& s) { s.stop(); }, false},
    };
    std::vector<AudioSource*> sources;
    int sounding = 0;
    for (const Case& c : cases) {
        auto* source = createObject(c.name)->addComponent<AudioSource>();
        source->setClip(track);
        source->play();
        c.then(*source);
        sources.push_back(source);
        sounding += c.playing ? 1 : 0;
    }
    rig.engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(sources[0]->isPlaying()) << "asked for, waiting for its samples";
    slowServer.set_value();
    // Every playback waiting for the same samples starts in the same update.
    for (int i = 0; i < 1000 && backend->soundingChannels() < sounding; ++i) {
        engine.frame(1.0f / 60.0f);
        SDL_Delay(5);
    }
    EXPECT_EQ(backend->soundingChannels(), sounding);
    for (size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(sources[i]->isPlaying(), cases[i].playing) << cases[i].name;
    sources[1]->unPause();
    EXPECT_EQ(backend->soundingChannels(), sounding + 1) << "the held one was held, not lost";
    EXPECT_TRUE(Log::lines().empty()) << Log::lines()[0];
}

// A long file whose header reads well but whose samples the mixer cannot decode: the playback
// asked for ends once the thread gives up, with the mixer's reason in the log.
TEST_F(SdlAudioTest, ALongTrackTheMixerCannotDecodeEndsItsPlaybackWithTheReason) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::filesystem::create_directories(folder.path() / "sounds");
    {
        // Six seconds of a compressed WAV format (tag 0x55) the mixer has no decoder for.
        std::ofstream out(folder.path() / "sounds/odd.wav", std::ios::binary);
        const auto le = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
        };
        const uint32_t dataBytes = 6000;
        out << "RIFF";
        le(4 + 24 + 8 + dataBytes, 4);
        out << "WAVEfmt ";
        le(16, 4);
        le(0x55, 2);  // format
        le(1, 2);     // channels
        le(8000, 4);  // sample rate
        le(1000, 4);  // bytes a second
        le(1, 2);     // block size
        le(0, 2);     // bits a sample
        out << "data";
        le(dataBytes, 4);
        out << std::string(dataBytes, '\x11');
    }
    MixerRig rig(folder.path());
    ASSERT_EQ(rig.audio.backend().name(), "sdl");
    const auto clip = AudioClip::load("sounds/odd");
    ASSERT_TRUE(clip) << "only the header is read at once";
    auto* source = createObject("music_source")->addComponent<AudioSource>();
    source->setClip(clip);
    source->play();
    for (int i = 0; i < 1000 && source->isPlaying(); ++i) {
        rig.engine.frame(1.0f / 60.0f);
        SDL_Delay(5);
    }
    EXPECT_FALSE(source->isPlaying());
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].rfind("audio: cannot read clip 'sounds/odd' from ", 0), 0u)
        << Log::lines()[0];
    source->play();
    EXPECT_FALSE(source->isPlaying()) << "asked again, refused at once";
    EXPECT_EQ(Log::lines().size(), 2u);
}

// The device opens on a thread, so a scene may ask for its music before anyone knows there is
// no device. The track then keeps time in the silent recorder like any other, held as its source
// said, and the missing device is said once.
TEST_F(SdlAudioTest, MusicAskedForBeforeTheDeviceTurnsOutMissingKeepsTimeSilently) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    lb::test::writeToneWav(folder.path() / "sounds/track.wav", {6.0f, 440.0f, 8000, 1, 0.5f});
    std::promise<void> slowServer;
    MixerRig rig(folder.path(), SdlAudio::openWhen(slowServer.get_future().share()));
    auto* source = createObject("music_source")->addComponent<AudioSource>();
    source->setClip(AudioClip::load("sounds/track"));
    ASSERT_TRUE(source->clip());
    source->play();
    source->pause();
    rig.engine.frame(1.0f / 60.0f);
    source->unPause();
    EXPECT_TRUE(source->isPlaying());
    slowServer.set_value();
    EXPECT_NE(rig.audio.backend().name(), "sdl");  // waits to know
    // Its time runs from there, as a track with a device starts once its samples are there.
    for (int i = 0; i < 60; ++i) rig.engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(source->isPlaying()) << "a second into six";
    for (int i = 0; i < 5 * 60 + 10; ++i) rig.engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(source->isPlaying()) << "ended with its six seconds";
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].rfind("audio: no sound device", 0), 0u) << Log::lines()[0];
}

// A device asked for only later (the browser's, at the player's first gesture): until then no
// device exists, and clips read meanwhile, of every length, keep their length and play once it
// has opened, each as its source left it.
TEST_F(SdlAudioTest, ClipsPlayedBeforeTheDeviceIsAskedForPlayOnceItOpens) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    lb::test::writeToneWav(folder.path() / "sounds/click.wav", {0.8f});
    lb::test::writeToneOgg(folder.path() / "sounds/jingle.ogg", {7.0f});
    lb::test::writeToneOgg(folder.path() / "sounds/music.ogg", {12.0f});
    std::unique_ptr<SdlAudio> later = SdlAudio::openWhenAsked();
    SdlAudio* backend = later.get();
    MixerRig rig(folder.path(), std::move(later));
    Engine& engine = rig.engine;

    struct Case {
        const char* clip;
        double seconds;
        bool held;
    };
    const Case cases[] = {
        {"sounds/click", 0.8, false},   // an effect, decoded at once once there is a device
        {"sounds/jingle", 7.0, false},  // a track decoded beside the game where it can be
        {"sounds/music", 12.0, false},  // a track streamed from its file
        {"sounds/click", 0.8, true},    // held before the device came: stays held
    };
    std::vector<AudioSource*> sources;
    for (const Case& c : cases) {
        auto* source = createObject(c.clip)->addComponent<AudioSource>();
        source->setClip(AudioClip::load(c.clip));
        ASSERT_TRUE(source->clip()) << c.clip;
        EXPECT_NEAR(source->clip()->seconds(), c.seconds, 0.01) << c.clip;
        // Looped, so that the short click still sounds however long the jingle's decoding
        // beside the game takes on a busy machine.
        source->setLoop(true);
        source->play();
        if (c.held) source->pause();
        sources.push_back(source);
    }
    for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no device before it is asked for";
    EXPECT_FALSE(backend->deviceAsked());
    EXPECT_EQ(backend->soundingChannels(), 0);
    EXPECT_TRUE(sources[0]->isPlaying()) << "waiting for the device, not ended";

    backend->openDevice();
    backend->openDevice();  // a second gesture changes nothing
    for (int i = 0; i < 1000 && backend->soundingChannels() < 3; ++i) {
        engine.frame(1.0f / 60.0f);
        SDL_Delay(5);
    }
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(backend->soundingChannels(), 3) << "the three not held sound";
    for (size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(sources[i]->isPlaying(), !cases[i].held) << cases[i].clip;
    sources[3]->unPause();
    EXPECT_EQ(backend->soundingChannels(), 4) << "the held one was kept, not lost";
    EXPECT_TRUE(Log::lines().empty()) << Log::lines()[0];
}

// A clip that cannot be read is refused as it is read, with or without a device.
TEST_F(SdlAudioTest, AnUnreadableClipIsRefusedBeforeTheDeviceIsAskedFor) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::filesystem::create_directories(folder.path() / "sounds");
    std::ofstream(folder.path() / "sounds/noise.wav") << "not a sound";
    MixerRig rig(folder.path(), SdlAudio::openWhenAsked());
    EXPECT_EQ(AudioClip::load("sounds/noise"), nullptr);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].rfind("audio: cannot read clip 'sounds/noise' from ", 0), 0u)
        << Log::lines()[0];
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// The longest tracks stream from their file rather than being decoded: the mixer has one stream,
// so one started while it is taken is decoded after all and plays on a channel.
TEST_F(SdlAudioTest, AMusicTrackStreamsAndOneStartedMeanwhilePlaysOnAChannel) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    lb::test::writeToneOgg(folder.path() / "sounds/track.ogg", {12.0f});
    std::promise<void> slowServer;
    MixerRig rig(folder.path(), SdlAudio::openWhen(slowServer.get_future().share()));
    const auto track = AudioClip::load("sounds/track");
    ASSERT_TRUE(track);
    EXPECT_NEAR(track->seconds(), 12.0, 0.01);
    auto* backend = dynamic_cast<SdlAudio*>(&rig.audio.backend());
    ASSERT_NE(backend, nullptr);
    Engine& engine = rig.engine;
    EXPECT_LT(track->data().bytes, 12u * 22050u) << "kept as its file, not as 12 s of samples";

    const auto source = [&](const char* name) {
        auto* s = createObject(name)->addComponent<AudioSource>();
        s->setClip(track);
        s->setLoop(true);
        return s;
    };
    auto* first = source("menu_music");
    auto* second = source("level_music");
    // Asked for before the device is there, both wait for it; then the first takes the stream
    // and the second waits for its samples.
    first->play();
    second->play();
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    slowServer.set_value();
    for (int i = 0; i < 1000 && backend->soundingChannels() < 2; ++i) {
        engine.frame(1.0f / 60.0f);
        SDL_Delay(5);
    }
    EXPECT_EQ(backend->soundingChannels(), 2) << "the stream and a channel";

    // Held, backgrounded and resumed like any other playback.
    first->pause();
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(backend->soundingChannels(), 1);
    engine.setGameTimeStopped(true);
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(backend->soundingChannels(), 0);
    engine.setGameTimeStopped(false);
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(backend->soundingChannels(), 1) << "the held stream stays held";
    first->unPause();
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(backend->soundingChannels(), 2);

    // A third plays at once: on the stream if the stopped one had it, else on a channel with
    // the samples decoded already.
    first->stop();
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(backend->soundingChannels(), 1);
    auto* third = source("next_music");
    third->play();
    EXPECT_EQ(backend->soundingChannels(), 2);
    second->stop();
    third->stop();
    EXPECT_EQ(backend->soundingChannels(), 0);
    EXPECT_TRUE(Log::lines().empty()) << Log::lines()[0];
}

TEST_F(SdlAudioTest, AStreamedTrackReachesTheMixedOutputAtItsVolume) {
    const auto output = folder.path() / "mixed.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", output.string());
    lb::test::writeToneOgg(folder.path() / "sounds/track.ogg", {12.0f, 440, 22050, 1, 0.5f});
    {
        MixerRig rig(folder.path());
        ASSERT_EQ(rig.audio.backend().name(), "sdl");
        auto* source = createObject("music")->addComponent<AudioSource>();
        source->setClip(AudioClip::load("sounds/track"));
        ASSERT_TRUE(source->clip());
        source->setVolume(0.5f);
        source->play();
        for (int i = 0; i < 1000; ++i) {
            rig.engine.frame(1.0f / 60.0f);
            std::error_code ec;
            if (std::filesystem::file_size(output, ec) > 44100 * 4 / 2) break;
            SDL_Delay(10);
        }
    }
    ASSERT_GT(std::filesystem::file_size(output), 44100u);
    // A half-scale tone at half volume: a quarter of full scale, give or take the encoding.
    const int loudest = loudestSample(output);
    EXPECT_GT(loudest, 6000);
    EXPECT_LT(loudest, 10500);
}
