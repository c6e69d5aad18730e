// The level controller: start-up and intro, the item pool, finds, the clock, the end of the
// level, pausing, leaving, hints, and the level's music and sound effects.
#include "level/level.h"

#include <algorithm>
#include <optional>

#include "audio/audio_intro_controller.h"
#include "audio/level_audio.h"
#include "content/level_file.h"
#include "level/item.h"
#include "menus/select_level.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/text/case.h"
#include "platform/text/localization.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/particles.h"
#include "platform/ui/text.h"
#include "presentation/screen_fader.h"
#include "session/level_manager.h"
#include "session/made_levels.h"
#include "session/preference_keys.h"
#include "session/progress.h"

namespace {

constexpr int kFindsToWin = 12;
constexpr int kBatchSize = 4;
// The same 35 stands in level_layout.h as kMinTouchSize for the generator, so the two have to
// change together.
constexpr int kMinTouchSize = 35;
constexpr float kPanelCopySize = 75.0f;

// Joins with backslashes: index 3 and leaf "background" give "levels\3\background".
std::string levelPath(int index, const std::string& leaf) {
    return "levels\\" + std::to_string(index) + "\\" + leaf;
}

int prefInt(const char* key, int fallback) {
    lb::Preferences* prefs = lb::engine().preferences();
    return prefs ? prefs->getInt(key, fallback) : fallback;
}

// Accepts null, so the result of lb::find or child() can be passed straight in and a missing
// object simply yields no component.
template <class T>
T* componentOn(lb::GameObject* object) {
    return object ? object->getComponent<T>() : nullptr;
}

// Both halves of a cross-fade the level uses everywhere: jump to transparent, then fade up.
void fadeIn(lb::Graphic* graphic, float to, float duration, bool realTime) {
    if (!graphic) return;
    // The zero-length fade sets the starting point. Without it a graphic that is already opaque
    // would have nothing to fade up from.
    graphic->crossFadeAlpha(0.0f, 0.0f, realTime);
    graphic->crossFadeAlpha(to, duration, realTime);
}

}  // namespace

const lb::MethodTable& Level::methods() {
    // The strings given to invoke() in this file, "exitLevel" and "reloadLevel", are spelled as
    // they are here; rename them in both places.
    static const lb::MethodTable table = lb::MethodTable::of<Level>({
        {"exitLevel", &Level::exitLevel},
        {"reloadLevel", &Level::reloadLevel},
        {"disable_background_black", &Level::disableBackgroundBlack},
        {"disableBackgroundBlack", &Level::disableBackgroundBlack},
        {"loadStartMenu", &Level::loadStartMenu},
        {"showOurApps", &Level::showOurApps},
        {"btnReloadLevel", &Level::btnReloadLevel},
        {"buttonPause", &Level::buttonPause},
        {"button_back", &Level::button_back},
        {"button_exit_no", &Level::button_exit_no},
        {"button_exit_yes", &Level::button_exit_yes},
        {"showHint", &Level::showHint},
        {"missClick", &Level::missClick},
        {"loadNextLevel", &Level::loadNextLevel},
    });
    return table;
}

// --- start-up and intro -----------------------------------------------------------------

void Level::start() {
    lb::engine().setTargetFrameRate(60);
    fader = lb::Ref<ScreenFader>(componentOn<ScreenFader>(lb::find("GameManager")));
    // A run started straight into a level (from the command line) has no menu music object.
    if (auto* music = componentOn<AudioIntroController>(lb::find("AudioIntroController")))
        music->stop();
    // The clock runs down from the level's limit, so time played is worked out elsewhere as the
    // limit minus `timer`.
    timer = Level_Manager::getTimer();
    if (countHints_text) countHints_text->setText("-");
    // Fills the pool with inactive pairs. The intro routine started next deals the first batch
    // from it when it ends, so the pool has to exist by then.
    loadlevel(Level_Manager::getIndex());
    startRoutine(fade_app_name());
    playMusic();
}

