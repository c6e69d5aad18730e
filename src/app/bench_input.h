// What a measured run plays: a level's view held at a zoom, and fingers that pinch or pan
// through every measured frame, or flick the level list down and back up, sent as the
// system's own finger events.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/backend/sdl_events.h"

namespace lb {
class Engine;
}

namespace lookabout {

enum class BenchGesture { None, Pinch, Pan, Scroll };

// "pinch", "pan", "scroll"; nothing for any other name.
std::optional<BenchGesture> benchGestureNamed(std::string_view name);

// Runs frames through `frame` until the level plays (its intro over) and its camera has eased
// to `zoom` about the middle of the picture. False when that never happens within the frames a
// slow intro could take, or `frame` stops.
bool settleLevelView(lb::Engine& engine, float zoom, const std::function<bool()>& frame);

// The finger events of measured frame `index` (from 0) of `frames`: a pinch spreads two fingers
// from close together to far apart and back every two seconds; a pan drags one finger round a
// circle; a scroll waits for the list to be built, then flicks it up (down the list) twice a
// second for half the frames left and down again for the rest.
std::vector<lb::FingerTouch> benchFingers(BenchGesture gesture, int index, int frames);

}  // namespace lookabout
