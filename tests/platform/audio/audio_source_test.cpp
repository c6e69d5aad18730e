// Audio sources over the recording backend: starts, holds, one-shots, missing clips, silence.
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/audio_system.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/resources.h"
#include "support/sound_files.h"
#include "support/temp_folder.h"

using namespace lb;
using lb::test::TempFolder;

namespace {

// Plays clips through one audio source and checks what reached a backend that records voices
// instead of sounding them. Each fixture test starts with a fresh folder holding two short tones,
// an engine reading from it and an object carrying the source. Calls go in through the source, and
// the results come back from the recorder as starts, playback state and voice count. Clip time
// moves on only when a test steps frames, so lengths are checked to the exact frame. The last test
// stands apart and runs a source on an engine that was given no audio system.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : resources(folder.path()) {
        Log::setEcho(false);
        Log::clear();
        engine.setResources(&resources);
        auto backend = std::make_unique<HeadlessAudio>();
        // Taken before the move below empties the unique_ptr; from then on the audio system owns
        // the backend and this pointer only looks on.
        recorder = backend.get();
        audio = std::make_unique<AudioSystem>(engine, std::move(backend));
        // At the 1/60 s frames of step(), 0.5 s is 30 frames and 0.1 s is 6; the frame counts in
        // the tests rest on these two lengths.
        lb::test::writeToneWav(folder.path() / "sounds/half.wav", {0.5f});
        lb::test::writeToneWav(folder.path() / "sounds/short.wav", {0.1f});
        object = createObject("music_source");
        source = object->addComponent<AudioSource>();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60.0f);
    }
    // The recorder finds a voice by its object's name, so this must match the name given to
    // createObject() in the constructor.
    PlaybackState state() const { return recorder->state("music_source"); }

    // The order of these members matters: resources is built from the folder's path, and
    // destruction in reverse ends the audio system before the engine and resources it works with,
    // and the folder last.
    TempFolder folder;
    Resources resources;
    Engine engine;
    HeadlessAudio* recorder = nullptr;
    std::unique_ptr<AudioSystem> audio;
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

}  // namespace

TEST_F(AudioSourceTest, PlayRunsForTheClipsLengthAndRestartsFromTheBeginning) {
    source->setClip(AudioClip::load("sounds/half"));
    source->setVolume(0.7f);
    source->play();
    auto starts = recorder->takeStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].clip, "sounds/half");
    EXPECT_EQ(starts[0].source, "music_source");
    EXPECT_EQ(starts[0].kind, VoiceKind::Play);
    EXPECT_FLOAT_EQ(starts[0].volume, 0.7f);

    // Only 10 of the 30 frames are left after this. Had the second play() gone on instead of
    // restarting, the clip would be over before the 29 frames below.
    step(20);
    EXPECT_TRUE(source->isPlaying());
    source->play();  // from the start again: another 30 frames
    step(29);
    EXPECT_TRUE(source->isPlaying());
    step(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(state(), PlaybackState::Stopped);
    // The first start was taken above, so the one left is the restart; taking it empties the list,
    // which the next line checks.
    EXPECT_EQ(recorder->takeStarts().size(), 1u);
    EXPECT_TRUE(recorder->takeStarts().empty()) << "each start is told once";
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseOnlyResumesWhatWasHeld) {
    source->unPause();
    source->pause();
    source->unPause();
    EXPECT_EQ(state(), PlaybackState::Stopped) << "nothing held, nothing started";
    EXPECT_TRUE(recorder->takeStarts().empty());

    source->setClip(AudioClip::load("sounds/half"));
    source->play();
    // Ten of 30 frames are used up here, and the 100 held frames that follow must not use any of
    // the other 20.
    step(10);
    for (int i = 0; i < 100; ++i) {  // held every frame, as a paused level does
        source->pause();
        step();
    }
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    EXPECT_EQ(state(), PlaybackState::Paused);
    source->unPause();
    // A second unPause() finds nothing held and must neither restart the clip nor move its place.
    source->unPause();
    EXPECT_EQ(state(), PlaybackState::Playing);
    step(19);
    EXPECT_TRUE(source->isPlaying()) << "20 of its 30 frames were left";
    step(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(recorder->takeStarts().size(), 1u) << "resuming is not a start";

    source->play();
    source->pause();
    source->stop();
    EXPECT_EQ(state(), PlaybackState::Stopped);
    source->unPause();
    EXPECT_EQ(state(), PlaybackState::Stopped) << "a stop forgets the hold";
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClip) {
    source->setVolume(0.5f);
    source->setClip(AudioClip::load("sounds/half"));
    source->setLoop(true);
    source->play();
    const auto shortClip = AudioClip::load("sounds/short");
    source->playOneShot(shortClip, 0.5f);
    source->playOneShot(shortClip, 0.8f);
    // A null clip adds no voice, which is why three starts are expected below and not four.
    source->playOneShot(nullptr, 1.0f);
    auto starts = recorder->takeStarts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1].kind, VoiceKind::OneShot);
    // A one-shot's volume is multiplied by its source's: 0.5 * 0.5 = 0.25, and 0.5 * 0.8 = 0.4 for
    // the next.
    EXPECT_FLOAT_EQ(starts[1].volume, 0.25f);
    EXPECT_FLOAT_EQ(starts[2].volume, 0.4f);
    EXPECT_EQ(recorder->activeVoices(), 3u);
    step(6);
    EXPECT_EQ(recorder->activeVoices(), 1u) << "the one-shots end, the looping clip goes on";
    // Ten seconds is twenty times the clip's length, so only the loop can keep it playing.
    step(600);
    EXPECT_TRUE(source->isPlaying());

    source->playOneShot(shortClip);
    source->stop();
    EXPECT_EQ(recorder->activeVoices(), 0u) << "stop ends the one-shots too";
}

