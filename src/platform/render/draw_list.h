// The frame's draw list: textured quads in screen pixels (origin top-left), back to front.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace lb {

class FontStack;

struct DrawQuad {
    TexturePtr texture;   // nullptr: a plain quad in the colour
    Rect uv{0, 0, 1, 1};  // part of the texture, 0..1, origin top-left
    Vec2 corners[4];      // screen pixels: top-left, top-right, bottom-right, bottom-left
    Color color;          // tint; alpha outside 0..1 is clamped when drawn
    bool clipped = false;
    bool pixelSnap = false;  // text: keep glyph edges on whole pixels
    Rect clip;               // screen pixels, when clipped
};

// Everything a drawing component needs to know about where it is drawn.
struct DrawState {
    Affine toScreen;           // the component's local space -> screen pixels
    float alpha = 1.0f;        // canvas-group alphas above
    std::optional<Rect> clip;  // masks above, in screen pixels
    float pixelScale = 1.0f;   // screen pixels per local unit (for crisp text)
    FontStack* fonts = nullptr;
};

class DrawList {
public:
    explicit DrawList(Rect screen = {}) : m_screen(screen) {}
    void reset(Rect screen) {
        m_screen = screen;
        m_quads.clear();
        m_culled = 0;
    }
    // Adds a quad over a local rectangle; culled when it lies wholly off screen or outside
    // the clip. Local +y is up; the state's map turns it into screen pixels.
    // `snap` keeps an unscaled picture (a text line) on whole pixels.
    void addRect(const DrawState& state, Rect local, const TexturePtr& texture, Rect uv,
                 Color color, bool snap = false);
    void add(DrawQuad quad);
    // Whether a local rectangle can be seen at all (callers skip expensive work otherwise).
    bool visible(const DrawState& state, Rect local) const;

    const std::vector<DrawQuad>& quads() const { return m_quads; }
    int culledCount() const { return m_culled; }
    Rect screen() const { return m_screen; }

private:
    Rect m_screen;
    std::vector<DrawQuad> m_quads;
    int m_culled = 0;
};

// Screen-space bounds of a quad's corners.
Rect boundsOf(const Vec2 (&corners)[4]);
// Intersection; zero size when they do not meet.
Rect intersect(Rect a, Rect b);

}  // namespace lb
