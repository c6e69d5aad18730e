// Walking the loaded scenes into the frame's draw list: world sprites through the cameras,
// canvases by sort order, then the overlays.
#include "platform/render/scene_walk.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/font_stack.h"
#include "platform/render/renderable.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/bounded_by_rect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_mask.h"

namespace lb {

namespace {

// UI space (origin at the screen's centre, +y up) -> screen pixels.
Affine uiToScreen(int w, int h) {
    Affine m;
    m.d = -1.0f;
    m.tx = static_cast<float>(w) * 0.5f;
    m.ty = static_cast<float>(h) * 0.5f;
    return m;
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
    // Only gathering (sceneDraws): every branch as if fully shown.
    bool gathering = false;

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
            if (auto* g = componentCast<CanvasGroup>(comp.get()); g && !gathering) alpha *= g->alpha;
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
                // What a branch does when seen (asks for its pictures) is the frame's to start.
                if (reach == Reach::Far) {
                    if (!gathering) b->seenFar();
                    return;
                }
                if (!gathering) b->seenNear();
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

std::vector<std::pair<Renderable*, DrawState>> sceneDraws(Engine& engine, DrawList& list) {
    const int w = engine.screenWidth(), h = engine.screenHeight();
    list.reset({0, 0, static_cast<float>(w), static_cast<float>(h)});
    std::vector<std::pair<Renderable*, DrawState>> draws;
    SceneManager& scenes = engine.scenes();
    for (Camera* cam : scenes.findComponents<Camera>()) {
        if (!cam->enabled()) continue;
        Walker walker{list, &FontStack::shared(), cam->worldToScreenMatrix(w, h), true, &draws,
                      true};
        for (Scene* s : scenes.loadedScenes())
            for (const auto& root : s->roots()) walker.visit(*root, 1.0f, std::nullopt, false);
    }
    for (Canvas* c : scenes.findComponents<Canvas>()) {
        if (!c->enabled() || !(c->isRootCanvas() || c->overrideSorting)) continue;
        Walker walker{list, &FontStack::shared(), uiToScreen(w, h), false, &draws, true};
        walker.visit(c->gameObject(), 1.0f, std::nullopt, true);
    }
    return draws;
}

void walkScenes(Engine& engine, DrawList& list, std::vector<Overlay::Command>& overlays,
                Color& clear) {
    const int w = engine.screenWidth(), h = engine.screenHeight();
    list.reset({0, 0, static_cast<float>(w), static_cast<float>(h)});
    FontStack* fonts = &FontStack::shared();
    SceneManager& scenes = engine.scenes();

    // World sprites through the cameras, lowest depth first.
    std::vector<Camera*> cameras;
    for (Camera* c : scenes.findComponents<Camera>())
        if (c->enabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    clear = cameras.empty() ? Color{0, 0, 0, 1} : cameras.front()->backgroundColor();
    for (Camera* cam : cameras) {
        // Lower sorting orders first; equal orders keep tree order.
        std::vector<std::pair<Renderable*, DrawState>> deferred;
        Walker walker{list, fonts, cam->worldToScreenMatrix(w, h), true, &deferred};
        for (Scene* s : scenes.loadedScenes())
            for (const auto& root : s->roots()) walker.visit(*root, 1.0f, std::nullopt, false);
        const auto order = [](Renderable* r) {
            auto* sr = dynamic_cast<SpriteRenderer*>(r);
            return sr ? sr->sortingOrder : 0;
        };
        std::stable_sort(deferred.begin(), deferred.end(), [&](const auto& a, const auto& b) {
            return order(a.first) < order(b.first);
        });
        for (auto& [r, state] : deferred) r->draw(list, state);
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
        Walker walker{list, fonts, toScreen, false};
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
    overlays = Overlay::end();
    std::stable_sort(
        overlays.begin(), overlays.end(),
        [](const Overlay::Command& a, const Overlay::Command& b) { return a.depth > b.depth; });
}

}  // namespace lb
