// Interactable state and its look on the target graphic.
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace lb {

namespace {
// Combines the control's own flag, its canvas groups and the press state into one look, shown as a
// tint or a swapped sprite on the target graphic. Changes funnel into refreshState, which works
// the look out afresh and records the interactability it showed. update compares against that
// record each time it runs, so a change in a parent group is picked up without a notification.
constexpr Color kNormal{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kPressed{0.78f, 0.78f, 0.78f, 1.0f};
// Dimmed but not see-through: alpha stays what the scene and its fades say.
constexpr Color kDisabled{0.78f, 0.78f, 0.78f, 1.0f};
}  // namespace

bool Selectable::interactable() const {
    return m_interactable && CanvasGroup::interactableAt(gameObject());
}

void Selectable::setInteractable(bool on) {
    m_interactable = on;
    // Without this, a control disabled in mid-press would look pressed again once re-enabled.
    if (!on) m_pressed = false;
    refreshState();
}

void Selectable::setSpriteState(SpriteState s) {
    m_spriteState = std::move(s);
    refreshState();
}

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return getComponent<Graphic>();
}

void Selectable::awake() {
    refreshState();
}

void Selectable::onEnable() {
    refreshState();
}

// Puts the graphic back to its plain look, since update is not there to correct it while the
// component is off; onEnable works the state out again.
void Selectable::onDisable() {
    m_pressed = false;
    if (Graphic* g = target()) {
        g->setTint(kNormal);
        if (auto* image = dynamic_cast<Image*>(g)) image->setStateSprite({});
    }
}

void Selectable::update() {
    // A canvas group can change interactability without telling the control.
    const bool now = interactable();
    if (now != m_shownInteractable) refreshState();
}

void Selectable::refreshState() {
    const bool active = interactable();
    m_shownInteractable = active;
    Graphic* g = target();
    if (!g) return;
    const bool down = active && m_pressed;
    auto* image = dynamic_cast<Image*>(g);
    // Each case also clears what the other modes set, because transition can be changed at run
    // time and an old tint or sprite would otherwise stay.
    switch (transition) {
        case Transition::None:
            g->setTint(kNormal);
            if (image) image->setStateSprite({});
            break;
        case Transition::ColorTint:
            g->setTint(!active ? kDisabled : down ? kPressed : kNormal);
            if (image) image->setStateSprite({});
            break;
        case Transition::SpriteSwap:
            g->setTint(kNormal);
            if (image)
                image->setStateSprite(!active ? m_spriteState.disabledSprite
                                      : down  ? m_spriteState.pressedSprite
                                              : Sprite{});
            break;
    }
}

void Selectable::onPointerDown(const PointerEvent&) {
    if (!interactable()) return;
    m_pressed = true;
    refreshState();
}

void Selectable::onPointerUp(const PointerEvent&) {
    // No interactable check here, unlike the press: a release must clear the flag even if the
    // control was disabled in between.
    m_pressed = false;
    refreshState();
}

}  // namespace lb
