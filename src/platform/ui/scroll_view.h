// A scroll view: a content rectangle moved inside a viewport by drags (with inertia and
// elastic edges) and the mouse wheel; an optional scroll bar follows it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/signal.h"

namespace lb {

class ScrollView : public Component, public DragHandler, public ScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<GameObject> content;
    Ref<GameObject> viewport;  // this object when not set
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    float scrollSensitivity = 60.0f;  // canvas units per wheel step
    Ref<ScrollBar> verticalScrollbar;

    // 0 shows the bottom of the content, 1 its top.
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float v);
    Vec2 velocity() const { return m_velocity; }
    void stopMovement() { m_velocity = {}; }
    bool dragging() const { return m_dragging; }
    Signal<Vec2> onValueChanged;

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    void onScroll(const PointerEvent& e) override;
    const char* typeName() const override { return "ScrollView"; }

protected:
    void start() override;
    void update() override;

private:
    struct Bounds {
        float contentMin, contentMax, viewMin, viewMax;
    };
    // Content and viewport edges in the viewport's local units along an axis (0 x, 1 y).
    Bounds boundsOn(int axis) const;
    // The move (viewport units) that brings the content, moved by extraMove, back inside.
    float offsetOn(int axis, float extraMove) const;
    bool movesOn(int axis) const;
    float viewToContentParent() const;
    // Screen pixels per viewport unit.
    float canvasScale() const;
    void updateScrollbar();
    void moveContent(Vec2 delta);

    bool m_dragging = false;
    Vec2 m_velocity;
    Vec2 m_contentStart;
    Vec2 m_pointerStart;
    Vec2 m_lastContent;
    Ref<ScrollBar> m_connectedBar;
    int m_barListener = 0;
    bool m_updatingBar = false;
};

}  // namespace lb
