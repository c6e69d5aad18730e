// SDL's renderer drawing a planned frame: fills, copies, turned copies and geometry, clipped to
// the regions that changed, into the kept frame's texture or straight onto the screen.
#include "platform/render/sdl_rasterizer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/software_rasterizer.h"
#include "platform/render/texture.h"

namespace lb {

namespace {

// Puts a range in ascending order, noting the reversal as a flip.
void ordered(float& lo, float& hi, int& flip, int axisFlip) {
    if (hi >= lo) return;
    std::swap(lo, hi);
    flip ^= axisFlip;
}

}  // namespace

SdlRasterizer::SdlRasterizer(SDL_Renderer* renderer) : m_renderer(renderer) {
    m_white = std::make_shared<Texture>(1, 1);
    m_white->setPixel(0, 0, {1, 1, 1, 1});
}

SdlRasterizer::~SdlRasterizer() {
    dropFrameTarget();
}

std::unique_ptr<SdlRasterizer> SdlRasterizer::make(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                          std::string(info.name) == "software";
    if (software) return std::make_unique<SoftwareRasterizer>(renderer, surface);
    return std::make_unique<SdlRasterizer>(renderer);
}

FrameKeeper::Keep SdlRasterizer::keep(FrameKeeper::Keep gpu, bool) const {
    return gpu;
}

void SdlRasterizer::draw(const FrameDraws& frame, FrameKeeper& keeper, FrameKeeper::Plan& plan,
                         Rect screen, int frameNumber) {
    m_screen = screen;
    m_pixelsDrawn = 0.0;
    const double screenPixels = static_cast<double>(screen.w) * static_cast<double>(screen.h);
    const PixelRect screenPx{0, 0, static_cast<int>(screen.w), static_cast<int>(screen.h)};
    beginFrame(frameNumber);
    if (plan.intoTexture && !useFrameTarget(screenPx)) keeper.textureRefused(plan);
    const uint8_t cr = channelByte(frame.clear.r), cg = channelByte(frame.clear.g),
                  cb = channelByte(frame.clear.b);
    if (plan.whole) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        if (!frame.covered) {
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_renderer, cr, cg, cb, 255);
            SDL_RenderClear(m_renderer);
            m_pixelsDrawn += screenPixels;
        }
        for (const DrawQuad* q : frame.quads) drawQuad(*q, nullptr, frame.bigStretch);
    } else {
        const std::vector<DrawnQuad>& last = keeper.lastFrame();
        const size_t firstDrawn = frame.covered ? 0 : 1;
        for (const PixelRect& r : plan.regions) {
            const SDL_Rect region{r.x, r.y, r.w, r.h};
            if (!frame.covered) {
                // The clear ignores the clip, so the region is filled instead.
                SDL_RenderSetClipRect(m_renderer, &region);
                SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(m_renderer, cr, cg, cb, 255);
                SDL_RenderFillRect(m_renderer, &region);
                m_pixelsDrawn += static_cast<double>(r.area());
            }
            for (size_t i = 0; i < frame.quads.size(); ++i)
                if (!overlap(last[firstDrawn + i].area, r).empty())
                    drawQuad(*frame.quads[i], &region, frame.bigStretch);
        }
    }
    if (plan.intoTexture) {
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        // What was drawn into the kept picture goes to the screen (a frame that changes
        // nothing never binds it: see FrameKeeper::plan).
        if (plan.screenChanged()) {
            SDL_SetTextureBlendMode(m_frameTarget, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(m_renderer, m_frameTarget, nullptr, nullptr);
            m_pixelsDrawn += screenPixels;
        }
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    endFrame(frame.bigStretch != nullptr);
}

bool SdlRasterizer::useFrameTarget(PixelRect screen) {
    if (m_frameTargetFailed) return false;
    int w = 0, h = 0;
    if (m_frameTarget) SDL_QueryTexture(m_frameTarget, nullptr, nullptr, &w, &h);
    if (!m_frameTarget || w != screen.w || h != screen.h) {
        dropFrameTarget();
        m_frameTarget = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, screen.w, screen.h);
    }
    if (m_frameTarget && SDL_SetRenderTarget(m_renderer, m_frameTarget) == 0) return true;
    // Without render targets every frame is drawn straight to the screen, whole.
    dropFrameTarget();
    m_frameTargetFailed = true;
    return false;
}

void SdlRasterizer::dropFrameTarget() {
    if (m_frameTarget) SDL_DestroyTexture(m_frameTarget);
    m_frameTarget = nullptr;
    m_frameTargetFailed = false;
}

