// The menu music object across the three scenes, and its answers to the music switch.
#include "audio/audio_intro_controller.h"

#include <gtest/gtest.h>

#include "audio/audio_settings.h"
#include "menus/start_menu.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene.h"
#include "support/audio_fixture.h"

using namespace lb;

namespace {

// Takes the menu music object through scene loads, switch changes and its destruction, and reads
// the outcome from a recorder of playback. Each registered scene builds its own copy of the
// object, and a small controller component looks up the surviving one at its start and plays or
// stops it. The switch is a stored preference plus an event: the value must be stored first and
// the event raised after it. Taking the recorded starts empties the record, so a count covers only
// what happened since the previous one.
AudioIntroController* menuMusic() {
    GameObject* o = find("AudioIntroController");
    return o ? o->getComponent<AudioIntroController>() : nullptr;
}

// The start menu and the level list ask for the music when they start; the level stops it.
class MenuStart : public Component {
protected:
    // The lookup happens at start and not while the scene is built, so it reaches the object that
    // stayed and not a copy. There is no null check: the scene must hold a music object.
    void start() override { menuMusic()->play(); }
};
class LevelStart : public Component {
protected:
    void start() override { menuMusic()->stop(); }
};

class AudioIntroControllerTest : public lb::test::AudioFixture {
protected:
    AudioIntroControllerTest() {
        // Returns a scene builder that holds the flag by value, because the builder is called long
        // after this function has returned.
        auto build = [](bool level) {
            return [level](Scene&) {
                // Every scene holds a copy of the music object; only the first one made stays.
                GameObject* music = createObject("AudioIntroController");
                auto* source = music->addComponent<AudioSource>();
                // The clip and the loop flag are set before the controller is added, so it finds a
                // ready source from its first call.
                source->setClip(AudioClip::load("sounds/menu"));
                source->setLoop(true);
                music->addComponent<AudioIntroController>();
                GameObject* controller = createObject("controller");
                if (level)
                    controller->addComponent<LevelStart>();
                else
                    controller->addComponent<MenuStart>();
            };
        };
        engine.scenes().registerScene("start_menu", build(false));
        engine.scenes().registerScene("select_level", build(false));
        engine.scenes().registerScene("level", build(true));
    }
    PlaybackState music() const { return recorder->state("AudioIntroController"); }
    // Empties the whole record, including starts of other clips, though only the menu track is
    // counted.
    size_t musicStarts() {
        size_t n = 0;
        for (const auto& s : recorder->takeStarts()) n += s.clip == "sounds/menu";
        return n;
    }
    // The frames after the load let the new scene's start methods run, and those are what play or
    // stop the music.
    void go(const char* scene, int frames = 2) {
        loadScene(scene);
        step(frames);
    }
    // Looks through every loaded scene, since the surviving object need not belong to the scene
    // loaded last. Only roots are counted, which is where the music object is made.
    int objectsNamed(const std::string& name) {
        int n = 0;
        for (Scene* s : engine.scenes().loadedScenes())
            for (const auto& root : s->roots()) n += root->name() == name;
        return n;
    }
};

}  // namespace

TEST_F(AudioIntroControllerTest, SurvivesEveryLoadAndRunsOnBetweenTheMenus) {
    engine.scenes().loadSceneNow("start_menu");
    step();
    EXPECT_EQ(music(), PlaybackState::Playing);
    EXPECT_EQ(musicStarts(), 1u) << "asked twice (menu and its own start), started once";
    // Holds on to the first object, so later checks can tell that the very same one is found and
    // is still alive after three more loads.
    Ref<GameObject> survivor(find("AudioIntroController"));

    engine.scenes().loadSceneNow("select_level");
    EXPECT_EQ(find("AudioIntroController"), survivor.get())
        << "the copy is gone for lookups the moment it is made";
    step(60);
    EXPECT_EQ(objectsNamed("AudioIntroController"), 1);
    EXPECT_EQ(music(), PlaybackState::Playing);
    EXPECT_EQ(musicStarts(), 0u) << "no break between the menus";
    EXPECT_EQ(audio_settings::musicStateChanged.size(), 1u) << "the copy never listened";

    go("level");
    EXPECT_EQ(music(), PlaybackState::Stopped);
    go("select_level");
    EXPECT_EQ(music(), PlaybackState::Playing);
    EXPECT_EQ(musicStarts(), 1u) << "back in a menu it starts again from the beginning";
    EXPECT_TRUE(survivor);
}

TEST_F(AudioIntroControllerTest, TheMusicSwitch) {
    struct Case {
        int stored;
        bool on;
    };
    // Only a stored 1 means on; 2 counts as off just as 0 does.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
        store("enable_music", c.stored);
        engine.scenes().loadSceneNow("start_menu");
        step();
        EXPECT_EQ(music() == PlaybackState::Playing, c.on) << c.stored;
        EXPECT_EQ(musicStarts(), c.on ? 1u : 0u) << c.stored;

        // Raised while playing, with music on, it starts over from the beginning.
        audio_settings::musicStateChanged.raise();
        // The count above emptied the record, so a 1 here is a second start caused by the event
        // alone.
        EXPECT_EQ(musicStarts(), c.on ? 1u : 0u) << c.stored;
        EXPECT_EQ(music() == PlaybackState::Playing, c.on) << c.stored;

        // The object outlives scene loads, so without this the next case would meet the old one
        // instead of a fresh start under its own setting.
        destroy(find("AudioIntroController"));
        step();
    }

    store("enable_music", 1);
    engine.scenes().loadSceneNow("start_menu");
    step();
    // Storing the value is only half of the switch; the listener acts when the event is raised.
    store("enable_music", 0);
    audio_settings::musicStateChanged.raise();
    EXPECT_EQ(music(), PlaybackState::Stopped) << "switched off, it stops at once";
    store("enable_music", 1);
    audio_settings::musicStateChanged.raise();
    EXPECT_EQ(music(), PlaybackState::Playing);
}

TEST_F(AudioIntroControllerTest, DestructionRemovesTheListener) {
    engine.scenes().loadSceneNow("start_menu");
    step();
    ASSERT_EQ(audio_settings::musicStateChanged.size(), 1u);
    // Drops the start made by loading the menu, so the emptiness check below sees only what the
    // event causes.
    recorder->takeStarts();
    destroy(find("AudioIntroController"));
    step();
    EXPECT_EQ(audio_settings::musicStateChanged.size(), 0u);
    audio_settings::musicStateChanged.raise();
    EXPECT_TRUE(recorder->takeStarts().empty());

    // With the one that stayed gone, the next start menu makes the music object anew.
    go("start_menu");
    EXPECT_NE(menuMusic(), nullptr);
    EXPECT_EQ(music(), PlaybackState::Playing);
    EXPECT_EQ(audio_settings::musicStateChanged.size(), 1u);
}
