// Sprite handles and the cache of decoded pictures by file path.
#include "platform/ui/sprite.h"

#include <map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/resources.h"

namespace lb {

namespace {
// Gives out sprites that share one texture per file path for as long as some sprite holds it. load
// looks in this map first and reads the file only when the entry is absent or expired;
// fromResources turns a game path into a file path and hands it to load. The map is created on
// first use, so it is ready even for calls made during static initialisation.
std::map<std::string, std::weak_ptr<Texture>>& cache() {
    static std::map<std::string, std::weak_ptr<Texture>> c;
    return c;
}
}  // namespace

Sprite::Sprite(TexturePtr texture, float pixelsPerUnit)
    : m_texture(std::move(texture)), m_pixelsPerUnit(pixelsPerUnit) {
    if (m_texture)
        m_rect = {0, 0, static_cast<float>(m_texture->width()),
                  static_cast<float>(m_texture->height())};
}

Sprite::Sprite(TexturePtr texture, Rect pixels, float pixelsPerUnit)
    : m_texture(std::move(texture)), m_rect(pixels), m_pixelsPerUnit(pixelsPerUnit) {}

Sprite Sprite::load(const std::string& path) {
    // Held weakly: a picture stays decoded while a sprite uses it, and is freed after.
    auto& c = cache();
    TexturePtr texture;
    if (auto it = c.find(path); it != c.end()) texture = it->second.lock();
    if (!texture) {
        texture = Texture::load(path);
        // A failed load leaves no new entry, so the next call for this path tries the file again.
        if (!texture) return {};
        c[path] = texture;
    }
    Sprite s(texture);
    s.m_path = path;
    return s;
}

Sprite Sprite::fromResources(std::string_view gamePath) {
    if (!Engine::exists() || !engine().resources()) {
        log("no resources to load " + std::string(gamePath) + " from");
        return {};
    }
    const auto file = engine().resources()->find(gamePath, Resources::Kind::Sprite);
    return file ? load(file->string()) : Sprite{};
}

void Sprite::trimCache() {
    // An expired entry keeps its path in the map until this runs or load replaces it.
    std::erase_if(cache(), [](const auto& entry) { return entry.second.expired(); });
}

size_t Sprite::cachedCount() {
    // Trimming first makes the count cover just the pictures still in use.
    trimCache();
    return cache().size();
}

}  // namespace lb
