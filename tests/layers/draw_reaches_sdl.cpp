// Compiled with the draw layer's include folders by ctest, expected to fail at the second line:
// what a frame draws is planned without SDL.
#include "platform/render/frame_plan.h"
#include <SDL2/SDL.h>
