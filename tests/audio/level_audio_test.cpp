// The level's music track draw and its sound effects by name, under the two switches.
#include "audio/level_audio.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "session/level_manager.h"
#include "support/audio_fixture.h"

using namespace lb;

namespace {

// Checks how a level picks its music and plays effects by name, with a recorder listing each
// start. Drawing music remembers the track number in the level manager, and the next draw reads it
// to avoid a repeat, so successive calls depend on each other. The fixture keeps two sources, a
// looping one for music and one for effects, so the two can be told apart by source and by kind.
// Music and sounds each obey their own stored switch, and taking the starts empties the record
// between checks.
class LevelAudioTest : public lb::test::AudioFixture {
protected:
    LevelAudioTest() {
        musicSource = createObject("music_source")->addComponent<AudioSource>();
        musicSource->setLoop(true);
        soundsSource = createObject("sounds_source")->addComponent<AudioSource>();
    }
    AudioSource* musicSource = nullptr;
    AudioSource* soundsSource = nullptr;
};

}  // namespace

TEST_F(LevelAudioTest, TheFirstLevelMayGetAnyTrackLaterOnesNeverThePrevious) {
    // Last track 0 means none has played yet, so all four are open; after tracks 1 to 4 one is
    // barred and three remain.
    for (int last = 0; last <= 4; ++last) {
        std::set<int> seen;
        // With 2000 draws the chance of missing an allowed track is negligible, so the count of
        // different tracks below is a dependable check.
        for (int i = 0; i < 2000; ++i) {
            const int track = LevelAudio::drawTrack(last);
            ASSERT_GE(track, 1);
            ASSERT_LE(track, 4);
            ASSERT_NE(track, last);
            seen.insert(track);
        }
        EXPECT_EQ(seen.size(), last == 0 ? 4u : 3u) << "after track " << last;
    }
}

TEST_F(LevelAudioTest, EachLevelPlaysItsTrackFromTheStartAndRemembersIt) {
    for (int level = 0; level < 200; ++level) {
        // Read before the call, because playing overwrites it with the new draw.
        const int last = Level_Manager::getLastMusic();
        LevelAudio::playMusic(musicSource);
        const int track = Level_Manager::getLastMusic();
        ASSERT_NE(track, last);
        const auto starts = recorder->takeStarts();
        // Exactly one start per call shows that a track still playing from the previous level does
        // not keep the new one from starting.
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].clip, LevelAudio::trackPath(track));
        EXPECT_EQ(starts[0].source, "music_source");
    }
    EXPECT_EQ(LevelAudio::trackPath(3), "sounds/music3");
}

TEST_F(LevelAudioTest, WithMusicOffTheTrackIsStillDrawnAndAvoidedNextTime) {
    for (int off : {0, 2}) {
        for (int level = 0; level < 50; ++level) {
            store("enable_music", off);
            const int before = Level_Manager::getLastMusic();
            LevelAudio::playMusic(musicSource);
            // The silent draw still replaces the remembered track, so the audible draw below has
            // to differ from a track nobody heard.
            const int quiet = Level_Manager::getLastMusic();
            ASSERT_NE(quiet, before);
            ASSERT_GE(quiet, 1);
            EXPECT_TRUE(recorder->takeStarts().empty()) << off;

            store("enable_music", 1);
            LevelAudio::playMusic(musicSource);
            ASSERT_NE(Level_Manager::getLastMusic(), quiet);
            EXPECT_EQ(recorder->takeStarts().size(), 1u);
        }
    }
}

TEST_F(LevelAudioTest, EffectsFollowTheSoundSwitchAndMusicFollowsItsOwn) {
    struct Case {
        int music;
        int sounds;
        size_t effects;
        size_t tracks;
    };
    // Each row holds the music switch, the sound switch, and the starts expected of effects and of
    // tracks. Only 1 turns a switch on, so {1, 2, 0, 1} plays music without the effect and {2, 7,
    // 0, 0} plays nothing.
    const Case cases[] = {{1, 1, 1, 1}, {1, 0, 0, 1}, {1, 2, 0, 1}, {0, 1, 1, 0}, {2, 7, 0, 0}};
    for (const Case& c : cases) {
        store("enable_music", c.music);
        store("enable_sounds", c.sounds);
        LevelAudio::playMusic(musicSource);
        LevelAudio::playEffect(soundsSource, "use_hint", 1.0f);
        size_t effects = 0, tracks = 0;
        // Effects are played as one-shots, so the kind alone sorts the starts; any other kind is
        // counted as a track.
        for (const auto& s : recorder->takeStarts())
            (s.kind == VoiceKind::OneShot ? effects : tracks)++;
        EXPECT_EQ(effects, c.effects) << c.music << "/" << c.sounds;
        EXPECT_EQ(tracks, c.tracks) << c.music << "/" << c.sounds;
    }
}

TEST_F(LevelAudioTest, TwoEffectsInOneFrameAreBothHeard) {
    // The last find's sound and the win sound come in the same frame.
    soundsSource->setVolume(0.5f);
    // The source's volume scales each effect's own: 0.5 times 0.5 gives 0.25, and 0.5 times 0.8
    // gives 0.4.
    LevelAudio::playEffect(soundsSource, "find_sound", 0.5f);
    LevelAudio::playEffect(soundsSource, "win", 0.8f);
    const auto starts = recorder->takeStarts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].clip, "sounds/find_sound");
    EXPECT_FLOAT_EQ(starts[0].volume, 0.25f);
    EXPECT_EQ(starts[1].clip, "sounds/win");
    EXPECT_FLOAT_EQ(starts[1].volume, 0.4f);
    EXPECT_EQ(starts[1].kind, VoiceKind::OneShot);
    // A frame passes before the voices are counted, so both must still be sounding after an update
    // and not just at the call.
    step();
    EXPECT_EQ(recorder->activeVoices(), 2u) << "neither cut the other off";
}

TEST_F(LevelAudioTest, MissingSoundsAreSilentAndLoggedOnce) {
    std::filesystem::remove(folder.path() / "sounds/lose.wav");
    std::filesystem::remove(folder.path() / "sounds/music2.wav");
    LevelAudio::playEffect(soundsSource, "lose", 0.8f);
    EXPECT_TRUE(recorder->takeStarts().empty());
    EXPECT_EQ(Log::lines().size(), 1u);

    // Over 40 draws track 2 is all but certain to come up. When it does, the source must fall
    // silent even if the previous track was playing, and the draw is remembered all the same, so
    // the next level gets a track that exists.
    for (int level = 0; level < 40; ++level) {
        LevelAudio::playMusic(musicSource);
        EXPECT_EQ(musicSource->isPlaying(), Level_Manager::getLastMusic() != 2)
            << "a missing track leaves no clip";
    }
}
