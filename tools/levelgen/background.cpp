// Painting of level backgrounds: gradients, tiles, wood, bricks, noise, stars, waves, hills.
#include "background.h"

#include <algorithm>
#include <cmath>

#include "util.h"

namespace levelgen {

namespace {
constexpr float kPi = 3.14159265358979f;

// NaN passes through unchanged, since both comparisons are false for it.
float clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}
// Smoothstep: the slope is zero at 0 and at 1, so neighbouring noise cells join without a crease.
// t isn't clamped and must lie in 0..1; 0.25 gives 0.0625 * 2.5 = 0.156.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Color shade(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
// Moves the pixel at d towards c in place: a = 0 leaves it, a = 1 replaces it. The result isn't
// clamped, so it stays in 0..1 only if c, the pixel and a do.
void blend(float* d, const Color& c, float a) {
    d[0] += (c.r - d[0]) * a;
    d[1] += (c.g - d[1]) * a;
    d[2] += (c.b - d[2]) * a;
}

// Unsigned arithmetic wraps by definition and negative coordinates convert modulo 2^32, so the
// same inputs give the same bits on each platform. The shifts carry high bits down into the low
// ones, which hashUnit and the modulo in wood depend on.
uint32_t hash2(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Keeps 24 bits, as many as a float holds exactly, so the result is in [0, 1) and can't round up
// to 1.
float hashUnit(int x, int y, uint32_t seed) {
    return float(hash2(x, y, seed) & 0xffffff) / 16777216.0f;
}

// Value noise in [-1, 1] with feature size 1.
float valueNoise(float x, float y, uint32_t seed) {
    // floor rather than a plain cast, because a cast truncates towards zero: -0.3 must fall in
    // cell -1 with fraction 0.7, not in cell 0 with a negative fraction.
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const float fx = smooth(x - ix), fy = smooth(y - iy);
    const float a = hashUnit(ix, iy, seed), b = hashUnit(ix + 1, iy, seed);
    const float c = hashUnit(ix, iy + 1, seed), d = hashUnit(ix + 1, iy + 1, seed);
    return ((a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy) * 2 - 1;
}
// Sums octaves of halving strength. The four default weights 0.5, 0.25, 0.125 and 0.0625 add up to
// 0.9375, and dividing by that sum keeps the result in -1..1. The frequency factor is not a whole
// number, so the lattices of the octaves don't line up. octaves must be at least 1, or the
// division is 0 / 0.
float fbm(float x, float y, uint32_t seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(x, y, seed + uint32_t(o) * 101u) * amp;
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Paints theme layers one over another onto a shared canvas. paint picks a method by the layer's
// kind, and that method reads numbers and colors by position: positions and sizes are partly
// fractions of the picture and partly pixels. Some methods overwrite their area and others blend
// into what is already there, so layer order matters. Canvas and rng are held by reference and
// must outlive the painter.
struct Painter {
    Canvas& c;
    // Shared by the layers and advanced by each draw, so adding a speckle layer or changing its
    // count moves the random shapes of later layers. Patterns made from hashes of seed don't shift
    // this way.
    Rng& rng;
    // Methods add their own constant to it so that their patterns differ. Apart from noise and
    // hills, which also add the layer position, two layers of the same kind therefore share one
    // hash pattern.
    uint32_t seed;
    Color tint;  // per-level colour shift
    // Position of the layer being painted in its theme: its noise is seeded by it, not by its
    // line in the theme file, so editing the file elsewhere changes no picture.
    uint32_t layer = 0;

    int W() const { return c.width; }
    int H() const { return c.height; }
    // The tint can exceed 1, so the product is clamped here before the painting methods shade or
    // mix it.
    Color col(const Color& k) const {
        return {clamp01(k.r * tint.r), clamp01(k.g * tint.g), clamp01(k.b * tint.b)};
    }
    // Turns a fraction of the height into a row. H itself is a possible result, so it serves as an
    // exclusive end but not as a row to paint. Two bands that share a fraction meet without gap or
    // overlap: at height 721, 0.5 gives 361 for both.
    int rowOf(float f) const { return std::clamp(int(std::lround(f * H())), 0, H()); }

    void gradient(const Layer& l) {
        const int y0 = rowOf(l.numbers[0]), y1 = rowOf(l.numbers[1]);
        const Color a = col(l.colors[0]), b = col(l.colors[1]);
        for (int y = y0; y < y1; ++y) {
            // Divides by the row count minus one so that the last row is exactly b: five rows get
            // 0, 0.25, 0.5, 0.75 and 1. A single row takes a, which avoids dividing by zero.
            const Color k = mix(a, b, y1 > y0 + 1 ? float(y - y0) / float(y1 - y0 - 1) : 0.0f);
            for (int x = 0; x < W(); ++x) {
                float* d = c.at(x, y);
                d[0] = k.r;
                d[1] = k.g;
                d[2] = k.b;
            }
        }
    }

    void tiles(const Layer& l, bool grout) {
        const int y0 = rowOf(l.numbers[0]), y1 = rowOf(l.numbers[1]);
        const int size = std::max(4, int(l.numbers[2]));
        const Color a = col(l.colors[0]), b = col(l.colors[1]);
        // The third colour is read only with grout, so a checker layer needs just two.
        const Color g = grout ? col(l.colors[2]) : a;
        // Grout takes its width from the top and left of each tile, about 1/22 of the size but at
        // least 2 pixels: size 100 gives 4.
        const int line = grout ? std::max(2, size / 22) : 0;
        const uint32_t s = seed + 17;
        for (int y = y0; y < y1; ++y) {
            const int ty = (y - y0) / size, py = (y - y0) % size;
            for (int x = 0; x < W(); ++x) {
                const int tx = x / size, px = x % size;
                float* d = c.at(x, y);
                if (grout && (px < line || py < line)) {
                    d[0] = g.r;
                    d[1] = g.g;
                    d[2] = g.b;
                    continue;
                }
                Color k = ((tx + ty) & 1) ? b : a;
                // One brightness per tile, from 0.96 to 1.04, hashed from the tile's column and
                // row.
                float v = 0.96f + 0.08f * hashUnit(tx, ty, s);
                // A soft bevel: light on the upper left edge, dark on the lower right.
                if (grout) {
                    // Distances from the nearer lit edge and the nearer dark edge, as shares of
                    // the tile size. At size 100 each rim is 6 pixels wide. The upper right and
                    // lower left corners lie in both rims and get both factors, about 0.98
                    // together.
                    const float e = float(std::min(px - line, py - line)) / float(size);
                    const float f = float(std::min(size - 1 - px, size - 1 - py)) / float(size);
                    if (e < 0.06f) v *= 1.06f;
                    if (f < 0.06f) v *= 0.92f;
                }
                k = shade(k, v);
                d[0] = clamp01(k.r);
                d[1] = clamp01(k.g);
                d[2] = clamp01(k.b);
            }
        }
    }

    // Wood: boards along x (planks) or along y (boards), each with its own shade and grain.
    void wood(const Layer& l, bool vertical) {
        const int y0 = rowOf(l.numbers[0]), y1 = rowOf(l.numbers[1]);
        const int size = std::max(6, int(l.numbers[2]));
        const Color a = col(l.colors[0]), b = col(l.colors[1]);
        const uint32_t s = seed + 29;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < W(); ++x) {
                // Horizontal boards are counted from the top of the band, so the first one is
                // whole even when the band starts partway down the picture.
                const int across = vertical ? x : y - y0;  // across the boards
                const int along = vertical ? y : x;
                const int board = across / size, pos = across % size;
                // Board ends at staggered positions along the board.
                const int len = 420 + int(hash2(board, 0, s) % 380);
                // Each board gets one piece length of 420 to 799 pixels and a start offset below
                // it, so joints of neighbouring boards rarely line up. With length 500 and offset
                // 200 the first joint is at 300, where alongIn returns to 0.
                const int offset = int(hash2(board, 1, s) % unsigned(len));
                const int piece = (along + offset) / len;
                const int alongIn = (along + offset) % len;
                // Picks the piece's colour between a and b, and below also shifts the phase of its
                // grain, so grain lines don't run on unbroken from one piece to the next.
                const float base = hashUnit(board, piece, s);
                Color k = mix(a, b, base);
                // Changes slowly along the board and faster across it, bending the grain lines by
                // up to 6 pixels either way.
                const float warp =
                    valueNoise(along * 0.004f, across * 0.05f, s + uint32_t(piece)) * 6.0f;
                const float grain = std::sin((across + warp) * 0.9f + base * 30.0f) * 0.5f + 0.5f;
                const float fine = hashUnit(along / 3, across, s + 5);
                k = shade(k, 0.9f + 0.1f * grain + 0.04f * fine);
                // The first two pixels of a board or piece form the dark gap, and the next two
                // across the board catch light. The minimum size of 6 leaves two plain rows beside
                // them.
                if (pos < 2 || alongIn < 2)
                    k = shade(k, 0.55f);
                else if (pos < 4)
                    k = shade(k, 1.08f);
                float* d = c.at(x, y);
                d[0] = clamp01(k.r);
                d[1] = clamp01(k.g);
                d[2] = clamp01(k.b);
            }
        }
    }

    void bricks(const Layer& l) {
        const int y0 = rowOf(l.numbers[0]), y1 = rowOf(l.numbers[1]);
        const int bw = std::max(8, int(l.numbers[2])), bh = std::max(6, int(l.numbers[3]));
        const Color brick = col(l.colors[0]), mortar = col(l.colors[1]);
        const uint32_t s = seed + 41;
        for (int y = y0; y < y1; ++y) {
            const int row = (y - y0) / bh, py = (y - y0) % bh;
            for (int x = 0; x < W(); ++x) {
                // Shifts odd rows by half a brick. With bw = 60, an odd row starts at xs = 30, so
                // its first upright joint appears at x = 30.
                const int xs = x + (row & 1) * bw / 2;
                const int col_ = xs / bw, px = xs % bw;
                float* d = c.at(x, y);
                // The 3 pixels of mortar count as part of the brick size. The first hash gives one
                // shade per brick and the second a fine grain per pixel; together they reach
                // almost 1.16, hence the clamp below.
                Color k = (py < 3 || px < 3) ? mortar
                                             : shade(brick, 0.85f + 0.25f * hashUnit(col_, row, s) +
                                                                0.06f * hashUnit(x, y, s + 1));
                d[0] = clamp01(k.r);
                d[1] = clamp01(k.g);
                d[2] = clamp01(k.b);
            }
        }
    }

    void stripes(const Layer& l) {
        const int y0 = rowOf(l.numbers[0]), y1 = rowOf(l.numbers[1]);
        const float w = std::max(4.0f, l.numbers[2]);
        const Color a = col(l.colors[0]), b = col(l.colors[1]);
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < W(); ++x) {
                // Half a sine wave spans w pixels, so each stripe is w wide and the pair repeats
                // after 2w, starting with b at the left edge.
                const float t = std::sin((x + 0.5f) / w * kPi);
                // Doubling the sine before clamping flattens it into solid stripes with soft
                // edges. The mix changes only while the sine is within 0.25 of zero, about 8
                // pixels for a width of 50.
                const float m = clamp01(t * 4.0f * 0.5f + 0.5f);
                const Color k = mix(a, b, m);
                float* d = c.at(x, y);
                d[0] = k.r;
                d[1] = k.g;
                d[2] = k.b;
            }
    }

    // Noise blended towards a colour; coarse noise is computed on a grid and interpolated.
    void noise(const Layer& l) {
        const int y0 = rowOf(l.numbers[0]), y1 = rowOf(l.numbers[1]);
        const float scale = std::max(1.0f, l.numbers[2]), amount = l.numbers[3];
        const Color k = col(l.colors[0]);
        const uint32_t s = seed + (layer + 1) * 7u;
        // Fine noise takes one hash per cell without interpolation, since a grid of 4 pixel steps
        // would be too coarse to carry it.
        if (scale < 8) {
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < W(); ++x) {
                    const float n = hashUnit(int(x / scale), int(y / scale), s);
                    blend(c.at(x, y), k, clamp01(amount * n));
                }
            return;
        }
        const int step = 4;
        // The two extra columns and rows cover the remainder of the division and the right or
        // lower neighbour read when interpolating. With W = 10 there are 4 columns, at 0, 4, 8 and
        // 12; x = 9 reads the ones at 8 and 12.
        const int gw = W() / step + 2, gh = (y1 - y0) / step + 2;
        std::vector<float> grid(size_t(gw) * gh);
        for (int gy = 0; gy < gh; ++gy)
            for (int gx = 0; gx < gw; ++gx)
                grid[size_t(gy) * gw + gx] = fbm(gx * step / scale, (gy * step + y0) / scale, s);
        for (int y = y0; y < y1; ++y) {
            const float fy = float(y - y0) / step;
            const int iy = int(fy);
            const float ty = fy - iy;
            for (int x = 0; x < W(); ++x) {
                const float fx = float(x) / step;
                const int ix = int(fx);
                const float tx = fx - ix;
                const float* g0 = &grid[size_t(iy) * gw + ix];
                const float* g1 = g0 + gw;
                const float n =
                    (g0[0] + (g0[1] - g0[0]) * tx) * (1 - ty) + (g1[0] + (g1[1] - g1[0]) * tx) * ty;
                // Maps the noise from -1..1 to 0..1 first, so amount is the greatest strength
                // reached and the colour is never subtracted.
                blend(c.at(x, y), k, clamp01(amount * (n * 0.5f + 0.5f)));
            }
        }
    }

