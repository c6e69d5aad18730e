// Fonts by face and size, line breaking for Latin, Cyrillic and CJK text, and the cache of
// rendered lines.
#include "platform/render/font_stack.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/log.h"

namespace lb {

int fontFaceForLanguage(std::string_view code) {
    // Faces of the CJK collection: 0 Japanese, 1 Korean, 2 Simplified Chinese,
    // 3 Traditional Chinese. Latin and Cyrillic read the same in every face.
    if (code.starts_with("ko")) return 1;
    if (code == "zh-TW" || code == "zh-HK" || code == "zh-Hant") return 3;
    if (code.starts_with("zh")) return 2;
    if (code == "ja") return 0;
    return kLatinFace;
}

namespace {
std::string& dataFont() {
    static std::string path;
    return path;
}
}  // namespace

void FontStack::preferFontsIn(const std::string& dataDir) {
    dataFont() = dataDir + "/fonts/NotoSansCJK-Regular.ttc";
}

const std::string& FontStack::fontPath() {
    static const std::string path = [] {
        const std::string candidates[] = {
            dataFont(),
            "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        };
        for (const std::string& c : candidates)
            if (!c.empty() && std::filesystem::exists(c)) return c;
        return candidates[1];
    }();
    return path;
}

FontStack::FontStack() {
    if (!TTF_WasInit() && TTF_Init() != 0)
        log(std::string("cannot start fonts: ") + TTF_GetError());
}

FontStack::~FontStack() {
    clearCache();
    for (auto& [face, open] : m_fonts)
        if (open.owned && open.font) TTF_CloseFont(open.font);
}

void FontStack::setFaceSource(FaceSource source) {
    m_faceSource = std::move(source);
    reopenFaces();
}

void FontStack::reopenFaces() {
    clearCache();
    for (auto& [face, open] : m_fonts)
        if (open.owned && open.font) TTF_CloseFont(open.font);
    m_fonts.clear();
    ++m_generation;
}

namespace {

// The collection's first face is a Japanese one: its ellipsis is full-width and set in the
// middle of the em square, so "Loading…" would end in dots floating at mid-height. Latin text
// wants the face's proportional ellipsis, which is three of its own full stops on the line.
// (Of the punctuation the game's Latin and Cyrillic texts use, only the ellipsis differs.)
constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kLatinEllipsis = "...";

}  // namespace

std::string FontStack::drawnText(std::string_view text, int face) const {
    // A face source (the browser's cut faces) gives the Latin slot a face of its own already.
    std::string out(text);
    if (face != kLatinFace || m_faceSource) return out;
    for (size_t at = out.find(kEllipsis); at != std::string::npos;
         at = out.find(kEllipsis, at + kLatinEllipsis.size()))
        out.replace(at, kEllipsis.size(), kLatinEllipsis);
    return out;
}

FaceFile FontStack::faceFile(int face) const {
    if (m_faceSource) return m_faceSource(face);
    // Latin letters read the same in every face of the collection: its first serves them.
    return {fontPath(), face == kLatinFace ? 0 : face};
}

FontStack& FontStack::shared() {
    // Never destroyed: fonts and cached lines live for the process.
    static FontStack* stack = new FontStack();
    return *stack;
}

TTF_Font* FontStack::font(int face, int pixelSize, int outline) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto it = m_fonts.find(face);
    if (it == m_fonts.end()) {
        const FaceFile file = faceFile(face);
        TTF_Font* f = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
        if (!f && face != 0) {
            // A collection without this face (a fallback font): its first face stands in.
            TTF_Font* first = font(0, pixelSize, outline);
            m_fonts.emplace(face, OpenFace{first, pixelSize, outline, false});
            return first;
        }
        if (!f) log("cannot open font " + file.path + ": " + TTF_GetError());
        it = m_fonts.emplace(face, OpenFace{f, pixelSize, 0, true}).first;
    }
    OpenFace& open = it->second;
    if (!open.owned) return font(0, pixelSize, outline);
    if (!open.font) return nullptr;
    // One open face serves every size and outline: each face of the CJK collection holds
    // megabytes of tables, and the texts' fitting tries many sizes. Switching drops the face's
    // glyph cache, and rendered lines are cached above it, so that costs little.
    if (open.pixelSize != pixelSize) {
        TTF_SetFontSize(open.font, pixelSize);
        open.pixelSize = pixelSize;
    }
    if (open.outline != outline) {
        TTF_SetFontOutline(open.font, outline);
        open.outline = outline;
    }
    return open.font;
}

Vec2 FontStack::measure(std::string_view text, int face, int pixelSize) {
    TTF_Font* f = font(face, pixelSize, 0);
    if (!f) return {};
    if (text.empty()) return {0.0f, static_cast<float>(TTF_FontHeight(f))};
    int w = 0, h = 0;
    TTF_SizeUTF8(f, drawnText(text, face).c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

int FontStack::lineHeight(int face, int pixelSize) {
    TTF_Font* f = font(face, pixelSize, 0);
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

int FontStack::ascent(int face, int pixelSize) {
    TTF_Font* f = font(face, pixelSize, 0);
    return f ? TTF_FontAscent(f) : pixelSize;
}

namespace {

// Length of the UTF-8 sequence starting with this byte.
size_t sequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    return 1;
}

uint32_t decode(std::string_view s, size_t i, size_t len);

// Length of the character at i; a broken or over-long sequence counts as one byte, so it can
// never swallow the byte after it or pass for a space.
size_t validLength(std::string_view s, size_t i) {
    const size_t len = sequenceLength(static_cast<unsigned char>(s[i]));
    if (len == 1 || i + len > s.size()) return 1;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    static const uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    const uint32_t cp = decode(s, i, len);
    if (cp < kSmallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
    return len;
}

uint32_t decode(std::string_view s, size_t i, size_t len) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (i + len > s.size()) return 0xFFFD;
    switch (len) {
        case 1:
            return b(0);
        case 2:
            return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3:
            return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default:
            return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
                   (b(3) & 0x3F);
    }
}

// Hangul: Korean puts spaces between its words and breaks lines there, as Latin text does (a
// break between two syllables would cut a word from its ending, "플레이용/으로").
bool isHangul(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) ||
           (cp >= 0xA960 && cp <= 0xA97F) || (cp >= 0xAC00 && cp <= 0xD7FF) ||
           (cp >= 0xFFA0 && cp <= 0xFFDC);
}

// Characters of scripts written without spaces (Chinese, Japanese): a line may break before
// any of them.
bool breaksAnywhere(uint32_t cp) {
    if (isHangul(cp)) return false;
    return (cp >= 0x2E80 && cp <= 0x9FFF) ||  // CJK radicals, kana, ideographs
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Punctuation that must not begin a line.
bool closesLine(uint32_t cp) {
    switch (cp) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0x300D:
        case 0x300F:
        case 0xFF09:
        case 0x3009:
        case 0x300B:
        case 0x30FC:
        case 0x3063:
        case 0x30C3:
        case 0x2026:
            return true;
        default:
            return false;
    }
}

struct Token {
    std::string text;
    bool spaceBefore;
};

// French sets a space between a word and its : ; ! ? » % and after «. The mark stays on its
// word's line, as a no-break space would keep it: a line never starts with ": 10 sur 315".
bool closesAfterASpace(std::string_view t) {
    if (t.empty()) return false;
    for (const std::string_view mark : {":", ";", "!", "?", "%", "\u00BB"}) {
        if (t.substr(0, mark.size()) == mark) {
            t.remove_prefix(mark.size());
            return t.empty() || closesAfterASpace(t);
        }
    }
    return false;
}

std::vector<Token> bindSpacedMarks(std::vector<Token> tokens) {
    std::vector<Token> out;
    for (Token& t : tokens) {
        if (!out.empty() && t.spaceBefore &&
            (closesAfterASpace(t.text) || out.back().text == "\u00AB")) {
            out.back().text += " " + t.text;
        } else {
            out.push_back(std::move(t));
        }
    }
    return out;
}

std::vector<Token> tokenize(std::string_view para) {
    std::vector<Token> out;
    std::string word;
    bool space = false;
    auto flush = [&] {
        if (!word.empty()) {
            out.push_back({word, space});
            space = false;
        }
        word.clear();
    };
    for (size_t i = 0; i < para.size();) {
        const size_t len = validLength(para, i);
        const uint32_t cp = decode(para, i, len);
        const std::string_view ch = para.substr(i, len);
        i += len;
        if (cp == ' ' || cp == '\t' || cp == 0x3000) {
            flush();
            space = true;
            continue;
        }
        if (closesLine(cp)) {
            // Sticks to what it follows.
            if (word.empty() && !out.empty() && !space) {
                out.back().text += ch;
            } else {
                word += ch;
            }
            continue;
        }
        if (breaksAnywhere(cp)) {
            flush();
            word = std::string(ch);
            continue;
        }
        // A Latin letter right after a CJK character starts a new token too.
        if (!word.empty()) {
            const size_t lastStart = [&] {
                size_t k = word.size() - 1;
                while (k > 0 && (static_cast<unsigned char>(word[k]) & 0xC0) == 0x80) --k;
                return k;
            }();
            const uint32_t last = decode(word, lastStart, word.size() - lastStart);
            if (breaksAnywhere(last)) flush();
        }
        word += ch;
    }
    flush();
    return bindSpacedMarks(std::move(out));
}

}  // namespace

std::vector<std::string> FontStack::breakLines(std::string_view text, int face, int pixelSize,
                                               float maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view para = text.substr(start, end - start);
        if (maxWidth <= 0.0f) {
            lines.emplace_back(para);
        } else {
            std::string line;
            for (const Token& t : tokenize(para)) {
                if (line.empty()) {
                    line = t.text;
                    continue;
                }
                std::string candidate = line + (t.spaceBefore ? " " : "") + t.text;
                if (measure(candidate, face, pixelSize).x <= maxWidth) {
                    line = std::move(candidate);
                } else {
                    lines.push_back(std::move(line));
                    line = t.text;
                }
            }
            lines.push_back(std::move(line));
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

TexturePtr FontStack::renderLine(const std::string& text, int face, int pixelSize, int outline,
                                 Color color) {
    if (text.empty()) return nullptr;
    const auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    const SDL_Color rgb{byte(color.r), byte(color.g), byte(color.b), 255};
    const uint32_t packed = (uint32_t{rgb.r} << 16) | (uint32_t{rgb.g} << 8) | rgb.b;
    Key key{text, face, pixelSize, outline, packed};
    if (auto it = m_cache.find(key); it != m_cache.end()) {
        m_lru.splice(m_lru.begin(), m_lru, it->second.lruPos);
        return it->second.texture;
    }
    TTF_Font* f = font(face, pixelSize, outline);
    if (!f) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, drawnText(text, face).c_str(), rgb);
    if (!s) return nullptr;
    auto texture = std::make_shared<Texture>(s);
    const size_t bytes = static_cast<size_t>(texture->width()) * texture->height() * 4;
    m_lru.push_front(key);
    m_cache.emplace(key, Entry{texture, bytes, m_lru.begin()});
    m_bytes += bytes;
    // Keep the newest entry even when it alone passes the bound.
    while ((m_lru.size() > m_maxEntries || m_bytes > m_maxBytes) && m_lru.size() > 1) {
        auto last = m_cache.find(m_lru.back());
        m_bytes -= last->second.bytes;
        m_cache.erase(last);
        m_lru.pop_back();
    }
    return texture;
}

void FontStack::setCacheLimit(size_t maxEntries, size_t maxBytes) {
    m_maxEntries = std::max<size_t>(maxEntries, 1);
    m_maxBytes = maxBytes;
}

void FontStack::clearCache() {
    m_cache.clear();
    m_lru.clear();
    m_bytes = 0;
}

}  // namespace lb
