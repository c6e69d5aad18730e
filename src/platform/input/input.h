// Input as components read it (back key, pointer), and the input system that turns backend
// events into taps and drags and delivers them to the UI.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_handlers.h"

namespace lb {

class GameObject;
class Graphic;

// Keys beyond the back key that components may ask for. Each names the key's symbol, wherever
// a keyboard layout puts it (the main row or the number pad).
enum class Key { Plus, Equals, Minus, Backspace, Return };

class Input {
public:
    // True in the frame in which the back key (Escape, or a phone's back) went down.
    static bool backKeyDown();
    // True in the frame in which the key went down (held keys repeat as the system repeats).
    static bool keyDown(Key key);
    // The first pointer (finger or mouse), screen pixels, origin top-left.
    static bool pointerHeld();
    static bool pointerWentDown();  // this frame
    static bool pointerWentUp();    // this frame
    static Vec2 pointerPosition();
    // A tap (press and release without a drag) ended this frame, and where.
    static bool tapped();
    static Vec2 tapPosition();
    static bool dragging();
    static float wheelDelta();  // this frame
    // Two fingers are down and pinching.
    static bool pinching();
    // Text the keyboard typed this frame (UTF-8; empty when none).
    static const std::string& textTyped();
    // Files dropped on the window this frame, by path.
    static const std::vector<std::string>& filesDropped();
};

// Raw pointer and key events, as the backends report them.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, Wheel, BackKey, KeyDown, Text, FileDrop };
    Kind kind;
    int pointerId = 0;
    Vec2 position;
    float wheel = 0.0f;
    Key key = Key::Plus;  // KeyDown
    std::string text{};   // Text: what was typed; FileDrop: the file's path
};

// The ray-cast of the UI: graphics that take taps, top first.
struct RaycastHit {
    Graphic* graphic = nullptr;
    GameObject* object = nullptr;
};
// Every graphic under a screen point, top first: canvases by sortOrder (highest first),
// inside a canvas in draw order reversed. Only active, enabled graphics with raycastTarget,
// not blocked by a canvas group and inside their masks.
std::vector<RaycastHit> raycastUi(Vec2 screen);

class InputSystem : public Subsystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;
    // The input system components read through Input; the last one made.
    static InputSystem* current();

    // Backends queue events; they are resolved in the input phase of the next frame.
    void push(const InputEvent& e) { m_queue.push_back(e); }
    void processInput() override;

    // Screen pixels a pointer must move before a press becomes a drag.
    float dragThreshold() const;

    // Per-frame state read by Input.
    bool backKeyDown() const { return m_back; }
    bool keyDown(Key key) const;
    bool pointerHeld() const { return m_held; }
    bool pointerWentDown() const { return m_wentDown; }
    bool pointerWentUp() const { return m_wentUp; }
    Vec2 pointerPosition() const { return m_position; }
    bool tapped() const { return m_tapped; }
    Vec2 tapPosition() const { return m_tapPosition; }
    bool dragging() const { return m_dragging; }
    float wheelDelta() const { return m_wheel; }
    bool pinching() const { return m_pinching; }
    const std::string& textTyped() const { return m_text; }
    const std::vector<std::string>& filesDropped() const { return m_dropped; }
    // Clicks delivered since start (tests and the driver read it).
    int clicksDelivered() const { return m_clicks; }

private:
    void handle(const InputEvent& e);
    void press(const InputEvent& e);
    void move(const InputEvent& e);
    void release(const InputEvent& e);
    void wheel(const InputEvent& e);
    // A second finger while the first is down.
    void pressSecond(const InputEvent& e);
    void moveInPinch(const InputEvent& e);
    void releaseInPinch(const InputEvent& e);
    PinchEvent pinchEvent() const;

    Engine& m_engine;
    InputSystem* m_previous = nullptr;
    std::deque<InputEvent> m_queue;
    bool m_back = false;
    bool m_held = false;
    bool m_wentDown = false;
    bool m_wentUp = false;
    bool m_tapped = false;
    bool m_dragging = false;
    float m_wheel = 0.0f;
    Vec2 m_position;
    Vec2 m_tapPosition;
    Vec2 m_pressPosition;
    int m_pointerId = -1;
    // A press that can no longer tap or drag: the finger left over from a pinch.
    bool m_spent = false;
    bool m_pinching = false;
    int m_secondId = -1;
    Vec2 m_secondPosition;
    Vec2 m_pinchCentre;  // at the last pinch event
    float m_pinchSpread = 0.0f;
    Ref<Object> m_pinchTarget;
    std::vector<Key> m_keys;        // went down this frame
    std::string m_text;             // typed this frame
    std::vector<std::string> m_dropped;
    Ref<GameObject> m_pressObject;  // top hit at press
    Ref<Object> m_pressHandler;     // press handler at press
    Ref<Object> m_clickTarget;      // click handler at press
    Ref<Object> m_dragTarget;       // drag handler once dragging
    int m_clicks = 0;
};

}  // namespace lb
