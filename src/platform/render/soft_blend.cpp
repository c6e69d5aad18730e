// Blending for the software renderer, four pixels at a time, to SDL's own integer formulas.
#include "platform/render/soft_blend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lb {

namespace {

// SDL divides by 255 and drops the remainder: x * y / 255, never rounded.
inline uint32_t mul255(uint32_t x, uint32_t y) {
    return x * y / 255;
}

bool usableFormat(const SDL_Surface* s) {
    return s &&
           (s->format->format == SDL_PIXELFORMAT_RGB888 ||
            s->format->format == SDL_PIXELFORMAT_ARGB8888) &&
           !SDL_MUSTLOCK(s);
}

// The rectangle SDL clips to: the renderer's clip rectangle where one is set, inside the
// target. Our callers keep the viewport at the whole target (softBlendTarget checks it), so a
// clip rectangle needs no offset.
SDL_Rect clipOf(SDL_Renderer* renderer, const SDL_Surface* target) {
    SDL_Rect bounds{0, 0, target->w, target->h};
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer, &clip);
        SDL_Rect inside{};
        if (!SDL_IntersectRect(&bounds, &clip, &inside)) return {0, 0, 0, 0};
        return inside;
    }
    return bounds;
}

uint32_t* rowOf(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch) + x;
}

const uint32_t* rowOf(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                             y * s->pitch) +
           x;
}

// Which blitter SDL takes for an untinted blended copy depends on the processor; ours follows
// the one of x86 processors with MMX and without 3DNow (every x86-64 one of today).
bool pixelAlphaLikeSdl() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool same = SDL_HasMMX() && !SDL_Has3DNow();
    return same;
#else
    return false;
#endif
}

bool isUntinted(BlendColor mod) {
    return mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
}

// A texture our loops can blend as SDL would: ARGB8888 in SDL_BLENDMODE_BLEND, with the same
// pixels at hand, and a blitter we follow for this modulation.
bool blendable(SDL_Texture* texture, const SDL_Surface* pixels, BlendColor mod, int& w, int& h) {
    if (!texture || !pixels || (isUntinted(mod) && !pixelAlphaLikeSdl())) return false;
    Uint32 format = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || SDL_GetTextureBlendMode(texture, &blend) != 0 ||
        blend != SDL_BLENDMODE_BLEND)
        return false;
    return pixels->format->format == SDL_PIXELFORMAT_ARGB8888 && pixels->w == w && pixels->h == h &&
           !SDL_MUSTLOCK(pixels);
}

// A row blended by the blitter SDL takes for this modulation.
void blendRow(uint32_t* dst, const uint32_t* src, int n, BlendColor mod, bool dstAlpha) {
    if (isUntinted(mod))
        blendPixelAlphaRow(dst, src, n);
    else
        blendCopyRow(dst, src, n, mod, dstAlpha);
}

#if defined(__SSE2__)
// x / 255 for every 16-bit lane up to 255 * 255, as SDL's integer division gives it.
inline __m128i div255(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}
#endif

}  // namespace

void blendFillRow(uint32_t* dst, int n, BlendColor c, bool dstAlpha) {
    const uint32_t inva = 255u - c.a;
    const uint32_t addR = mul255(c.r, c.a), addG = mul255(c.g, c.a), addB = mul255(c.b, c.a);
    const uint32_t addA = dstAlpha ? c.a : 0u;
    const uint32_t keep = dstAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i inv = _mm_set1_epi16(static_cast<short>(inva));
    const __m128i add =
        _mm_set_epi16(static_cast<short>(addA), static_cast<short>(addR), static_cast<short>(addG),
                      static_cast<short>(addB), static_cast<short>(addA), static_cast<short>(addR),
                      static_cast<short>(addG), static_cast<short>(addB));
    const __m128i mask = _mm_set1_epi32(static_cast<int>(keep));
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = _mm_unpacklo_epi8(d, zero), hi = _mm_unpackhi_epi8(d, zero);
        lo = _mm_add_epi16(div255(_mm_mullo_epi16(lo, inv)), add);
        hi = _mm_add_epi16(div255(_mm_mullo_epi16(hi, inv)), add);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_and_si128(_mm_packus_epi16(lo, hi), mask));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t d = dst[i];
        const uint32_t r = mul255(inva, (d >> 16) & 0xFF) + addR;
        const uint32_t g = mul255(inva, (d >> 8) & 0xFF) + addG;
        const uint32_t b = mul255(inva, d & 0xFF) + addB;
        const uint32_t a = mul255(inva, d >> 24) + addA;
        dst[i] = ((a << 24) | (r << 16) | (g << 8) | b) & keep;
    }
}

