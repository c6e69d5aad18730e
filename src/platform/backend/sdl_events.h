// Turns SDL events into the input system's events. Mouse events that SDL makes up from a
// touch are dropped, so a touch counts once.
#pragma once

union SDL_Event;

namespace lb {

class InputSystem;

// Returns true when the event was input (used or deliberately dropped).
bool translateSdlEvent(const SDL_Event& event, InputSystem& input, int screenWidth,
                       int screenHeight);
// The same for a window whose size in window units differs from its pixels (high density).
bool translateSdlEvent(const SDL_Event& event, InputSystem& input, int screenWidth,
                       int screenHeight, int windowWidth, int windowHeight);

}  // namespace lb
