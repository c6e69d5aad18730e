// Scroll view movement: drags with rubber-band edges, inertia, spring-back, wheel, scroll bar.
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace lb {

namespace {

// Moves the content's anchored position in answer to drags, the wheel, the scroll bar and leftover
// velocity. Edges are measured in viewport units by boundsOn and offsetOn, while positions and
// velocity are in units of the content's parent, so results are divided by viewToContentParent
// before use. While a drag lasts, update samples the velocity; once it ends, update spends it on
// inertia or the spring. Moves pass through moveContent, which refreshes the bar before telling
// listeners.
float rubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // The result grows ever more slowly and stays below viewSize: 100 past the edge of a 500 view
    // gives (1 - 1 / 1.11) * 500, about 49.5. The sign follows overStretching.
    return (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

// Critically damped spring towards target.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    if (dt <= 0.0f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step reached or crossed the target, whichever side it came from; stopping
    // there prevents oscillation.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

float axisOf(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void setAxis(Vec2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}

}  // namespace

static GameObject* viewportOf(const ScrollView& s) {
    GameObject* v = s.viewport.get();
    return v ? v : &s.gameObject();
}

ScrollView::Bounds ScrollView::boundsOn(int axis) const {
    Bounds b{0, 0, 0, 0};
    GameObject* c = content.get();
    GameObject* vp = viewportOf(*this);
    const Rect vr = vp->transform().localRect();
    b.viewMin = axis == 0 ? vr.x : vr.y;
    b.viewMax = b.viewMin + (axis == 0 ? vr.w : vr.h);
    // Without content the content edges equal the view edges, so callers see no offset and no
    // scroll range.
    if (!c) {
        b.contentMin = b.viewMin;
        b.contentMax = b.viewMax;
        return b;
    }
    const Rect cr = c->transform().localRect();
    const Affine toView = vp->transform().worldMatrix().inverse() * c->transform().worldMatrix();
    const Vec3 lo = toView.apply({cr.x, cr.y, 0});
    const Vec3 hi = toView.apply({cr.x + cr.w, cr.y + cr.h, 0});
    // The two corners can swap order when the relative transform flips or turns the content, hence
    // min and max.
    b.contentMin = std::min(axis == 0 ? lo.x : lo.y, axis == 0 ? hi.x : hi.y);
    b.contentMax = std::max(axis == 0 ? lo.x : lo.y, axis == 0 ? hi.x : hi.y);
    // Content smaller than the view is treated as filling it, grown about its pivot.
    const float excess = (b.viewMax - b.viewMin) - (b.contentMax - b.contentMin);
    // With a pivot of 1, content 100 tall in a view of 300 gets all 200 extra units below it, so
    // its top edge is the one held to the view.
    if (excess > 0.0f) {
        const RectData* rd = c->transform().rectData();
        const float pivot = rd ? (axis == 0 ? rd->pivot.x : rd->pivot.y) : 0.5f;
        b.contentMin -= excess * pivot;
        b.contentMax += excess * (1.0f - pivot);
    }
    return b;
}

// View 0..100 with content at 10..300 gives -10; content at -300..90 gives 10. Because boundsOn
// makes content at least as large as the view, a gap is expected at one end at most.
float ScrollView::offsetOn(int axis, float extraMove) const {
    if (movementType == MovementType::Unrestricted) return 0.0f;
    const Bounds b = boundsOn(axis);
    const float lo = b.contentMin + extraMove, hi = b.contentMax + extraMove;
    if (lo > b.viewMin) return b.viewMin - lo;
    if (hi < b.viewMax) return b.viewMax - hi;
    return 0.0f;
}

float ScrollView::viewToContentParent() const {
    // Viewport units per unit of the content's parent: 1 when content sits in the viewport.
    GameObject* c = content.get();
    if (!c || !c->parent()) return 1.0f;
    const float vp = viewportOf(*this)->transform().lossyScale().y;
    const float cp = c->parent()->transform().lossyScale().y;
    // A zero scale on either side falls back to 1, which keeps the callers' divisions by this
    // result finite.
    return vp == 0.0f || cp == 0.0f ? 1.0f : cp / vp;
}

float ScrollView::canvasScale() const {
    const float s = viewportOf(*this)->transform().lossyScale().y;
    return s == 0.0f ? 1.0f : s;
}

bool ScrollView::movesOn(int axis) const {
    return axis == 0 ? horizontal : vertical;
}

float ScrollView::verticalNormalizedPosition() const {
    const Bounds b = boundsOn(1);
    const float range = (b.contentMax - b.contentMin) - (b.viewMax - b.viewMin);
    // No range means nothing to scroll, and dividing by it is impossible, so the answer is just
    // one of the two ends.
    if (range <= 0.0f) return b.viewMin > b.contentMin ? 1.0f : 0.0f;
    // With view 0..100 and content -150..250 the range is 300, and 150 / 300 gives 0.5.
    return std::clamp((b.viewMin - b.contentMin) / range, 0.0f, 1.0f);
}

void ScrollView::setVerticalNormalizedPosition(float v) {
    GameObject* c = content.get();
    if (!c) return;
    const Bounds b = boundsOn(1);
    const float range = (b.contentMax - b.contentMin) - (b.viewMax - b.viewMin);
    if (range <= 0.0f) return;
    // At 1 the content's lower edge lies a full range below the view's, which brings the two top
    // edges together.
    const float wantedMin = b.viewMin - std::clamp(v, 0.0f, 1.0f) * range;
    moveContent({0.0f, (wantedMin - b.contentMin) / viewToContentParent()});
    // Leftover velocity would carry the content away from the requested place on the next update.
    m_velocity = {};
}

void ScrollView::moveContent(Vec2 delta) {
    GameObject* c = content.get();
    // Leaving on a zero move keeps listeners from being called when nothing changed.
    if (!c || (delta.x == 0.0f && delta.y == 0.0f)) return;
    Transform& t = c->transform();
    t.setAnchoredPosition(t.anchoredPosition() + delta);
    updateScrollbar();
    onValueChanged.invoke({0.0f, verticalNormalizedPosition()});
}

void ScrollView::onBeginDrag(const PointerEvent& e) {
    GameObject* c = content.get();
    if (!c) return;
    m_dragging = true;
    m_velocity = {};
    // Measured from the press, not from where the drag was recognised, so the onDrag call below
    // also applies the distance covered in between.
    m_pointerStart = e.pressPosition;
    m_contentStart = c->transform().anchoredPosition();
    m_lastContent = m_contentStart;
    onDrag(e);
}

void ScrollView::onDrag(const PointerEvent& e) {
    GameObject* c = content.get();
    if (!m_dragging || !c) return;
    // The viewport's scale cancels out here, leaving the scale of the content's parent.
    const float k = canvasScale() * viewToContentParent();  // pixels per content unit
    // Screen +y is down, the layout's +y is up.
    const Vec2 pointer{(e.position.x - m_pointerStart.x) / k,
                       -(e.position.y - m_pointerStart.y) / k};
    const Vec2 now = c->transform().anchoredPosition();
    Vec2 wanted = now;
    for (int axis = 0; axis < 2; ++axis) {
        if (!movesOn(axis)) continue;
        // Worked out from the start of the drag rather than from the last position, so the edge
        // resistance is applied once to the whole distance and does not build up from event to
        // event.
        float p = axisOf(m_contentStart, axis) + axisOf(pointer, axis);
        const float toView = viewToContentParent();
        const float offset = offsetOn(axis, (p - axisOf(now, axis)) * toView) / toView;
        if (offset != 0.0f) {
            // Adding the offset puts the content exactly on the edge; Elastic then lets it out
            // again by the damped amount. Pulled 100 past the edge of a 500 view, the offset is
            // -100 and the content ends about 49.5 beyond the edge.
            p += offset;
            if (movementType == MovementType::Elastic) {
                const Bounds b = boundsOn(axis);
                p -= rubberDelta(offset * toView, b.viewMax - b.viewMin) / toView;
            }
        }
        setAxis(wanted, axis, p);
    }
    moveContent(wanted - now);
}

void ScrollView::onEndDrag(const PointerEvent&) {
    // The velocity is kept, so update can carry the content on from here.
    m_dragging = false;
}

void ScrollView::onScroll(const PointerEvent& e) {
    GameObject* c = content.get();
    if (!c) return;
    // A step away from the user shows what lies above.
    Vec2 delta{0.0f, 0.0f};
    if (vertical)
        delta.y = -e.scroll * scrollSensitivity;
    else if (horizontal)
        delta.x = e.scroll * scrollSensitivity;
    const float toView = viewToContentParent();
    if (movementType != MovementType::Unrestricted) {
        // The wheel does not stretch the edges; it stops at them.
        for (int axis = 0; axis < 2; ++axis) {
            const float d = axisOf(delta, axis);
            if (d == 0.0f) continue;
            // Trims the step to what is left before the edge: a step of -60 with 20 to go gets an
            // offset of 40 and becomes -20.
            setAxis(delta, axis, d + offsetOn(axis, d * toView) / toView);
        }
    }
    m_velocity = {};
    moveContent(delta);
}

void ScrollView::start() {
    // update returns early without content, so in that case this call is what connects the bar.
    updateScrollbar();
}

void ScrollView::update() {
    GameObject* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    const float toView = viewToContentParent();
    const Vec2 now = c->transform().anchoredPosition();
    if (!m_dragging) {
        Vec2 pos = now;
        bool moved = false;
        for (int axis = 0; axis < 2; ++axis) {
            if (!movesOn(axis)) {
                setAxis(m_velocity, axis, 0.0f);
                continue;
            }
            const float offset = offsetOn(axis, 0.0f) / toView;
            float v = axisOf(m_velocity, axis);
            // An axis at rest inside its edges is skipped, and with both at rest moveContent is
            // not called.
            if (offset == 0.0f && v == 0.0f) continue;
            float p = axisOf(pos, axis);
            if (movementType == MovementType::Elastic && offset != 0.0f) {
                // The spring takes over the current velocity, so a fling that crosses the edge
                // runs on a little before it turns back.
                p = smoothDamp(p, p + offset, v, elasticity, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
            } else if (inertia) {
                // Raising the rate to the frame time makes the slowdown independent of frame rate:
                // at 0.135, a speed of 1000 is 135 after one second, however many frames that
                // took.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
                p += v * dt;
            } else {
                v = 0.0f;
            }
            if (movementType == MovementType::Clamped)
                p += offsetOn(axis, (p - axisOf(now, axis)) * toView) / toView;
            setAxis(m_velocity, axis, v);
            setAxis(pos, axis, p);
            moved = true;
        }
        if (moved) moveContent(pos - now);
    } else if (inertia && dt > 0.0f) {
        const Vec2 fresh{(now.x - m_lastContent.x) / dt, (now.y - m_lastContent.y) / dt};
        // Blends the newest speed in gradually so that one uneven frame does not decide the fling;
        // a frame of 0.02 s moves the velocity 20% of the way.
        const float t = std::min(1.0f, dt * 10.0f);
        m_velocity = m_velocity + (fresh - m_velocity) * t;
    }
    // Taken after any move and on frames without a drag too, so the next sample spans one update.
    m_lastContent = c->transform().anchoredPosition();
    updateScrollbar();
}

void ScrollView::updateScrollbar() {
    ScrollBar* bar = verticalScrollbar.get();
    // The bar is a public field that can be swapped at any time, so the connection is compared on
    // each call, and the old bar's listener is removed before the new one is added.
    if (bar != m_connectedBar.get()) {
        if (ScrollBar* old = m_connectedBar.get()) old->onValueChanged.remove(m_barListener);
        m_connectedBar = bar;
        if (bar) {
            Ref<ScrollView> self(this);
            m_barListener = bar->onValueChanged.add(*this, [self](float v) {
                if (self && !self->m_updatingBar) self->setVerticalNormalizedPosition(v);
            });
        }
    }
    if (!bar) return;
    const Bounds b = boundsOn(1);
    const float contentSize = b.contentMax - b.contentMin;
    const float viewSize = b.viewMax - b.viewMin;
    m_updatingBar = true;
    // The handle shows the visible share, 100 of 400 giving 0.25, with a floor of 0.05 so it can
    // still be grabbed.
    bar->setSize(contentSize > 0.0f ? std::clamp(viewSize / contentSize, 0.05f, 1.0f) : 1.0f);
    // Setting the value silently ends the loop in which a bar drag moves the content and the
    // content then updates the bar.
    bar->setValueWithoutNotify(verticalNormalizedPosition());
    m_updatingBar = false;
}

}  // namespace lb