void blendCopyRow(uint32_t* dst, const uint32_t* src, int n, BlendColor mod, bool dstAlpha) {
    const uint32_t keep = dstAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint = _mm_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
    // The colour channels are multiplied by the source's alpha, the alpha channel by 1.
    const __m128i colours = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaOne = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i mask = _mm_set1_epi32(static_cast<int>(keep));
    const auto blend = [&](__m128i s, __m128i d) {
        s = div255(_mm_mullo_epi16(s, tint));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                              _MM_SHUFFLE(3, 3, 3, 3));
        s = div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(a, colours), alphaOne)));
        return _mm_add_epi16(div255(_mm_mullo_epi16(d, _mm_sub_epi16(full, a))), s);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_and_si128(_mm_packus_epi16(lo, hi), mask));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t s = src[i], d = dst[i];
        const uint32_t sa = mul255(s >> 24, mod.a);
        // Tinted, then weighed by the tinted alpha (a no-op at full alpha, as in SDL).
        const uint32_t sr = mul255(mul255((s >> 16) & 0xFF, mod.r), sa);
        const uint32_t sg = mul255(mul255((s >> 8) & 0xFF, mod.g), sa);
        const uint32_t sb = mul255(mul255(s & 0xFF, mod.b), sa);
        const uint32_t inva = 255u - sa;
        const uint32_t r = sr + mul255(inva, (d >> 16) & 0xFF);
        const uint32_t g = sg + mul255(inva, (d >> 8) & 0xFF);
        const uint32_t b = sb + mul255(inva, d & 0xFF);
        const uint32_t a = sa + mul255(inva, d >> 24);
        dst[i] = ((a << 24) | (r << 16) | (g << 8) | b) & keep;
    }
}

void blendPixelAlphaRow(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i low = _mm_set1_epi16(255);
    const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Source weighed by its alpha (its alpha channel by 255), target by 255 - alpha, each
    // product shifted down by 8 bits on its own, as SDL's blitter does.
    const auto blend = [&](__m128i s, __m128i d) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                              _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i sw = _mm_srli_epi16(_mm_mullo_epi16(s, _mm_or_si128(a, alphaLane)), 8);
        const __m128i dw = _mm_srli_epi16(_mm_mullo_epi16(d, _mm_xor_si128(a, low)), 8);
        return _mm_add_epi16(sw, dw);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        __m128i out = _mm_packus_epi16(lo, hi);
        // Alpha 0 leaves the target as it was, full alpha copies the source as it is.
        const __m128i sa = _mm_and_si128(s, amask);
        const __m128i none = _mm_cmpeq_epi32(sa, zero), full = _mm_cmpeq_epi32(sa, amask);
        out = _mm_or_si128(_mm_andnot_si128(none, out), _mm_and_si128(none, d));
        out = _mm_or_si128(_mm_andnot_si128(full, out), _mm_and_si128(full, s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t s = src[i], d = dst[i];
        const uint32_t a = s >> 24;
        if (a == 0) continue;
        if (a == 255) {
            dst[i] = s;
            continue;
        }
        const uint32_t inva = 255u - a;
        const auto part = [&](int shift, uint32_t weight) {
            return ((((s >> shift) & 0xFF) * weight) >> 8) + ((((d >> shift) & 0xFF) * inva) >> 8);
        };
        dst[i] = (part(24, 255) << 24) | (part(16, a) << 16) | (part(8, a) << 8) | part(0, a);
    }
}

SDL_Surface* softBlendTarget(SDL_Renderer* renderer, SDL_Surface* known) {
    if (!renderer || SDL_GetRenderTarget(renderer)) return nullptr;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strcmp(info.name, "software") != 0)
        return nullptr;
    SDL_Surface* surface = known;
    if (!surface) {
        SDL_Window* window = SDL_RenderGetWindow(renderer);
        // A hidden window's renderer draws nothing; ours would.
        if (!window || (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)))
            return nullptr;
        surface = SDL_GetWindowSurface(window);
    }
    if (!usableFormat(surface)) return nullptr;
    float sx = 0.0f, sy = 0.0f;
    SDL_RenderGetScale(renderer, &sx, &sy);
    if (sx != 1.0f || sy != 1.0f) return nullptr;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    if (viewport.x != 0 || viewport.y != 0 || viewport.w != surface->w || viewport.h != surface->h)
        return nullptr;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w != surface->w || h != surface->h)
        return nullptr;
    return surface;
}

