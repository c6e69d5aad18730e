// The level controller on "GameManager": builds the level from its file, runs the intro, the
// finds, the clock, the end of the level, pausing, leaving and hints.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/ui/sprite.h"

namespace lb {
class Animator;
class AudioSource;
class Button;
class Text;
}  // namespace lb
class ScreenFader;

class Level : public lb::Component {
public:
    lb::Prefab hint_prefab;
    lb::Prefab item_prefab;
    lb::Prefab circle_prefab;
    lb::Ref<lb::GameObject> timer_game;
    lb::Ref<lb::GameObject> background_lose;
    lb::Ref<lb::GameObject> background_exit;
    lb::Ref<lb::GameObject> background_win;
    lb::Ref<lb::GameObject> background_black;
    lb::Ref<lb::GameObject> background_game_completed;
    // The play buttons: alive once the intro is over, dead once the level is won or lost.
    std::vector<lb::Ref<lb::Button>> panelButtons;
    lb::Ref<lb::Text> countHints_text;
    lb::Ref<lb::Animator> pauseAnimator;

private:
    lb::Ref<ScreenFader> fader;
    // Items not drawn yet, in file order; entry k of both lists is the same item.
    std::vector<lb::Ref<lb::GameObject>> items_1;
    std::vector<lb::Ref<lb::GameObject>> items_2;
    int destroy_count = 0;
    int destroyed_count = 0;
    float timer = 0.0f;
    bool pause = true;
    bool gameover = false;
    bool isTextItems = false;

public:
    lb::Ref<lb::AudioSource> music_source;
    lb::Ref<lb::AudioSource> sounds_source;
    lb::Sprite btnPause1;
    lb::Sprite btnPause2;
    lb::Sprite btnPlay1;
    lb::Sprite btnPlay2;

    // --- what the scene's buttons call -------------------------------------------------
    void destroyItems(lb::Ref<lb::GameObject> item);
    void missClick();
    void loadNextLevel();
    void setPause(bool status);
    void buttonPause();
    void button_back();
    void button_exit_no();
    void button_exit_yes();
    void btnReloadLevel();
    void reloadLevel();
    void loadStartMenu();
    void showOurApps();
    void showHint();

    // The operations that delayed calls and the driver may name.
    static const lb::MethodTable& methods();
    const lb::MethodTable& methodTable() const override { return methods(); }
    const char* typeName() const override { return "Level"; }

    // Read-only views of the play state, for the driver and the tests.
    float remainingTime() const { return timer; }
    bool isPaused() const { return pause; }
    bool isGameOver() const { return gameover; }
    bool textItems() const { return isTextItems; }
    int finds() const { return destroyed_count; }
    // Won or timed out: an end panel covers the picture for the rest of the scene.
    bool hasEnded() const;
    int findsInBatch() const { return destroy_count; }
    size_t itemsNotDrawn() const { return items_1.size(); }

protected:
    void start() override;
    void update() override;

private:
    void loadlevel(int index);
    void initializeItems();
    lb::Routine fade_app_name();
    void setTimer(float time);
    void onBackKey();
    void showBackgroundWin();
    void showBackgroundLose();
    void unlockNextLevel();
    lb::Routine loadNextLevel_Cor();
    void exitLevel();
    void disableBackgroundBlack();
    lb::Routine animHint(lb::Ref<lb::GameObject> hint);
    void playMusic();
    void playSoundByName(const std::string& name, float volume);
};