lb::Routine Level::fade_app_name() {
    // This routine is suspended for two seconds and then once a frame, so the objects it returns
    // to are held as Refs and tested again before use.
    lb::Ref<lb::Image> bkg_fade(componentOn<lb::Image>(lb::find("bkg_fade")));
    if (lb::GameObject* levelName = lb::find("level_name")) {
        lb::GameObject* outer = levelName->child(0);
        lb::GameObject* inner = outer ? outer->child(0) : nullptr;
        for (lb::GameObject* o : {outer, inner}) {
            if (auto* effect = componentOn<lb::ParticleSystem>(o)) {
                lb::Color c = effect->startColor();
                c.a = 0.0f;
                effect->setStartColor(c);
            }
        }
    }
    lb::Ref<lb::Canvas> canvas(componentOn<lb::Canvas>(lb::find("Canvas (2)")));
    lb::Ref<lb::CanvasGroup> group;
    if (canvas) {
        group = lb::Ref<lb::CanvasGroup>(canvas->getComponent<lb::CanvasGroup>());
        lb::GameObject* holder = canvas->gameObject().child(0);
        if (auto* title = componentOn<lb::Text>(holder ? holder->child(2) : nullptr))
            title->setText(lb::toUpper(Level_Manager::currentLevelName()));
    }
    float value = 1.0f;
    co_await lb::seconds(2.0f);
    // One step a frame, not a duration: 101 steps of 0.01 in single precision.
    while (value > 0.0f) {
        if (bkg_fade) {
            lb::Color c = bkg_fade->color();
            // The image steps down from whatever alpha it has, while the group below is given
            // `value` directly. The 101 steps take about 1.01 off, enough to bring full opacity
            // down to nothing.
            c.a -= 0.01f;
            bkg_fade->setColor(c);
        }
        if (group) group->alpha = value;
        value -= 0.01f;
        co_await lb::nextFrame();
    }
    if (canvas) canvas->gameObject().setActive(false);
    // The first batch is dealt before the pause is lifted and the buttons are enabled, so the
    // clock does not run on an empty panel.
    initializeItems();
    pause = false;
    for (auto& button : panelButtons)
        if (button) button->setInteractable(true);
}

// --- the level file and the item pool ---------------------------------------------------

