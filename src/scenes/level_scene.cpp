// Builds the level scene: "GameManager" with the controller and the fader, the picture with
// "pivot" over it under the camera that zooms them, the side panel and buttons, the intro
// canvas, the pause overlay, the end panels and the item, found-marker and hint templates.
#include "scenes/level_scene.h"

#include <memory>
#include <optional>
#include <string>

#include "content/art_names.h"
#include "content/level_layout.h"
#include "level/camera_shake.h"
#include "level/item.h"
#include "level/level.h"
#include "level/picture_camera.h"
#include "level/rotate_hint.h"
#include "level/star_controller.h"
#include "menus/localized_text.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/animation.h"
#include "platform/ui/animation_clip.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/finger_size.h"
#include "platform/ui/image.h"
#include "platform/ui/particles.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "presentation/screen_fader.h"
#include "scenes/presentation_parts.h"

namespace {

using lb::Button;
using lb::Color;
using lb::GameObject;
using lb::Image;
using lb::Text;
using lb::Vec2;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kPictureSize{static_cast<float>(level_layout::kPictureWidth),
                            static_cast<float>(level_layout::kPictureHeight)};
constexpr Color kInk{0.23f, 0.16f, 0.09f, 1.0f};
constexpr Color kLight{1.0f, 0.98f, 0.93f, 1.0f};
constexpr Color kAccent{0.93f, 0.45f, 0.18f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// On a phone-sized screen: the hint button's place (its top-right corner 160 units from the
// picture's right edge, room for the pause button grown for the smallest phones and a gap),
// the hint counter on its lower left corner, and restart and back on the pause page, below its
// caption and below the leave question that may open over it.
constexpr Vec2 kPhoneHintPlace{740.0f, 480.0f};
constexpr Vec2 kPhoneHintCounterPlace{690.0f, 425.0f};
constexpr int kPausePageButtonSize = 160;
constexpr float kPausePageButtonSpread = 110.0f;
constexpr float kPausePageButtonY = -330.0f;

// A picture of the UI art; empty when the pack lacks it, which leaves a plain colour.
lb::Sprite art(const char* gamePath) {
    return lb::Sprite::fromResources(gamePath);
}

Vec2 centreOf(const level_layout::Rect& r) {
    return {static_cast<float>(r.cx), static_cast<float>(r.cy)};
}
Vec2 sizeOf(const level_layout::Rect& r) {
    return {static_cast<float>(r.w), static_cast<float>(r.h)};
}

void bind(Button* button, Level* level, void (Level::*operation)()) {
    const lb::Ref<Level> ref(level);
    button->onClick.add(*level, [ref, operation] {
        if (Level* l = ref.get()) (l->*operation)();
    });
}

// A text that shows a term of the interface strings and follows the language.
Text* caption(GameObject* parent, const std::string& name, const std::string& term, Vec2 size,
              Vec2 position, int fontSize, Color color = kInk) {
    Text* text = lb::ui::makeText(parent, name, "", size, position, fontSize, color);
    text->raycastTarget = false;
    // Long sentences in some languages shrink to their box rather than spill out of it.
    text->bestFit = true;
    text->gameObject().addComponent<LocalizedText>()->term = term;
    return text;
}

Image* decoration(GameObject* parent, const std::string& name, Vec2 size, Vec2 position,
                  Color color, lb::Sprite sprite = {}) {
    Image* image = lb::ui::makeImage(parent, name, size, position, color, std::move(sprite));
    image->raycastTarget = false;
    return image;
}

// A picture button of the corner band: the look swaps to the pressed picture while held.
Button* iconButton(GameObject* parent, const std::string& name, const level_layout::Rect& area,
                   lb::Sprite normal, lb::Sprite pressed) {
    Image* image =
        lb::ui::makeImage(parent, name, sizeOf(area), centreOf(area), kWhite, std::move(normal));
    image->preserveAspect = true;
    auto* button = image->gameObject().addComponent<Button>();
    button->targetGraphic = lb::Ref<lb::Graphic>(image);
    button->transition = lb::Transition::SpriteSwap;
    lb::SpriteState looks;
    looks.pressedSprite = std::move(pressed);
    button->setSpriteState(looks);
    // The band hangs from the picture's top edge: a button grown for a finger grows downwards
    // and towards the picture, never off the screen.
    lb::fingerSized(image->gameObject(), {1.0f, 1.0f});
    return button;
}

// A wide labelled button of the panels.
Button* panelButton(GameObject* parent, const std::string& name, const std::string& term,
                    Vec2 position, Vec2 size = {360.0f, 120.0f}) {
    Button* button = lb::ui::makeButton(parent, name, "", size, position, kWhite);
    auto* image = button->getComponent<Image>();
    image->setSprite(art(art_names::kButton));
    button->transition = lb::Transition::SpriteSwap;
    lb::SpriteState looks;
    looks.pressedSprite = art(art_names::kButtonPressed);
    button->setSpriteState(looks);
    if (GameObject* label = button->gameObject().child(0)) {
        label->addComponent<LocalizedText>()->term = term;
        if (auto* text = label->getComponent<Text>()) text->setColor(kInk);
    }
    lb::fingerSized(button->gameObject());
    return button;
}

Image* dialog(GameObject* parent, const std::string& name, Vec2 size) {
    Image* image = lb::ui::makeImage(parent, name, size, {}, kLight, art(art_names::kPanel));
    return image;
}

// --- templates --------------------------------------------------------------------------

// Every hidden item and every panel entry: a see-through touch area whose button reports the
// find, and child 0, the word of a text-mode level. A centre pivot puts x, y of the level file
// on the item's centre.
lb::Prefab itemPrefab() {
    return {"item", [](GameObject& root) {
                lb::ui::place(root, kCentre, {100.0f, 100.0f});
                auto* image = root.addComponent<Image>();
                image->setColor({1.0f, 1.0f, 1.0f, 0.0f});
                image->preserveAspect = true;
                auto* item = root.addComponent<Item>();
                auto* button = root.addComponent<Button>();
                button->transition = lb::Transition::None;
                const lb::Ref<Item> ref(item);
                button->onClick.add(*item, [ref] {
                    if (Item* i = ref.get()) i->destroy();
                });
                Text* word = lb::ui::makeText(&root, "Text", "",
                                              {static_cast<float>(level_layout::kPanelTextWidth),
                                               static_cast<float>(level_layout::kPanelEntrySize)},
                                              {}, 44, kInk);
                // Never part of the touch area, which is the item's own rectangle.
                word->raycastTarget = false;
                word->bestFit = true;
                word->minFontSize = 16;
            }};
}

// The tick left where an item was found. No child at all, so a hint never takes it for an
// item still to be found (those have exactly one).
lb::Prefab circlePrefab() {
    return {"found_marker", [](GameObject& root) {
                lb::ui::place(root, kCentre, {90.0f, 90.0f});
                auto* image = root.addComponent<Image>();
                image->setSprite(art(art_names::kFoundMarker));
                image->preserveAspect = true;
                // A marker must not hide a later item that lies under it.
                image->raycastTarget = false;
            }};
}

lb::Prefab hintPrefab() {
    return {"hint_marker", [](GameObject& root) {
                lb::ui::place(root, kCentre, {160.0f, 160.0f});
                auto* image = root.addComponent<Image>();
                image->setSprite(art(art_names::kHintMarker));
                image->preserveAspect = true;
                image->raycastTarget = false;
                root.addComponent<RotateHint>();
            }};
}

// --- animations -------------------------------------------------------------------------

void setOverlayAlpha(GameObject& overlay, float alpha) {
    if (auto* group = overlay.getComponent<lb::CanvasGroup>()) {
        group->alpha = alpha;
        // A hidden overlay lets taps through to the picture.
        group->blocksRaycasts = alpha > 0.0f;
    }
}

// While the overlay fades away the game already runs again, so taps go through at once.
void setLeavingOverlayAlpha(GameObject& overlay, float alpha) {
    setOverlayAlpha(overlay, alpha);
    if (auto* group = overlay.getComponent<lb::CanvasGroup>()) group->blocksRaycasts = false;
}

std::shared_ptr<const lb::AnimatorController> pauseController() {
    auto hidden = std::make_shared<lb::AnimationClip>("pause_hidden", 0.0f);
    hidden->addTrack(std::vector<lb::Keyframe<float>>{{0.0f, 0.0f}}, setOverlayAlpha);
    auto show = std::make_shared<lb::AnimationClip>("pause_show", 0.25f);
    show->addTrack(std::vector<lb::Keyframe<float>>{{0.0f, 0.0f}, {0.25f, 1.0f}}, setOverlayAlpha);
    auto hide = std::make_shared<lb::AnimationClip>("pause_hide", 0.2f);
    hide->addTrack(std::vector<lb::Keyframe<float>>{{0.0f, 1.0f}, {0.2f, 0.0f}},
                   setLeavingOverlayAlpha);

    auto controller = std::make_shared<lb::AnimatorController>();
    controller->addBool("isPause", false)
        .addState("Hidden", hidden)
        .addState("Paused", show)
        .addState("Playing", hide)
        .addTransition({"Hidden", "Paused", {{"isPause", true}}})
        .addTransition({"Playing", "Paused", {{"isPause", true}}})
        .addTransition({"Paused", "Playing", {{"isPause", false}}});
    return controller;
}

// A star pops up from nothing, overshoots a little and settles, well within the second
// before the panel shakes.
lb::AnimationClipPtr starAppearClip() {
    auto clip = std::make_shared<lb::AnimationClip>("star_appear", 0.5f);
    clip->addTrack(
        std::vector<lb::Keyframe<lb::Vec3>>{
            {0.0f, {0.0f, 0.0f, 1.0f}}, {0.3f, {1.25f, 1.25f, 1.0f}}, {0.5f, {1.0f, 1.0f, 1.0f}}},
        [](GameObject& star, lb::Vec3 scale) { star.transform().setLocalScale(scale); });
    return clip;
}

// --- the scene --------------------------------------------------------------------------

float matchFor(const lb::Engine& e) {
    // The whole picture stays on screen: wider screens fit its height, narrower its width.
    const float aspect = static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight());
    return aspect >= kPictureSize.x / kPictureSize.y ? 1.0f : 0.0f;
}

void buildLevelScene(lb::Scene&) {
    namespace ui = lb::ui;
    namespace L = level_layout;
    const float match = matchFor(lb::engine());

    GameObject* manager = lb::createObject("GameManager");
    auto* fader = manager->addComponent<ScreenFader>();
    fader->fadeState = FadeState::Out;
    auto* level = manager->addComponent<Level>();
    auto* music = lb::createObject("music_source", manager)->addComponent<lb::AudioSource>();
    music->setLoop(true);
    music->setVolume(0.7f);
    auto* sounds = lb::createObject("sounds_source", manager)->addComponent<lb::AudioSource>();

    // The play canvas: picture, items, overlay, side panel, timer and buttons.
    GameObject* play = &ui::makeCanvas("Canvas", 0, match)->gameObject();
    // The camera over the picture: the view is the picture's frame; the picture, with
    // everything on it, scales and moves inside the view. Taps on the picture that hit no
    // item reach the camera, which tells a missed tap from the first half of a double tap.
    GameObject* view = lb::createObject("level_camera", play);
    ui::place(*view, kCentre, kPictureSize);
    view->addComponent<lb::RectMask>();
    auto* camera = view->addComponent<PictureCamera>();
    GameObject* picture = lb::createObject("picture", view);
    ui::place(*picture, kCentre, kPictureSize);
    camera->picture = lb::Ref<GameObject>(picture);
    camera->level = lb::Ref<Level>(level);
    ui::makeImage(picture, "background_level", kPictureSize, {}, kWhite);

    GameObject* pivot = lb::createObject("pivot", picture);
    ui::place(*pivot, kCentre, kPictureSize);

    Image* overlay =
        ui::makeImage(play, "pause_overlay", kPictureSize, {}, {0.05f, 0.06f, 0.1f, 0.94f});
    GameObject& overlayObject = overlay->gameObject();
    overlayObject.addComponent<lb::CanvasGroup>();
    setOverlayAlpha(overlayObject, 0.0f);
    caption(&overlayObject, "pause_caption", "ui_paused", {900.0f, 200.0f}, {}, 110, kLight);
    auto* pauseAnimator = overlayObject.addComponent<lb::Animator>();
    pauseAnimator->setController(pauseController());

    Image* panel = ui::makeImage(play, "panel", sizeOf(L::kSidePanel), centreOf(L::kSidePanel),
                                 {1.0f, 1.0f, 1.0f, 0.94f}, art(art_names::kPanel));
    (void)panel;

    decoration(play, "timer_back", sizeOf(L::kTimer), centreOf(L::kTimer),
               {1.0f, 1.0f, 1.0f, 0.94f}, art(art_names::kPanel));
    Text* timerText = ui::makeText(play, "timer_game", "- - : - -", sizeOf(L::kTimer),
                                   centreOf(L::kTimer), 56, kInk);
    timerText->raycastTarget = false;

    Button* pauseButton = iconButton(play, "button_pause", L::kButtonPause,
                                     art(art_names::kBtnPause1), art(art_names::kBtnPause2));
    Button* hintButton = iconButton(play, "button_hint", L::kButtonHint, art(art_names::kHint),
                                    art(art_names::kHintPressed));
    Button* restartButton = iconButton(play, "button_restart", L::kButtonRestart,
                                       art(art_names::kRestart), art(art_names::kRestartPressed));
    Button* backButton = iconButton(play, "button_back", L::kButtonBack, art(art_names::kBack),
                                    art(art_names::kBackPressed));
    bind(pauseButton, level, &Level::buttonPause);
    bind(hintButton, level, &Level::showHint);
    bind(restartButton, level, &Level::btnReloadLevel);
    bind(backButton, level, &Level::button_back);
    // Four finger-sized buttons and their gaps are wider than the band on a phone, and the
    // picture's items lie right up to it: there the band keeps pause and hint, and restart and
    // back wait on the pause page, over the covered picture.
    hintButton->getComponent<lb::FingerSize>()->phonePosition = kPhoneHintPlace;
    restartButton->getComponent<lb::FingerSize>()->shown = lb::FingerSize::Shown::OffPhones;
    backButton->getComponent<lb::FingerSize>()->shown = lb::FingerSize::Shown::OffPhones;
    const struct {
        const char* name;
        Vec2 place;
        const char* normal;
        const char* pressed;
        void (Level::*operation)();
    } pausePageButtons[] = {
        {"button_pause_restart", {-kPausePageButtonSpread, kPausePageButtonY},
         art_names::kRestart, art_names::kRestartPressed, &Level::btnReloadLevel},
        {"button_pause_back", {kPausePageButtonSpread, kPausePageButtonY}, art_names::kBack,
         art_names::kBackPressed, &Level::button_back},
    };
    for (const auto& b : pausePageButtons) {
        const level_layout::Rect area{static_cast<int>(b.place.x), static_cast<int>(b.place.y),
                                      kPausePageButtonSize, kPausePageButtonSize};
        Button* button = iconButton(&overlayObject, b.name, area, art(b.normal), art(b.pressed));
        button->getComponent<lb::FingerSize>()->fixedPoint = {0.5f, 0.5f};
        button->getComponent<lb::FingerSize>()->shown = lb::FingerSize::Shown::OnPhones;
        bind(button, level, b.operation);
    }

    Image* badge = decoration(play, "countHints_badge", sizeOf(L::kHintCounter),
                              centreOf(L::kHintCounter), kAccent, art(art_names::kPanel));
    Text* hintCount = ui::makeText(play, "countHints_text", "-", sizeOf(L::kHintCounter),
                                   centreOf(L::kHintCounter), 34, kLight);
    hintCount->raycastTarget = false;
    // The counter stays on the hint button's lower left corner where that button moves.
    for (GameObject* o : {&badge->gameObject(), &hintCount->gameObject()}) {
        lb::FingerSize& follow = lb::fingerSized(*o);
        follow.grow = false;
        follow.phonePosition = kPhoneHintCounterPlace;
    }

    // The intro's backdrop: opaque at start, gone by the end of the intro; never takes taps.
    Image* fade = decoration(play, "bkg_fade", kPictureSize, {}, {0.06f, 0.08f, 0.13f, 1.0f});
    fade->gameObject().transform().stretchToParent();

    // The intro title, on a canvas of its own above the play canvas.
    GameObject* intro = &ui::makeCanvas("Canvas (2)", 1, match)->gameObject();
    auto* introGroup = intro->addComponent<lb::CanvasGroup>();
    introGroup->blocksRaycasts = false;
    GameObject* titleHolder = lb::createObject("title_holder", intro);
    ui::place(*titleHolder, kCentre, {1400.0f, 260.0f});
    decoration(titleHolder, "title_ribbon", {1400.0f, 260.0f}, {}, kLight, art(art_names::kPanel));
    GameObject* levelName = lb::createObject("level_name", titleHolder);
    ui::place(*levelName, kCentre, {1400.0f, 260.0f});
    GameObject* sparkles = lb::createObject("sparkles", levelName);
    ui::place(*sparkles, kCentre, {1300.0f, 220.0f});
    auto* outer = sparkles->addComponent<lb::ParticleSystem>();
    outer->shapeSize = {1300.0f, 220.0f};
    outer->setStartColor({1.0f, 0.9f, 0.5f, 1.0f});
    GameObject* glints = lb::createObject("glints", sparkles);
    ui::place(*glints, kCentre, {1300.0f, 220.0f});
    auto* inner = glints->addComponent<lb::ParticleSystem>();
    inner->shapeSize = {1300.0f, 220.0f};
    inner->startSize = 12.0f;
    inner->emissionRate = 12.0f;
    inner->setStartColor({1.0f, 1.0f, 1.0f, 1.0f});
    Text* title = ui::makeText(titleHolder, "title", "", {1300.0f, 220.0f}, {}, 96, kInk);
    title->raycastTarget = false;
    title->bestFit = true;

    // The end panels and the exit question, above everything else.
    GameObject* panels = &ui::makeCanvas("Canvas (3)", 2, match)->gameObject();
    Image* black =
        ui::makeImage(panels, "background_black", kPictureSize, {}, {0.0f, 0.0f, 0.0f, 1.0f});
    black->gameObject().transform().stretchToParent();
    black->gameObject().setActive(false);

    GameObject* win = lb::createObject("background_win", panels);
    ui::place(*win, kCentre, {900.0f, 720.0f});
    // The component's own default of 0.7 units is under a pixel of a phone's screen: the panel
    // has to jump about the width of a pencil line to read as a shake.
    win->addComponent<CameraShake>()->shakeAmount = kWinShakeAmount;
    dialog(win, "win_back", {900.0f, 720.0f});  // 0
    decoration(win, "win_ribbon", {720.0f, 130.0f}, {0.0f, 300.0f}, kAccent,
               art(art_names::kPanel));  // 1
    caption(win, "win_title", "ui_level_complete", {680.0f, 110.0f}, {0.0f, 300.0f}, 64,
            kLight);                                                               // 2
    caption(win, "win_time", "ui_time", {380.0f, 170.0f}, {-200.0f, 120.0f}, 56);  // 3
    caption(win, "win_best", "ui_best", {380.0f, 170.0f}, {200.0f, 120.0f}, 56);   // 4
    const lb::AnimationClipPtr appear = starAppearClip();
    const Vec2 starPlaces[3] = {{-210.0f, -100.0f}, {0.0f, -70.0f}, {210.0f, -100.0f}};
    for (int s = 0; s < 3; ++s) {  // 5, 6, 7
        Image* star = decoration(win, "star_" + std::to_string(s + 1), {170.0f, 170.0f},
                                 starPlaces[s], kWhite, art(art_names::kStar));
        star->preserveAspect = true;
        GameObject& o = star->gameObject();
        // Hidden until its animation starts, however long its delay.
        o.transform().setLocalScale({0.0f, 0.0f, 1.0f});
        o.addComponent<lb::Animation>()->setClip(appear);
        o.addComponent<StarController>();
        o.setActive(false);
    }
    Button* nextButton = panelButton(win, "button_next", "ui_next_level", {0.0f, -280.0f});
    bind(nextButton, level, &Level::loadNextLevel);
    win->setActive(false);

    Image* lose = dialog(panels, "background_lose", {900.0f, 560.0f});
    GameObject* loseObject = &lose->gameObject();
    caption(loseObject, "lose_title", "ui_time_up", {800.0f, 200.0f}, {0.0f, 110.0f}, 64);
    bind(panelButton(loseObject, "button_lose_restart", "ui_restart", {-200.0f, -150.0f}), level,
         &Level::btnReloadLevel);
    bind(panelButton(loseObject, "button_lose_menu", "ui_menu", {200.0f, -150.0f}), level,
         &Level::loadStartMenu);
    loseObject->setActive(false);

    Image* exit = dialog(panels, "background_exit", {900.0f, 480.0f});
    GameObject* exitObject = &exit->gameObject();
    caption(exitObject, "exit_question", "ui_leave_level", {800.0f, 200.0f}, {0.0f, 90.0f}, 60);
    bind(panelButton(exitObject, "button_exit_yes", "ui_yes", {-200.0f, -130.0f}), level,
         &Level::button_exit_yes);
    bind(panelButton(exitObject, "button_exit_no", "ui_no", {200.0f, -130.0f}), level,
         &Level::button_exit_no);
    exitObject->setActive(false);

    Image* completed = dialog(panels, "background_game_completed", {1000.0f, 620.0f});
    GameObject* completedObject = &completed->gameObject();
    caption(completedObject, "completed_text", "ui_game_completed", {880.0f, 300.0f},
            {0.0f, 100.0f}, 56);
    bind(panelButton(completedObject, "button_completed_menu", "ui_menu", {-220.0f, -190.0f},
                     {400.0f, 120.0f}),
         level, &Level::loadStartMenu);
    bind(panelButton(completedObject, "button_completed_apps", "ui_other_apps", {220.0f, -190.0f},
                     {400.0f, 120.0f}),
         level, &Level::showOurApps);
    completedObject->setActive(false);

    level->hint_prefab = hintPrefab();
    level->item_prefab = itemPrefab();
    level->circle_prefab = circlePrefab();
    level->timer_game = lb::Ref<GameObject>(&timerText->gameObject());
    level->background_lose = lb::Ref<GameObject>(loseObject);
    level->background_exit = lb::Ref<GameObject>(exitObject);
    level->background_win = lb::Ref<GameObject>(win);
    level->background_black = lb::Ref<GameObject>(&black->gameObject());
    level->background_game_completed = lb::Ref<GameObject>(completedObject);
    // The corner buttons wake when the intro ends and stop with the level; after the end the
    // panels' own buttons lead on. The back button is among them so that leaving and coming
    // back during the intro cannot start the clock before the items are shown.
    level->panelButtons = {lb::Ref<Button>(hintButton), lb::Ref<Button>(pauseButton),
                           lb::Ref<Button>(restartButton), lb::Ref<Button>(backButton)};
    for (auto& button : level->panelButtons) button->setInteractable(false);
    level->countHints_text = lb::Ref<Text>(hintCount);
    level->pauseAnimator = lb::Ref<lb::Animator>(pauseAnimator);
    level->music_source = lb::Ref<lb::AudioSource>(music);
    level->sounds_source = lb::Ref<lb::AudioSource>(sounds);
    level->btnPause1 = art(art_names::kBtnPause1);
    level->btnPause2 = art(art_names::kBtnPause2);
    level->btnPlay1 = art(art_names::kBtnPlay1);
    level->btnPlay2 = art(art_names::kBtnPlay2);

    // Last, so the panels' children keep their indices: the wide-screen fitting of "Canvas"
    // and the win panel's sparkles.
    presentation_parts::addToLevelScene();
}

}  // namespace

void registerLevelScene(lb::SceneManager& scenes) {
    scenes.registerScene("level", buildLevelScene);
}
