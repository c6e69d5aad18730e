// Compiled with a game component layer's include folders by ctest, expected to fail at the second
// line: the game hands pictures on through the engine's functions and never names SDL itself.
#include "menus/make_level.h"
#include <SDL2/SDL.h>
