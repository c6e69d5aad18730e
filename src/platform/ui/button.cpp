// A button's click.
#include "platform/ui/button.h"

namespace lb {

void Button::press() {
    if (!isActiveAndEnabled() || !interactable()) return;
    onClick.invoke();
}

void Button::onPointerClick(const PointerEvent&) {
    // A tap on a button that is not interactable ends here, unheard.
    press();
}

}  // namespace lb
