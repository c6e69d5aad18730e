// Turns SDL events into the input system's events. Mouse events that SDL makes up from a
// touch are dropped, so a touch counts once.
#pragma once

#include <cstdint>

union SDL_Event;

namespace lb {

class InputSystem;

// A finger on a touch screen as the system reports it, for what plays the game with made-up
// fingers (measured runs): where across the window (0..1 each way) and which finger.
struct FingerTouch {
    enum class Phase { Down, Move, Up };
    Phase phase = Phase::Move;
    std::int64_t finger = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// The system's own event for the finger, as a touch screen sends it.
void fingerEvent(const FingerTouch& touch, SDL_Event& event);

// Returns true when the event was input (used or deliberately dropped).
bool translateSdlEvent(const SDL_Event& event, InputSystem& input, int screenWidth,
                       int screenHeight);
// The same for a window whose size in window units differs from its pixels (high density).
bool translateSdlEvent(const SDL_Event& event, InputSystem& input, int screenWidth,
                       int screenHeight, int windowWidth, int windowHeight);

}  // namespace lb
