// Compiled with a game component layer's include folders by ctest, expected to fail at the second
// line: a component runs on whatever backend was picked and never names one.
#include "level/level.h"
#include "platform/backend/sdl/sdl_app.h"