    void disc(float cx, float cy, float r, const Color& k, float alpha, float softness) {
        // Clipping the box to the canvas lets callers pass centres near or beyond the edges, as
        // the random shapes do.
        const int x0 = std::max(0, int(cx - r - 1)), x1 = std::min(W() - 1, int(cx + r + 1));
        const int y0 = std::max(0, int(cy - r - 1)), y1 = std::min(H() - 1, int(cy + r + 1));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // softness is the share of the radius over which the disc fades: r = 10 with 0.5
                // is solid up to 5 and gone at 10. The minimum of 0.75 keeps tiny discs smooth and
                // the divisor above zero.
                const float edge = std::max(0.75f, r * softness);
                const float a = clamp01((r - d) / edge);
                if (a > 0) blend(c.at(x, y), k, a * alpha);
            }
    }

    void speckle(const Layer& l) {
        const float y0 = l.numbers[0] * H(), y1 = l.numbers[1] * H();
        // The first factor is a density per 10000 pixels, so the look doesn't depend on picture
        // size: 2 on a band of 1000 by 500 gives 100 specks.
        const int count = int(l.numbers[2] * W() * (y1 - y0) / 10000.0f);
        const float size = std::max(0.5f, l.numbers[3]);
        const Color k = col(l.colors[0]);
        for (int i = 0; i < count; ++i) {
            const float x = float(rng.range(0, W())), y = float(rng.range(y0, y1));
            disc(x, y, size * float(rng.range(0.5, 1.3)), k, float(rng.range(0.35, 0.9)), 0.5f);
        }
    }

    void stars(const Layer& l) {
        const float y0 = l.numbers[0] * H(), y1 = l.numbers[1] * H();
        const int count = int(l.numbers[2] * W() * (y1 - y0) / 10000.0f);
        for (int i = 0; i < count; ++i) {
            const float x = float(rng.range(0, W())), y = float(rng.range(y0, y1));
            const float big = float(rng.uniform());
            // One draw sets both size and colour: the top 3 percent of 0..1 become large stars,
            // the next 12 percent medium ones, and values above 0.5 turn warm, the rest cool. The
            // colours skip col, so the level's tint doesn't reach them.
            const float r = big > 0.97f ? 3.2f : big > 0.85f ? 1.8f : 1.0f;
            const Color k =
                mix(Color{1, 1, 1}, big > 0.5f ? Color{1.0f, 0.9f, 0.7f} : Color{0.7f, 0.8f, 1.0f},
                    0.3f);
            // Only the largest stars get a faint halo, painted first so that the star itself lies
            // on top.
            if (r > 3) disc(x, y, r * 4, k, 0.12f, 1.0f);
            disc(x, y, r, k, float(rng.range(0.5, 1.0)), 0.6f);
        }
    }

    void glow(const Layer& l) {
        const float cx = l.numbers[0] * W(), cy = l.numbers[1] * H();
        const float r = std::max(1.0f, l.numbers[2] * W()), strength = l.numbers[3];
        const Color k = col(l.colors[0]);
        const int x0 = std::max(0, int(cx - r)), x1 = std::min(W() - 1, int(cx + r));
        const int y0 = std::max(0, int(cy - r)), y1 = std::min(H() - 1, int(cy + r));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = std::hypot(x - cx, y - cy) / r;
                // The squared falloff reaches zero with zero slope, so no rim shows at the radius.
                // Halfway out a quarter of the strength is left.
                if (d < 1) blend(c.at(x, y), k, strength * (1 - d) * (1 - d));
            }
    }

    void waves(const Layer& l) {
        const int y0 = rowOf(l.numbers[0]), y1 = rowOf(l.numbers[1]);
        const float wl = std::max(8.0f, l.numbers[2]), amp = l.numbers[3];
        const Color a = col(l.colors[0]), b = col(l.colors[1]);
        const float phase = float(rng.range(0, 2 * kPi));
        for (int y = y0; y < y1; ++y) {
            // Bands get closer towards the horizon (top of the band).
            const float depth = float(y - y0) / float(std::max(1, y1 - y0));
            // Runs from 0.35 to nearly 1 times a quarter of wl: with wl = 80 it starts at 7 pixels
            // and approaches 20 at the bottom.
            const float period = wl * (0.35f + 0.65f * depth) / 4.0f;
            for (int x = 0; x < W(); ++x) {
                // The sideways swell grows from 0.4 to about 1.4 times amp towards the viewer, and
                // the y term slides its crests along from row to row so they don't stack in
                // columns.
                const float off =
                    amp * (0.4f + depth) * std::sin(x * 2 * kPi / wl + phase + y * 0.07f);
                const float t = std::sin((y + off) / period * kPi);
                // At 0.55 the layers beneath still show through, so a gradient painted earlier
                // keeps colouring the water.
                blend(c.at(x, y), mix(a, b, clamp01(t * 1.5f * 0.5f + 0.5f)), 0.55f);
            }
        }
    }

    void hills(const Layer& l) {
        const float top = l.numbers[0] * H();
        const int y1 = rowOf(l.numbers[1]);
        const float amp = l.numbers[2] * H();
        const Color k = col(l.colors[0]);
        const uint32_t s = seed + (layer + 1) * 13u;
        for (int x = 0; x < W(); ++x) {
            // The noise is sampled along one line, giving a single height per column that varies
            // by up to amp above or below top.
            const float ridge = top + amp * fbm(x / 420.0f, 0.5f, s, 3);
            for (int y = std::max(0, int(ridge)); y < y1; ++y) {
                // Coverage of the ridge pixel, which smooths the outline: for a ridge at 100.3,
                // row 100 gets 0.7 and the rows below get 1.
                const float a = clamp01(y + 1 - ridge);
                const float depth = clamp01((y - ridge) / float(std::max(1, H() / 2)));
                blend(c.at(x, y), shade(k, 1.0f - 0.25f * depth), a);
            }
        }
    }

    void grass(const Layer& l) {
        const float y0 = l.numbers[0] * H(), y1 = l.numbers[1] * H();
        // The density counts blades per 10 pixels of width and 100 of height: 3 on a band of 1000
        // by 200 gives 600.
        const int count = int(l.numbers[2] * W() / 10.0f * (y1 - y0) / 100.0f);
        const Color a = col(l.colors[0]), b = col(l.colors[1]);
        for (int i = 0; i < count; ++i) {
            const float bx = float(rng.range(0, W())), by = float(rng.range(y0, y1));
            const float len = float(rng.range(10, 28)), lean = float(rng.range(-0.5, 0.5));
            const Color k = mix(a, b, float(rng.uniform()));
            for (int t = 0; t < int(len); ++t) {
                const float f = t / len;
                // The blade grows upwards from its foot, and its sideways shift grows with the
                // square of t, so it stands straight at the root and bends at the tip. With len 20
                // and lean 0.5 it is 4 pixels off at t = 10. Tips may rise above the band and are
                // clipped only by the canvas.
                const int x = int(bx + lean * t * f * 1.6f), y = int(by - t);
                if (x < 0 || y < 0 || x >= W() || y >= H()) continue;
                blend(c.at(x, y), k, 0.8f * (1 - f * 0.6f));
                // A second pixel beside the lower half makes the blade thicker at its root.
                if (x + 1 < W() && f < 0.5f) blend(c.at(x + 1, y), k, 0.5f);
            }
        }
    }

    void rays(const Layer& l) {
        const int y0 = rowOf(l.numbers[0]), y1 = rowOf(l.numbers[1]);
        const int count = std::max(1, int(l.numbers[2]));
        const Color k = col(l.colors[0]);
        // Ray positions, angles and widths are drawn once before the pixel loop, so all pixels see
        // the same rays and the number of draws depends only on count.
        std::vector<float> ox(count), ang(count), wid(count);
        for (int i = 0; i < count; ++i) {
            ox[i] = float(rng.range(0, W()));
            ang[i] = float(rng.range(-0.35, 0.35));
            wid[i] = float(rng.range(0.02, 0.06));
        }
        for (int y = y0; y < y1; ++y) {
            const float fall = 1.0f - float(y - y0) / float(std::max(1, y1 - y0));
            for (int x = 0; x < W(); ++x) {
                float sum = 0;
                for (int i = 0; i < count; ++i) {
                    // Rays start 60 pixels above the band, so they already have some width on its
                    // first row. The widths are angles in radians: 0.05 is about 3 pixels to each
                    // side there and more further down.
                    const float a = std::atan2(x - ox[i], float(y - y0 + 60)) - ang[i];
                    const float v = 1.0f - std::abs(a) / wid[i];
                    if (v > 0) sum += v;
                }
                // Overlapping rays add up but are capped at 1, so the tint is at most 0.22 at the
                // top and fades out towards the bottom.
                if (sum > 0) blend(c.at(x, y), k, clamp01(sum) * 0.22f * fall);
            }
        }
    }

    void circles(const Layer& l) {
        const float y0 = l.numbers[0] * H(), y1 = l.numbers[1] * H();
        // A plain number of circles, not a density as in speckle and stars.
        const int count = int(l.numbers[2]);
        const float rmin = l.numbers[3], rmax = std::max(rmin, l.numbers[4]), alpha = l.numbers[5];
        const Color k = col(l.colors[0]);
        for (int i = 0; i < count; ++i) {
            const float x = float(rng.range(0, W())), y = float(rng.range(y0, y1));
            disc(x, y, float(rng.range(rmin, rmax)), k, alpha, 0.15f);
        }
    }

    void rect(const Layer& l, bool outline) {
        const int x0 = std::clamp(int(l.numbers[0] * W()), 0, W()),
                  x1 = std::clamp(int(l.numbers[2] * W()), 0, W());
        const int y0 = rowOf(l.numbers[1]), y1 = rowOf(l.numbers[3]);
        // The fifth number is read only for a frame, so a filled rect needs four.
        const int t = outline ? std::max(1, int(l.numbers[4])) : 0;
        const Color k = col(l.colors[0]);
        // A soft shadow below the shape, then the shape.
        for (int y = y1; y < std::min(H(), y1 + 14); ++y)
            for (int x = x0; x < x1; ++x)
                blend(c.at(x, y), Color{0, 0, 0}, 0.18f * (1 - (y - y1) / 14.0f));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Leaves the inside of a frame as earlier layers painted it. If the shape is no
                // wider or higher than twice t, there is no inside and the frame comes out solid.
                if (outline && x >= x0 + t && x < x1 - t && y >= y0 + t && y < y1 - t) continue;
                const float v = 0.97f + 0.05f * hashUnit(x / 2, y / 2, seed + 3);
                float* d = c.at(x, y);
                d[0] = clamp01(k.r * v);
                d[1] = clamp01(k.g * v);
                d[2] = clamp01(k.b * v);
            }
    }

    // A board seen from a little above: a lit top face that things stand on, its front edge
    // with grain, and the shadow it throws on the wall below.
    // A soft-edged disc of colour k, for the round ends of cords and boughs.
    void dot(float cx, float cy, float r, const Color& k, float alpha) {
        const int x0 = std::max(0, int(cx - r - 1)), x1 = std::min(W() - 1, int(cx + r + 1));
        const int y0 = std::max(0, int(cy - r - 1)), y1 = std::min(H() - 1, int(cy + r + 1));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // The edge fades over one pixel whatever the radius, unlike disc: r = 4 is solid
                // up to 3.5 and gone at 4.5. A chain of these keeps a crisp outline.
                const float a = clamp01(r + 0.5f - d);
                if (a > 0) blend(c.at(x, y), k, a * alpha);
            }
    }

    // A washing line or lantern string between two posts, or a bough that reaches in from the
    // picture's edge, thick at the trunk and thin at its tip; things hang from its top.
    void cord(const Layer& l, bool branch) {
        Region r{RegionKind::Line, l.numbers[0], l.numbers[2], l.numbers[1],
                 l.numbers[2] + (branch ? 0.015f : l.numbers[3])};
        // The thickness is the fourth number for a bough and the fifth for a cord, whose fourth
        // sets the sag; a bough's sag is fixed at 0.015.
        const float t = std::max(1.5f, (branch ? l.numbers[3] : l.numbers[4]) * H());
        const Color k = col(l.colors[0]);
        const float x0 = r.x0 * W(), x1 = r.x1 * W();
        // The trunk is at whichever end lies nearer the picture's edge: from 0 to 0.6 the gaps are
        // 0 and 0.4, so the bough comes from the left.
        const bool fromLeft = r.x0 < 1.0f - r.x1;
        if (!branch) {
            // Posts from below the picture's middle up to just above the cord's ends.
            for (float px : {x0, x1}) {
                const float top = r.y0 * H() - 3 * t;
                const float bottom = std::min(float(H()), r.y0 * H() + 0.42f * H());
                for (float y = top; y < bottom; y += 1.0f) {
                    // Half the post's width, so a post is more than four times as thick as the
                    // cord.
                    const float w = 2.2f * t;
                    for (int x = int(px - w); x <= int(px + w); ++x) {
                        if (x < 0 || x >= W() || y < 0) continue;
                        const float edge = clamp01(w - std::abs(x + 0.5f - px));
                        const float lit = x < px ? 1.1f : 0.8f;
                        blend(c.at(x, int(y)), shade(k, 0.8f * lit), edge);
                    }
                }
            }
        }
        // The cord (or bough) as overlapping discs along its sagging line, shadow first.
        const float len = x1 - x0;
        // All shadow discs come before the first cord disc; in a single pass each new shadow would
        // darken the piece of cord just painted. The half pixel step makes the discs overlap into
        // a continuous line.
        for (int pass = 0; pass < 2; ++pass)
            for (float x = x0; x <= x1; x += 0.5f) {
                // lineHeightAt works in fractions of the picture, hence the division by the width
                // and the multiplication by the height.
                const float y = lineHeightAt(r, x / W()) * H();
                float f = (x - x0) / std::max(1.0f, len);
                if (!fromLeft) f = 1 - f;
                // f runs from 0 at the trunk to 1 at the tip, so a bough shrinks from 1.6 to 0.4
                // times t. A cord keeps radius t / 2, which makes t its full thickness.
                const float rad = branch ? t * (1.6f - 1.2f * f) : t * 0.5f;
                if (pass == 0)
                    dot(x + 2, y + 5, rad, Color{0, 0, 0}, 0.18f);
                else
                    dot(x, y, rad, shade(k, 0.9f + 0.2f * valueNoise(x * 0.05f, 0, seed + 61)), 1);
            }
        // The generator below hides the shared one and starts from the seed, so twigs don't
        // disturb later layers. Two boughs in one picture get the same draws and so similar twigs.
        if (branch) {
            // A few twigs with a leaf each, below the bough, not on its top where things hang.
            Rng rng(seed + 67);
            for (int i = 0; i < 6; ++i) {
                const float x = x0 + len * float(rng.range(0.1, 0.95));
                const float y = lineHeightAt(r, x / W()) * H();
                const float dx = float(rng.range(-30, 30)), dy = float(rng.range(18, 40));
                for (float u = 0; u <= 1; u += 0.02f)
                    dot(x + dx * u, y + dy * u, t * 0.25f, shade(k, 0.85f), 1);
                // The leaf colour is fixed and doesn't follow the layer's colour or the level's
                // tint.
                dot(x + dx, y + dy + 6, t * 0.9f, Color{0.22f, 0.42f, 0.16f}, 0.95f);
            }
        }
    }

    void shelf(const Layer& l) {
        const int x0 = std::clamp(int(l.numbers[0] * W()), 0, W()),
                  x1 = std::clamp(int(l.numbers[1] * W()), 0, W());
        const int y = rowOf(l.numbers[2]);
        const int t = std::max(6, int(std::lround(l.numbers[3] * H())));
        // The lit top face takes two fifths of the thickness: 20 rows split into 8 of top and 12
        // of front.
        const int top = std::max(3, t * 2 / 5);
        const Color k = col(l.colors[0]);
        const uint32_t s = seed + 53;
        const int shadow = std::max(8, t);
        for (int yy = y + t; yy < std::min(H(), y + t + shadow); ++yy)
            for (int x = x0; x < x1; ++x)
                blend(c.at(x, yy), Color{0, 0, 0}, 0.3f * smooth(1 - float(yy - y - t) / shadow));
        for (int yy = std::max(0, y); yy < std::min(H(), y + t); ++yy)
            for (int x = x0; x < x1; ++x) {
                float v;
                if (yy < y + top) {
                    v = 1.18f - 0.1f * float(yy - y) / float(top);  // top face, lit
                } else {
                    const float f = float(yy - y - top) / float(std::max(1, t - top));
                    v = 0.86f - 0.18f * f;  // front edge, darker towards its lower rim
                }
                // Averages 0.99 and varies by 0.04 either way. The noise stretches 50 pixels along
                // the board but 2.5 across it, which gives long streaks of grain.
                v *= 0.95f + 0.08f * valueNoise(x * 0.02f, yy * 0.4f, s) * 0.5f + 0.04f;
                // A dark line marks the fold between top and front and closes both ends of the
                // board.
                if (yy == y + top || x == x0 || x == x1 - 1) v *= 0.7f;
                float* d = c.at(x, yy);
                d[0] = clamp01(k.r * v);
                d[1] = clamp01(k.g * v);
                d[2] = clamp01(k.b * v);
            }
    }

    void vignette(const Layer& l) {
        const float strength = l.numbers[0];
        for (int y = 0; y < H(); ++y)
            for (int x = 0; x < W(); ++x) {
                const float dx = (x - W() * 0.5f) / (W() * 0.5f),
                            dy = (y - H() * 0.5f) / (H() * 0.5f);
                // The squared distance is 0 at the centre, 1 at the middle of a side and 2 in a
                // corner. Up to 0.5 nothing changes, the middle of a side loses 0.4 of strength
                // and corners lose all of it. This scales what is already painted, so layers
                // listed later aren't darkened.
                const float v = 1.0f - strength * clamp01((dx * dx + dy * dy - 0.5f) * 0.8f);
                float* d = c.at(x, y);
                d[0] *= v;
                d[1] *= v;
                d[2] *= v;
            }
    }

    // An unknown kind also paints nothing and raises no error here. The methods index numbers and
    // colors directly, so a layer must bring as many as its kind reads; circles, for one, takes
    // six numbers and a colour.
    void paint(const Layer& l) {
        const std::string& k = l.kind;
        if (k == "gradient")
            gradient(l);
        else if (k == "tiles")
            tiles(l, true);
        else if (k == "checker")
            tiles(l, false);
        else if (k == "planks")
            wood(l, false);
        else if (k == "boards")
            wood(l, true);
        else if (k == "bricks")
            bricks(l);
        else if (k == "stripes")
            stripes(l);
        else if (k == "noise")
            noise(l);
        else if (k == "speckle")
            speckle(l);
        else if (k == "stars")
            stars(l);
        else if (k == "glow")
            glow(l);
        else if (k == "waves")
            waves(l);
        else if (k == "hills")
            hills(l);
        else if (k == "grass")
            grass(l);
        else if (k == "rays")
            rays(l);
        else if (k == "circles")
            circles(l);
        else if (k == "rect")
            rect(l, false);
        else if (k == "frame")
            rect(l, true);
        else if (k == "vignette")
            vignette(l);
        else if (k == "shelf")
            shelf(l);
        else if (k == "line")
            cord(l, false);
        else if (k == "branch")
            cord(l, true);
        // sky, wall, water and ground name a region and paint nothing: the layers around
        // them draw what the region looks like.
    }
};
}  // namespace

// Paints the theme's layers in order, the first one at the back. The same theme, size and seed
// give the same picture, because all randomness comes from seed.
Canvas paintBackground(const Theme& theme, int width, int height, uint64_t seed) {
    Canvas canvas(width, height);
    Rng rng(seed);
    // These two draws come before any layer uses rng, so inserting another draw here would change
    // the random shapes in all pictures.
    const float warm = float(rng.range(-0.05, 0.05));
    const float bright = float(rng.range(0.95, 1.05));
    // Both halves of the 64-bit seed are folded into the hash seed, so seeds that differ only in
    // the upper half still give different patterns. warm moves red and blue in opposite
    // directions: with 0.05 and bright 1, red is scaled by 1.05 and blue by 0.95.
    Painter p{canvas,
              rng,
              uint32_t(seed ^ (seed >> 32)),
              {bright * (1 + warm), bright, bright * (1 - warm)}};
    for (size_t i = 0; i < theme.layers.size(); ++i) {
        p.layer = uint32_t(i);
        p.paint(theme.layers[i]);
    }
    return canvas;
}

}  // namespace levelgen
