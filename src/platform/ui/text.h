// Text on a canvas, drawn with the font stack: size, colour, alignment, wrapping, shrinking
// words that do not fit, and an outline or shadow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/graphic.h"

namespace lb {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class TextEffect { None, Shadow, Outline };

class Text : public Graphic {
public:
    Text();
    const std::string& text() const { return m_text; }
    void setText(std::string t) { m_text = std::move(t); }

    int fontSize = 40;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Break lines at the rectangle's width (otherwise only at newlines).
    bool wrap = true;
    // A word wider than the rectangle shrinks the whole text until it fits, down to
    // minFontSize, rather than being cut.
    bool shrinkLongWords = true;
    // Shrink until all lines fit the rectangle's height too.
    bool bestFit = false;
    int minFontSize = 10;
    float lineSpacing = 1.0f;
    TextEffect effect = TextEffect::None;
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vec2 effectDistance{2.0f, -2.0f};  // shadow offset; outline thickness from x
    // Language code whose glyph forms to use; empty follows the current language.
    std::string lang;

    // The language the text is drawn in (override, else the current one, else "en").
    std::string language() const;
    // Font size (canvas units) after shrinking, and the broken lines, for the current rect.
    struct Layout {
        int fontSize = 0;   // canvas units, after shrinking
        int pixelSize = 0;  // rendered size in screen pixels
        int face = 0;
        std::vector<std::string> lines;
        std::vector<float> lineWidths;  // canvas units
        float lineHeight = 0.0f;        // canvas units
        float width = 0.0f;             // widest line, canvas units
        float height = 0.0f;            // all lines, canvas units
    };
    // `pixelScale`: screen pixels per canvas unit the text is drawn at.
    Layout layout(float pixelScale = 1.0f) const;
    float preferredWidth() const;
    float preferredHeight() const;

    void draw(DrawList& list, const DrawState& state) override;
    const char* typeName() const override { return "Text"; }

private:
    Layout layoutAt(float pixelScale) const;
    struct LayoutKey {
        std::string text;
        int face, fontSize, minFontSize;
        float width, height, scale;
        bool wrap, shrinkLongWords, bestFit;
        float lineSpacing;
        uint64_t fonts;  // the font stack's generation: its faces were opened anew
        bool operator==(const LayoutKey&) const = default;
    };
    std::string m_text;
    // Breaking lines measures every word; it is redone only when something it uses changed.
    mutable LayoutKey m_cacheKey{};
    mutable std::optional<Layout> m_cachedLayout;
};

}  // namespace lb
