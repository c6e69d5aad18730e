// Base of controls that take taps (button, toggle, dropdown): interactable flag and how the
// target graphic shows the pressed and disabled states.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace lb {

// Sprites a control swaps in for its states; an empty sprite keeps the normal one.
struct SpriteState {
    Sprite highlightedSprite;
    Sprite pressedSprite;
    Sprite disabledSprite;
};

enum class Transition { None, ColorTint, SpriteSwap };

class Selectable : public Component, public PointerPressHandler, public ClickHandler {
public:
    // Interactable and not inside a non-interactable canvas group.
    bool interactable() const;
    void setInteractable(bool on);
    // The graphic that shows the state (the image on the same object when not set).
    Ref<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    const SpriteState& spriteState() const { return m_spriteState; }
    void setSpriteState(SpriteState s);
    bool pressed() const { return m_pressed; }
    // Ends a press without a click (the pointer started a drag).
    void cancelPress() { onPointerUp({}); }

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    const char* typeName() const override { return "Selectable"; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    // Shows the current state on the target graphic.
    void refreshState();
    Graphic* target() const;

private:
    bool m_interactable = true;
    bool m_pressed = false;
    bool m_shownInteractable = true;
    SpriteState m_spriteState;
};

}  // namespace lb
