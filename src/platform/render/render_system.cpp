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
#include "platform/render/soft_blend.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/bounded_by_rect.h"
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

    // Whether a branch bounded by its object's rectangle reaches the screen inside the clip,
    // or lies near it (within the shown area's own size), or farther.
    enum class Reach { Shows, Near, Far };
    Reach branchReach(const GameObject& o, const std::optional<Rect>& clip) const {
        // A little slack for what is drawn just past the rectangle's edge (an outline).
        constexpr float kSlack = 16.0f;
        const Affine m = base * o.transform().worldMatrix();
        const Rect r = o.transform().localRect();
        const Vec3 pts[4] = {
            {r.x, r.y, 0}, {r.x + r.w, r.y, 0}, {r.x + r.w, r.y + r.h, 0}, {r.x, r.y + r.h, 0}};
        Vec2 c[4];
        for (int i = 0; i < 4; ++i) c[i] = m.apply(pts[i]).xy();
        Rect b = boundsOf(c);
        b = {b.x - kSlack, b.y - kSlack, b.w + 2.0f * kSlack, b.h + 2.0f * kSlack};
        const Rect shown = clip ? intersect(*clip, list.screen()) : list.screen();
        const Rect meet = intersect(b, shown);
        if (meet.w > 0.0f && meet.h > 0.0f) return Reach::Shows;
        if (shown.w <= 0.0f || shown.h <= 0.0f) return Reach::Near;
        const Rect around{shown.x - shown.w, shown.y - shown.h, 3.0f * shown.w, 3.0f * shown.h};
        const Rect near = intersect(b, around);
        return near.w > 0.0f && near.h > 0.0f ? Reach::Near : Reach::Far;
    }

    void visit(GameObject& o, float alpha, std::optional<Rect> clip, bool layerRoot) {
        if (!o.activeSelf() || o.destroyRequested()) return;
        if (!layerRoot) {
            if (auto* c = o.getComponent<Canvas>(); c && c->enabled()) {
                if (world || c->overrideSorting) return;  // drawn as a layer of its own
            }
        }
        for (const auto& comp : o.components()) {
            if (!comp->enabled()) continue;
            if (auto* g = componentCast<CanvasGroup>(comp.get())) alpha *= g->alpha;
        }
        if (!world) {
            if (auto* m = o.getComponent<RectMask>(); m && m->enabled()) {
                const Rect r = m->screenRect();
                clip = clip ? intersect(*clip, r) : r;
                if (clip->w <= 0.0f || clip->h <= 0.0f) return;  // nothing below can show
            }
            if (auto* b = o.getComponent<BoundedByRect>();
                b && b->enabled() && o.transform().isRect()) {
                const Reach reach = branchReach(o, clip);
                if (reach == Reach::Far) {
                    b->seenFar();
                    return;
                }
                b->seenNear();
                if (reach == Reach::Near) return;
            }
        }
        if (alpha > 0.0f) {
            DrawState state;
            bool haveState = false;
            for (const auto& comp : o.components()) {
                auto* r = componentCast<Renderable>(comp.get());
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
    dropFrameTarget();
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

// The whole pixels a clip rectangle touches: what SDL is given as its clip.
SDL_Rect clipPixels(const Rect& clip) {
    const int x = static_cast<int>(std::floor(clip.x)), y = static_cast<int>(std::floor(clip.y));
    return {x, y, static_cast<int>(std::ceil(clip.x + clip.w)) - x,
            static_cast<int>(std::ceil(clip.y + clip.h)) - y};
}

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
    m_screenChanged = true;
    if (!m_renderer) return;
    if (m_infoFor != m_renderer) {
        SDL_RendererInfo info{};
        m_software = SDL_GetRendererInfo(m_renderer, &info) == 0 && info.name &&
                     std::string(info.name) == "software";
        m_infoFor = m_renderer;
        m_stretched.clear();
        m_stretchedBytes = 0;
        invalidateFrame();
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
    m_frameQuads.clear();
    for (size_t i = firstQuad; i < quads.size(); ++i) m_frameQuads.push_back(&quads[i]);
    for (size_t i = firstOverlay; i < m_overlayQuads.size(); ++i)
        m_frameQuads.push_back(&m_overlayQuads[i]);

    // What this frame draws, the clear first, to compare with the last frame.
    const PixelRect screenPx{0, 0, static_cast<int>(screen.w), static_cast<int>(screen.h)};
    std::vector<DrawnQuad> drawn;
    drawn.reserve(m_frameQuads.size() + 1);
    if (!covered) {
        DrawnQuad clear;
        clear.color = m_clear;
        clear.version = UINT32_MAX;  // no quad has this: the clear is told apart from a fill
        clear.area = screenPx;
        drawn.push_back(clear);
    }
    // The first big stretched picture (the level's, a menu's backdrop) is the one kept
    // stretched while it holds still; see drawCropped.
    m_keptQuad = nullptr;
    for (const DrawQuad* q : m_frameQuads) {
        bool big = false;
        drawn.push_back(describe(*q, big));
        if (!big) continue;
        if (!m_keptQuad)
            m_keptQuad = q;
        else
            drawn.back().wholeOnly = m_software;  // stretched anew each time it is drawn
    }

    // What changed since the last frame. The software renderer's surface keeps its pixels
    // after a present, so the changes are drawn straight onto it. Other renderers need not
    // keep them, so the frame is kept in a texture of its own and copied out (frame_keeper.h).
    const FrameKeeper::Keep keep = !m_software       ? m_gpuKeep
                                   : m_keepInTexture ? FrameKeeper::Keep::Texture
                                                     : FrameKeeper::Keep::Surface;
    FrameKeeper::Plan plan = m_keeper.plan(std::move(drawn), screenPx, keep);
    if (plan.intoTexture && !useFrameTarget(screenPx)) m_keeper.textureRefused(plan);
    const bool target = plan.intoTexture;
    const std::vector<PixelRect>& regions = plan.regions;
    const bool whole = plan.whole;
    m_screenChanged = plan.screenChanged();
    if (whole) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        if (!covered) {
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_renderer, channel(m_clear.r), channel(m_clear.g),
                                   channel(m_clear.b), 255);
            SDL_RenderClear(m_renderer);
            m_pixelsDrawn += m_screenPixels;
        }
        for (const DrawQuad* q : m_frameQuads) drawQuad(*q);
    } else {
        const size_t firstDrawn = covered ? 0 : 1;
        for (const PixelRect& r : regions) {
            const SDL_Rect region{r.x, r.y, r.w, r.h};
            if (!covered) {
                // The clear ignores the clip, so the region is filled instead.
                SDL_RenderSetClipRect(m_renderer, &region);
                SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(m_renderer, channel(m_clear.r), channel(m_clear.g),
                                       channel(m_clear.b), 255);
                SDL_RenderFillRect(m_renderer, &region);
                m_pixelsDrawn += static_cast<double>(r.area());
            }
            for (size_t i = 0; i < m_frameQuads.size(); ++i)
                if (!overlap(m_keeper.lastFrame()[firstDrawn + i].area, r).empty())
                    drawQuad(*m_frameQuads[i], &region);
        }
    }
    if (target) {
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        // What was drawn into the kept picture goes to the screen (a frame that changes
        // nothing never binds it: see FrameKeeper::plan).
        if (m_screenChanged) {
            SDL_SetTextureBlendMode(m_frameTarget, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(m_renderer, m_frameTarget, nullptr, nullptr);
            m_pixelsDrawn += m_screenPixels;
        }
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    // With no big picture left there is nothing to hold still.
    if (!m_keptQuad) dropStretchCache();
}

void RenderSystem::setKeepFrame(bool on) {
    m_keeper.setKeepFrame(on);
    if (!on) dropFrameTarget();
}

void RenderSystem::setGpuFrameKeep(FrameKeeper::Keep keep) {
    m_gpuKeep = keep;
    invalidateFrame();
    dropFrameTarget();
}

void RenderSystem::setKeepInTexture(bool on) {
    m_keepInTexture = on;
    invalidateFrame();
    dropFrameTarget();
}

bool RenderSystem::useFrameTarget(PixelRect screen) {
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

void RenderSystem::dropFrameTarget() {
    if (m_frameTarget) SDL_DestroyTexture(m_frameTarget);
    m_frameTarget = nullptr;
    m_frameTargetFailed = false;
    if (m_keeper.keepFrame() && (!m_software || m_keepInTexture)) m_keeper.invalidate();
}

DrawnQuad RenderSystem::describe(const DrawQuad& q, bool& bigStretch) const {
    DrawnQuad d;
    bigStretch = false;
    if (q.texture) {
        d.texture = q.texture->serial();
        d.version = q.texture->version();
    }
    d.uv = q.uv;
    for (int i = 0; i < 4; ++i) d.corners[i] = q.corners[i];
    d.color = q.color;
    d.clipped = q.clipped;
    d.clip = q.clip;
    d.snap = q.pixelSnap;
    // Filtering and rounding reach a pixel or so past the corners; two is safe.
    constexpr int kMargin = 2;
    const Rect b = boundsOf(q.corners);
    PixelRect area{static_cast<int>(std::floor(b.x)) - kMargin,
                   static_cast<int>(std::floor(b.y)) - kMargin, 0, 0};
    area.w = static_cast<int>(std::ceil(b.x + b.w)) + kMargin - area.x;
    area.h = static_cast<int>(std::ceil(b.y + b.h)) + kMargin - area.y;
    if (q.clipped) {
        const SDL_Rect c = clipPixels(q.clip);
        area = overlap(area, {c.x, c.y, c.w, c.h});
    }
    d.area = overlap(
        area, {0, 0, static_cast<int>(m_list.screen().w), static_cast<int>(m_list.screen().h)});
    if (channel(q.color.a) == 0) d.area = {};  // drawQuad draws nothing
    // The software renderer stretches a copy cut by a clip from a source cut to match, which
    // samples it a little differently than the whole copy: a stretched picture is drawn again
    // whole or not at all. Big ones are kept stretched (see drawCropped), mirrored ones are
    // stretched whole before the flip, fills and turned copies do not depend on the cut.
    const Texture* tex = q.texture.get();
    if (tex && !(tex->width() == 1 && tex->height() == 1) && axisAlignedQuad(q.corners)) {
        const float w = std::fabs(q.corners[1].x - q.corners[0].x);
        const float h = std::fabs(q.corners[3].y - q.corners[0].y);
        const bool mirrored = (q.corners[1].x < q.corners[0].x) != (q.uv.w < 0.0f) ||
                              (q.corners[3].y < q.corners[0].y) != (q.uv.h < 0.0f);
        const bool stretched =
            std::fabs(w - std::fabs(q.uv.w) * static_cast<float>(tex->width())) >= 0.5f ||
            std::fabs(h - std::fabs(q.uv.h) * static_cast<float>(tex->height())) >= 0.5f;
        // drawCropped keeps what shows of a big one stretched.
        const bool big = 4 * d.area.area() >= static_cast<long long>(m_list.screen().w) *
                                                  static_cast<long long>(m_list.screen().h);
        bigStretch = stretched && !mirrored && !q.pixelSnap && big;
        d.wholeOnly = m_software && stretched && !mirrored && !bigStretch;
    }
    return d;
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
    // The source read again from its file for this lets those pixels go again.
    texture->releasePixels();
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
        if (s.copy) m_stretchedBytes -= static_cast<size_t>(s.copy->width()) * s.copy->height() * 4;
        return true;
    });
}

void RenderSystem::countPixels(const DrawQuad& q, const SDL_Rect* region) {
    Rect r = intersect(boundsOf(q.corners), m_list.screen());
    if (q.clipped) r = intersect(r, q.clip);
    if (region)
        r = intersect(r, {static_cast<float>(region->x), static_cast<float>(region->y),
                          static_cast<float>(region->w), static_cast<float>(region->h)});
    m_pixelsDrawn += static_cast<double>(r.w) * static_cast<double>(r.h);
}

void RenderSystem::setRenderer(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (renderer != m_renderer) {
        dropStretchCache();
        dropFrameTarget();
        invalidateFrame();
    }
    m_renderer = renderer;
    m_surface = surface;
}

bool RenderSystem::blendCopy(const Texture& tex, SDL_Texture* t, const SDL_Rect& src,
                             const SDL_FRect& dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (!m_software) return false;
    const SDL_Surface* pixels = tex.pixelsAsUploaded(m_renderer);
    if (!pixels) return false;
    return softBlendCopy(m_renderer, softBlendTarget(m_renderer, m_surface), t, pixels, src, dst,
                         {r, g, b, a});
}

void RenderSystem::dropStretchCache() {
    if (m_stretch.target) SDL_DestroyTexture(m_stretch.target);
    m_stretch = {};
}

void RenderSystem::drawCropped(SDL_Texture* t, Rect src, Rect dst, Rect shown, bool keep) {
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
    // Only one copy a frame that covers much of the screen (the picture) is worth keeping.
    if (!keep) {
        drawPieces({0, 0});
        return;
    }
    const auto same = [](Rect p, Rect q) {
        return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
    };
    const bool again = m_stretch.source == t && same(m_stretch.src, src) &&
                       same(m_stretch.dst, dst) && same(m_stretch.shown, shown);
    if (!again) {
        // Moving (a pan, a pinch, an easing zoom): stretched straight onto the screen, and
        // kept only once it holds still for a second frame.
        dropStretchCache();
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
        // Drawing into it leaves the frame's own target and resets the clip, which the
        // frame's region needs afterwards: both are put back.
        SDL_Texture* frameTarget = SDL_GetRenderTarget(m_renderer);
        SDL_Rect clip{};
        SDL_RenderGetClipRect(m_renderer, &clip);
        const bool clipped = SDL_RenderIsClipEnabled(m_renderer) == SDL_TRUE;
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
        SDL_SetRenderTarget(m_renderer, frameTarget);
        SDL_RenderSetClipRect(m_renderer, clipped ? &clip : nullptr);
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureAlphaMod(t, a);
        SDL_SetTextureBlendMode(t, mode);
    }
    SDL_SetTextureColorMod(m_stretch.target, r, g, b);
    SDL_SetTextureAlphaMod(m_stretch.target, a);
    SDL_SetTextureBlendMode(m_stretch.target, mode);
    SDL_RenderCopy(m_renderer, m_stretch.target, nullptr, &area);
}

void RenderSystem::drawQuad(const DrawQuad& q, const SDL_Rect* region) {
    const Texture* tex = q.texture ? q.texture.get() : m_white.get();
    SDL_Texture* t = tex->textureFor(m_renderer);
    if (!t) return;
    const uint8_t a = channel(q.color.a);
    if (a == 0) return;
    const uint8_t r = channel(q.color.r), g = channel(q.color.g), b = channel(q.color.b);
    if (q.clipped) {
        SDL_Rect clip = clipPixels(q.clip);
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
        const uint8_t fa = channel(fill.a);
        if (fa == 0) return;
        const SDL_FRect rect{std::min(c[0].x, c[1].x), std::min(c[0].y, c[3].y),
                             std::fabs(c[1].x - c[0].x), std::fabs(c[3].y - c[0].y)};
        const BlendColor blended{channel(fill.r), channel(fill.g), channel(fill.b), fa};
        if (fa != 255 && m_software &&
            softBlendFill(m_renderer, softBlendTarget(m_renderer, m_surface), rect, blended))
            return;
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
            // still, like a zoomed one, in software; a GPU stretches as cheaply as it copies.
            drawCropped(t, {u0 * tw, v0 * th, (u1 - u0) * tw, (v1 - v0) * th},
                        {dst.x, dst.y, dst.w, dst.h}, shown, m_software && &q == m_keptQuad);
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
                const SDL_Rect clip = clipPixels(q.clip);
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
                        const SDL_FRect at{static_cast<float>(to.x), static_cast<float>(to.y),
                                           static_cast<float>(to.w), static_cast<float>(to.h)};
                        if (blendCopy(*copy, st, all, at, r, g, b, a)) return;
                        SDL_RenderCopy(m_renderer, st, &all, &to);
                        return;
                    }
                }
            }
        }
        if (flip == SDL_FLIP_NONE && blendCopy(*tex, t, src, dst, r, g, b, a)) return;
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
        SDL_Texture* drawn = t;
        const Texture* drawnTex = tex;
        SDL_Rect from = src;
        if (m_software && q.texture.use_count() > 0) {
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
                        SDL_SetTextureBlendMode(st, (tex->opaque() && a == 255)
                                                        ? SDL_BLENDMODE_NONE
                                                        : SDL_BLENDMODE_BLEND);
                        SDL_SetTextureColorMod(st, r, g, b);
                        SDL_SetTextureAlphaMod(st, a);
                        drawn = st;
                        drawnTex = copy;
                        from = {0, 0, w, h};
                    }
                }
            }
        }
        if (m_software) {
            // SDL turns into a scratch surface and blends that in a second pass; ours does
            // both in one, to the same pixels (soft_blend.h).
            const SDL_Surface* pixels = drawnTex->pixelsAsUploaded(m_renderer);
            if (pixels && from.x == 0 && from.y == 0 && from.w == pixels->w &&
                from.h == pixels->h &&
                softBlendTurnedCopy(m_renderer, softBlendTarget(m_renderer, m_surface), drawn,
                                    pixels, dst, angle, flip, {r, g, b, a}))
                return;
        }
        SDL_RenderCopyExF(m_renderer, drawn, &from, &dst, angle, nullptr,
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
