// UI art: shapes from signed distance functions, one rounded, glossy look for all buttons.
#include "ui_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "background.h"
#include "content.h"
#include "content/art_names.h"
#include "glyphs.h"
#include "image.h"

namespace levelgen {

namespace {
// Draws interface pictures in code and returns them as encoded files. Shapes are functions from a
// pixel position to a signed distance, and small combinators build icons out of them by copying
// their parts. An Art canvas paints such shapes one over another, so the order of the fill calls
// is the stacking order from back to front. Its toImage turns the result into 8-bit pixels, which
// makeUiArt encodes and names. Pictures that need the emoji font come last, so that a missing font
// costs only those.
constexpr float kPi = 3.14159265358979f;

struct Rgba {
    float r, g, b, a;
};
// Takes 0xRRGGBB with alpha given apart: 0xff8c1a becomes 1.0, 140/255 = 0.549 and 26/255 = 0.102.
// The colour is not multiplied by alpha here; Art::fill does that.
Rgba hex(unsigned v, float a = 1.0f) {
    return {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f,
            float(v & 255) / 255.0f, a};
}
// Mixes alpha along with the colour. t is not clamped, so callers keep it within 0..1.
Rgba lerp(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

using Sdf = std::function<float(float, float)>;

// Signed distances in pixels: negative inside.
Sdf circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
// hw and hh are half sizes that already include the rounding, so radius must not exceed the
// smaller of them. With both equal, as in the loading bar (hh 16, radius 16), the ends become half
// circles.
Sdf box(float cx, float cy, float hw, float hh, float radius) {
    return [=](float x, float y) {
        // Mirroring by abs folds the four corners into one. The box is shrunk by radius here and
        // grown back by the final subtraction, which is what rounds the corners.
        const float qx = std::abs(x - cx) - hw + radius, qy = std::abs(y - cy) - hh + radius;
        // The first term measures the distance outside the shrunk box and is 0 within it; the
        // second is negative only within it. One of them is therefore zero at each point.
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
               std::min(std::max(qx, qy), 0.0f) - radius;
    };
}
Sdf segment(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        // h is the position of the nearest point along the segment; clamping it to 0..1 gives the
        // round caps. The two ends must differ, or this divides by zero.
        const float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(px - dx * h, py - dy * h) - r;
    };
}
// Corners may run in either direction, and the outline closes itself from the last corner to the
// first. Two neighbouring corners must not coincide, since the squared edge length is a divisor.
Sdf polygon(std::vector<std::pair<float, float>> v) {
    return [v](float x, float y) {
        float d = 1e9f, s = 1.0f;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
            const float wx = x - v[i].first, wy = y - v[i].second;
            const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            d = std::min(d, std::hypot(wx - ex * h, wy - ey * h));
            // Tests whether a ray from the point crosses this edge, counting one end of the edge
            // but not the other so that a shared corner is not counted twice. Each crossing flips
            // s, so an odd number of crossings leaves it negative, meaning inside.
            const bool c1 = y >= v[i].second, c2 = y<v[j].second, c3 = ex * wy> ey * wx;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * d;
    };
}
// A ring from angle a0 to a1 (radians, counter-clockwise on screen, 0 = right), thickness 2t.
Sdf arc(float cx, float cy, float r, float t, float a0, float a1) {
    return [=](float x, float y) {
        // y grows downwards in the picture, so it is negated to make angles run counter-clockwise
        // on screen. atan2 gives -pi..pi, and the loop lifts the angle to a0 or above. For an arc
        // from 0.9 to 5.93, a point at 0.5 becomes 6.78 and falls in the gap.
        float a = std::atan2(-(y - cy), x - cx);
        while (a < a0) a += 2 * kPi;
        if (a <= a1) return std::abs(std::hypot(x - cx, y - cy) - r) - t;
        // In the gap the nearest part of the ring is one of its two ends, so the distance to those
        // points gives round caps of radius t.
        const float e0x = cx + r * std::cos(a0), e0y = cy - r * std::sin(a0);
        const float e1x = cx + r * std::cos(a1), e1y = cy - r * std::sin(a1);
        return std::min(std::hypot(x - e0x, y - e0y), std::hypot(x - e1x, y - e1y)) - t;
    };
}
Sdf star(float cx, float cy, float outer, float inner) {
    std::vector<std::pair<float, float>> v;
    for (int i = 0; i < 10; ++i) {
        // Starts at -pi/2, which is straight up on screen, and steps 36 degrees. Even corners lie
        // on the outer radius, so a point of the star faces up.
        const float a = -kPi / 2 + i * kPi / 5;
        const float r = i % 2 ? inner : outer;
        v.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return polygon(v);
}
// The smallest distance wins, so overlapping parts become one shape and a translucent fill covers
// the overlap once. An empty list yields a huge distance and paints nothing.
Sdf unite(std::vector<Sdf> parts) {
    return [parts](float x, float y) {
        float d = 1e9f;
        for (const Sdf& p : parts) d = std::min(d, p(x, y));
        return d;
    };
}
// Negating b swaps its inside and outside, so the maximum is negative only where a point is in a
// and not in b.
Sdf subtract(Sdf a, Sdf b) {
    return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf intersect(Sdf a, Sdf b) {
    return [a, b](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
// Moves the shape by moving the sampled point the other way: with dy = 2 the shape appears 2
// pixels lower.
Sdf shift(Sdf a, float dx, float dy) {
    return [a, dx, dy](float x, float y) { return a(x - dx, y - dy); };
}
// Scales about (cx, cy). The distance is multiplied by k again so that it stays in pixels and the
// edge keeps its softness: with k = 0.9 a point 9 pixels from the centre samples the shape at 10.
// k must be positive.
Sdf scaled(Sdf a, float cx, float cy, float k) {
    return [a, cx, cy, k](float x, float y) { return a(cx + (x - cx) / k, cy + (y - cy) / k) * k; };
}

// Premultiplied RGBA working picture.
struct Art {
    int w, h;
    std::vector<float> px;
    // Starts fully transparent, with four floats per pixel in rows from the top.
    Art(int width, int height) : w(width), h(height), px(size_t(width) * height * 4, 0.0f) {}

    // Paints colour(x, y) where the shape is; softness widens the edge (for shadows).
    void fill(const Sdf& shape, const std::function<Rgba(float, float)>& colour,
              float softness = 1.0f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Shapes are sampled at pixel centres, hence the half.
                const float fx = x + 0.5f, fy = y + 0.5f;
                const float d = shape(fx, fy);
                // Coverage is one half on the outline and fades across softness pixels in total,
                // half on each side. With softness 6 it is full 3 pixels inside and gone 3 pixels
                // outside. Softness must be above zero.
                const float cov = std::clamp(0.5f - d / softness, 0.0f, 1.0f);
                if (cov <= 0) continue;
                const Rgba c = colour(fx, fy);
                const float a = c.a * cov;
                float* p = &px[(size_t(y) * w + x) * 4];
                // Paints over what is there. The new colour is multiplied by its alpha here, while
                // the stored one already carries its own, so it is only dimmed by 1 - a.
                p[0] = p[0] * (1 - a) + c.r * a;
                p[1] = p[1] * (1 - a) + c.g * a;
                p[2] = p[2] * (1 - a) + c.b * a;
                p[3] = p[3] * (1 - a) + a;
            }
    }
    void fill(const Sdf& shape, Rgba c, float softness = 1.0f) {
        fill(
            shape, [c](float, float) { return c; }, softness);
    }
    // Runs the gradient from y0 to y1 and holds the end colours beyond them. Callers pass the top
    // and bottom of the shape so that the full range shows; y0 and y1 must differ.
    void vertical(const Sdf& shape, Rgba top, Rgba bottom, float y0, float y1) {
        fill(shape, [=](float, float y) {
            return lerp(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f));
        });
    }
    void image(const Image& img, float cx, float cy, float size) {
        Sprite s = Sprite::fromImage(img);
        Placement p{cx, cy, s.scaleFor(size), 0};
        rasterize(s, p, w, h, [&](int x, int y, const float* c) {
            float* d = &px[(size_t(y) * w + x) * 4];
            // Adds c without multiplying by c[3], unlike fill, because the colour from rasterize
            // is taken as premultiplied.
            for (int k = 0; k < 4; ++k) d[k] = d[k] * (1 - c[3]) + c[k];
        });
    }
    // Divides the colour by alpha again, since the stored values are premultiplied. A half covered
    // white pixel holds 0.5 in each channel and comes out as 255 with alpha 128. Where alpha is 0
    // the colour is set to 0 to avoid dividing by zero.
    Image toImage() const {
        Image out(w, h);
        for (size_t i = 0, n = size_t(w) * h; i < n; ++i) {
            const float a = std::clamp(px[i * 4 + 3], 0.0f, 1.0f);
            out.rgba[i * 4 + 3] = uint8_t(a * 255 + 0.5f);
            for (int k = 0; k < 3; ++k)
                out.rgba[i * 4 + k] =
                    a > 0 ? uint8_t(std::clamp(px[i * 4 + k] / a, 0.0f, 1.0f) * 255 + 0.5f) : 0;
        }
        return out;
    }
};

const Rgba kWhite = hex(0xffffff);
const Rgba kShadow = hex(0x1b1b3a, 0.35f);

// The round button every icon sits on: shadow, glossy gradient disc, white rim, icon.
Art roundButton(unsigned colour, const Sdf& icon, bool pressed) {
    Art a(128, 128);
    // A pressed button sinks 3 pixels, loses its shadow and gets darker, with a fainter gloss.
    // Each later layer adds dy, so a new layer must do so too or it would stay behind.
    const float dy = pressed ? 3.0f : 0.0f;
    // With its centre at 68, radius 56 and 3 pixels of blur, the shadow ends at 127, just within
    // the 128 pixel canvas.
    if (!pressed) a.fill(circle(64, 68, 56), kShadow, 6.0f);
    Rgba base = hex(colour);
    Rgba top = lerp(base, kWhite, 0.35f), bottom = lerp(base, hex(0x000000), 0.25f);
    if (pressed) {
        top = lerp(top, hex(0x000000), 0.18f);
        bottom = lerp(bottom, hex(0x000000), 0.18f);
    }
    // The white disc is 6 pixels larger than the coloured one painted over it, and what remains
    // visible is the rim.
    a.fill(circle(64, 62 + dy, 56), kWhite);
    a.vertical(circle(64, 62 + dy, 50), top, bottom, 12 + dy, 112 + dy);
    // Gloss on the upper half.
    a.fill(subtract(circle(64, 44 + dy, 38), circle(64, 96 + dy, 56)),
           hex(0xffffff, pressed ? 0.10f : 0.22f));
    // The icon is painted twice, first dark, blurred and 2 pixels lower, so that it stands out
    // from the disc.
    a.fill(shift(icon, 0, dy + 2), hex(0x000000, 0.25f), 2.0f);
    a.fill(shift(icon, 0, dy), kWhite);
    return a;
}

// A wide rounded button for words.
Art wideButton(unsigned colour, bool pressed) {
    // Follows the same steps as roundButton but leaves out the icon. The coloured box is 7 pixels
    // smaller on each side than the white one, which makes the rim, and the gradient spans its
    // height, 58 - 43 = 15 to 58 + 43 = 101.
    Art a(360, 120);
    const float dy = pressed ? 3.0f : 0.0f;
    if (!pressed) a.fill(box(180, 66, 172, 50, 40), kShadow, 6.0f);
    Rgba base = hex(colour);
    Rgba top = lerp(base, kWhite, 0.35f), bottom = lerp(base, hex(0x000000), 0.25f);
    if (pressed) {
        top = lerp(top, hex(0x000000), 0.18f);
        bottom = lerp(bottom, hex(0x000000), 0.18f);
    }
    a.fill(box(180, 58 + dy, 172, 50, 44), kWhite);
    a.vertical(box(180, 58 + dy, 165, 43, 38), top, bottom, 15 + dy, 101 + dy);
    a.fill(box(180, 36 + dy, 150, 16, 14), hex(0xffffff, pressed ? 0.10f : 0.22f));
    return a;
}

// Icons, drawn for a 128x128 button centred on 64, 62.
Sdf iconPause() {
    return unite({box(50, 62, 9, 24, 4), box(78, 62, 9, 24, 4)});
}
Sdf iconPlay() {
    // The corners average to x = (50 + 50 + 92) / 3 = 64, so the triangle is centred by its weight
    // and not by its bounding box, which would look shifted to the left.
    return polygon({{50, 36}, {50, 88}, {92, 62}});
}
Sdf iconHint() {
    return unite({circle(64, 52, 20), box(64, 76, 10, 8, 3), box(64, 90, 8, 3, 2)});
}
Sdf iconBack() {
    return unite(
        {segment(42, 62, 88, 62, 7), segment(42, 62, 60, 44, 7), segment(42, 62, 60, 80, 7)});
}
Sdf iconRestart() {
    // The arc leaves a gap of 0.4 pi, or 72 degrees, at the right. The triangle sits on the arc's
    // starting end, near (79, 43), as the arrowhead.
    return unite(
        {arc(64, 62, 24, 6, 0.9f, 0.9f + 1.6f * kPi), polygon({{74, 28}, {96, 42}, {72, 52}})});
}
Sdf iconSettings() {
    std::vector<Sdf> teeth{circle(64, 62, 24)};
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4;
        // Teeth start at radius 20, inside the disc of 24, so they join it without a seam. With
        // their round caps they reach 32 + 6 = 38, well within the button's coloured disc of 50.
        teeth.push_back(segment(64 + 20 * std::cos(a), 62 + 20 * std::sin(a), 64 + 32 * std::cos(a),
                                62 + 32 * std::sin(a), 6));
    }
    return subtract(unite(teeth), circle(64, 62, 10));
}
Sdf iconAbout() {
    return unite({circle(64, 38, 7), box(64, 70, 7, 20, 4)});
}
Sdf iconClose() {
    return unite({segment(44, 42, 84, 82, 8), segment(84, 42, 44, 82, 8)});
}
Sdf iconMusic() {
    return unite({circle(50, 82, 10), circle(82, 74, 10), box(58, 58, 3.5f, 24, 1),
                  box(90, 50, 3.5f, 24, 1), polygon({{55, 34}, {94, 26}, {94, 38}, {55, 46}})});
}
Sdf iconSpeaker() {
    return polygon({{34, 52}, {48, 52}, {66, 36}, {66, 88}, {48, 72}, {34, 72}});
}
Sdf iconSound() {
    // Both arcs share a centre at the speaker's right edge and open 0.8 radians above and below
    // the horizontal.
    return unite(
        {iconSpeaker(), arc(66, 62, 14, 3.5f, -0.8f, 0.8f), arc(66, 62, 26, 3.5f, -0.8f, 0.8f)});
}
Sdf slash() {
    return segment(36, 88, 94, 34, 5);
}
Sdf iconLanguage() {
    const Sdf ring = subtract(circle(64, 62, 28), circle(64, 62, 23));
    // An ellipse with half axes 12 and 28. Dividing by them turns it into a unit circle, and the
    // factor 12 turns the result back into pixels along the horizontal axis. Towards the top and
    // bottom it is only an approximation.
    const Sdf meridian = [](float x, float y) {
        const float ex = (x - 64) / 12.0f, ey = (y - 62) / 28.0f;
        return (std::sqrt(ex * ex + ey * ey) - 1.0f) * 12.0f;
    };
    // Taking abs and subtracting 2.5 turns the filled ellipse into a line along its outline. The
    // upper and lower bars have half width 23 so that they end within the ring, which spans about
    // 18 to 24 from the middle at that height.
    return unite({ring, [meridian](float x, float y) { return std::abs(meridian(x, y)) - 2.5f; },
                  box(64, 62, 27, 2.5f, 1), box(64, 48, 23, 2.2f, 1), box(64, 76, 23, 2.2f, 1)});
}
Sdf iconReset() {
    // A waste bin: lid, handle and a fluted body.
    return unite({box(64, 38, 28, 4, 2), box(64, 32, 9, 4, 2),
                  subtract(polygon({{42, 46}, {86, 46}, {81, 92}, {47, 92}}),
                           unite({box(55, 69, 2.5f, 16, 1), box(64, 69, 2.5f, 16, 1),
                                  box(73, 69, 2.5f, 16, 1)}))});
}
Sdf iconLock() {
    // The keyhole is cut from the body before the shackle is added. The arc covers the upper half
    // circle, and the two small boxes lengthen its ends, at x = 48 and 80, down into the body.
    return unite(
        {subtract(box(64, 74, 26, 20, 6), unite({circle(64, 70, 6), box(64, 80, 2.5f, 8, 1)})),
         arc(64, 52, 16, 5, 0, kPi), box(48, 58, 5, 6, 0), box(80, 58, 5, 6, 0)});
}
Sdf tick(float s) {
    return scaled(unite({segment(40, 64, 56, 80, 8), segment(56, 80, 88, 44, 8)}), 64, 62, s);
}

Image hintMarker() {
    Art a(160, 160);
    for (int i = 0; i < 3; ++i) {
        // The outer radii are 72, 50 and 28 and each ring is 9 wide, so 13 transparent pixels
        // between them let the picture show through.
        const float r = 72 - i * 22.0f;
        a.fill(subtract(circle(80, 80, r), circle(80, 80, r - 9)),
               i % 2 ? hex(0xffffff, 0.9f) : hex(0xff7b00, 0.95f));
    }
    a.fill(circle(80, 80, 8), hex(0xff3d00));
    return a.toImage();
}

Image foundMarker() {
    Art a(128, 128);
    // The middle of the ring stays transparent, so the found item remains visible around the tick.
    a.fill(subtract(circle(64, 64, 58), circle(64, 64, 48)), hex(0x2ec27e, 0.95f));
    a.fill(subtract(circle(64, 64, 60), circle(64, 64, 58)), hex(0xffffff, 0.9f));
    a.fill(shift(tick(0.9f), 0, 2), hex(0x000000, 0.25f), 2.0f);
    a.fill(tick(0.9f), hex(0x2ec27e));
    return a.toImage();
}

Image starImage(bool earned) {
    Art a(128, 128);
    if (earned) {
        a.fill(star(64, 70, 58, 25), kShadow, 5.0f);
        a.fill(star(64, 66, 58, 25), hex(0xc77800));
        a.vertical(star(64, 66, 50, 21), hex(0xffe066), hex(0xffa400), 16, 110);
        // Cutting a larger star, moved 6 right and 10 down, from the face leaves a highlight along
        // its upper left edges.
        a.fill(subtract(star(64, 66, 50, 21), shift(star(64, 66, 56, 24), 6, 10)),
               hex(0xffffff, 0.35f));
    } else {
        // The unearned star has no shadow or gloss. Both of its layers are translucent, and the
        // wider one shows as a border around the smaller.
        a.fill(star(64, 66, 58, 25), hex(0x6b6b80, 0.55f));
        a.fill(star(64, 66, 50, 21), hex(0x2a2a3a, 0.45f));
    }
    return a.toImage();
}

Image panel() {
    Art a(400, 440);
    // The shadow ends at 226 + 210 + 4 = 440, exactly the canvas height, so a larger offset or
    // blur would be cut off.
    a.fill(box(200, 226, 192, 210, 36), kShadow, 8.0f);
    a.fill(box(200, 218, 192, 210, 36), hex(0x8a5a2b));
    a.vertical(box(200, 218, 182, 200, 30), hex(0xfff8e7, 0.96f), hex(0xf4e3c1, 0.96f), 18, 418);
    return a.toImage();
}

// lockOverlay uses the same canvas size and the same outer box. Change the two together, or the
// overlay no longer covers the entry exactly.
Image listEntry() {
    Art a(1200, 160);
    a.fill(box(600, 84, 592, 72, 30), kShadow, 6.0f);
    a.fill(box(600, 78, 592, 72, 30), hex(0xffffff, 0.95f));
    a.vertical(box(600, 78, 584, 64, 24), hex(0xfff3d6), hex(0xffe2a8), 14, 142);
    a.fill(box(150, 78, 122, 58, 10), hex(0x8a5a2b, 0.85f));  // picture slot
    return a.toImage();
}

Image lockOverlay() {
    Art a(1200, 160);
    a.fill(box(600, 78, 592, 72, 30), hex(0x1b1b3a, 0.55f));
    // The lock is a finished button of its own, turned into an Image first because Art::image
    // takes one.
    Art lock = roundButton(0x7a7a8c, iconLock(), false);
    Image li = lock.toImage();
    a.image(li, 1080, 78, 120);
    return a.toImage();
}

// Both versions share the canvas size and the inner box, so the fill lies exactly over the groove
// when the two are drawn at the same place.
Image loadingBar(bool fill) {
    Art a(800, 40);
    if (fill)
        a.vertical(box(400, 20, 396, 16, 16), hex(0x8be38b), hex(0x2ea043), 4, 36);
    else {
        a.fill(box(400, 20, 400, 20, 20), hex(0xffffff, 0.9f));
        a.fill(box(400, 20, 396, 16, 16), hex(0x2a2a3a, 0.7f));
    }
    return a.toImage();
}

Image cloud() {
    Art a(320, 180);
    const Sdf shape = unite({circle(100, 110, 50), circle(160, 80, 62), circle(225, 105, 48),
                             box(160, 130, 110, 30, 30)});
    // The shadow is painted from the united shape. Painting each circle by itself would darken the
    // places where they overlap.
    a.fill(shift(shape, 0, 8), hex(0x9fb8d8, 0.5f), 4.0f);
    a.vertical(shape, hex(0xffffff), hex(0xe6eef8), 20, 160);
    return a.toImage();
}

Image appIcon(const EmojiFont& font) {
    Art a(256, 256);
    const Sdf tile = box(128, 128, 124, 124, 56);
    a.vertical(tile, hex(0xffb347), hex(0xff5e62), 4, 252);
    // The gloss stays on the tile: past its rounded corners it would be a pale halo on a dark
    // panel.
    a.fill(intersect(tile, subtract(circle(128, 100, 150), circle(128, 230, 170))),
           hex(0xffffff, 0.15f));
    a.image(font.render("\xF0\x9F\x90\x9E"), 110, 108, 86);  // a ladybird under the lens
    const Sdf ring = subtract(circle(110, 108, 62), circle(110, 108, 50));
    // The handle starts about 65 pixels from the lens centre, and its cap of radius 15 reaches
    // back to 50, the inner edge of the ring, without entering the glass.
    const Sdf handle = segment(156, 154, 200, 198, 15);
    a.fill(shift(unite({ring, handle}), 3, 5), hex(0x5a1a1a, 0.35f), 3.0f);
    a.fill(ring, kWhite);
    a.fill(handle, hex(0x5b3a1a));
    // Painted after the handle so that it covers the part next to the lens with a white collar.
    a.fill(segment(156, 154, 168, 166, 15), kWhite);
    return a.toImage();
}

Image flag(const EmojiFont& font, const char* emoji) {
    Image img = font.render(emoji);
    return img;
}

Image menuBackground() {
    Theme t;
    // Builds layers directly, without the checks of parseThemes. The count and order of numbers
    // and colours must therefore match the kind's entry in kLayerKinds by hand.
    auto layer = [&](std::string kind, std::vector<float> n, std::vector<unsigned> c) {
        Layer l;
        l.kind = std::move(kind);
        l.numbers = std::move(n);
        for (unsigned v : c)
            l.colors.push_back(
                {float((v >> 16) & 255) / 255, float((v >> 8) & 255) / 255, float(v & 255) / 255});
        // There is no theme file here, so layers are numbered from 1 in place of a line number.
        l.line = int(t.layers.size()) + 1;
        t.layers.push_back(l);
    };
    layer("gradient", {0, 1}, {0x7ec8f0, 0xd8f0ff});
    layer("glow", {0.78f, 0.2f, 0.22f, 0.8f}, {0xfff4c2});
    // Each row of hills starts lower than the one before and is painted over it, so the darker
    // greens lie in front.
    layer("hills", {0.62f, 1, 0.08f}, {0x9ed77a});
    layer("hills", {0.74f, 1, 0.06f}, {0x6fbf5a});
    layer("hills", {0.86f, 1, 0.04f}, {0x4fa345});
    layer("grass", {0.86f, 1, 10}, {0x3d8b37, 0x7ccf5f});
    return paintBackground(t, 1920, 1080, 7).toImage();
}
}  // namespace

std::vector<OutputFile> makeUiArt(Problems& problems) {
    std::vector<OutputFile> out;
    auto png = [&](const std::string& name, const Image& img) {
        out.push_back({name + ".png", encodePng(img)});
        if (out.back().bytes.empty())
            problems.push_back({out.back().path, 0, "could not be encoded"});
    };
    // Makes both states from one icon and one colour, so they differ only in what roundButton does
    // for a pressed button.
    auto pair = [&](const char* normal, const char* pressed, unsigned colour, const Sdf& icon) {
        png(normal, roundButton(colour, icon, false).toImage());
        png(pressed, roundButton(colour, icon, true).toImage());
    };
    namespace an = art_names;
    png(an::kPanel, panel());
    png(an::kButton, wideButton(0x3fb950, false).toImage());
    png(an::kButtonPressed, wideButton(0x3fb950, true).toImage());
    pair(an::kBtnPause1, an::kBtnPause2, 0xff8c1a, iconPause());
    pair(an::kBtnPlay1, an::kBtnPlay2, 0x3fb950, iconPlay());
    pair(an::kHint, an::kHintPressed, 0xf5b800, iconHint());
    pair(an::kBack, an::kBackPressed, 0x3b82f6, iconBack());
    pair(an::kRestart, an::kRestartPressed, 0x14b8a6, iconRestart());
    pair(an::kSettings, an::kSettingsPressed, 0x8b5cf6, iconSettings());
    pair(an::kAbout, an::kAboutPressed, 0x3b82f6, iconAbout());
    pair(an::kClose, an::kClosePressed, 0xef4444, iconClose());
    png(an::kMusic, roundButton(0x6366f1, iconMusic(), false).toImage());
    png(an::kMusicOff, roundButton(0x8a8a9a, unite({iconMusic(), slash()}), false).toImage());
    png(an::kSound, roundButton(0x6366f1, iconSound(), false).toImage());
    // Shows the speaker without its waves and with a small cross in their place, whereas the muted
    // music icon keeps its notes and gets a slash.
    png(an::kSoundOff, roundButton(0x8a8a9a,
                                   unite({iconSpeaker(), segment(74, 50, 96, 74, 4.5f),
                                          segment(96, 50, 74, 74, 4.5f)}),
                                   false)
                           .toImage());
    pair(an::kLanguage, an::kLanguagePressed, 0x22c55e, iconLanguage());
    pair(an::kReset, an::kResetPressed, 0xf97316, iconReset());
    png(an::kHintMarker, hintMarker());
    png(an::kFoundMarker, foundMarker());
    png(an::kStar, starImage(true));
    png(an::kStarEmpty, starImage(false));
    png(an::kLoadingBar, loadingBar(false));
    png(an::kLoadingFill, loadingBar(true));
    png(an::kListEntry, listEntry());
    png(an::kLock, lockOverlay());
    png(an::kCloud, cloud());
    Image fade(4, 4);
    // Sets alpha along with the colour, which gives an opaque white square.
    std::fill(fade.rgba.begin(), fade.rgba.end(), uint8_t(255));
    png(an::kFade, fade);
    // The menu background has no alpha: JPEG decodes several times faster than PNG.
    out.push_back({std::string(an::kMenuBackground) + ".jpg", encodeJpeg(menuBackground(), 90)});

    EmojiFont font;
    // SDL is started before the font is opened, and a failure of either ends here. The pictures
    // made so far are still returned, without the icon and flags.
    if (!initSdlForTools() || !font.open(defaultSources("").emojiFont)) {
        problems.push_back({"ui", 0, "cannot open the emoji font for flags and icon"});
        return out;
    }
    png(an::kIcon, appIcon(font));
    // Flags in the order of the language dropdown's flag table; 0 and 10 are never shown.
    static const char* const kFlagEmoji[an::kFlagCount] = {
        "\xF0\x9F\x8F\xB3",                  // 0 white flag (neutral)
        "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA",  // 1 de
        "\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7",  // 2 en (United Kingdom)
        "\xF0\x9F\x87\xAA\xF0\x9F\x87\xB8",  // 3 es
        "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",  // 4 fr
        "\xF0\x9F\x87\xAE\xF0\x9F\x87\xB9",  // 5 it
        "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5",  // 6 ja
        "\xF0\x9F\x87\xB0\xF0\x9F\x87\xB7",  // 7 ko
        "\xF0\x9F\x87\xB5\xF0\x9F\x87\xB9",  // 8 pt
        "\xF0\x9F\x87\xB7\xF0\x9F\x87\xBA",  // 9 ru
        "\xF0\x9F\x8F\xB3",                  // 10 white flag (neutral)
        "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3",  // 11 zh (China)
    };
    // Names and emoji are paired by index alone, so the two tables must keep the same order and
    // length. An entry left out at the end of kFlagEmoji would be a null pointer.
    for (int i = 0; i < an::kFlagCount; ++i) png(an::kFlags[i], flag(font, kFlagEmoji[i]));
    return out;
}

}  // namespace levelgen
