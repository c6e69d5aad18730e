// Emoji pictures and text widths through SDL_ttf (main thread only: FreeType is not shared
// across threads here).
#pragma once

#include <string>
#include <string_view>

#include "image.h"

typedef struct _TTF_Font TTF_Font;

namespace levelgen {

// Colour emoji from Noto Color Emoji, rendered at its bitmap size (136x128).
class EmojiFont {
public:
    EmojiFont() = default;
    EmojiFont(const EmojiFont&) = delete;
    EmojiFont& operator=(const EmojiFont&) = delete;
    ~EmojiFont();
    bool open(const std::string& path);
    // True when the font draws the emoji: one code point it has a glyph for, or a flag.
    bool provides(std::string_view emoji) const;
    // Renders a single code point as one glyph, anything longer (flags) as shaped text.
    Image render(std::string_view emoji) const;

private:
    TTF_Font* m_font = nullptr;
};

// Widths of words in the game's own font (Noto Sans CJK, one face per language family).
class TextMeasure {
public:
    TextMeasure() = default;
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;
    ~TextMeasure();
    bool open(const std::string& path, int pixelSize);
    // Width in pixels of text in language lang (ja, ko, zh pick their own face).
    int width(std::string_view text, std::string_view lang) const;

private:
    TTF_Font* m_faces[3] = {nullptr, nullptr, nullptr};
};

// SDL and SDL_ttf for a program without video; safe to call more than once.
bool initSdlForTools();

}  // namespace levelgen
