// One font stack for every language: Noto Sans CJK faces by language, line breaking, and a
// bounded cache of rendered lines as textures.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/render/texture.h"

typedef struct _TTF_Font TTF_Font;

namespace lb {

// Face slots: 0 Japanese, 1 Korean, 2 Simplified Chinese, 3 Traditional Chinese (the faces of
// the CJK collection), and the Latin face for the languages written in Latin or Cyrillic letters.
inline constexpr int kLatinFace = 4;

// The face slot that gives a language its own glyph forms.
int fontFaceForLanguage(std::string_view languageCode);

// Where a face slot's glyphs are read from: a font file and the face's index in it.
struct FaceFile {
    std::string path;
    int index = 0;
};

class FontStack {
public:
    FontStack();
    ~FontStack();
    FontStack(const FontStack&) = delete;
    FontStack& operator=(const FontStack&) = delete;

    // The process-wide font stack.
    static FontStack& shared();
    // Path of the font collection in use (the CJK collection, or a fallback).
    static const std::string& fontPath();
    // Where each face slot comes from. Without one (natively) every slot is the collection's
    // face of that number and the Latin slot is its face 0. The browser's page cuts its faces
    // per language and fetches a CJK face when its language is first shown.
    using FaceSource = std::function<FaceFile(int face)>;
    void setFaceSource(FaceSource source);
    // Closes every open face and forgets the rendered lines, so the next text opens its face
    // where the source now says (a face's own file arrived). Layouts made with the old metrics
    // notice through generation().
    void reopenFaces();
    uint64_t generation() const { return m_generation; }
    // A data folder that carries its own font (the page's copy, cut to the characters of the
    // game's texts) is read before the system's fonts. Before the first text is drawn.
    static void preferFontsIn(const std::string& dataDir);

    // Size in pixels of a line of text; {0, lineHeight} for an empty string.
    Vec2 measure(std::string_view text, int face, int pixelSize);
    int lineHeight(int face, int pixelSize);
    int ascent(int face, int pixelSize);

    // Breaks text into lines no wider than maxWidth (0: only at newlines). Latin and Korean
    // words break at spaces; Chinese and Japanese text may break between any two characters,
    // never before a closing mark (。、」…). A word wider than maxWidth stays whole on its own
    // line (the caller shrinks the size to fit).
    std::vector<std::string> breakLines(std::string_view text, int face, int pixelSize,
                                        float maxWidth);

    // One line rendered in a colour (its alpha is applied when drawn), cached; outline > 0
    // renders the outline ring only. nullptr for an empty line. Baking the colour in keeps
    // drawing a plain blend: tinting every pixel at draw time costs far more in software.
    TexturePtr renderLine(const std::string& text, int face, int pixelSize, int outline = 0,
                          Color color = {1, 1, 1, 1});

    // The bound a new stack starts with. A screen shows a few dozen lines, a few MiB at most;
    // the bytes bound keeps that and the next scene's, so that hours of play (every level
    // brings its own title and captions) hold memory flat instead of filling a larger cache.
    static constexpr size_t kDefaultMaxEntries = 2048;
    static constexpr size_t kDefaultMaxBytes = 4u * 1024u * 1024u;
    void setCacheLimit(size_t maxEntries, size_t maxBytes);
    size_t cacheEntries() const { return m_lru.size(); }
    size_t cacheBytes() const { return m_bytes; }
    void clearCache();

private:
    TTF_Font* font(int face, int pixelSize, int outline);
    using Key = std::tuple<std::string, int, int, int, uint32_t>;
    struct Entry {
        TexturePtr texture;
        size_t bytes;
        std::list<Key>::iterator lruPos;
    };
    // The face as last set up: a size and an outline, set again when a caller asks another.
    struct OpenFace {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
        int outline = 0;
        bool owned = true;  // false: the collection lacks this face and face 0 stands in
    };
    FaceFile faceFile(int face) const;
    // The text as the face draws it: Latin text drawn from the collection's Japanese face gets
    // that face's proportional punctuation instead of its full-width signs.
    std::string drawnText(std::string_view text, int face) const;
    std::map<int, OpenFace> m_fonts;
    FaceSource m_faceSource;
    uint64_t m_generation = 0;
    std::map<Key, Entry> m_cache;
    std::list<Key> m_lru;  // most recent first
    size_t m_bytes = 0;
    size_t m_maxEntries = kDefaultMaxEntries;
    size_t m_maxBytes = kDefaultMaxBytes;
};

}  // namespace lb