void Level::loadlevel(int index) {
    // Each good line becomes two objects from the same template: a hidden one over the picture and
    // a copy on the side panel. They are appended to items_1 and items_2 in step, so one position
    // means the same item in both lists, and initializeItems relies on that.
    lb::Engine& e = lb::engine();
    // A made level is played by the same scene from its own folder; it leaves the pack's keys
    // alone (the start menu still resumes at the pack level played last).
    const std::string madeId = Level_Manager::getMadeLevel();
    std::optional<made::MadeLevel> madeLevel;
    if (!madeId.empty()) {
        madeLevel = made::Store::load(madeId);
        if (e.preferences()) e.preferences()->setInt(made::reachedKey(madeId), 0);
    } else if (e.preferences()) {
        e.preferences()->setInt(keys::kLastLoadedLevel, index);
    }

    // For a made level this is only a label for the log messages; its text and pictures come from
    // made::Store.
    const std::string path =
        madeId.empty() ? levelPath(index, "coordinates") : "made level " + madeId;
    std::optional<std::string> text;
    if (madeLevel)
        text = made::coordinatesText(*madeLevel);
    else if (madeId.empty() && e.resources())
        text = e.resources()->loadText(path);
    LevelFile file;
    if (text)
        file = parseLevelFile(*text);
    else
        lb::log(path + ": no level file, so the level has no items");
    isTextItems = file.isTextItems;

    // The picture is set before the check on the number of lines, so a level whose file is absent
    // or holds no items still shows its background.
    const lb::Sprite background =
        madeLevel ? lb::Sprite::load(made::Store::picturePath(madeId).string())
                  : lb::Sprite::fromResources(levelPath(index, "background"));
    if (background)
        if (auto* image = componentOn<lb::Image>(lb::find("background_level")))
            image->setOverrideSprite(background);

    if (file.lines.size() < 2) return;
    for (const LevelFileFault& fault : file.faults)
        lb::log(path + " line " + std::to_string(fault.line) + ": " + fault.reason +
                "; item skipped");

    lb::GameObject* pivot = lb::find("pivot");
    lb::GameObject* panel = lb::find("panel");
    if (!pivot || !panel || !item_prefab) {
        lb::log("level scene lacks \"pivot\", \"panel\" or the item template");
        return;
    }
    lb::Localization* loc = e.localization();
    for (const LevelItemLine& line : file.items) {
        const int i = line.index;

        lb::GameObject* hidden = lb::instantiate(item_prefab, lb::Vec3{}, 0.0f);
        // The parent comes first because the local scale and position set below are measured from
        // it; x and y count from the centre of "pivot".
        hidden->setParent(pivot, true);
        hidden->transform().setLocalScale({1.0f, 1.0f, 0.0f});
        hidden->transform().setLocalPosition(
            {static_cast<float>(line.x), static_cast<float>(line.y), -1.0f});
        // Small areas grow to the minimum on each side separately: 20 by 50 becomes 35 by 50. The
        // position is not adjusted.
        hidden->transform().setSizeDelta({static_cast<float>(std::max(line.w, kMinTouchSize)),
                                          static_cast<float>(std::max(line.h, kMinTouchSize))});
        if (auto* item = hidden->getComponent<Item>()) item->index = i;
        // Both halves stay inactive until initializeItems deals them. showHint also skips inactive
        // objects, so a hint cannot give away an item that is not yet on the panel.
        hidden->setActive(false);
        items_1.emplace_back(hidden);
        hidden->setName("item_1_" + std::to_string(i));

        lb::GameObject* copy = lb::instantiate(item_prefab, lb::Vec3{}, 0.0f);
        copy->setParent(panel, true);
        copy->transform().setLocalScale({1.0f, 1.0f, 0.0f});
        copy->transform().setSizeDelta({kPanelCopySize, kPanelCopySize});
        auto* image = copy->getComponent<lb::Image>();
        if (isTextItems) {
            // In text mode the copy's own image is made fully transparent, so that just the word
            // on its first child shows.
            if (image) image->setColor({0.0f, 0.0f, 0.0f, 0.0f});
            std::string word;
            if (madeLevel) {
                // A made level's words are the player's own, in whatever language they typed.
                if (i >= 1 && size_t(i) <= madeLevel->boxes.size())
                    word = madeLevel->boxes[size_t(i) - 1].name;
            } else {
                // An unknown term is logged but does not drop the item. Without a localization
                // object the raw term itself becomes the word.
                if (loc && !loc->hasTerm(line.term))
                    lb::log(path + " line " + std::to_string(i) + ": unknown term \"" +
                            line.term + "\"");
                word = loc ? loc->text(line.term) : line.term;
            }
            if (auto* label = componentOn<lb::Text>(copy->child(0)))
                label->setText(lb::toLower(word));
        } else {
            if (image) {
                image->setColor({1.0f, 1.0f, 1.0f, 1.0f});
                const lb::Sprite picture =
                    madeLevel ? lb::Sprite::load(made::Store::itemPicturePath(madeId, i).string())
                              : lb::Sprite::fromResources(levelPath(index, std::to_string(i)));
                // If the picture does not load, the copy keeps the template's look and the pair
                // still enters the pool.
                if (picture)
                    image->setOverrideSprite(picture);
            }
        }
        if (auto* item = copy->getComponent<Item>()) {
            item->index = i;
            // The lock makes Item::destroy return at once, so a tap on the panel entry does not
            // count as a find.
            item->lockClick = true;
        }
        copy->setActive(false);
        items_2.emplace_back(copy);
        // destroyItems rebuilds this name from the hidden item's index to find its panel entry, so
        // the two spellings have to stay the same.
        copy->setName("item_2_" + std::to_string(i));
    }
}

