// Game paths to picture files, then through the sprite cache.
#include "menus/sprite_resource.h"

#include "platform/core/engine.h"
#include "platform/storage/resources.h"

lb::Sprite loadSpriteResource(std::string_view gamePath) {
    lb::Resources* resources = lb::engine().resources();
    if (!resources) return {};
    auto file = resources->find(gamePath, lb::Resources::Kind::Sprite);
    if (!file) return {};
    return lb::Sprite::load(file->string());
}
