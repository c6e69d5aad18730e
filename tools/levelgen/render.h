// Drawing a planned level: the picture, and who is on top at every pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content.h"
#include "image.h"
#include "planner.h"

namespace levelgen {

// Pieces write their id where their alpha reaches this; an item pixel counts as covered as
// soon as anything drawn later reaches it there, a shadow as much as a picture.
inline constexpr float kCoverAlpha = 0.125f;
// Darkness of a shadow at its core.
inline constexpr float kContactShadow = 0.45f;
inline constexpr float kDropShadow = 0.3f;

struct RenderedLevel {
    Canvas picture;
    // Per item 1..12 (index item-1): pixels of its picture (alpha >= 0.5) and how many of
    // them are still its own once everything is drawn.
    std::vector<int> itemPixels, visiblePixels;
};

// Draws the plan over the theme's background, or over plain grey when paintTheme is false.
// Without picture only the visibility is measured (the validator's way, much cheaper).
RenderedLevel renderLevel(const Content& content, const LevelPlan& plan, bool paintTheme = true,
                          bool picture = true);

// Calls fn(x, y, alpha) for every pixel the piece's shadow darkens by alpha (0..1).
template <class Fn>
void forEachShadowPixel(const Sprite& sprite, const Piece& piece, int width, int height, Fn&& fn);
// Calls fn(x, y) for every pixel where the piece, shadow included, hides what lies under it.
template <class Fn>
void forEachCoverPixel(const Sprite& sprite, const Piece& piece, int width, int height, Fn&& fn);

// ---- implementation of the templates ----

template <class Fn>
void forEachShadowPixel(const Sprite& sprite, const Piece& piece, int width, int height, Fn&& fn) {
    const Placement& p = piece.place;
    if (piece.shadow == ShadowKind::Drop) {
        Placement q = p;
        const float offset = std::max(2.0f, sprite.boxH * p.scale * 0.05f);
        q.cx += offset;
        q.cy += offset * 1.3f;
        const float strength = kDropShadow * piece.opacity;
        rasterize<true>(sprite, q, width, height,
                        [&](int x, int y, const float* px) { fn(x, y, px[3] * strength); });
    } else if (piece.shadow == ShadowKind::Contact) {
        // An oval on the surface under the base, a little wider than the foot of the picture
        // and centred just behind the base so the picture stands in it.
        const Box b = placedBox(sprite, p);
        const float rx = std::max(4.0f, (b.x1 - b.x0) * 0.5f);
        const float ry = std::max(3.0f, rx * 0.16f);
        const float cx = (b.x0 + b.x1) * 0.5f, cy = b.y1 - ry * 0.35f;
        const int x0 = std::max(0, int(std::floor(cx - rx))),
                  x1 = std::min(width - 1, int(std::ceil(cx + rx)));
        const int y0 = std::max(0, int(std::floor(cy - ry))),
                  y1 = std::min(height - 1, int(std::ceil(cy + ry)));
        const float strength = kContactShadow * piece.opacity;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                const float d = dx * dx + dy * dy;
                if (d < 1.0f) fn(x, y, strength * (1.0f - d) * (1.0f - d));
            }
    }
}

template <class Fn>
void forEachCoverPixel(const Sprite& sprite, const Piece& piece, int width, int height, Fn&& fn) {
    forEachShadowPixel(sprite, piece, width, height, [&](int x, int y, float a) {
        if (a >= kCoverAlpha) fn(x, y);
    });
    rasterize<true>(sprite, piece.place, width, height, [&](int x, int y, const float* px) {
        if (px[3] * piece.opacity >= kCoverAlpha) fn(x, y);
    });
}

}  // namespace levelgen