void Level::initializeItems() {
    // A new generator for each batch, seeded from a millisecond count, so that the draw does not
    // repeat one fixed sequence.
    lb::SeededRandom random(lb::Time::ticksMs());
    // A batch is four items or none.
    if (items_1.size() < kBatchSize || items_2.size() < kBatchSize) return;
    // n counts the four draws and also gives the height: 360, 270, 180 and 90 less 220 are 140,
    // 50, -40 and -130, the values of kPanelEntryHeights in level_layout.h.
    for (int n = 360; n >= 90; n -= 90) {
        const int k = random.next(static_cast<int>(items_2.size()));
        lb::GameObject* copy = items_2[static_cast<size_t>(k)].get();
        lb::GameObject* hidden = items_1[static_cast<size_t>(k)].get();
        if (copy) copy->setActive(true);
        if (hidden) hidden->setActive(true);
        if (copy) {
            copy->transform().setLocalPosition({0.0f, static_cast<float>(n - 220), 0.0f});
            lb::Graphic* shown =
                isTextItems ? static_cast<lb::Graphic*>(componentOn<lb::Text>(copy->child(0)))
                            : copy->getComponent<lb::Image>();
            fadeIn(shown, 1.0f, 0.5f, true);
        }
        // Erasing the same position from both lists keeps them in step and stops an item from
        // being dealt twice. Each batch shrinks the pool by four, so the twelve finds of a win
        // need at least twelve good items.
        items_2.erase(items_2.begin() + k);
        items_1.erase(items_1.begin() + k);
    }
}

// --- finds, the clock and the end of the level ------------------------------------------

void Level::update() {
    // The back key is handled before the clock, so a pause it brings already holds the timer in
    // this frame.
    if (lb::Input::backKeyDown()) onBackKey();
    if (!pause) timer -= lb::Time::deltaTime();
    setTimer(timer);
    if (lb::AudioSource* music = music_source.get()) {
        // The music follows the two flags afresh each frame, so code that pauses or ends the level
        // has only to set a flag. A win silences it too, because destroyItems sets `pause`.
        if (pause || gameover)
            music->pause();
        else
            music->unPause();
    }
}

// The device's back key does what the screen offers: it answers "no" to an open leave-the-level
// question, asks that question while the level's own back button works, and leaves to the list
// once the level has ended. During the intro it waits, like the back button.
void Level::onBackKey() {
    if (background_exit && background_exit->activeSelf()) {
        button_exit_no();
        return;
    }
    const bool ended = (background_win && background_win->activeSelf()) ||
                       (background_lose && background_lose->activeSelf()) ||
                       (background_game_completed && background_game_completed->activeSelf());
    if (ended) {
        button_exit_yes();
        return;
    }
    lb::GameObject* back = lb::find("button_back");
    auto* button = back ? back->getComponent<lb::Button>() : nullptr;
    if (button && button->interactable()) button_back();
}

void Level::setTimer(float) {
    // Exactly zero still counts as time left; the level is lost on the first frame below it.
    if (timer >= 0.0f) {
        if (auto* text = componentOn<lb::Text>(timer_game.get())) text->setText("- - : - -");
        return;
    }
    // update() keeps coming here with a negative timer after a loss. Without this return the
    // panel's fade and the sound would start again every frame.
    if (gameover) return;
    showBackgroundLose();
    // Stops the clock and makes destroyItems, missClick and showHint return early, so nothing can
    // be found after the loss.
    pause = true;
    gameover = true;
    playSoundByName("lose", 0.8f);
    for (auto& button : panelButtons)
        if (button) button->setInteractable(false);
}

