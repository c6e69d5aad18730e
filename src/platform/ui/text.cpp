// Text layout (wrapping, shrinking, alignment) and drawing line by line with the font stack.
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/font_stack.h"
#include "platform/text/localization.h"

namespace lb {

namespace {
// Lines carry their colour already; only the alpha is left for drawing.
Color alphaOnly(Color c) {
    return {1.0f, 1.0f, 1.0f, c.a};
}
}  // namespace

Text::Text() {
    setColor({0.0f, 0.0f, 0.0f, 1.0f});
}

// An explicit lang wins, then the engine's current language, then English, so text can be laid out
// before an engine exists.
std::string Text::language() const {
    if (!lang.empty()) return lang;
    if (Engine::exists())
        if (Localization* l = engine().localization()) return l->currentCode();
    return "en";
}

// Measures and breaks lines in whole font pixels at the given scale, then divides by the scale, so
// sizes in the result are in layout units apart from pixelSize. An unusable scale counts as 1.
Text::Layout Text::layoutAt(float pixelScale) const {
    FontStack& fonts = FontStack::shared();
    const Rect r = rect();
    const int face = fontFaceForLanguage(language());
    const float scale = pixelScale > 0.0f ? pixelScale : 1.0f;
    const float maxWidth = wrap ? r.w * scale : 0.0f;

    // Holds the inputs the result depends on; a new setting that affects layout must be added here
    // or stale lines will be reused. Language counts through the face, while alignment and colour
    // matter only in draw.
    const LayoutKey key{m_text, face, fontSize,        minFontSize, r.w,        r.h,
                        scale,  wrap, shrinkLongWords, bestFit,     lineSpacing,
                        fonts.generation()};
    if (m_cachedLayout && m_cacheKey == key) return *m_cachedLayout;

    const auto fits = [&](const std::vector<std::string>& lines, int px) {
        float widest = 0.0f;
        for (const auto& l : lines) widest = std::max(widest, fonts.measure(l, face, px).x);
        // The half pixel of slack keeps rounding in the measurements from rejecting text that just
        // fits.
        if ((shrinkLongWords || bestFit) && r.w > 0.0f && widest > r.w * scale + 0.5f) return false;
        if (bestFit) {
            // The last line takes its full height and the others a spaced step: three lines of 20
            // with spacing 1.2 need 20 * (2.4 + 1) = 68.
            const float h = fonts.lineHeight(face, px) *
                            (lineSpacing * static_cast<float>(lines.size() - 1) + 1.0f);
            if (h > r.h * scale + 0.5f) return false;
        }
        return true;
    };

    Layout out;
    int size = std::max(fontSize, 1);
    // Capped at the wanted size, so a larger minFontSize cannot make shrinking enlarge the text.
    const int smallest = std::clamp(minFontSize, 1, size);
    // Rounded to a whole pixel size, and never below 1: size 15 at scale 1.5 is 22.5, which
    // becomes 23.
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    std::vector<std::string> lines = fonts.breakLines(m_text, face, px, maxWidth);
    if ((shrinkLongWords || bestFit) && !fits(lines, px)) {
        // Largest size that fits, by halving the range between the smallest and this one.
        int lo = smallest, hi = size - 1;
        // Stays the answer when no size fits, so the text may still overflow at the minimum.
        int found = smallest;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const int midPx = std::max(1, static_cast<int>(std::lround(mid * scale)));
            auto midLines = fonts.breakLines(m_text, face, midPx, maxWidth);
            if (fits(midLines, midPx)) {
                found = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = found;
        px = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
        // Broken again because the last size tried need not be the one chosen.
        lines = fonts.breakLines(m_text, face, px, maxWidth);
    }
    out.fontSize = size;
    out.pixelSize = px;
    out.face = face;
    out.lines = std::move(lines);
    out.lineHeight = static_cast<float>(fonts.lineHeight(face, px)) / scale;
    for (const auto& l : out.lines) {
        const float w = fonts.measure(l, face, px).x / scale;
        out.lineWidths.push_back(w);
        out.width = std::max(out.width, w);
    }
    // Empty text is handled apart, since size() - 1 on an unsigned zero would wrap round to a huge
    // number.
    out.height =
        out.lines.empty()
            ? 0.0f
            : out.lineHeight * (lineSpacing * static_cast<float>(out.lines.size() - 1) + 1.0f);
    m_cacheKey = key;
    // One result is kept, so asking at another scale, as preferredHeight may do between draws,
    // replaces it.
    m_cachedLayout = out;
    return out;
}

Text::Layout Text::layout(float pixelScale) const {
    return layoutAt(pixelScale);
}

// The width wanted at the full font size with no wrapping or shrinking, so it does not depend on
// the current rectangle.
float Text::preferredWidth() const {
    FontStack& fonts = FontStack::shared();
    const int face = fontFaceForLanguage(language());
    float widest = 0.0f;
    for (const auto& l : fonts.breakLines(m_text, face, fontSize, 0.0f))
        widest = std::max(widest, fonts.measure(l, face, fontSize).x);
    return widest;
}

float Text::preferredHeight() const {
    // Wrapping and best fit use the current rectangle, so the width has to be set before this is
    // asked.
    return layoutAt(1.0f).height;
}

void Text::draw(DrawList& list, const DrawState& state) {
    if (m_text.empty()) return;
    const Rect r = rect();
    // Text may run past its rectangle; look a little wider before deciding it is unseen.
    const Rect around{r.x - r.w * 0.5f, r.y - r.h, r.w * 2.0f, r.h * 3.0f};
    if (!list.visible(state, around)) return;
    const Color base = drawColor(state);
    // Fully transparent text leaves before any layout or line rendering is done.
    if (base.a <= 0.0f) return;

    const Layout lay = layoutAt(state.pixelScale);
    FontStack& fonts = state.fonts ? *state.fonts : FontStack::shared();
    const float scale = state.pixelScale > 0.0f ? state.pixelScale : 1.0f;
    // Relies on the alignment values running row by row in threes: 5 gives column 2 and row 1, the
    // middle right.
    const int column = static_cast<int>(alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    // y grows upwards, so this is the upper edge of the first line. Text 40 high centred in a
    // rectangle from 0 to 100 starts at 70 and ends at 30.
    float top = r.y + r.h;
    if (row == 1) top = r.y + r.h * 0.5f + lay.height * 0.5f;
    if (row == 2) top = r.y + lay.height;

    // The effect fades with the text: the same group, cross-fade and colour alpha.
    Color effect = effectColor;
    // Text at alpha 0.5 with an effect at 0.5 gives 0.25.
    effect.a = effectColor.a * base.a;
    // The thickness comes from the x distance alone, with its sign dropped: -2 at scale 1.5 is 3
    // pixels. It is at least 1, so a small scale does not lose the outline.
    const int outlinePx =
        effect.a > 0.0f && this->effect == TextEffect::Outline
            ? std::max(1, static_cast<int>(std::lround(std::fabs(effectDistance.x) * scale)))
            : 0;

    for (size_t i = 0; i < lay.lines.size(); ++i) {
        const std::string& line = lay.lines[i];
        // A blank line draws nothing but still takes up its row, because the position below is
        // counted from i.
        if (line.empty()) continue;
        TexturePtr tex = fonts.renderLine(line, lay.face, lay.pixelSize, 0, base);
        if (!tex) continue;
        // Alignment uses the size of the rendered picture, brought back to layout units, rather
        // than the measured line width.
        const float w = static_cast<float>(tex->width()) / scale;
        const float h = static_cast<float>(tex->height()) / scale;
        float x = r.x;
        if (column == 1) x = r.x + (r.w - w) * 0.5f;
        if (column == 2) x = r.x + r.w - w;
        const float lineTop = top - lay.lineHeight * lineSpacing * static_cast<float>(i);
        const Rect quad{x, lineTop - h, w, h};

        // The effect quad is added before the text quad, so the text comes after it in the list.
        if (this->effect == TextEffect::Shadow && effect.a > 0.0f) {
            const Rect shadow{quad.x + effectDistance.x, quad.y + effectDistance.y, w, h};
            if (TexturePtr dark = fonts.renderLine(line, lay.face, lay.pixelSize, 0, effect))
                list.addRect(state, shadow, dark, {0, 0, 1, 1}, alphaOnly(effect), true);
        } else if (outlinePx > 0) {
            if (TexturePtr ring =
                    fonts.renderLine(line, lay.face, lay.pixelSize, outlinePx, effect)) {
                // The ring picture includes the outline's border, so its quad starts one border
                // further left and down to keep the letters lined up.
                const float o = static_cast<float>(outlinePx) / scale;
                const Rect outer{quad.x - o, quad.y - o, static_cast<float>(ring->width()) / scale,
                                 static_cast<float>(ring->height()) / scale};
                list.addRect(state, outer, ring, {0, 0, 1, 1}, alphaOnly(effect), true);
            }
        }
        list.addRect(state, quad, tex, {0, 0, 1, 1}, alphaOnly(base), true);
    }
}

}  // namespace lb
