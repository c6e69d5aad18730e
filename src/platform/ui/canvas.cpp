// Canvas placement on the screen and the scaler's formula.
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace lb {

float CanvasScaler::scaleFor(Vec2 reference, float match, float screenWidth, float screenHeight) {
    // Only the formula limits the factor: the field itself may be pushed past 1.
    const float m = std::clamp(match, 0.0f, 1.0f);
    // Averaging in log space lets opposite stretches cancel: at match 0.5, a screen twice as wide
    // and half as tall as the reference gives logs 1 and -1, so the factor is 1, where a plain
    // average of 2 and 0.5 would give 1.25. All four sizes must be above zero, which scaleFactor
    // checks first.
    const float logWidth = std::log2(screenWidth / reference.x);
    const float logHeight = std::log2(screenHeight / reference.y);
    return std::pow(2.0f, (1.0f - m) * logWidth + m * logHeight);
}

float CanvasScaler::scaleFactor(int screenWidth, int screenHeight) const {
    // A zero or negative size would send log2 out of its range; 1 also keeps updateRect, which
    // divides by this factor, on finite numbers.
    if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0.0f ||
        referenceResolution.y <= 0.0f)
        return 1.0f;
    return scaleFor(referenceResolution, matchWidthOrHeight, static_cast<float>(screenWidth),
                    static_cast<float>(screenHeight));
}

float Canvas::scaleFactor() const {
    const Engine& e = engine();
    if (auto* s = getComponent<CanvasScaler>(); s && s->enabled())
        return s->scaleFactor(e.screenWidth(), e.screenHeight());
    return 1.0f;
}

// The walk starts at the parent and skips disabled canvases, so a canvas whose canvas ancestors
// are all disabled counts as a root.
bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // No early exit: each enabled canvas found higher up replaces the last, so the topmost wins.
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

Vec2 Canvas::screenToUi(Vec2 screen, int w, int h) {
    // On an 800 by 600 screen, pixel (0, 0) becomes (-400, 300); uiToScreen undoes this exactly
    // and ignores z.
    return {screen.x - static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f - screen.y};
}

Vec2 Canvas::uiToScreen(Vec3 ui, int w, int h) {
    return {static_cast<float>(w) * 0.5f + ui.x, static_cast<float>(h) * 0.5f - ui.y};
}

Vec2 Canvas::screenToCanvas(Vec2 screen) const {
    const Engine& e = engine();
    const Vec2 ui = screenToUi(screen, e.screenWidth(), e.screenHeight());
    return transform().inverseTransformPoint({ui.x, ui.y, 0}).xy();
}

void Canvas::updateRect() {
    if (!isRootCanvas()) return;
    const Engine& e = engine();
    const float s = scaleFactor();
    Transform& t = transform();
    // The canvas covers the screen: centred, screen size in canvas units, scaled to pixels.
    RectData& r = t.makeRect();
    r.anchorMin = r.anchorMax = {0.5f, 0.5f};
    r.pivot = {0.5f, 0.5f};
    // With a factor of 2 on a 3840 by 2160 screen this is 1920 by 1080 units, which the local
    // scale below turns back into full screen pixels.
    r.sizeDelta = {static_cast<float>(e.screenWidth()) / s,
                   static_cast<float>(e.screenHeight()) / s};
    if (t.parent()) {
        t.setPosition({0, 0, 0});
    } else {
        r.anchoredPosition = {0, 0};
    }
    t.setLocalRotation(0.0f);
    t.setLocalScale({s, s, 1.0f});
}

void Canvas::awake() {
    updateRect();
}

void forceUpdateCanvases() {
    if (!Engine::exists()) return;
    for (Canvas* c : findObjectsOfType<Canvas>(true)) c->updateRect();
}

Rect screenRectOf(const GameObject& object) {
    const Engine& e = engine();
    const Transform& t = object.transform();
    const Rect r = t.localRect();
    const Affine m = t.worldMatrix();
    const Vec3 pts[4] = {
        {r.x, r.y, 0}, {r.x + r.w, r.y, 0}, {r.x + r.w, r.y + r.h, 0}, {r.x, r.y + r.h, 0}};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // All four corners are needed, since under rotation any of them can be the outermost. The
    // result is the upright box around them, not cut to the screen, so x and y can be negative.
    for (const Vec3& p : pts) {
        const Vec2 s = Canvas::uiToScreen(m.apply(p), e.screenWidth(), e.screenHeight());
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace lb
