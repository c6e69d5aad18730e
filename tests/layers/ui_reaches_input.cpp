// Compiled with the UI layer's include folders by ctest, expected to fail at the second line: the
// input layer sits above the UI and its headers are not the UI's to reach.
#include "platform/ui/button.h"
#include "platform/input/input.h"
