// Compiled with the content layer's include folders by ctest, expected to fail at the second
// line: the level pack's tools read content without the engine, so content needs none of it.
#include "content/level_layout.h"
#include "platform/core/engine.h"