void SdlRasterizer::countPixels(const DrawQuad& q, const SDL_Rect* region) {
    Rect r = intersect(boundsOf(q.corners), m_screen);
    if (q.clipped) r = intersect(r, q.clip);
    if (region)
        r = intersect(r, {static_cast<float>(region->x), static_cast<float>(region->y),
                          static_cast<float>(region->w), static_cast<float>(region->h)});
    m_pixelsDrawn += static_cast<double>(r.w) * static_cast<double>(r.h);
}

void SdlRasterizer::drawPieces(SDL_Texture* t, const std::vector<CopyPiece>& pieces, int offsetX,
                               int offsetY) {
    for (const CopyPiece& p : pieces) {
        const SDL_Rect ps{p.srcX, p.srcY, p.srcW, p.srcH};
        const SDL_Rect pd{p.dstX - offsetX, p.dstY - offsetY, p.dstW, p.dstH};
        SDL_RenderCopy(m_renderer, t, &ps, &pd);
    }
}

void SdlRasterizer::bigStretch(SDL_Texture* t, Rect src, Rect dst, Rect shown, bool) {
    drawPieces(t, cropCopy(src, dst, shown), 0, 0);
}

void SdlRasterizer::drawQuad(const DrawQuad& q, const SDL_Rect* region, const DrawQuad* kept) {
    const Texture* tex = q.texture ? q.texture.get() : m_white.get();
    SDL_Texture* t = tex->textureFor(m_renderer);
    if (!t) return;
    const uint8_t a = channelByte(q.color.a);
    if (a == 0) return;
    const uint8_t r = channelByte(q.color.r), g = channelByte(q.color.g),
                  b = channelByte(q.color.b);
    if (q.clipped) {
        const PixelRect pixels = clipPixels(q.clip);
        SDL_Rect clip{pixels.x, pixels.y, pixels.w, pixels.h};
        // An empty clip would switch clipping off, so a quad outside the region is skipped.
        if (region && !SDL_IntersectRect(&clip, region, &clip)) return;
        SDL_RenderSetClipRect(m_renderer, &clip);
    } else {
        SDL_RenderSetClipRect(m_renderer, region);
    }
    countPixels(q, region);
    SDL_SetTextureBlendMode(t,
                            (tex->opaque() && a == 255) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const Vec2* c = q.corners;
    const bool axisAligned = axisAlignedQuad(q.corners);
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    Color pixel{1, 1, 1, 1};
    if (axisAligned && (!q.texture || tex->uploadedColor(m_renderer, pixel))) {
        // A plain colour (or a one-pixel picture, the fader's): a fill, far cheaper than
        // stretching a texture in software.
        Color fill = q.color;
        fill = {fill.r * pixel.r, fill.g * pixel.g, fill.b * pixel.b,
                std::clamp(fill.a, 0.0f, 1.0f) * pixel.a};
        const uint8_t fa = channelByte(fill.a);
        if (fa == 0) return;
        const SDL_FRect rect{std::min(c[0].x, c[1].x), std::min(c[0].y, c[3].y),
                             std::fabs(c[1].x - c[0].x), std::fabs(c[3].y - c[0].y)};
        if (fa != 255 &&
            blendFill(rect, {channelByte(fill.r), channelByte(fill.g), channelByte(fill.b), fa}))
            return;
        SDL_SetRenderDrawBlendMode(m_renderer,
                                   fa == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, channelByte(fill.r), channelByte(fill.g),
                               channelByte(fill.b), fa);
        SDL_RenderFillRectF(m_renderer, &rect);
        return;
    }
    if (axisAligned) {
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureAlphaMod(t, a);
        int flip = SDL_FLIP_NONE;
        float x0 = c[0].x, x1 = c[1].x, y0 = c[0].y, y1 = c[3].y;
        // A mirrored quad or a mirrored part of the texture: copy it flipped.
        ordered(x0, x1, flip, SDL_FLIP_HORIZONTAL);
        ordered(y0, y1, flip, SDL_FLIP_VERTICAL);
        float u0 = q.uv.x, u1 = q.uv.x + q.uv.w, v0 = q.uv.y, v1 = q.uv.y + q.uv.h;
        ordered(u0, u1, flip, SDL_FLIP_HORIZONTAL);
        ordered(v0, v1, flip, SDL_FLIP_VERTICAL);
        const SDL_Rect src{static_cast<int>(std::lround(u0 * tw)),
                           static_cast<int>(std::lround(v0 * th)),
                           std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
                           std::max(1, static_cast<int>(std::lround((v1 - v0) * th)))};
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        if (q.pixelSnap) {
            // Drawn at its own size it is a plain copy, not a stretch; glyphs stay sharp.
            dst.x = std::round(dst.x);
            dst.y = std::round(dst.y);
            if (std::fabs(dst.w - static_cast<float>(src.w)) < 0.5f &&
                std::fabs(dst.h - static_cast<float>(src.h)) < 0.5f) {
                dst.w = static_cast<float>(src.w);
                dst.h = static_cast<float>(src.h);
            }
        }
        const Rect shown = q.clipped ? intersect(m_screen, q.clip) : m_screen;
        const bool stretched =
            std::fabs(dst.w - (u1 - u0) * tw) >= 0.5f || std::fabs(dst.h - (v1 - v0) * th) >= 0.5f;
        const bool reachesOut = dst.x < shown.x || dst.y < shown.y ||
                                dst.x + dst.w > shown.x + shown.w ||
                                dst.y + dst.h > shown.y + shown.h;
        const Rect screen = m_screen;
        const bool big = 4.0f * dst.w * dst.h >= screen.w * screen.h;
        if (flip == SDL_FLIP_NONE && !q.pixelSnap && stretched && (reachesOut || big)) {
            // Only the part that shows is stretched: a zoomed picture costs one screen. A big
            // picture fitted to a screen of another size is kept stretched while it holds
            // still, like a zoomed one, in software; a GPU stretches as cheaply as it copies.
            bigStretch(t, {u0 * tw, v0 * th, (u1 - u0) * tw, (v1 - v0) * th},
                       {dst.x, dst.y, dst.w, dst.h}, shown, &q == kept);
            return;
        }
        if (flip == SDL_FLIP_NONE && copy(q, *tex, t, src, dst, {r, g, b, a})) return;
        if (flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(m_renderer, t, &src, &dst);
        else
            SDL_RenderCopyExF(m_renderer, t, &src, &dst, 0.0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // A turned rectangle (any turn of a UI object or sprite): a rotated copy. SDL's software
    // triangles take a short cut for quads that loses quarter turns, so rectangles avoid them.
    const Vec2 ex = c[1] - c[0], ey = c[3] - c[0];
    const float lenX = std::sqrt(ex.x * ex.x + ex.y * ex.y);
    const float lenY = std::sqrt(ey.x * ey.x + ey.y * ey.y);
    const float dot = ex.x * ey.x + ex.y * ey.y;
    if (lenX > 0.0f && lenY > 0.0f && std::fabs(dot) <= 1e-3f * lenX * lenY) {
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureAlphaMod(t, a);
        float u0 = q.uv.x, u1 = q.uv.x + q.uv.w, v0 = q.uv.y, v1 = q.uv.y + q.uv.h;
        int flip = SDL_FLIP_NONE;
        ordered(u0, u1, flip, SDL_FLIP_HORIZONTAL);
        ordered(v0, v1, flip, SDL_FLIP_VERTICAL);
        // Edge y turned the other way round from edge x: a mirror image.
        if (ex.x * ey.y - ex.y * ey.x < 0.0f) flip ^= SDL_FLIP_VERTICAL;
        const SDL_Rect src{static_cast<int>(std::lround(u0 * tw)),
                           static_cast<int>(std::lround(v0 * th)),
                           std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
                           std::max(1, static_cast<int>(std::lround((v1 - v0) * th)))};
        const Vec2 centre{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
        const SDL_FRect dst{centre.x - lenX * 0.5f, centre.y - lenY * 0.5f, lenX, lenY};
        const double angle = std::atan2(ex.y, ex.x) * 180.0 / 3.14159265358979323846;
        if (turnedCopy(q, *tex, t, src, dst, angle, flip, {r, g, b, a})) return;
        SDL_RenderCopyExF(m_renderer, t, &src, &dst, angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    const SDL_Color col{r, g, b, a};
    const float u[4] = {q.uv.x, q.uv.x + q.uv.w, q.uv.x + q.uv.w, q.uv.x};
    const float v[4] = {q.uv.y, q.uv.y, q.uv.y + q.uv.h, q.uv.y + q.uv.h};
    SDL_Vertex verts[4];
    for (int i = 0; i < 4; ++i) verts[i] = {{c[i].x, c[i].y}, col, {u[i], v[i]}};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, t, verts, 4, indices, 6);
}

}  // namespace lb
