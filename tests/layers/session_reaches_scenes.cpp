// Compiled with the session layer's include folders by ctest, expected to fail at the second
// line: the stored state sits below the scenes that show it and knows none of them.
#include "session/level_manager.h"
#include "scenes/level_scene.h"
