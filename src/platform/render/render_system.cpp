// Building the frame's draw list from the scene trees and rasterising it with SDL.
#include "platform/render/render_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/copy_crop.h"
#include "platform/render/font_stack.h"
#include "platform/render/renderable.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_mask.h"

namespace lb {

namespace {

uint8_t channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// UI space (origin at the screen's centre, +y up) -> screen pixels.
Affine uiToScreen(int w, int h) {
    Affine m;
    m.d = -1.0f;
    m.tx = static_cast<float>(w) * 0.5f;
    m.ty = static_cast<float>(h) * 0.5f;
    return m;
}

// Puts a range in ascending order, noting the reversal as a flip.
void ordered(float& lo, float& hi, int& flip, int axisFlip) {
    if (hi >= lo) return;
    std::swap(lo, hi);
    flip ^= axisFlip;
}

float pixelScaleOf(const Affine& m) {
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

struct Walker {
    DrawList& list;
    FontStack* fonts;
    Affine base;
    // With a camera, objects under a canvas are skipped (canvases are drawn on their own).
    bool world;
    // World renderables wait here to be sorted by their sorting order.
    std::vector<std::pair<Renderable*, DrawState>>* deferred = nullptr;

    void visit(GameObject& o, float alpha, std::optional<Rect> clip, bool layerRoot) {
        if (!o.activeSelf() || o.destroyRequested()) return;
        if (!layerRoot) {
            if (auto* c = o.getComponent<Canvas>(); c && c->enabled()) {
                if (world || c->overrideSorting) return;  // drawn as a layer of its own
            }
        }
        for (const auto& comp : o.components()) {
            if (!comp->enabled()) continue;
            if (auto* g = dynamic_cast<CanvasGroup*>(comp.get())) alpha *= g->alpha;
        }
        if (!world) {
            if (auto* m = o.getComponent<RectMask>(); m && m->enabled()) {
                const Rect r = m->screenRect();
                clip = clip ? intersect(*clip, r) : r;
                if (clip->w <= 0.0f || clip->h <= 0.0f) return;  // nothing below can show
            }
        }
        if (alpha > 0.0f) {
            DrawState state;
            bool haveState = false;
            for (const auto& comp : o.components()) {
                auto* r = dynamic_cast<Renderable*>(comp.get());
                if (!r || !r->enabled()) continue;
                if (!haveState) {
                    state.toScreen = base * o.transform().worldMatrix();
                    state.alpha = alpha;
                    state.clip = clip;
                    state.pixelScale = pixelScaleOf(state.toScreen);
                    state.fonts = fonts;
                    haveState = true;
                }
                if (deferred)
                    deferred->emplace_back(r, state);
                else
                    r->draw(list, state);
            }
        }
        for (const auto& child : o.children()) visit(*child, alpha, clip, false);
    }
};

}  // namespace

RenderSystem::RenderSystem(Engine& engine, SDL_Renderer* renderer)
    : m_engine(engine), m_renderer(renderer) {
    // Smooth scaling of pictures drawn smaller or larger than their pixels.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    m_white = std::make_shared<Texture>(1, 1);
    m_white->setPixel(0, 0, {1, 1, 1, 1});
}

RenderSystem::~RenderSystem() {
    dropStretchCache();
}

void RenderSystem::render() {
    buildFrame();
    if (m_rasterize && m_renderer) {
        rasterizeFrame();
        ++m_framesRendered;
    }
}

void RenderSystem::buildFrame() {
    const int w = m_engine.screenWidth(), h = m_engine.screenHeight();
    m_list.reset({0, 0, static_cast<float>(w), static_cast<float>(h)});
    FontStack* fonts = &FontStack::shared();
    SceneManager& scenes = m_engine.scenes();

    // World sprites through the cameras, lowest depth first.
    std::vector<Camera*> cameras;
    for (Camera* c : scenes.findComponents<Camera>())
        if (c->enabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    m_clear = cameras.empty() ? Color{0, 0, 0, 1} : cameras.front()->backgroundColor();
    for (Camera* cam : cameras) {
        // Lower sorting orders first; equal orders keep tree order.
        std::vector<std::pair<Renderable*, DrawState>> deferred;
        Walker walker{m_list, fonts, cam->worldToScreenMatrix(w, h), true, &deferred};
        for (Scene* s : scenes.loadedScenes())
            for (const auto& root : s->roots()) walker.visit(*root, 1.0f, std::nullopt, false);
        const auto order = [](Renderable* r) {
            auto* sr = dynamic_cast<SpriteRenderer*>(r);
            return sr ? sr->sortingOrder : 0;
        };
        std::stable_sort(deferred.begin(), deferred.end(), [&](const auto& a, const auto& b) {
            return order(a.first) < order(b.first);
        });
        for (auto& [r, state] : deferred) r->draw(m_list, state);
    }

    // Canvases: roots and override-sorted ones, by sort order, ties in tree order.
    std::vector<Canvas*> layers;
    for (Canvas* c : scenes.findComponents<Canvas>())
        if (c->enabled() && (c->isRootCanvas() || c->overrideSorting)) layers.push_back(c);
    std::stable_sort(layers.begin(), layers.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    const Affine toScreen = uiToScreen(w, h);
    for (Canvas* c : layers) {
        GameObject& o = c->gameObject();
        const float alpha = o.parent() ? CanvasGroup::alphaAbove(*o.parent()) : 1.0f;
        Walker walker{m_list, fonts, toScreen, false};
        walker.visit(o, alpha, std::nullopt, true);
    }

    // Overlays last; a lower depth on top, so draw higher depths first.
    Overlay::begin();
    for (Scene* s : scenes.loadedScenes()) {
        std::vector<Component*> comps;
        for (const auto& root : s->roots()) {
            auto part = root->getComponentsInChildren<Component>();
            comps.insert(comps.end(), part.begin(), part.end());
        }
        for (Component* comp : comps) {
            if (!comp->isActiveAndEnabled()) continue;
            Overlay::beginComponent();
            comp->onOverlay();
        }
    }
    m_overlays = Overlay::end();
    std::stable_sort(
        m_overlays.begin(), m_overlays.end(),
        [](const Overlay::Command& a, const Overlay::Command& b) { return a.depth > b.depth; });
}

namespace {

bool axisAlignedQuad(const Vec2 (&c)[4]) {
    return c[0].y == c[1].y && c[0].x == c[3].x && c[2].x == c[1].x && c[2].y == c[3].y;
}

bool covers(Rect r, Rect screen) {
    return r.x <= screen.x && r.y <= screen.y && r.x + r.w >= screen.x + screen.w &&
           r.y + r.h >= screen.y + screen.h;
}

// A quad that writes every pixel of the screen without letting anything below show through:
// an opaque picture or colour over the whole screen (the intro's backdrop, the fader at full
// black, an opaque panel as large as the screen). Nothing drawn before it can be seen.
bool hidesEverythingBelow(const DrawQuad& q, Rect screen) {
    if (channel(q.color.a) != 255) return false;
    if (q.texture && !q.texture->opaque()) return false;
    if (!axisAlignedQuad(q.corners)) return false;
    if (q.clipped && !covers(q.clip, screen)) return false;
    return covers(boundsOf(q.corners), screen);
}

}  // namespace

double RenderSystem::screensDrawn() const {
    return m_screenPixels > 0.0 ? m_pixelsDrawn / m_screenPixels : 0.0;
}

void RenderSystem::rasterizeFrame() {
    if (!m_renderer) return;
    if (m_infoFor != m_renderer) {
        SDL_RendererInfo info{};
        m_software = SDL_GetRendererInfo(m_renderer, &info) == 0 && info.name &&
                     std::string(info.name) == "software";
        m_infoFor = m_renderer;
        m_stretched.clear();
        m_stretchedBytes = 0;
    }
    forgetUnusedStretches();
    const Rect screen = m_list.screen();
    m_screenPixels = static_cast<double>(screen.w) * static_cast<double>(screen.h);
    m_pixelsDrawn = 0.0;

    m_overlayQuads.clear();
    for (const Overlay::Command& c : m_overlays) {
        if (!c.texture) continue;
        DrawQuad q;
        // The texture is owned by its component; it outlives this frame's drawing.
        q.texture = TexturePtr(TexturePtr(), const_cast<Texture*>(c.texture));
        q.color = c.color;
        q.corners[0] = {c.screen.x, c.screen.y};
        q.corners[1] = {c.screen.x + c.screen.w, c.screen.y};
        q.corners[2] = {c.screen.x + c.screen.w, c.screen.y + c.screen.h};
        q.corners[3] = {c.screen.x, c.screen.y + c.screen.h};
        m_overlayQuads.push_back(std::move(q));
    }

    // Drawing starts at the last layer that hides the whole screen: what lies below it would
    // be painted over anyway, and in software each full-screen layer is a full screen of work.
    const std::vector<DrawQuad>& quads = m_list.quads();
    size_t firstQuad = 0, firstOverlay = 0;
    bool covered = false;
    for (size_t i = m_overlayQuads.size(); i-- > 0 && !covered;) {
        if (hidesEverythingBelow(m_overlayQuads[i], screen)) {
            firstQuad = quads.size();
            firstOverlay = i;
            covered = true;
        }
    }
    for (size_t i = quads.size(); i-- > 0 && !covered;) {
        if (hidesEverythingBelow(quads[i], screen)) {
            firstQuad = i;
            covered = true;
        }
    }

    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (!covered) {
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, channel(m_clear.r), channel(m_clear.g),
                               channel(m_clear.b), 255);
        SDL_RenderClear(m_renderer);
        m_pixelsDrawn += m_screenPixels;
    }
    m_stretch.used = false;
    for (size_t i = firstQuad; i < quads.size(); ++i) drawQuad(quads[i]);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    for (size_t i = firstOverlay; i < m_overlayQuads.size(); ++i) drawQuad(m_overlayQuads[i]);
    // A stretch not drawn this frame is not held still.
    if (!m_stretch.used) dropStretchCache();
}

const Texture* RenderSystem::stretchedCopy(const TexturePtr& texture, const SDL_Rect& src, int w,
                                           int h) {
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
        seen.lastFrame = m_framesRendered;
        m_stretched.emplace(key, std::move(seen));
        return nullptr;
    }
    Stretched& s = it->second;
    const bool heldStill = s.lastFrame + 1 >= m_framesRendered;
    s.lastFrame = m_framesRendered;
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
    s.copy = std::make_unique<Texture>(to, texture->opaque());
    m_stretchedBytes += bytes;
    return s.copy.get();
}

void RenderSystem::forgetUnusedStretches() {
    // What has not been drawn for a second goes (a closed panel, a finished intro).
    constexpr int kKeepFrames = 60;
    std::erase_if(m_stretched, [&](const auto& entry) {
        const Stretched& s = entry.second;
        if (s.lastFrame + kKeepFrames >= m_framesRendered) return false;
        if (s.copy)
            m_stretchedBytes -= static_cast<size_t>(s.copy->width()) * s.copy->height() * 4;
        return true;
    });
}

void RenderSystem::countPixels(const DrawQuad& q) {
    Rect r = intersect(boundsOf(q.corners), m_list.screen());
    if (q.clipped) r = intersect(r, q.clip);
    m_pixelsDrawn += static_cast<double>(r.w) * static_cast<double>(r.h);
}

void RenderSystem::setRenderer(SDL_Renderer* renderer) {
    if (renderer != m_renderer) dropStretchCache();
    m_renderer = renderer;
}

void RenderSystem::dropStretchCache() {
    if (m_stretch.target) SDL_DestroyTexture(m_stretch.target);
    m_stretch = {};
}

void RenderSystem::drawCropped(SDL_Texture* t, Rect src, Rect dst, Rect shown) {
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
    const auto drawPieces = [&](SDL_Point offset) {
        for (const CopyPiece& p : pieces) {
            const SDL_Rect ps{p.srcX, p.srcY, p.srcW, p.srcH};
            const SDL_Rect pd{p.dstX - offset.x, p.dstY - offset.y, p.dstW, p.dstH};
            SDL_RenderCopy(m_renderer, t, &ps, &pd);
        }
    };
    const Rect screen = m_list.screen();
    // Only one copy a frame that covers much of the screen (the picture) is worth keeping.
    const bool big =
        !m_stretch.used &&
        4.0f * static_cast<float>(area.w) * static_cast<float>(area.h) >= screen.w * screen.h;
    if (!big) {
        drawPieces({0, 0});
        return;
    }
    const auto same = [](Rect p, Rect q) {
        return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
    };
    const bool again = m_stretch.source == t && same(m_stretch.src, src) &&
                       same(m_stretch.dst, dst) && same(m_stretch.shown, shown);
    m_stretch.used = true;
    if (!again) {
        // Moving (a pan, a pinch, an easing zoom): stretched straight onto the screen, and
        // kept only once it holds still for a second frame.
        dropStretchCache();
        m_stretch.used = true;
        m_stretch.source = t;
        m_stretch.src = src;
        m_stretch.dst = dst;
        m_stretch.shown = shown;
        drawPieces({0, 0});
        return;
    }
    Uint8 r, g, b, a;
    SDL_GetTextureColorMod(t, &r, &g, &b);
    SDL_GetTextureAlphaMod(t, &a);
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(t, &mode);
    if (!m_stretch.target) {
        // The picture's own pixel format, so that copying it out is the same plain copy as
        // drawing the picture at 1x.
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr);
        m_stretch.target =
            SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_TARGET, area.w, area.h);
        if (!m_stretch.target || SDL_SetRenderTarget(m_renderer, m_stretch.target) != 0) {
            if (m_stretch.target) SDL_DestroyTexture(m_stretch.target);
            m_stretch.target = nullptr;
            drawPieces({0, 0});
            return;
        }
        // The texels as they are; the tint and the blending apply when it is copied out.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        drawPieces({x0, y0});
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureAlphaMod(t, a);
        SDL_SetTextureBlendMode(t, mode);
    }
    SDL_SetTextureColorMod(m_stretch.target, r, g, b);
    SDL_SetTextureAlphaMod(m_stretch.target, a);
    SDL_SetTextureBlendMode(m_stretch.target, mode);
    SDL_RenderCopy(m_renderer, m_stretch.target, nullptr, &area);
}