bool softBlendFill(SDL_Renderer* renderer, SDL_Surface* target, const SDL_FRect& rect,
                   BlendColor c) {
    if (!target || c.a == 0 || c.a == 255) return false;
    // SDL cuts a float rectangle to whole pixels by dropping the fractions, and fills at least
    // one pixel each way.
    const SDL_Rect r{static_cast<int>(rect.x), static_cast<int>(rect.y),
                     std::max(static_cast<int>(rect.w), 1), std::max(static_cast<int>(rect.h), 1)};
    const SDL_Rect clip = clipOf(renderer, target);
    // What SDL batched so far lands first, or ours would be painted over.
    SDL_RenderFlush(renderer);
    SDL_Rect area{};
    if (!SDL_IntersectRect(&r, &clip, &area)) return true;
    const bool dstAlpha = target->format->Amask != 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        blendFillRow(rowOf(target, area.x, y), area.w, c, dstAlpha);
    return true;
}

bool softBlendCopy(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* texture,
                   const SDL_Surface* pixels, const SDL_Rect& src, const SDL_FRect& dst,
                   BlendColor mod) {
    int tw = 0, th = 0;
    if (!target || !blendable(texture, pixels, mod, tw, th)) return false;
    const SDL_Rect whole{0, 0, tw, th};
    SDL_Rect part{};
    if (!SDL_IntersectRect(&src, &whole, &part)) return true;  // SDL draws nothing either
    const SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};
    // A stretched copy goes through SDL's scaler.
    if (to.w != part.w || to.h != part.h) return false;
    const SDL_Rect clip = clipOf(renderer, target);
    SDL_RenderFlush(renderer);
    SDL_Rect area{};
    if (!SDL_IntersectRect(&to, &clip, &area)) return true;
    const int sx = part.x + (area.x - to.x), sy = part.y + (area.y - to.y);
    const bool dstAlpha = target->format->Amask != 0;
    for (int y = 0; y < area.h; ++y) {
        blendRow(rowOf(target, area.x, area.y + y), rowOf(pixels, sx, sy + y), area.w, mod,
                 dstAlpha);
    }
    return true;
}

namespace {

// One pixel of SDL's smooth turn: the four texels around the 16.16 position, weighed by the
// position's fractions with SDL's own shifts and byte wrap-around, or 0 outside the picture.
inline uint32_t turnedTexel(const SDL_Surface* pic, int sdx, int sdy, int flip) {
    int dx = sdx >> 16, dy = sdy >> 16;
    if (flip & SDL_FLIP_HORIZONTAL) dx = pic->w - 1 - dx;
    if (flip & SDL_FLIP_VERTICAL) dy = pic->h - 1 - dy;
    if (dx <= -1 || dy <= -1 || dx >= pic->w - 1 || dy >= pic->h - 1) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(pic->pixels) + pic->pitch * dy + dx * 4;
    const int ex = sdx & 0xFFFF, ey = sdy & 0xFFFF;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    __m128i bottom =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + pic->pitch)), zero);
    if (flip & SDL_FLIP_HORIZONTAL) {
        top = _mm_shuffle_epi32(top, _MM_SHUFFLE(1, 0, 3, 2));
        bottom = _mm_shuffle_epi32(bottom, _MM_SHUFFLE(1, 0, 3, 2));
    }
    if (flip & SDL_FLIP_VERTICAL) std::swap(top, bottom);
    const __m128i bytes = _mm_set1_epi16(0xFF);
    // (d * f) >> 16 for a fraction f of 16 unsigned bits: the signed high product, plus d
    // where f's top bit made it negative.
    const auto lerp = [&](__m128i from, __m128i to, int f) {
        const __m128i d = _mm_sub_epi16(to, from);
        const __m128i high = _mm_mulhi_epi16(d, _mm_set1_epi16(static_cast<short>(f)));
        const __m128i fix = (f & 0x8000) ? d : _mm_setzero_si128();
        return _mm_and_si128(_mm_add_epi16(_mm_add_epi16(high, fix), from), bytes);
    };
    // Both rows at once: c00 and c10 in the low and high halves, c01 and c11 beside them.
    const __m128i left = _mm_unpacklo_epi64(top, bottom), right = _mm_unpackhi_epi64(top, bottom);
    const __m128i rows = lerp(left, right, ex);
    const __m128i out = lerp(rows, _mm_unpackhi_epi64(rows, rows), ey);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out)));
