// Sprites by game path ("levels\12\preview", "ui/flag_3") through the resource folder.
#pragma once

#include <string_view>

#include "platform/ui/sprite.h"

// The picture behind a game path, or an empty sprite when there is none (the resource lookup
// logs the miss).
lb::Sprite loadSpriteResource(std::string_view gamePath);
