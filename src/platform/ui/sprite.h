// Sprites: a shared handle on a picture (or part of one) loaded from a file, with a cache.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace lb {

class Sprite {
public:
    Sprite() = default;
    // The whole texture as a sprite.
    explicit Sprite(TexturePtr texture, float pixelsPerUnit = 100.0f);
    // A part of a texture, in texture pixels (origin top-left).
    Sprite(TexturePtr texture, Rect pixels, float pixelsPerUnit = 100.0f);

    // Loads a JPEG or PNG through the cache: the same path gives the same picture while
    // anyone still holds it. An empty sprite when the file cannot be read.
    static Sprite load(const std::string& path);
    // Loads a sprite by game path ("levels\\12\\preview") through the engine's resources
    // (.png, then .jpg); an empty sprite when there is no such picture.
    static Sprite fromResources(std::string_view gamePath);
    // Drops the cache's record of pictures nobody holds any more.
    static void trimCache();
    static size_t cachedCount();

    explicit operator bool() const { return static_cast<bool>(m_texture); }
    bool operator==(const Sprite& other) const {
        return m_texture == other.m_texture && m_rect.x == other.m_rect.x &&
               m_rect.y == other.m_rect.y && m_rect.w == other.m_rect.w &&
               m_rect.h == other.m_rect.h;
    }
    bool operator!=(const Sprite& other) const { return !(*this == other); }

    float width() const { return m_rect.w; }
    float height() const { return m_rect.h; }
    Rect pixelRect() const { return m_rect; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    const TexturePtr& texture() const { return m_texture; }
    const std::string& path() const { return m_path; }

private:
    TexturePtr m_texture;
    Rect m_rect;
    float m_pixelsPerUnit = 100.0f;
    std::string m_path;
};

}  // namespace lb