void RenderSystem::drawQuad(const DrawQuad& q) {
    const Texture* tex = q.texture ? q.texture.get() : m_white.get();
    SDL_Texture* t = tex->textureFor(m_renderer);
    if (!t) return;
    const uint8_t a = channel(q.color.a);
    if (a == 0) return;
    const uint8_t r = channel(q.color.r), g = channel(q.color.g), b = channel(q.color.b);
    if (q.clipped) {
        const SDL_Rect clip{
            static_cast<int>(std::floor(q.clip.x)), static_cast<int>(std::floor(q.clip.y)),
            static_cast<int>(std::ceil(q.clip.x + q.clip.w) - std::floor(q.clip.x)),
            static_cast<int>(std::ceil(q.clip.y + q.clip.h) - std::floor(q.clip.y))};
        SDL_RenderSetClipRect(m_renderer, &clip);
    } else {
        SDL_RenderSetClipRect(m_renderer, nullptr);
    }
    countPixels(q);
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
        const uint8_t fa = channel(fill.a);
        if (fa == 0) return;
        const SDL_FRect rect{std::min(c[0].x, c[1].x), std::min(c[0].y, c[3].y),
                             std::fabs(c[1].x - c[0].x), std::fabs(c[3].y - c[0].y)};
        SDL_SetRenderDrawBlendMode(m_renderer,
                                   fa == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, channel(fill.r), channel(fill.g), channel(fill.b), fa);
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
        const Rect shown = q.clipped ? intersect(m_list.screen(), q.clip) : m_list.screen();
        const bool stretched =
            std::fabs(dst.w - (u1 - u0) * tw) >= 0.5f || std::fabs(dst.h - (v1 - v0) * th) >= 0.5f;
        const bool reachesOut = dst.x < shown.x || dst.y < shown.y ||
                                dst.x + dst.w > shown.x + shown.w ||
                                dst.y + dst.h > shown.y + shown.h;
        const Rect screen = m_list.screen();
        const bool big = 4.0f * dst.w * dst.h >= screen.w * screen.h;
        if (flip == SDL_FLIP_NONE && !q.pixelSnap && stretched && (reachesOut || big)) {
            // Only the part that shows is stretched: a zoomed picture costs one screen. A big
            // picture fitted to a screen of another size is kept stretched while it holds
            // still, like a zoomed one.
            drawCropped(t, {u0 * tw, v0 * th, (u1 - u0) * tw, (v1 - v0) * th},
                        {dst.x, dst.y, dst.w, dst.h}, shown);
            return;
        }
        if (flip == SDL_FLIP_NONE && m_software && q.texture.use_count() > 0) {
            // The software renderer stretches smoothly by first stretching into a picture of
            // the drawn size, made and freed on every copy, then copying that. A picture drawn
            // at the same size frame after frame (a panel, a button) keeps that stretched
            // copy, so the frame does only the last copy: the same pixels at a fraction of the
            // work. Only whole copies qualify; one cut by the screen's edge or a clip is
            // stretched differently.
            const SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y),
                              static_cast<int>(dst.w), static_cast<int>(dst.h)};
            SDL_Rect limit{0, 0, static_cast<int>(m_list.screen().w),
                           static_cast<int>(m_list.screen().h)};
            if (q.clipped) {
                const SDL_Rect clip{static_cast<int>(std::floor(q.clip.x)),
                                    static_cast<int>(std::floor(q.clip.y)),
                                    static_cast<int>(std::ceil(q.clip.x + q.clip.w) -
                                                     std::floor(q.clip.x)),
                                    static_cast<int>(std::ceil(q.clip.y + q.clip.h) -
                                                     std::floor(q.clip.y))};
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
                        SDL_SetTextureBlendMode(st, (tex->opaque() && a == 255)
                                                        ? SDL_BLENDMODE_NONE
                                                        : SDL_BLENDMODE_BLEND);
                        SDL_SetTextureColorMod(st, r, g, b);
                        SDL_SetTextureAlphaMod(st, a);
                        const SDL_Rect all{0, 0, to.w, to.h};
                        SDL_RenderCopy(m_renderer, st, &all, &to);
                        return;
                    }
                }
            }
        }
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
