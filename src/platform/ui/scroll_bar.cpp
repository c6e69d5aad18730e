// The scroll bar's handle placement and dragging it.
#include "platform/ui/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace lb {

// Turns a value and a size, both held to 0..1, into handle anchors inside the track, and turns
// pointer drags back into a value. Setters store the clamped number and then call placeHandle;
// setValue also notifies listeners, after the handle has moved and only on a change. onDrag goes
// through setValue, so a drag reaches listeners the same way as a direct call.
void ScrollBar::setValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == m_value) return;
    m_value = v;
    placeHandle();
    onValueChanged.invoke(m_value);
}

void ScrollBar::setValueWithoutNotify(float v) {
    m_value = std::clamp(v, 0.0f, 1.0f);
    placeHandle();
}

void ScrollBar::setSize(float s) {
    m_size = std::clamp(s, 0.0f, 1.0f);
    placeHandle();
}

void ScrollBar::placeHandle() {
    GameObject* h = handle.get();
    if (!h) return;
    RectData& r = h->transform().makeRect();
    // The handle travels only the part of the track it does not cover. Value 0.25 with size 0.2
    // starts at 0.2, and a reversed direction mirrors that to 1 - 0.2 - 0.2 = 0.6.
    const float start = m_value * (1.0f - m_size);
    const bool reversed =
        direction == Direction::TopToBottom || direction == Direction::RightToLeft;
    const float lo = reversed ? 1.0f - start - m_size : start;
    if (direction == Direction::BottomToTop || direction == Direction::TopToBottom) {
        r.anchorMin = {0.0f, lo};
        r.anchorMax = {1.0f, lo + m_size};
    } else {
        r.anchorMin = {lo, 0.0f};
        r.anchorMax = {lo + m_size, 1.0f};
    }
    r.sizeDelta = {0, 0};
    r.anchoredPosition = {0, 0};
}

void ScrollBar::onBeginDrag(const PointerEvent&) {}

void ScrollBar::onDrag(const PointerEvent& e) {
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    const Vec2 size = t.rectSize();
    const bool vertical =
        direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    // Screen +y is down; the track's +y is up.
    const float along =
        vertical ? -e.delta.y / std::max(scale.y, 1e-6f) : e.delta.x / std::max(scale.x, 1e-6f);
    const float track = (vertical ? size.y : size.x) * (1.0f - m_size);
    // A handle as long as its track has nowhere to go, and the division below would be by zero.
    if (track <= 0.0f) return;
    const bool reversed =
        direction == Direction::TopToBottom || direction == Direction::RightToLeft;
    setValue(m_value + (reversed ? -along : along) / track);
}

void ScrollBar::onEndDrag(const PointerEvent&) {}

}  // namespace lb