void Level::destroyItems(lb::Ref<lb::GameObject> item) {
    if (pause || !item) return;
    // Two counters run side by side: destroyed_count covers the entire level and decides the win,
    // while destroy_count covers the current batch and goes back to zero after four finds.
    ++destroyed_count;
    playSoundByName("find_sound", 0.5f);

    // Item lines start at 1, so the fallback 0 gives "item_2_0", a name the loader does not hand
    // out.
    const int i = item->getComponent<Item>() ? item->getComponent<Item>()->index : 0;
    const std::string copyName = "item_2_" + std::to_string(i);
    if (lb::GameObject* copy = lb::find(copyName)) {
        lb::Graphic* shown = isTextItems
                                 ? static_cast<lb::Graphic*>(componentOn<lb::Text>(copy->child(0)))
                                 : copy->getComponent<lb::Image>();
        if (shown) shown->crossFadeAlpha(0.0f, 0.5f, true);
    }
    // The delay equals the half-second fade above; removing the entry at once would cut the fade
    // off.
    lb::destroy(lb::find(copyName), 0.5f);

    if (lb::GameObject* pivot = lb::find("pivot")) {
        if (circle_prefab) {
            lb::GameObject* marker = lb::instantiate(circle_prefab, lb::Vec3{}, 0.0f);
            marker->setParent(pivot, true);
            marker->transform().setLocalScale({1.0f, 1.0f, 0.0f});
            // The place is read while the item still exists, since the item is destroyed just
            // below. The marker goes under "pivot" too, so the item's local x and y fit it
            // unchanged.
            const lb::Vec3 at = item->transform().localPosition();
            marker->transform().setLocalPosition({at.x, at.y, 0.0f});
        }
    }
    lb::destroy(item.get());

    ++destroy_count;
    if (destroy_count == kBatchSize) {
        // The fourth find of a batch brings the next four, so new items appear only when the panel
        // has been cleared.
        initializeItems();
        destroy_count = 0;
    }
    if (destroyed_count == kFindsToWin && !pause) {
        pause = true;
        const float limit = Level_Manager::getTimer();
        const float elapsed = limit - timer;
        // Whole seconds, cut off and not rounded: 41.7 gives 41.
        const int e = static_cast<int>(elapsed);
        // Compared with the store as it is when written, not as this copy read it: another
        // window of the game may have won the level faster meanwhile.
        if (lb::Preferences* prefs = lb::engine().preferences())
            progress::recordWin(*prefs, Level_Manager::scoreKey(), e);
        // Has to follow recordWin: the panel reads the best time back from the preferences and
        // would otherwise show the record from before this win.
        showBackgroundWin();
        unlockNextLevel();
        pause = true;
        for (auto& button : panelButtons)
            if (button) button->setInteractable(false);
    }
}

void Level::showBackgroundWin() {
    if (background_black) {
        background_black->setActive(true);
        fadeIn(background_black->getComponent<lb::Image>(), 0.5f, 0.5f, false);
    }
    // The panel's parts are found by child number: 1 is an image, 3 the time, 4 the best time, and
    // the stars begin at 5. Reordering the children in the scene breaks this method.
    lb::GameObject* win = background_win.get();
    if (!win) return;
    win->setActive(true);
    playSoundByName("win", 0.8f);

    fadeIn(componentOn<lb::Image>(win->child(1)), 1.0f, 1.0f, true);

    const float limit = Level_Manager::getTimer();
    if (auto* timeText = componentOn<lb::Text>(win->child(3))) {
        // With a limit of 300 and 258.3 left this gives 300 - 258 = 42, and the rating below gets
        // the same from 41.7 cut to 41 plus one.
        const int t = static_cast<int>(limit) - static_cast<int>(timer);
        // The result is added below the caption already in the label, so running this twice on one
        // panel would print two times.
        timeText->setText(timeText->text() + " \n" + Level_Manager::convertTime(t));
    }
    if (auto* bestText = componentOn<lb::Text>(win->child(4))) {
        const int best = prefInt(Level_Manager::scoreKey().c_str(), 0);
        bestText->setText(bestText->text() + " \n" + Level_Manager::convertTime(best));
    }

    // Rated as stored: this win's whole seconds plus one.
    const int stars = Level_Manager::getStars(static_cast<int>(limit - timer) + 1);
    // Two stars switch on children 5 and 6. This comes before the loop over the children, so the
    // stars fade in with the rest.
    for (int s = 0; s < stars; ++s)
        if (lb::GameObject* star = win->child(5 + s)) star->setActive(true);

    // Children without an image pass through harmlessly, because fadeIn ignores null.
    for (int c = 0; c < win->childCount(); ++c)
        fadeIn(componentOn<lb::Image>(win->child(c)), 1.0f, 1.0f, true);
}

