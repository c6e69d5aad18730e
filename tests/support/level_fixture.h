// The real level scene under the headless harness, on a small data folder the test writes:
// level files, interface strings, short tones for every sound, and stub menu scenes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/backend/headless/headless_audio.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/text/localization.h"
#include "level/picture_camera.h"
#include "support/temp_folder.h"

class Level;
namespace lb {
class GameObject;
}

namespace lb::test {

// The hidden items that are active now in a running level scene, in "pivot" child order.
std::vector<GameObject*> activeHiddenItems(const HeadlessApp& app);

class LevelFixture : public ::testing::Test {
public:
    // Frames at 1/60 s after which a tap on the picture can no longer become the first half
    // of a double tap, so a tap that hit nothing has counted as a miss.
    static constexpr int kDoubleTapFrames =
        static_cast<int>(PictureCamera::kDoubleTapSeconds * 60.0f) + 2;

    // Twelve picture-mode items on a grid clear of the panel and the buttons; item i sits at
    // itemPosition(i).
    static std::string pictureLevel(const std::string& nameTerm = "lvl_forest", int items = 12);
    // The same grid in text mode, with the terms word_1 ... word_12.
    static std::string textLevel(const std::string& nameTerm = "lvl_forest", int items = 12);
    static Vec2 itemPosition(int i);

protected:
    LevelFixture();
    ~LevelFixture() override;

    // Writes levels/<n>/coordinates.txt.
    void writeLevel(int n, const std::string& text);
    // A small PNG of one colour at a game path ("levels/1/background").
    void writePicture(const std::string& gamePath, int w, int h, Color color);

    // Sets the current level and loads the level scene now (its start-up runs in the next
    // frame).
    void startLevel(int n);
    // Steps until the intro has cleared the pause; false when it never does.
    bool finishIntro(int maxFrames = 400);
    // One frame of `seconds` game and real time, then back to 1/60 s steps.
    void bigStep(float seconds);

    Level& level() const;
    GameObject* object(const std::string& name) const { return app.find(name); }
    // The hidden items that are active now, in "pivot" child order.
    std::vector<GameObject*> activeItems() const;
    // Taps the first active hidden item; false when there is none.
    bool tapFirstItem();
    // Wins the level with the clock showing exactly `elapsed` seconds at the last find. The
    // eleven finds before it take one 1/64 s frame each, so `elapsed` must exceed 11/64 s.
    void winAt(float elapsed);

    // Effects started since the last call: the one-shots of "sounds_source".
    std::vector<std::string> effects();
    std::vector<AudioStart> starts();
    bool logged(const std::string& part) const;
    int intPref(const std::string& key, int fallback) const {
        return preferences.getInt(key, fallback);
    }

    TempFolder folder;
    Resources resources;
    Preferences preferences;  // in memory
    Localization localization;
    HeadlessApp app;
    HeadlessAudio* recorder = nullptr;
    std::unique_ptr<AudioSystem> audio;
};

}  // namespace lb::test
