// What a measured level run plays: the picture's view held at a zoom, and fingers that pinch
// or pan through every measured frame, sent as the system's own finger events.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace lb {
class Engine;
}

namespace lookabout {

enum class BenchGesture { None, Pinch, Pan };

// "pinch", "pan"; nothing for any other name.
std::optional<BenchGesture> benchGestureNamed(std::string_view name);

// Runs frames through `frame` until the level plays (its intro over) and its camera has eased
// to `zoom` about the middle of the picture. False when that never happens within the frames a
// slow intro could take, or `frame` stops.
bool settleLevelView(lb::Engine& engine, float zoom, const std::function<bool()>& frame);

// The finger events of measured frame `index` (from 0): a pinch spreads two fingers from close
// together to far apart and back every two seconds; a pan drags one finger round a circle.
std::vector<SDL_Event> benchFingers(BenchGesture gesture, int index);

}  // namespace lookabout