void Level::showBackgroundLose() {
    if (background_black) {
        background_black->setActive(true);
        fadeIn(background_black->getComponent<lb::Image>(), 0.5f, 0.5f, false);
    }
    if (background_lose) {
        background_lose->setActive(true);
        fadeIn(background_lose->getComponent<lb::Image>(), 1.0f, 0.5f, true);
    }
}

bool Level::hasEnded() const {
    // destroyItems tests for exactly twelve so that the win runs once; here "at least" keeps the
    // answer true from then on.
    return destroyed_count >= kFindsToWin || gameover;
}

void Level::missClick() {
    if (pause) return;
    playSoundByName("miss_click", 0.8f);
}

void Level::unlockNextLevel() {
    // A made level was marked reached when it started; it has no next level to open.
    if (Level_Manager::playingMadeLevel()) return;
    Level_Manager::unlockNextLevel();
}

void Level::loadNextLevel() {
    startRoutine(loadNextLevel_Cor());
}

lb::Routine Level::loadNextLevel_Cor() {
    if (Level_Manager::playingMadeLevel()) {
        // After a made level the list comes next, where the player's levels are.
        if (fader) fader->fadeState = FadeState::In;
        co_await lb::seconds(1.0f);
        lb::loadScene("select_level");
        co_return;
    }
    // Covers three outcomes: the next level is ready and is loaded, its fetch failed and the list
    // opens, or there is no next level and the call at the end runs at once, without a fade.
    if (Level_Manager::hasNextLevel()) {
        if (fader) fader->fadeState = FadeState::In;
        co_await lb::seconds(1.0f);
        const int next = Level_Manager::getIndex() + 1;
        // One request with the flag set, then the plain request is repeated once a frame until it
        // no longer answers Fetching. Yielding between the calls keeps the game drawing meanwhile.
        Level_Manager::requestLevel(next, true);
        while (Level_Manager::requestLevel(next) == lb::Resources::Availability::Fetching)
            co_await lb::nextFrame();
        if (Level_Manager::requestLevel(next) == lb::Resources::Availability::Failed) {
            // The next level could not be fetched: the list says so and the player picks again.
            Select_level::noteFetchFailed();
            lb::loadScene("select_level");
            co_return;
        }
        Level_Manager::loadNextLevel(background_game_completed);
    } else {
        Level_Manager::loadNextLevel(background_game_completed);
    }
}

// --- pause, leaving and hints -----------------------------------------------------------

void Level::setPause(bool status) {
    if (pauseAnimator) pauseAnimator->setBool("isPause", status);
    // This flag is what really halts play: update() stops the clock and the music by it, and
    // finds, misses and hints are refused while it is set.
    pause = status;
    lb::GameObject* pauseButton = lb::find("button_pause");
    if (auto* image = componentOn<lb::Image>(pauseButton))
        image->setSprite(status ? btnPlay1 : btnPause1);
    if (auto* button = componentOn<lb::Button>(lb::find("button_pause"))) {
        lb::SpriteState looks;
        looks.pressedSprite = status ? btnPlay2 : btnPause2;
        button->setSpriteState(looks);
    }
    // Any way out of a pause closes the leave-the-level question, so pressing the pause button
    // while it is open answers it like "no".
    if (!status && background_exit) background_exit->setActive(false);
}

