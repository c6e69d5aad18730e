// A scroll bar: a handle inside a track whose position (0..1) and size follow a scroll view;
// dragging the handle scrolls the view.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/signal.h"

namespace lb {

class ScrollBar : public Component, public DragHandler {
public:
    enum class Direction { BottomToTop, TopToBottom, LeftToRight, RightToLeft };
    Direction direction = Direction::BottomToTop;
    // The handle; its anchors are placed inside this object's rectangle.
    Ref<GameObject> handle;

    float value() const { return m_value; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float size() const { return m_size; }
    void setSize(float s);
    Signal<float> onValueChanged;

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    const char* typeName() const override { return "ScrollBar"; }

private:
    void placeHandle();
    float m_value = 0.0f;
    float m_size = 0.2f;
};

}  // namespace lb
