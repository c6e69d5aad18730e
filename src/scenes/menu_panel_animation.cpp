// Clips, states and transitions of the settings panel and the invitation box.
#include "scenes/menu_panel_animation.h"

#include <memory>

#include "platform/core/game_object.h"
#include "platform/ui/animation_clip.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas_group.h"

namespace menu_panel_animation {

namespace {

using lb::AnimationClip;
using lb::GameObject;
using lb::Keyframe;
using lb::Vec3;

// Builds two animators in code: one pops the settings panel in and out and swaps its pages, the
// other opens and closes a message box. Each clip binds keyframe tracks to small setter functions,
// which write the value to the object they are given. The controllers then pick the clip from two
// bools for the panel and from one trigger for the box. The settings setters also run directly
// during setup, to put the panel in its hidden pose at once.
constexpr int kLanguagePage = 5;

// The panel's see-through-ness; below a trace it takes no taps at all.
void setPanelAlpha(GameObject& panel, float alpha) {
    if (auto* group = panel.getComponent<lb::CanvasGroup>()) {
        group->alpha = alpha;
        // The two thresholds differ on purpose of the fade: at alpha 0.5 the panel already keeps
        // taps from what lies below, but its own controls are not interactable until alpha passes
        // 0.99.
        group->blocksRaycasts = alpha > 0.01f;
        group->interactable = alpha > 0.99f;
    }
}

void setScale(GameObject& o, Vec3 s) {
    o.transform().setLocalScale(s);
}

// Which page shows: 1 the settings page (children 0-4), 0 the language page (child 5), and
// below -0.5 neither.
void setPage(GameObject& panel, float page) {
    const bool settings = page > 0.5f;
    const bool language = page > -0.5f && !settings;
    // Children 0 to 5 are all set on each call, so the panel must have at least six children
    // before this runs.
    for (int i = 0; i < kLanguagePage; ++i) panel.child(i)->setActive(settings);
    panel.child(kLanguagePage)->setActive(language);
}

// Makes a clip that sets the whole pose (alpha, scale and page), so a state using it does not
// depend on what the state before it left behind.
std::shared_ptr<AnimationClip> settingsClip(const char* name, float duration,
                                            std::vector<Keyframe<float>> alpha,
                                            std::vector<Keyframe<Vec3>> scale,
                                            std::vector<Keyframe<float>> page) {
    auto clip = std::make_shared<AnimationClip>(name, duration);
    clip->addTrack(std::move(alpha), setPanelAlpha);
    clip->addTrack(std::move(scale), setScale);
    clip->addTrack(std::move(page), setPage);
    return clip;
}

}  // namespace

void addSettingsStateMachine(GameObject& settings) {
    const Vec3 one{1, 1, 1};
    const Vec3 small{0.85f, 0.85f, 1};
    auto off = settingsClip("settings_off", 0.0f, {{0, 0}}, {{0, small}}, {{0, -1}});
    // The page track has a single key of 1 at time 0, so the settings page is on from the start
    // while alpha runs 0 to 1 and scale 0.85 to 1.
    auto opening = settingsClip("settings_open", 0.25f, {{0, 0}, {0.25f, 1}},
                                {{0, small}, {0.25f, one}}, {{0, 1}});
    auto shown = settingsClip("settings_page", 0.0f, {{0, 1}}, {{0, one}}, {{0, 1}});
    auto language = settingsClip("language_page", 0.0f, {{0, 1}}, {{0, one}}, {{0, 0}});
    // The page in view stays while the panel fades; nothing shows once it has gone.
    auto closing = std::make_shared<AnimationClip>("settings_close", 0.25f);
    // There is no page track here, so closing from the language page does not flip back to the
    // settings page; the "off" clip, with page -1, turns both off afterwards.
    closing->addTrack(std::vector<Keyframe<float>>{{0, 1}, {0.25f, 0}}, setPanelAlpha);
    closing->addTrack(std::vector<Keyframe<Vec3>>{{0, one}, {0.25f, small}}, setScale);

    auto controller = std::make_shared<lb::AnimatorController>();
    controller->addBool("showSettings").addBool("selectLanguageShowed");
    controller->addState("off", off)
        .addState("opening", opening)
        .addState("settings", shown)
        .addState("language", language)
        .addState("closing", closing);
    const lb::AnimatorCondition settingsOn{"showSettings", true};
    const lb::AnimatorCondition settingsOff{"showSettings", false};
    const lb::AnimatorCondition languageOn{"selectLanguageShowed", true};
    const lb::AnimatorCondition languageOff{"selectLanguageShowed", false};
    // The only way into "language": it names no source state and does not ask for showSettings.
    // Closing needs both bools false, so clearing showSettings alone leaves an open language page
    // up.
    controller->addTransition({"", "language", {languageOn}})
        .addTransition({"off", "opening", {settingsOn}})
        .addTransition({"closing", "opening", {settingsOn}})
        .addTransition({"opening", "settings", {}, 1.0f})
        .addTransition({"language", "settings", {settingsOn, languageOff}})
        .addTransition({"opening", "closing", {settingsOff, languageOff}})
        .addTransition({"settings", "closing", {settingsOff, languageOff}})
        .addTransition({"language", "closing", {settingsOff, languageOff}})
        .addTransition({"closing", "off", {}, 1.0f});
    settings.addComponent<lb::Animator>()->setController(controller);
    // Built hidden, so nothing of the panel shows or wakes before it is first opened.
    setPanelAlpha(settings, 0.0f);
    // Together with the alpha above and the page below, this repeats the pose of the
    // "settings_off" clip; change them together.
    setScale(settings, small);
    setPage(settings, -1.0f);
}

void addMessageStateMachine(GameObject& box) {
    const Vec3 one{1, 1, 1};
    const Vec3 small{0.6f, 0.6f, 1};
    // Unlike setPanelAlpha, this leaves blocksRaycasts as the box was built with, whatever the
    // alpha.
    auto fade = [](GameObject& root, float alpha) {
        if (auto* group = root.getComponent<lb::CanvasGroup>()) {
            group->alpha = alpha;
            group->interactable = alpha > 0.99f;
        }
    };
    // Only child 0 is scaled, so the root and its other children keep their size while the panel
    // pops; child 0 must exist.
    auto panelScale = [](GameObject& root, Vec3 s) { root.child(0)->transform().setLocalScale(s); };

    auto opening = std::make_shared<AnimationClip>("message_open", 0.25f);
    opening->addTrack(std::vector<Keyframe<float>>{{0, 0}, {0.25f, 1}}, fade);
    opening->addTrack(std::vector<Keyframe<Vec3>>{{0, small}, {0.25f, one}}, panelScale);
    auto closing = std::make_shared<AnimationClip>("message_close", 0.3f);
    closing->addTrack(std::vector<Keyframe<float>>{{0, 1}, {0.3f, 0}}, fade);
    closing->addTrack(std::vector<Keyframe<Vec3>>{{0, one}, {0.3f, small}}, panelScale);
    // The event sits at 0.3, the clip's full length and the time of both last keys, so it comes
    // when the box is fully faded. Keep the three times equal.
    closing->addEvent(0.3f, "destroy");

    auto controller = std::make_shared<lb::AnimatorController>();
    controller->addTrigger("closeMessage");
    controller->addState("open", opening).addState("closing", closing);
    // No transition leads out of "closing", so a box closes once and cannot be opened again.
    controller->addTransition({"open", "closing", {{"closeMessage"}}});
    box.addComponent<lb::Animator>()->setController(controller);
}

}  // namespace menu_panel_animation
