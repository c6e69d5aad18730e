// SDL's software renderer: our own blending loops, stretched copies kept, the big stretch kept.
#include "platform/render/software_rasterizer.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/render/soft_blend.h"
#include "platform/render/texture.h"

namespace lb {

SoftwareRasterizer::SoftwareRasterizer(SDL_Renderer* renderer, SDL_Surface* surface)
    : SdlRasterizer(renderer), m_surface(surface) {}

SoftwareRasterizer::~SoftwareRasterizer() {
    dropBigStretch();
}

FrameKeeper::Keep SoftwareRasterizer::keep(FrameKeeper::Keep, bool softwareInTexture) const {
    // The surface keeps its pixels after a present: the changes are drawn straight onto it.
    return softwareInTexture ? FrameKeeper::Keep::Texture : FrameKeeper::Keep::Surface;
}

void SoftwareRasterizer::beginFrame(int frameNumber) {
    m_frame = frameNumber;
    forgetUnusedStretches();
}

void SoftwareRasterizer::endFrame(bool bigStretch) {
    // With no big picture left there is nothing to hold still.
    if (!bigStretch) dropBigStretch();
}

bool SoftwareRasterizer::blendFill(const SDL_FRect& rect, Tint tint) {
    return softBlendFill(m_renderer, softBlendTarget(m_renderer, m_surface), rect,
                         {tint.r, tint.g, tint.b, tint.a});
}

bool SoftwareRasterizer::blendCopy(const Texture& tex, SDL_Texture* t, const SDL_Rect& src,
                                   const SDL_FRect& dst, Tint tint) {
    const SDL_Surface* pixels = tex.pixelsAsUploaded(m_renderer);
    if (!pixels) return false;
    return softBlendCopy(m_renderer, softBlendTarget(m_renderer, m_surface), t, pixels, src, dst,
                         {tint.r, tint.g, tint.b, tint.a});
}

bool SoftwareRasterizer::copy(const DrawQuad& q, const Texture& texture, SDL_Texture* t,
                              const SDL_Rect& src, const SDL_FRect& dst, Tint tint) {
    const Texture* tex = &texture;
    const uint8_t r = tint.r, g = tint.g, b = tint.b, a = tint.a;
    if (q.texture) {
        // The software renderer stretches smoothly by first stretching into a picture of
        // the drawn size, made and freed on every copy, then copying that. A picture drawn
        // at the same size frame after frame (a panel, a button) keeps that stretched
        // copy, so the frame does only the last copy: the same pixels at a fraction of the
        // work. Only whole copies qualify; one cut by the screen's edge or a clip is
        // stretched differently.
        const SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                          static_cast<int>(dst.h)};
        SDL_Rect limit{0, 0, static_cast<int>(m_screen.w), static_cast<int>(m_screen.h)};
        if (q.clipped) {
            const PixelRect pixels = clipPixels(q.clip);
            const SDL_Rect clip{pixels.x, pixels.y, pixels.w, pixels.h};
            SDL_IntersectRect(&limit, &clip, &limit);
        }
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        SDL_GetTextureScaleMode(t, &mode);
        SDL_Rect inside{};
        const bool whole = to.w > 0 && to.h > 0 && SDL_IntersectRect(&to, &limit, &inside) &&
                           SDL_RectEquals(&inside, &to);
        if (whole && mode != SDL_ScaleModeNearest && (to.w != src.w || to.h != src.h)) {
            if (const Texture* copy = stretchedCopy(q.texture, src, to.w, to.h)) {
                if (SDL_Texture* st = copy->textureFor(m_renderer)) {
                    SDL_SetTextureBlendMode(
                        st, (tex->opaque() && a == 255) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    SDL_SetTextureColorMod(st, r, g, b);
                    SDL_SetTextureAlphaMod(st, a);
                    const SDL_Rect all{0, 0, to.w, to.h};
                    const SDL_FRect at{static_cast<float>(to.x), static_cast<float>(to.y),
                                       static_cast<float>(to.w), static_cast<float>(to.h)};
                    if (blendCopy(*copy, st, all, at, tint)) return true;
                    SDL_RenderCopy(m_renderer, st, &all, &to);
                    return true;
                }
            }
        }
    }
    return blendCopy(*tex, t, src, dst, tint);
}

bool SoftwareRasterizer::turnedCopy(const DrawQuad& q, const Texture& texture, SDL_Texture* t,
                                    const SDL_Rect& src, const SDL_FRect& dst, double angle,
                                    int flip, Tint tint) {
    const Texture* tex = &texture;
    const uint8_t r = tint.r, g = tint.g, b = tint.b, a = tint.a;
    SDL_Texture* drawn = t;
    const Texture* drawnTex = tex;
    SDL_Rect from = src;
    if (q.texture) {
        // The software renderer turns a picture by first stretching it to the drawn size
        // into a scratch surface, made and freed on every copy (the start menu's turning
        // clouds). A picture turned at the same size frame after frame keeps that
        // stretched copy, and SDL turns the copy as it is.
        const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
        SDL_ScaleMode mode = SDL_ScaleModeNearest, copyMode = SDL_ScaleModeNearest;
        SDL_GetTextureScaleMode(t, &mode);
        if (w > 0 && h > 0 && (w != src.w || h != src.h) && mode != SDL_ScaleModeNearest) {
            if (const Texture* copy = stretchedCopy(q.texture, src, w, h)) {
                SDL_Texture* st = copy->textureFor(m_renderer);
                if (st && SDL_GetTextureScaleMode(st, &copyMode) == 0 && copyMode == mode) {
                    SDL_SetTextureBlendMode(
                        st, (tex->opaque() && a == 255) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    SDL_SetTextureColorMod(st, r, g, b);
                    SDL_SetTextureAlphaMod(st, a);
                    drawn = st;
                    drawnTex = copy;
                    from = {0, 0, w, h};
                }
            }
        }
    }
    {
        // SDL turns into a scratch surface and blends that in a second pass; ours does
        // both in one, to the same pixels (soft_blend.h).
        const SDL_Surface* pixels = drawnTex->pixelsAsUploaded(m_renderer);
        if (pixels && from.x == 0 && from.y == 0 && from.w == pixels->w && from.h == pixels->h &&
            softBlendTurnedCopy(m_renderer, softBlendTarget(m_renderer, m_surface), drawn, pixels,
                                dst, angle, flip, {r, g, b, a}))
            return true;
    }
    SDL_RenderCopyExF(m_renderer, drawn, &from, &dst, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    return true;
}

const Texture* SoftwareRasterizer::stretchedCopy(const TexturePtr& texture, const SDL_Rect& src,
                                                 int w, int h) {
    // A few screens' worth of stretched copies at most; the screen never shows more.
    constexpr size_t kBudgetBytes = 16u << 20;
    const StretchKey key{texture.get(), src.x, src.y, src.w, src.h, w, h};
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    auto it = m_stretched.find(key);
    if (it != m_stretched.end() &&
        (it->second.source.lock() != texture || it->second.version != texture->version())) {
        m_stretchedBytes -= it->second.copy ? bytes : 0;
        m_stretched.erase(it);
        it = m_stretched.end();
    }
    if (it == m_stretched.end()) {
        // Seen once: something that changes size every frame (a growing sparkle) would only
        // fill the cache, so a copy is made when the same size comes back the next frame.
        Stretched seen;
        seen.source = texture;
        seen.version = texture->version();
        seen.lastFrame = m_frame;
        m_stretched.emplace(key, std::move(seen));
        return nullptr;
    }
    Stretched& s = it->second;
    const bool heldStill = s.lastFrame + 1 >= m_frame;
    s.lastFrame = m_frame;
    if (s.copy) return s.copy.get();
    if (!heldStill || m_stretchedBytes + bytes > kBudgetBytes) return nullptr;
    SDL_Surface* from = texture->surface();
    if (!from) return nullptr;
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, from->format->format);
    if (!to) return nullptr;
    SDL_Rect part = src;
    if (SDL_SoftStretchLinear(from, &part, to, nullptr) != 0) {
        SDL_FreeSurface(to);
        return nullptr;
    }
    // The source read again from its file for this lets those pixels go again.
    texture->releasePixels();
    s.copy = std::make_unique<Texture>(to, texture->opaque());
    m_stretchedBytes += bytes;
    return s.copy.get();
}

void SoftwareRasterizer::forgetUnusedStretches() {
    // What has not been drawn for a second goes (a closed panel, a finished intro).
    constexpr int kKeepFrames = 60;
    std::erase_if(m_stretched, [&](const auto& entry) {
        const Stretched& s = entry.second;
        if (s.lastFrame + kKeepFrames >= m_frame) return false;
        if (s.copy) m_stretchedBytes -= static_cast<size_t>(s.copy->width()) * s.copy->height() * 4;
        return true;
    });
}

void SoftwareRasterizer::dropBigStretch() {
    if (m_bigStretch.target) SDL_DestroyTexture(m_bigStretch.target);
    m_bigStretch = {};
}

void SoftwareRasterizer::bigStretch(SDL_Texture* t, Rect src, Rect dst, Rect shown, bool kept) {
    const std::vector<CopyPiece> pieces = cropCopy(src, dst, shown);
    if (pieces.empty()) return;
    int x0 = pieces.front().dstX, y0 = pieces.front().dstY, x1 = x0, y1 = y0;
    for (const CopyPiece& p : pieces) {
        x0 = std::min(x0, p.dstX);
        y0 = std::min(y0, p.dstY);
        x1 = std::max(x1, p.dstX + p.dstW);
        y1 = std::max(y1, p.dstY + p.dstH);
    }
    const SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
    // Only one copy a frame that covers much of the screen (the picture) is worth keeping.
    if (!kept) {
        drawPieces(t, pieces, 0, 0);
        return;
    }
    const auto same = [](Rect p, Rect q) {
        return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
    };
    const bool again = m_bigStretch.source == t && same(m_bigStretch.src, src) &&
                       same(m_bigStretch.dst, dst) && same(m_bigStretch.shown, shown);
    if (!again) {
        // Moving (a pan, a pinch, an easing zoom): stretched straight onto the screen, and
        // kept only once it holds still for a second frame.
        dropBigStretch();
        m_bigStretch.source = t;
        m_bigStretch.src = src;
        m_bigStretch.dst = dst;
        m_bigStretch.shown = shown;
        drawPieces(t, pieces, 0, 0);
        return;
    }
    Uint8 r, g, b, a;
    SDL_GetTextureColorMod(t, &r, &g, &b);
    SDL_GetTextureAlphaMod(t, &a);
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(t, &mode);
    if (!m_bigStretch.target) {
        // The picture's own pixel format, so that copying it out is the same plain copy as
        // drawing the picture at 1x.
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr);
        m_bigStretch.target =
            SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_TARGET, area.w, area.h);
        // Drawing into it leaves the frame's own target and resets the clip, which the
        // frame's region needs afterwards: both are put back.
        SDL_Texture* frameTarget = SDL_GetRenderTarget(m_renderer);
        SDL_Rect clip{};
        SDL_RenderGetClipRect(m_renderer, &clip);
        const bool clipped = SDL_RenderIsClipEnabled(m_renderer) == SDL_TRUE;
        if (!m_bigStretch.target || SDL_SetRenderTarget(m_renderer, m_bigStretch.target) != 0) {
            if (m_bigStretch.target) SDL_DestroyTexture(m_bigStretch.target);
            m_bigStretch.target = nullptr;
            drawPieces(t, pieces, 0, 0);
            return;
        }
        // The texels as they are; the tint and the blending apply when it is copied out.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        drawPieces(t, pieces, x0, y0);
        SDL_SetRenderTarget(m_renderer, frameTarget);
        SDL_RenderSetClipRect(m_renderer, clipped ? &clip : nullptr);
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureAlphaMod(t, a);
        SDL_SetTextureBlendMode(t, mode);
    }
    SDL_SetTextureColorMod(m_bigStretch.target, r, g, b);
    SDL_SetTextureAlphaMod(m_bigStretch.target, a);
    SDL_SetTextureBlendMode(m_bigStretch.target, mode);
    SDL_RenderCopy(m_renderer, m_bigStretch.target, nullptr, &area);
}

}  // namespace lb