#else
    const uint8_t *c00 = p, *c01 = p + 4, *c10 = p + pic->pitch, *c11 = p + pic->pitch + 4;
    if (flip & SDL_FLIP_HORIZONTAL) {
        std::swap(c00, c01);
        std::swap(c10, c11);
    }
    if (flip & SDL_FLIP_VERTICAL) {
        std::swap(c00, c10);
        std::swap(c01, c11);
    }
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const int t1 = ((((c01[k] - c00[k]) * ex) >> 16) + c00[k]) & 0xFF;
        const int t2 = ((((c11[k] - c10[k]) * ex) >> 16) + c10[k]) & 0xFF;
        out |= static_cast<uint32_t>(((((t2 - t1) * ey) >> 16) + t1) & 0xFF) << (8 * k);
    }
    return out;
#endif
}

}  // namespace

bool softBlendTurnedCopy(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* texture,
                         const SDL_Surface* pixels, const SDL_FRect& dst, double angle, int flip,
                         BlendColor mod) {
    int tw = 0, th = 0;
    if (!target || !blendable(texture, pixels, mod, tw, th) || tw < 2 || th < 2) return false;
    // SDL's turn interpolates only when the picture is scaled smoothly.
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(texture, &scale) != 0 || scale == SDL_ScaleModeNearest)
        return false;
    // Only the whole picture turned at its own size: SDL stretches anything else first.
    const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};
    if (at.w != tw || at.h != th) return false;
    // SDL turns quarter turns by another routine.
    const int quarters = static_cast<int>(angle / 90);
    if (quarters == angle / 90) return false;

    // The turned picture's box, from its corner pixels' centres turned about the middle of the
    // drawn rectangle (SDL's float centre), as SDL sizes it.
    const double cx = dst.w / 2.0f, cy = dst.h / 2.0f;
    const double radians = angle * (3.14159265358979323846264338327950288 / 180.0);
    const double sine = std::sin(radians), cosine = std::cos(radians);
    double xs[4], ys[4];
    const double px[4] = {0.5, tw - 0.5, 0.5, tw - 0.5}, py[4] = {0.5, 0.5, th - 0.5, th - 0.5};
    for (int i = 0; i < 4; ++i) {
        const double x = px[i] - cx, y = py[i] - cy;
        xs[i] = x * cosine - y * sine + cx;
        ys[i] = x * sine + y * cosine + cy;
    }
    const int minX =
        static_cast<int>(std::floor(std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]))));
    const int maxX =
        static_cast<int>(std::ceil(std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]))));
    const int minY =
        static_cast<int>(std::floor(std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]))));
    const int maxY =
        static_cast<int>(std::ceil(std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]))));
    // SDL turns clockwise, hence the sine's sign; steps in 16.16 fixed point.
    const int isin = static_cast<int>(-sine * 65536.0), icos = static_cast<int>(cosine * 65536.0);
    const int fixedX = static_cast<int>(cx * 65536.0), fixedY = static_cast<int>(cy * 65536.0);
    constexpr int kHalf = 1 << 15;

    const SDL_Rect box{at.x + minX, at.y + minY, maxX - minX, maxY - minY};
    const SDL_Rect clip = clipOf(renderer, target);
    SDL_RenderFlush(renderer);
    SDL_Rect area{};
    if (!SDL_IntersectRect(&box, &clip, &area)) return true;
    const bool dstAlpha = target->format->Amask != 0;
    std::vector<uint32_t> row(static_cast<size_t>(area.w));
    const int skip = area.x - box.x;
    for (int y = area.y; y < area.y + area.h; ++y) {
        const double srcX = minX + 0 + 0.5 - cx;
        const double srcY = minY + (y - box.y) + 0.5 - cy;
        int sdx = static_cast<int>((icos * srcX - isin * srcY) + fixedX - kHalf);
        int sdy = static_cast<int>((isin * srcX + icos * srcY) + fixedY - kHalf);
        sdx += icos * skip;
        sdy += isin * skip;
        for (int i = 0; i < area.w; ++i, sdx += icos, sdy += isin)
            row[static_cast<size_t>(i)] = turnedTexel(pixels, sdx, sdy, flip);
        blendRow(rowOf(target, area.x, y), row.data(), area.w, mod, dstAlpha);
    }
    return true;
}

}  // namespace lb
