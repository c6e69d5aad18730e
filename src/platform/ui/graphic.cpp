// Graphic colour and the cross-fade of its alpha in game or real time.
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"

namespace lb {

namespace {
// Graphics with a cross-fade running; the UI system steps them once a frame.
std::vector<Ref<Graphic>>& fading() {
    static std::vector<Ref<Graphic>> list;
    return list;
}
}  // namespace

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    if (m_fadeAlpha == alpha) {
        m_fade.active = false;
        return;
    }
    // An inactive graphic cannot run a fade; it takes the end value at once.
    if (duration <= 0.0f || !isActiveAndEnabled() || !Engine::exists()) {
        m_fade.active = false;
        m_fadeAlpha = alpha;
        return;
    }
    const bool wasListed = m_fade.active;
    m_fade = Fade{true, ignoreTimeScale, m_fadeAlpha, alpha, duration, 0.0f, ~0ull};
    if (!wasListed) fading().emplace_back(this);
    // The first step belongs to the frame in which the fade starts.
    stepFade();
}

void Graphic::stepFade() {
    if (!m_fade.active) return;
    const uint64_t frame = Time::frameCount();
    if (m_fade.lastFrame == frame) return;
    m_fade.lastFrame = frame;
    m_fade.elapsed += m_fade.realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    const float p = std::clamp(m_fade.elapsed / m_fade.duration, 0.0f, 1.0f);
    m_fadeAlpha = m_fade.from + (m_fade.to - m_fade.from) * p;
    if (m_fade.elapsed >= m_fade.duration) {
        m_fadeAlpha = m_fade.to;
        m_fade.active = false;
    }
}

void Graphic::advanceCrossFade() {
    stepFade();
}

void Graphic::advanceAllCrossFades() {
    auto& list = fading();
    const auto snapshot = list;
    for (const Ref<Graphic>& g : snapshot)
        if (g) g->stepFade();
    std::erase_if(list, [](const Ref<Graphic>& g) { return !g || !g->m_fade.active; });
}

void Graphic::onDisable() {
    // Like any routine, a running fade ends with its object's activity.
    m_fade.active = false;
}

float Graphic::drawnAlpha() const {
    return m_color.a * m_fadeAlpha * CanvasGroup::alphaAbove(gameObject());
}

Color Graphic::drawColor(const DrawState& state) const {
    return {m_color.r * m_tint.r, m_color.g * m_tint.g, m_color.b * m_tint.b,
            m_color.a * m_tint.a * m_fadeAlpha * state.alpha};
}

Canvas* Graphic::canvas() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

Rect Graphic::rect() const {
    return transform().localRect();
}

bool Graphic::containsScreenPoint(Vec2 screen) const {
    const Engine& e = engine();
    const Vec2 ui = Canvas::screenToUi(screen, e.screenWidth(), e.screenHeight());
    const Affine inv = transform().worldMatrix().inverse();
    const Vec2 local = inv.apply({ui.x, ui.y, 0}).xy();
    return rect().contains(local);
}

}  // namespace lb
