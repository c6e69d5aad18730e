// Pictures of the level generator: RGBA images, sprite drawing, and PNG/JPEG encoding.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace levelgen {

// 8-bit RGBA with straight (not premultiplied) alpha, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
    uint8_t* at(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Opaque RGB picture in linear floats 0..1, the working surface of a level background.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<float> rgb;

    Canvas() = default;
    Canvas(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3, 0.0f) {}
    float* at(int x, int y) { return &rgb[(size_t(y) * width + x) * 3]; }
    const float* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
    Image toImage() const;
};

// One emoji picture ready to draw at any size: premultiplied 8-bit RGBA in a chain of
// half-size levels, so a small copy averages its source instead of aliasing (8 bits a channel
// keep the large vector renderings of every emoji in memory at once).
struct Sprite {
    struct Level {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;  // premultiplied
    };
    std::vector<Level> levels;
    // Bounding box of the visible pixels (alpha >= 0.5) in level 0.
    int boxX = 0, boxY = 0, boxW = 0, boxH = 0;

    static Sprite fromImage(const Image& image);
    // Scale that makes the visible part `size` pixels on its longer side.
    float scaleFor(float size) const;
};

// Where and how a sprite lands on a canvas. Picture pixels, y down; angle in degrees,
// counter-clockwise on screen.
struct Placement {
    float cx = 0, cy = 0;
    float scale = 1;
    float angle = 0;
};

// Axis-aligned box of the visible part of a placed sprite, in picture pixels (y down).
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Box placedBox(const Sprite& sprite, const Placement& p);

// Calls fn(x, y, premultipliedRgba) for every canvas pixel the placed sprite touches, clipped
// to width x height.
// With AlphaOnly, only px[3] is filled in (shadows and masks need nothing else).
template <bool AlphaOnly = false, class Fn>
void rasterize(const Sprite& sprite, const Placement& p, int width, int height, Fn&& fn);

// Renders the placed sprite alone into a tight RGBA image (for an item's panel picture).
Image renderAlone(const Sprite& sprite, const Placement& p, int padding);

// Box-filtered downscale of an opaque canvas.
Canvas downscale(const Canvas& canvas, int width, int height);

// Encoders; the bytes are deterministic for equal pixels. Empty on failure.
std::vector<uint8_t> encodePng(const Image& image);
std::vector<uint8_t> encodeJpeg(const Image& image, int quality);
// Decoder for checks over a pack (any format SDL_image reads). False when unreadable.
bool decodeImage(const std::vector<uint8_t>& bytes, Image& out);

// ---- implementation of the template ----

template <bool AlphaOnly, class Fn>
void rasterize(const Sprite& sprite, const Placement& p, int width, int height, Fn&& fn) {
    if (sprite.levels.empty() || p.scale <= 0) return;
    constexpr float kByte = 1.0f / 255.0f;
    int level = 0;
    float s = p.scale;
    while (s <= 0.5f && level + 1 < int(sprite.levels.size())) {
        s *= 2.0f;
        ++level;
    }
    const Sprite::Level& L = sprite.levels[level];
    const float levelScale = float(L.width) / float(sprite.levels[0].width);
    // Inverse mapping: canvas pixel -> level pixel.
    const float rad = p.angle * 3.14159265358979f / 180.0f;
    const float c = std::cos(rad), sn = std::sin(rad);
    const float inv = 1.0f / s;
    const float hw = L.width * 0.5f, hh = L.height * 0.5f;
    // Canvas-space extent of the rotated level rectangle.
    const float ex = (std::abs(c) * hw + std::abs(sn) * hh) * s + 1.0f;
    const float ey = (std::abs(sn) * hw + std::abs(c) * hh) * s + 1.0f;
    // The glyph's centre of the visible box is the placement centre.
    const float ox = (sprite.boxX + sprite.boxW * 0.5f) * levelScale - hw;
    const float oy = (sprite.boxY + sprite.boxH * 0.5f) * levelScale - hh;
    const float cx = p.cx - (c * ox + sn * oy) * s;
    const float cy = p.cy - (-sn * ox + c * oy) * s;
    int x0 = std::max(0, int(std::floor(cx - ex))),
        x1 = std::min(width - 1, int(std::ceil(cx + ex)));
    int y0 = std::max(0, int(std::floor(cy - ey))),
        y1 = std::min(height - 1, int(std::ceil(cy + ey)));
    for (int y = y0; y <= y1; ++y) {
        const float dy = y + 0.5f - cy;
        for (int x = x0; x <= x1; ++x) {
            const float dx = x + 0.5f - cx;
            // Rotating the canvas offset back by the angle (screen y points down).
            const float u = (c * dx - sn * dy) * inv + hw - 0.5f;
            const float v = (sn * dx + c * dy) * inv + hh - 0.5f;
            if (u <= -1.0f || v <= -1.0f || u >= L.width || v >= L.height) continue;
            // u, v > -1 here, so truncation after +1 is floor (cheaper than calling floor).
            const int iu = int(u + 1.0f) - 1, iv = int(v + 1.0f) - 1;
            const float fu = u - iu, fv = v - iv;
            const float w00 = (1 - fu) * (1 - fv), w10 = fu * (1 - fv), w01 = (1 - fu) * fv,
                        w11 = fu * fv;
            float px[4] = {0, 0, 0, 0};
            if (iu >= 0 && iv >= 0 && iu + 1 < L.width && iv + 1 < L.height) {
                // Inside: all four taps exist.
                const uint8_t* a = &L.rgba[(size_t(iv) * L.width + iu) * 4];
                const uint8_t* b = a + size_t(L.width) * 4;
                if constexpr (AlphaOnly) {
                    px[3] = (a[3] * w00 + a[7] * w10 + b[3] * w01 + b[7] * w11) * kByte;
                } else {
                    for (int k = 0; k < 4; ++k)
                        px[k] = (a[k] * w00 + a[k + 4] * w10 + b[k] * w01 + b[k + 4] * w11) * kByte;
                }
            } else {
                const float ws[4] = {w00, w10, w01, w11};
                for (int k = 0; k < 4; ++k) {
                    const int su = iu + (k & 1), sv = iv + (k >> 1);
                    if (su < 0 || sv < 0 || su >= L.width || sv >= L.height) continue;
                    const uint8_t* src = &L.rgba[(size_t(sv) * L.width + su) * 4];
                    for (int c4 = AlphaOnly ? 3 : 0; c4 < 4; ++c4)
                        px[c4] += src[c4] * ws[k] * kByte;
                }
            }
            if (px[3] > 0.002f) fn(x, y, px);
        }
    }
}

}  // namespace levelgen
