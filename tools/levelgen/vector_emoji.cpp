// Reading the Iconify emoji set and rendering its SVGs with librsvg.
#include "vector_emoji.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "catalog.h"
#include "content.h"
#include "glyphs.h"
#include "util.h"

#ifndef LEVELGEN_EMOJI_SET
// Supplies emoji pictures from a set of vector icons, with the emoji font as the fallback. Opening
// the set wraps each usable icon body in a complete SVG and files it under the emoji's text
// without U+FE0F; lookups strip the same mark, so both spellings find one entry. Rendering draws
// the stored SVG through Cairo and converts the pixels to straight RGBA. Until the set has been
// opened the map is empty and the font is asked for everything.
#define LEVELGEN_EMOJI_SET "tools/levelgen/vector_art/node_modules/@iconify-json/noto"
#endif

namespace levelgen {

std::string defaultEmojiSet() {
    return LEVELGEN_EMOJI_SET;
}

// Returns false with a problem listed when a file cannot be read or has the wrong shape. Single
// icons that cannot be used are passed over silently, which leaves them to the font.
bool VectorEmoji::open(const std::string& dir, Problems& problems) {
    const std::string iconsPath = dir + "/icons.json", charsPath = dir + "/chars.json";
    bool okIcons = false, okChars = false;
    const std::string iconsText = readFile(iconsPath, &okIcons);
    const std::string charsText = readFile(charsPath, &okChars);
    if (!okIcons || !okChars) {
        problems.push_back({okIcons ? charsPath : iconsPath, 0,
                            "cannot read the emoji pictures' vector sources (scripts/setup "
                            "installs them)"});
        return false;
    }
    // The last argument turns exceptions off; broken JSON comes back as a discarded value, tested
    // below.
    const nlohmann::json icons = nlohmann::json::parse(iconsText, nullptr, false);
    const nlohmann::json chars = nlohmann::json::parse(charsText, nullptr, false);
    if (icons.is_discarded() || chars.is_discarded() || !icons.contains("icons") ||
        !chars.is_object()) {
        problems.push_back({icons.is_discarded() ? iconsPath : charsPath, 0,
                            "is not an Iconify icon set"});
        return false;
    }
    // Set-wide size, used for icons that give none of their own.
    const int setW = icons.value("width", 16), setH = icons.value("height", 16);
    const nlohmann::json& bodies = icons["icons"];
    const nlohmann::json aliases = icons.value("aliases", nlohmann::json::object());
    for (const auto& [key, nameValue] : chars.items()) {
        if (!nameValue.is_string()) continue;
        std::string name = nameValue.get<std::string>();
        // An alias names its parent; one that turns or mirrors it is left to the font.
        for (int hops = 0; hops < 4 && !bodies.contains(name) && aliases.contains(name); ++hops) {
            const nlohmann::json& a = aliases[name];
            // An alias with more than a parent changes the picture. Its name is then not among the
            // bodies, so the next test drops it.
            if (a.size() != 1 || !a.contains("parent")) break;
            name = a["parent"].get<std::string>();
        }
        if (!bodies.contains(name)) continue;
        const nlohmann::json& icon = bodies[name];
        if (!icon.contains("body") || icon.contains("rotate") || icon.contains("hFlip") ||
            icon.contains("vFlip"))
            continue;
        const int w = icon.value("width", setW), h = icon.value("height", setH);
        // An icon's origin need not be 0,0, so the viewBox starts at its left and top.
        const int left = icon.value("left", 0), top = icon.value("top", 0);
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"" +
                                std::to_string(left) + " " + std::to_string(top) + " " +
                                std::to_string(w) + " " + std::to_string(h) + "\">" +
                                icon["body"].get<std::string>() + "</svg>";
        // The set's keys carry U+FE0F where the emoji has it; ours never do.
        std::string text;
        // The key is a list of hex code points: "1f44d-1f3fb" becomes the text of U+1F44D followed
        // by U+1F3FB.
        for (const std::string& part : split(key, '-')) {
            unsigned cp = 0;
            if (std::sscanf(part.c_str(), "%x", &cp) != 1) {
                // One unreadable part empties the text, so the whole key is dropped rather than
                // stored shortened.
                text.clear();
                break;
            }
            if (cp != 0xfe0f) text += encodeUtf8(char32_t(cp));
        }
        // If two keys differ only in U+FE0F, the first one stays.
        if (!text.empty()) m_svg.emplace(text, svg);
    }
    return true;
}

bool VectorEmoji::provides(std::string_view emoji) const {
    return m_svg.count(stripVariation(emoji)) > 0;
}

// Hashes the wrapped SVG, so a change to the drawing or its viewBox changes the value. 0 stands
// for an emoji not in the set.
uint64_t VectorEmoji::sourceHash(std::string_view emoji) const {
    auto it = m_svg.find(stripVariation(emoji));
    return it == m_svg.end() ? 0 : hashText(it->second);
}

// Gives an empty image when the emoji is unknown, the size is not positive, or the SVG cannot be
// loaded or drawn.
Image VectorEmoji::render(std::string_view emoji, int size) const {
    auto it = m_svg.find(stripVariation(emoji));
    if (it == m_svg.end() || size <= 0) return {};
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(it->second.data()), it->second.size(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return {};
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, double(size), double(size)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (error) g_error_free(error);
    cairo_destroy(cr);
    g_object_unref(handle);
    Image out;
    if (drawn) {
        // Cairo must finish pending drawing before its pixels are read directly.
        cairo_surface_flush(surface);
        out = Image(size, size);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Rows may be padded, so they are stepped by stride and not by size * 4.
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Cairo keeps premultiplied native-endian ARGB; images are straight RGBA.
                uint32_t px;
                std::memcpy(&px, data + size_t(y) * stride + size_t(x) * 4, 4);
                const uint32_t a = px >> 24;
                uint8_t* d = out.at(x, y);
                d[3] = uint8_t(a);
                for (int c = 0; c < 3; ++c) {
                    // c = 0, 1, 2 shifts by 16, 8 and 0, which picks red, green and blue.
                    const uint32_t v = (px >> (16 - 8 * c)) & 255;
                    // Undoes the premultiplication with rounding: v = 64 at a = 128 gives (16320 +
                    // 64) / 128 = 128. Fully transparent pixels get 0, which avoids dividing by
                    // zero.
                    d[c] = a ? uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)) : 0;
                }
            }
    }
    cairo_surface_destroy(surface);
    return out;
}

Image emojiPicture(const VectorEmoji& vector, const EmojiFont& font, std::string_view emoji) {
    if (vector.provides(emoji)) {
        Image img = vector.render(emoji, kVectorPictureSize);
        // A failed rendering has no width and falls through to the font.
        if (img.width > 0) return img;
    }
    return font.render(stripVariation(emoji));
}

// Looks the emoji up without drawing it, so it is cheaper than asking for the picture.
bool emojiPictureExists(const VectorEmoji& vector, const EmojiFont& font, std::string_view emoji) {
    return vector.provides(emoji) || font.provides(stripVariation(emoji));
}

}  // namespace levelgen
