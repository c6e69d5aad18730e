// A toggle's value and its checkmark.
#include "platform/ui/toggle.h"

namespace lb {

void Toggle::setIsOn(bool on) {
    if (on == m_isOn) return;
    // The value and the checkmark are settled before listeners run, so a listener that reads
    // isOn() sees the new state, and one that sets the same value again ends at the check above.
    m_isOn = on;
    showCheckmark();
    onValueChanged.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    m_isOn = on;
    showCheckmark();
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (!isActiveAndEnabled() || !interactable()) return;
    setIsOn(!m_isOn);
}

void Toggle::start() {
    showCheckmark();
}

void Toggle::showCheckmark() {
    if (Graphic* g = graphic.get()) g->crossFadeAlpha(m_isOn ? 1.0f : 0.0f, 0.0f, true);
}

}  // namespace lb
