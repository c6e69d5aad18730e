// Translucent fills and blended copies (tinted or not) done by our own loops where SDL's
// software renderer draws straight onto a surface we can reach, with SDL's own integer
// arithmetic so the pixels come out the same. SDL blends one channel of one pixel at a time there;
// these loops blend four pixels at once. Each call answers whether it drew: when it did not
// (another renderer, a render target, a scaled viewport, a format or a case not covered here),
// nothing was touched and the caller draws through SDL as before.
#pragma once

#include <cstdint>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Rect;

namespace lb {

struct BlendColor {
    uint8_t r, g, b, a;
};

// The surface a software renderer draws on: `known` when the caller made it (a headless
// surface), else the renderer's window's surface. Nullptr when our loops cannot stand in for
// SDL's right now (not drawing straight onto it, or drawing scaled or offset).
SDL_Surface* softBlendTarget(SDL_Renderer* renderer, SDL_Surface* known);

// SDL_RenderFillRectF in SDL_BLENDMODE_BLEND with colour `c` (0 < c.a < 255), inside the
// renderer's clip rectangle.
bool softBlendFill(SDL_Renderer* renderer, SDL_Surface* target, const SDL_FRect& rect,
                   BlendColor c);

// SDL_RenderCopyF of `texture` in SDL_BLENDMODE_BLEND with colour and alpha modulation `mod`,
// drawn at the source's own size. `pixels` holds the same ARGB8888 pixels as the texture.
// Without modulation SDL takes another blitter, with another formula; both are followed.
bool softBlendCopy(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* texture,
                   const SDL_Surface* pixels, const SDL_Rect& src, const SDL_FRect& dst,
                   BlendColor mod);

// SDL_RenderCopyExF of the whole of `texture` (smooth scaling, SDL_BLENDMODE_BLEND) turned by
// `angle` degrees about its middle and mirrored by `flip` (SDL_RendererFlip), drawn at the
// picture's own size: SDL's smooth turn and its blit in one pass, without its scratch surface.
bool softBlendTurnedCopy(SDL_Renderer* renderer, SDL_Surface* target, SDL_Texture* texture,
                         const SDL_Surface* pixels, const SDL_FRect& dst, double angle, int flip,
                         BlendColor mod);

// The loops themselves, on rows of 32-bit pixels (blue in the lowest byte, alpha in the top
// byte). With `dstAlpha` false the target has no alpha and its top byte is written 0, as SDL
// does.
void blendFillRow(uint32_t* dst, int n, BlendColor c, bool dstAlpha);
void blendCopyRow(uint32_t* dst, const uint32_t* src, int n, BlendColor mod, bool dstAlpha);
// Without modulation: SDL's blitter shifts each product down by 8 bits, skips pixels of
// alpha 0, copies those of alpha 255 whole and writes the alpha byte even where the target
// has none.
void blendPixelAlphaRow(uint32_t* dst, const uint32_t* src, int n);

}  // namespace lb