TEST_F(AudioSourceTest, AMissingClipIsOneLogLineAndSilence) {
    const auto clip = AudioClip::load("sounds/nothing_here");
    EXPECT_EQ(clip, nullptr);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find("\"sounds/nothing_here\""), std::string::npos)
        << Log::lines()[0];

    source->setClip(AudioClip::load("sounds/half"));
    source->play();
    // Setting the null clip and playing it is a valid request for silence, which must stop the
    // clip that was running without a further log line.
    source->setClip(clip);
    source->play();
    EXPECT_FALSE(source->isPlaying()) << "playing no clip ends the one before";
    source->playOneShot(clip);
    source->pause();
    source->unPause();
    source->stop();
    EXPECT_EQ(recorder->takeStarts().size(), 1u);
    EXPECT_EQ(Log::lines().size(), 1u);

    // The temporary stream closes at the end of this statement, so the file is fully written
    // before load() opens it.
    std::ofstream(folder.path() / "sounds/broken.wav") << "RIFF but not really";
    EXPECT_EQ(AudioClip::load("sounds/broken"), nullptr);
    EXPECT_EQ(Log::lines().size(), 2u);
}

TEST_F(AudioSourceTest, SwitchingTheObjectOffOrDestroyingItSilencesIt) {
    source->setClip(AudioClip::load("sounds/half"));
    source->setLoop(true);
    source->play();
    source->playOneShot(AudioClip::load("sounds/short"));
    // Both the looping clip and the one-shot must end at once, as no frame is stepped before the
    // check.
    object->setActive(false);
    EXPECT_EQ(recorder->activeVoices(), 0u);
    source->play();
    EXPECT_EQ(recorder->activeVoices(), 0u) << "a switched-off source does not play";

    object->setActive(true);
    source->play();
    destroy(object);
    step();
    EXPECT_EQ(recorder->activeVoices(), 0u);
}

TEST_F(AudioSourceTest, PlaybackStandsStillWhileTheGameIsInTheBackground) {
    source->setClip(AudioClip::load("sounds/short"));
    source->play();
    engine.setGameTimeStopped(true);
    // These 600 frames would end the 6-frame clip many times over; with game time stopped they use
    // none of it, so the full 6 are still needed below.
    step(600);
    EXPECT_TRUE(source->isPlaying());
    engine.setGameTimeStopped(false);
    step(6);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ClipsAreCachedByPathAndOggComesBeforeWav) {
    const auto a = AudioClip::load("sounds/half");
    EXPECT_EQ(AudioClip::load("sounds/half"), a);
    EXPECT_EQ(a->file(), (folder.path() / "sounds/half.wav").string());
    // The two files differ in length so that seconds() tells which one was read: 0.3 means the
    // Ogg, 0.6 the WAV.
    lb::test::writeToneOgg(folder.path() / "sounds/both.ogg", {0.3f});
    lb::test::writeToneWav(folder.path() / "sounds/both.wav", {0.6f});
    const auto both = AudioClip::load("sounds/both");
    ASSERT_TRUE(both);
    EXPECT_NEAR(both->seconds(), 0.3, 1e-3);

    // Past the budget only the clip in use is kept; the rest go once nothing holds them.
    audio->setCacheBudget(0);
    EXPECT_EQ(audio->keptBytes(), both->data().bytes);
}

TEST(AudioWithoutService, SourcesStaySilentAndLoadsSayWhy) {
    Log::setEcho(false);
    Log::clear();
    // No AudioSystem is made for this engine, so load() gives null with one log line, and the
    // calls on the source must pass without effect.
    Engine engine;
    auto* source = createObject("s")->addComponent<AudioSource>();
    EXPECT_EQ(AudioClip::load("sounds/win"), nullptr);
    EXPECT_EQ(Log::lines().size(), 1u);
    source->play();
    source->pause();
    source->unPause();
    source->stop();
    EXPECT_FALSE(source->isPlaying());
}
