// Gestures from pointer events: a press and release without a drag is a tap that clicks the
// control under it; movement past the threshold is a drag for the nearest scroll view; a
// second finger makes a pinch for the nearest handler that takes one.
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask.h"

namespace lb {

namespace {

// Turns queued pointer and key events into per-frame state and calls on UI handlers. Once a frame
// processInput clears the one-frame values and drains the queue; a press ray-casts the UI and
// remembers its targets, and later moves and releases act on those. The targets are held as
// handles and looked up again before use, since a handler may have removed or disabled them. The
// static Input functions read the system this pointer names and answer with false, zero or empty
// when there is none.
InputSystem* g_current = nullptr;

// Graphics under a point, in draw order (bottom first), within one canvas layer.
void collectHits(GameObject& o, Vec2 screen, bool layerRoot, std::vector<RaycastHit>& out) {
    // Returning before the children are visited takes the whole subtree out of the ray-cast.
    if (!o.activeSelf() || o.destroyRequested()) return;
    // A nested canvas with its own sorting is a separate layer in raycastUi. Walking into it here
    // would report its graphics twice, and once at the wrong depth; layerRoot lets that layer's
    // own walk start.
    if (!layerRoot)
        if (auto* c = o.getComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;
    for (const auto& comp : o.components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (!g || !g->enabled() || !g->raycastTarget) continue;
        if (!g->containsScreenPoint(screen)) continue;
        if (!CanvasGroup::raycastsAllowedAt(o) || !RectMask::passes(o, screen)) continue;
        out.push_back({g, &o});
    }
    // Children follow their parent's graphics and later siblings follow earlier ones, so after the
    // reversal in raycastUi the last one drawn wins.
    for (const auto& child : o.children()) collectHits(*child, screen, false, out);
}

// The nearest enabled component of type T on `from` or above it.
template <class T>
Component* nearest(GameObject* from) {
    // A disabled handler doesn't end the search; it goes on to the parents. A null start gives
    // null, so callers can pass an empty hit straight in.
    for (GameObject* o = from; o; o = o->parent())
        for (const auto& c : o->components())
            if (dynamic_cast<T*>(c.get()) && c->isActiveAndEnabled()) return c.get();
    return nullptr;
}

// Looks a remembered target up again: null when it is gone, is an inactive component or doesn't
// implement T. A handler disabled in mid-gesture therefore gets no further calls, not even the
// closing one.
template <class T>
T* handlerOf(const Ref<Object>& ref) {
    Object* o = ref.get();
    if (!o) return nullptr;
    auto* c = dynamic_cast<Component*>(o);
    if (c && !c->isActiveAndEnabled()) return nullptr;
    return dynamic_cast<T*>(o);
}

}  // namespace

std::vector<RaycastHit> raycastUi(Vec2 screen) {
    std::vector<Canvas*> layers;
    for (Canvas* c : findObjectsOfType<Canvas>())
        if (c->enabled() && (c->isRootCanvas() || c->overrideSorting)) layers.push_back(c);
    // With graphics A and B on a canvas of order 0 and C on one of order 5, the walk collects A,
    // B, C and the result is C, B, A. The sort is stable, so canvases of equal order keep the
    // order in which they were found.
    std::stable_sort(layers.begin(), layers.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<RaycastHit> hits;
    // Bottom layer first, then reversed as a whole: the top-most hit comes first.
    for (Canvas* c : layers) collectHits(c->gameObject(), screen, true, hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

// --- Input ----------------------------------------------------------------------------

bool Input::backKeyDown() {
    return g_current && g_current->backKeyDown();
}
bool Input::keyDown(Key key) {
    return g_current && g_current->keyDown(key);
}
const std::string& Input::textTyped() {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string none;
    return g_current ? g_current->textTyped() : none;
}
const std::vector<std::string>& Input::filesDropped() {
    static const std::vector<std::string> none;
    return g_current ? g_current->filesDropped() : none;
}
bool Input::pinching() {
    return g_current && g_current->pinching();
}
bool Input::pointerHeld() {
    return g_current && g_current->pointerHeld();
}
bool Input::pointerWentDown() {
    return g_current && g_current->pointerWentDown();
}
bool Input::pointerWentUp() {
    return g_current && g_current->pointerWentUp();
}
Vec2 Input::pointerPosition() {
    return g_current ? g_current->pointerPosition() : Vec2{};
}
bool Input::tapped() {
    return g_current && g_current->tapped();
}
Vec2 Input::tapPosition() {
    // Keeps the last tap's place in later frames too, so it means a new tap only together with
    // tapped().
    return g_current ? g_current->tapPosition() : Vec2{};
}
bool Input::dragging() {
    return g_current && g_current->dragging();
}
float Input::wheelDelta() {
    return g_current ? g_current->wheelDelta() : 0.0f;
}

// --- InputSystem ----------------------------------------------------------------------

InputSystem::InputSystem(Engine& engine) : m_engine(engine), m_previous(g_current) {
    g_current = this;
}

InputSystem::~InputSystem() {
    // Hands the role back to the system that was current before, provided this one still holds it.
    // Nested systems are expected to go in the reverse order of their making.
    if (g_current == this) g_current = m_previous;
}

InputSystem* InputSystem::current() {
    return g_current;
}

float InputSystem::dragThreshold() const {
    // About a millimetre of finger travel on a phone, never under ten pixels.
    const float shorter =
        static_cast<float>(std::min(m_engine.screenWidth(), m_engine.screenHeight()));
    // A shorter side of 1080 gives 12.96 pixels; 720 would give 8.64 and is raised to 10.
    return std::max(10.0f, shorter * 0.012f);
}

bool InputSystem::keyDown(Key key) const {
    return std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end();
}

void InputSystem::processInput() {
    // Only what belongs to a single frame is reset. Held, dragging, pinching and the positions
    // last across frames until an event changes them.
    m_back = false;
    m_keys.clear();
    m_text.clear();
    m_dropped.clear();
    m_wentDown = false;
    m_wentUp = false;
    m_tapped = false;
    m_wheel = 0.0f;
    while (!m_queue.empty()) {
        // Copied because the entry is popped before it is handled. An event pushed by a handler
        // meanwhile is still resolved in this same loop.
        const InputEvent e = m_queue.front();
        m_queue.pop_front();
        handle(e);
    }
}

void InputSystem::handle(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerDown:
            press(e);
            break;
        case InputEvent::Kind::PointerMove:
            move(e);
            break;
        case InputEvent::Kind::PointerUp:
            release(e);
            break;
        case InputEvent::Kind::Wheel:
            wheel(e);
            break;
        case InputEvent::Kind::BackKey:
            m_back = true;
            break;
        case InputEvent::Kind::Text:
            m_text += e.text;
            break;
        case InputEvent::Kind::FileDrop:
            m_dropped.push_back(e.text);
            break;
        case InputEvent::Kind::KeyDown:
            m_keys.push_back(e.key);
            break;
    }
}

void InputSystem::press(const InputEvent& e) {
    // An id of -1 means no pointer is tracked; with one down, a further press can only start a
    // pinch.
    if (m_pointerId != -1) {
        pressSecond(e);
        return;
    }
    m_pointerId = e.pointerId;
    m_spent = false;
    m_held = true;
    m_wentDown = true;
    m_dragging = false;
    m_position = m_pressPosition = e.position;
    const auto hits = raycastUi(e.position);
    GameObject* top = hits.empty() ? nullptr : hits.front().object;
    m_pressObject = top;
    // The press and click handlers are searched separately, so they may sit on different objects
    // above the same graphic.
    m_pressHandler = nearest<PointerPressHandler>(top);
    m_clickTarget = nearest<ClickHandler>(top);
    m_dragTarget = nullptr;
    PointerEvent pe{e.pointerId, e.position, e.position, {}, 0.0f};
    if (auto* h = handlerOf<PointerPressHandler>(m_pressHandler)) h->onPointerDown(pe);
}

void InputSystem::move(const InputEvent& e) {
    if (m_pointerId == -1) {
        m_position = e.position;  // a mouse moving without a button
        return;
    }
    if (m_pinching) {
        moveInPinch(e);
        return;
    }
    if (e.pointerId != m_pointerId) return;
    // Built before m_position is overwritten, because the delta is measured from the previous
    // position.
    PointerEvent pe{e.pointerId, e.position, m_pressPosition, e.position - m_position, 0.0f};
    m_position = e.position;
    if (m_spent) return;
    if (!m_dragging) {
        const Vec2 d = e.position - m_pressPosition;
        // Measures the straight distance from the press, not the path travelled. With a threshold
        // of 10, a press at x = 100 moved to 106 stays a press; at 112 it becomes a drag whose
        // first event has a delta of 6.
        if (std::sqrt(d.x * d.x + d.y * d.y) <= dragThreshold()) return;
        // From here on this press can never click.
        m_dragging = true;
        m_clickTarget = nullptr;
        // The press handler hears its release now, as the coming real release belongs to the drag.
        if (auto* h = handlerOf<PointerPressHandler>(m_pressHandler)) h->onPointerUp(pe);
        m_pressHandler = nullptr;
        // Searched from the object pressed, not from what is under the finger now. If nothing
        // there takes drags, the press still counts as dragging and won't click.
        m_dragTarget = nearest<DragHandler>(m_pressObject.get());
        if (auto* h = handlerOf<DragHandler>(m_dragTarget)) h->onBeginDrag(pe);
        return;
    }
    if (auto* h = handlerOf<DragHandler>(m_dragTarget)) h->onDrag(pe);
}

void InputSystem::release(const InputEvent& e) {
    if (m_pinching) {
        releaseInPinch(e);
        return;
    }
    if (m_pointerId == -1 || e.pointerId != m_pointerId) return;
    PointerEvent pe{e.pointerId, e.position, m_pressPosition, e.position - m_position, 0.0f};
    m_position = e.position;
    // The pointer is let go before any handler runs, so a handler that asks Input already sees it
    // up.
    m_held = false;
    m_wentUp = true;
    m_pointerId = -1;
    if (m_spent) {
        m_spent = false;
        return;
    }
    if (auto* h = handlerOf<PointerPressHandler>(m_pressHandler)) h->onPointerUp(pe);
    m_pressHandler = nullptr;
    if (m_dragging) {
        if (auto* h = handlerOf<DragHandler>(m_dragTarget)) {
            // The release may carry movement of its own, which is delivered before the drag ends.
            h->onDrag(pe);
            h->onEndDrag(pe);
        }
        m_dragTarget = nullptr;
        m_dragging = false;
        return;
    }
    // Set wherever the tap lands, even when no control takes it.
    m_tapped = true;
    m_tapPosition = e.position;
    // The click goes to the control under both the press and the release.
    const auto hits = raycastUi(e.position);
    GameObject* top = hits.empty() ? nullptr : hits.front().object;
    Component* target = nearest<ClickHandler>(top);
    // A finger can slide onto a neighbouring control within the drag threshold; the targets then
    // differ and neither is clicked.
    if (target && Ref<Object>(target) == m_clickTarget) {
        if (auto* h = handlerOf<ClickHandler>(m_clickTarget)) {
            ++m_clicks;
            h->onPointerClick(pe);
        }
    }
    m_clickTarget = nullptr;
}

void InputSystem::pressSecond(const InputEvent& e) {
    // Two fingers at most, and only where something takes a pinch: elsewhere (a list, a
    // button) the second finger is ignored and the first goes on as before.
    if (m_pinching || m_spent || e.pointerId == m_pointerId) return;
    // Decided by where the first finger went down; what lies under the second isn't looked at.
    Component* target = nearest<PinchHandler>(m_pressObject.get());
    if (!target) return;
    const PointerEvent pe{m_pointerId, m_position, m_pressPosition, {}, 0.0f};
    // The first finger's press can no longer tap, nor go on dragging.
    m_clickTarget = nullptr;
    if (auto* h = handlerOf<PointerPressHandler>(m_pressHandler)) h->onPointerUp(pe);
    m_pressHandler = nullptr;
    if (m_dragging) {
        if (auto* h = handlerOf<DragHandler>(m_dragTarget)) h->onEndDrag(pe);
        m_dragTarget = nullptr;
        m_dragging = false;
    }
    m_pinching = true;
    m_secondId = e.pointerId;
    m_secondPosition = e.position;
    m_pinchTarget = target;
    // The fingers' present spread and centre become the baseline, so the begin event has no shift
    // and a scale of 1.
    const Vec2 d = m_secondPosition - m_position;
    m_pinchSpread = std::sqrt(d.x * d.x + d.y * d.y);
    m_pinchCentre = (m_position + m_secondPosition) * 0.5f;
    if (auto* h = handlerOf<PinchHandler>(m_pinchTarget)) h->onBeginPinch(pinchEvent());
}

// Measures change since the last pinch event, not since the start. Fingers at x = 0 and 100, the
// second moving to 150, give a centre of 75, a shift of 25 and a scale of 1.5.
PinchEvent InputSystem::pinchEvent() const {
    const Vec2 d = m_secondPosition - m_position;
    const float spread = std::sqrt(d.x * d.x + d.y * d.y);
    const Vec2 centre = (m_position + m_secondPosition) * 0.5f;
    // Fingers on one spot have no spread to compare with: the zoom stays.
    const float scale = m_pinchSpread > 0.0f && spread > 0.0f ? spread / m_pinchSpread : 1.0f;
    return {centre, centre - m_pinchCentre, scale};
}

void InputSystem::moveInPinch(const InputEvent& e) {
    if (e.pointerId == m_pointerId)
        m_position = e.position;
    else if (e.pointerId == m_secondId)
        m_secondPosition = e.position;
    else
        return;
    const PinchEvent pe = pinchEvent();
    // The baseline moves only after the event is computed; the other way round each event would
    // show no change. Scales multiply over a gesture: spreads of 100, 150 and 300 give 1.5 and
    // then 2, together 3.
    m_pinchCentre = pe.centre;
    const Vec2 d = m_secondPosition - m_position;
    m_pinchSpread = std::sqrt(d.x * d.x + d.y * d.y);
    if (auto* h = handlerOf<PinchHandler>(m_pinchTarget)) h->onPinch(pe);
}

void InputSystem::releaseInPinch(const InputEvent& e) {
    if (e.pointerId != m_pointerId && e.pointerId != m_secondId) return;
    if (e.pointerId == m_pointerId)
        m_position = e.position;
    else
        m_secondPosition = e.position;
    const PinchEvent pe = pinchEvent();
    if (auto* h = handlerOf<PinchHandler>(m_pinchTarget)) h->onEndPinch(pe);
    m_pinchTarget = nullptr;
    m_pinching = false;
    // The finger left down is spent until it lifts: it neither taps nor drags.
    if (e.pointerId == m_pointerId) {
        // The remaining finger takes over as the tracked pointer, so its moves and its release are
        // still recognised. While it is down, m_spent makes pressSecond turn away new fingers.
        m_pointerId = m_secondId;
        m_position = m_secondPosition;
    }
    m_secondId = -1;
    m_spent = true;
}

void InputSystem::wheel(const InputEvent& e) {
    // Several wheel events in one frame add up here, while the handler gets each one separately.
    m_wheel += e.wheel;
    const auto hits = raycastUi(e.position);
    GameObject* top = hits.empty() ? nullptr : hits.front().object;
    Component* target = nearest<ScrollHandler>(top);
    if (auto* h = dynamic_cast<ScrollHandler*>(target)) {
        PointerEvent pe{e.pointerId, e.position, e.position, {}, e.wheel};
        h->onScroll(pe);
    }
}

}  // namespace lb