void Level::buttonPause() {
    setPause(!pause);
}

void Level::button_back() {
    if (background_exit) background_exit->setActive(true);
    // Pausing leaves the question open, since setPause hides it only when the pause is lifted.
    setPause(true);
}

void Level::button_exit_no() {
    if (background_exit) background_exit->setActive(false);
    setPause(false);
}

void Level::button_exit_yes() {
    if (background_exit) background_exit->setActive(false);
    if (fader) fader->fadeState = FadeState::In;
    // The one-second wait leaves time for the fade started above. The pause is not lifted, so a
    // level left half-way does not run out of time meanwhile.
    invoke("exitLevel", 1.0f);
}

void Level::exitLevel() {
    lb::loadScene("select_level");
}

void Level::btnReloadLevel() {
    if (fader) fader->fadeState = FadeState::In;
    invoke("reloadLevel", 1.0f);
}

void Level::reloadLevel() {
    // The level index is not changed, so start() reads the same one again and the level begins
    // anew with a full clock and pool.
    lb::loadScene("level");
}

void Level::loadStartMenu() {
    lb::loadScene("start_menu");
}

void Level::showOurApps() {
    // Kept in a static member because this controller belongs to the scene being left; it is set
    // before the load is asked for.
    Level_Manager::showOurApps = true;
    lb::loadScene("start_menu");
}

void Level::disableBackgroundBlack() {
    if (background_black) background_black->setActive(false);
}

void Level::showHint() {
    if (pause) return;
    lb::GameObject* pivot = lb::find("pivot");
    if (!pivot || !hint_prefab) return;
    // Takes the first match in child order, not a random one. Once hinted, an item has the marker
    // as a second child and no longer matches, so the next hint goes to another item; with none
    // left the tap does nothing.
    lb::GameObject* target = nullptr;
    for (int c = 0; c < pivot->childCount() && !target; ++c) {
        lb::GameObject* candidate = pivot->child(c);
        // A hidden item has one child of its own (its text); a marked one has two.
        if (candidate->activeSelf() && !candidate->destroyRequested() &&
            candidate->childCount() == 1)
            target = candidate;
    }
    if (!target) return;
    lb::GameObject* marker = lb::instantiate(hint_prefab, lb::Vec3{}, 0.0f);
    // Parenting the marker to the item is what marks it as hinted, besides placing the marker at
    // its centre.
    marker->setParent(target, true);
    marker->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    marker->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
    startRoutine(animHint(lb::Ref<lb::GameObject>(marker)));
    playSoundByName("use_hint", 1.0f);
}

lb::Routine Level::animHint(lb::Ref<lb::GameObject> hint) {
    float scale = 3.0f;
    if (hint) hint->transform().setLocalScale({3.0f, 3.0f, 3.0f});
    // Frames, not seconds: 67 steps of 0.03 in single precision bring it to about 0.99.
    for (;;) {
        // Tested after every wait, because the player may find the item, and so remove the marker,
        // while it is still shrinking.
        if (!hint) co_return;
        if (!(hint->transform().localScale().x > 1.0f)) co_return;
        scale -= 0.03f;
        hint->transform().setLocalScale({scale, scale, scale});
        co_await lb::nextFrame();
    }
}

// --- music and sound effects ------------------------------------------------------------

void Level::playMusic() {
    // Never the track of the level before, also after a restart; remembered with music off.
    LevelAudio::playMusic(music_source.get());
}

void Level::playSoundByName(const std::string& name, float volume) {
    // A missing clip, or sounds switched off, is silence and nothing more.
    LevelAudio::playEffect(sounds_source.get(), name, volume);
}
