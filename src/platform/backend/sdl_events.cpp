// SDL mouse, finger, wheel and key events as input events.
#include "platform/backend/sdl_events.h"

#include <SDL2/SDL.h>

#include <optional>

#include "platform/input/input.h"

namespace lb {

namespace {
// Mouse and fingers get different ids; a finger id from SDL is any 64-bit value.
int fingerPointer(SDL_FingerID id) {
    // Keeping the low 30 bits and adding 1 gives 1 to 0x40000000, which fits an int and never
    // equals 0, the mouse's id. Finger 0 becomes pointer 1.
    return 1 + static_cast<int>(static_cast<uint64_t>(id) & 0x3FFFFFFF);
}

// '+' lies on its own key in some layouts and on shifted '=' in others; the number pad has both
// signs.
std::optional<Key> keyOf(SDL_Keycode sym) {
    // Matches the symbol the layout produces, not the key's position. An empty answer leaves the
    // key to the caller's Escape and back checks.
    switch (sym) {
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            return Key::Plus;
        case SDLK_EQUALS:
        case SDLK_KP_EQUALS:
            return Key::Equals;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return Key::Minus;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        default:
            return std::nullopt;
    }
}
}  // namespace

void fingerEvent(const FingerTouch& touch, SDL_Event& event) {
    // Clears the whole union first, so fields not set below read as zero rather than as leftovers
    // of an earlier event.
    event = SDL_Event{};
    event.type = touch.phase == FingerTouch::Phase::Down ? SDL_FINGERDOWN
                 : touch.phase == FingerTouch::Phase::Up ? SDL_FINGERUP
                                                         : SDL_FINGERMOTION;
    // translateSdlEvent tells fingers apart by fingerId alone, so one fixed touch device is
    // enough.
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = touch.finger;
    event.tfinger.x = touch.x;
    event.tfinger.y = touch.y;
    event.tfinger.pressure = 1.0f;
}

bool translateSdlEvent(const SDL_Event& event, InputSystem& input, int screenWidth,
                       int screenHeight) {
    // Passing the screen size as the window size makes both scales 1, so mouse positions go
    // through unchanged.
    return translateSdlEvent(event, input, screenWidth, screenHeight, screenWidth, screenHeight);
}

bool translateSdlEvent(const SDL_Event& event, InputSystem& input, int screenWidth,
                       int screenHeight, int windowWidth, int windowHeight) {
    // Mouse positions come in window units and leave in pixels: 2560 pixels across a 1280 unit
    // window give 2, so x = 100 becomes 200. A window size of zero falls back to 1 instead of
    // dividing by it.
    const float sx = windowWidth > 0 ? static_cast<float>(screenWidth) / windowWidth : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(screenHeight) / windowHeight : 1.0f;
    InputEvent e{};
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports a touch as a mouse click; the finger events already carry it.
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            // Other buttons are used up without reaching the input system.
            if (event.button.button != SDL_BUTTON_LEFT) return true;
            e.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown
                                                       : InputEvent::Kind::PointerUp;
            e.pointerId = 0;
            e.position = {static_cast<float>(event.button.x) * sx,
                          static_cast<float>(event.button.y) * sy};
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            // Sent whether or not a button is held, so plain hovering arrives as moves too.
            e.kind = InputEvent::Kind::PointerMove;
            e.pointerId = 0;
            e.position = {static_cast<float>(event.motion.x) * sx,
                          static_cast<float>(event.motion.y) * sy};
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
            e.kind = InputEvent::Kind::Wheel;
            e.pointerId = 0;
            e.position = {static_cast<float>(event.wheel.mouseX) * sx,
                          static_cast<float>(event.wheel.mouseY) * sy};
            // A flipped wheel reports its amount with the opposite sign, so 1.5 becomes -1.5 here.
            // preciseY keeps the fractions of smooth scrolling.
            e.wheel = event.wheel.preciseY *
                      (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            e.kind = event.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                     : event.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                                  : InputEvent::Kind::PointerMove;
            // The window scale is not applied to fingers: 0.5 across 2560 pixels is 1280, whatever
            // the window's size in units.
            e.pointerId = fingerPointer(event.tfinger.fingerId);
            // Finger positions are 0..1 across the window.
            e.position = {event.tfinger.x * static_cast<float>(screenWidth),
                          event.tfinger.y * static_cast<float>(screenHeight)};
            break;
        case SDL_KEYDOWN:
            if (const std::optional<Key> key = keyOf(event.key.keysym.sym)) {
                // Held, these step on as the system repeats them.
                e.kind = InputEvent::Kind::KeyDown;
                e.key = *key;
                break;
            }
            // Must stay below the keyOf lookup, or held editing and zoom keys would stop
            // repeating. A held Escape gives one BackKey.
            if (event.key.repeat) return true;
            if (event.key.keysym.sym != SDLK_ESCAPE && event.key.keysym.sym != SDLK_AC_BACK)
                return false;
            e.kind = InputEvent::Kind::BackKey;
            break;
        case SDL_TEXTINPUT:
            e.kind = InputEvent::Kind::Text;
            e.text = event.text.text;
            break;
        case SDL_DROPFILE:
            if (!event.drop.file) return true;
            e.kind = InputEvent::Kind::FileDrop;
            e.text = event.drop.file;
            // SDL hands the dropped name to whoever receives the event, so it is released here,
            // after its last use. The event's pointer is dead afterwards: translate a drop only
            // once.
            SDL_free(event.drop.file);
            break;
        default:
            return false;
    }
    // Only cases that break arrive here; dropped events returned true earlier without a push.
    input.push(e);
    return true;
}

}  // namespace lb
