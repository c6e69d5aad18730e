// Compiled with the menus' include folders by ctest, expected to fail at the second line: the
// level tells the list what became of it (a fetch that failed), so the menus never know the level.
#include "menus/select_level.h"
#include "level/level.h"
