// Rendering emoji and measuring words with SDL_ttf.
#include "glyphs.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstring>

#include "util.h"

namespace levelgen {

namespace {
// Turns emoji into Image pixels and measures words, both through SDL_ttf. initSdlForTools has to
// succeed before either class opens a font, and each object closes its own fonts when it is
// destroyed. Rendered surfaces go through fromSurface, which takes them over and frees them.
// Failures surface as false, an empty Image or a width of 0.
Image fromSurface(SDL_Surface* s) {
    Image out;
    if (!s) return out;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!c) return out;
    out = Image(c->w, c->h);
    // Copied row by row because a surface's pitch may be larger than its width times 4.
    for (int y = 0; y < c->h; ++y)
        std::memcpy(out.at(0, y), static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                    size_t(c->w) * 4);
    SDL_FreeSurface(c);
    return out;
}
}  // namespace

bool initSdlForTools() {
    if (SDL_WasInit(0) == 0 && SDL_Init(0) != 0) return false;
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    return true;
}

EmojiFont::~EmojiFont() {
    if (m_font) TTF_CloseFont(m_font);
}

bool EmojiFont::open(const std::string& path) {
    // 109 selects the font's colour bitmap strike.
    m_font = TTF_OpenFont(path.c_str(), 109);
    return m_font != nullptr;
}

bool EmojiFont::provides(std::string_view emoji) const {
    if (!m_font) return false;
    std::vector<char32_t> cps = decodeUtf8(emoji);
    if (cps.size() == 1) return TTF_GlyphIsProvided32(m_font, Uint32(cps[0])) != 0;
    // A flag is a pair of regional indicators. One glyph is 136 pixels wide and two side by side
    // would take about 272, so a width below 200 means the pair was joined.
    if (cps.size() == 2 && cps[0] >= 0x1f1e6 && cps[0] <= 0x1f1ff) {
        Image img = render(emoji);
        return img.width > 0 && img.width < 200;  // one flag glyph, not two letters
    }
    return false;
}

Image EmojiFont::render(std::string_view emoji) const {
    if (!m_font) return {};
    const SDL_Color white{255, 255, 255, 255};
    std::vector<char32_t> cps = decodeUtf8(emoji);
    if (cps.size() == 1)
        return fromSurface(TTF_RenderGlyph32_Blended(m_font, Uint32(cps[0]), white));
    // The copy into a string adds the terminating null that a string_view need not have.
    return fromSurface(TTF_RenderUTF8_Blended(m_font, std::string(emoji).c_str(), white));
}

TextMeasure::~TextMeasure() {
    for (TTF_Font* f : m_faces)
        if (f) TTF_CloseFont(f);
}

bool TextMeasure::open(const std::string& path, int pixelSize) {
    for (int i = 0; i < 3; ++i) {
        m_faces[i] = TTF_OpenFontIndex(path.c_str(), pixelSize, i);
        // Faces opened before the failure stay in m_faces, and the destructor closes them.
        if (!m_faces[i]) return false;
    }
    return true;
}

int TextMeasure::width(std::string_view text, std::string_view lang) const {
    // Face 0 Japanese, 1 Korean, 2 Simplified Chinese; Latin and Cyrillic are in every face.
    TTF_Font* f = m_faces[lang == "ko" ? 1 : lang == "zh" ? 2 : 0];
    if (!f) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace levelgen
