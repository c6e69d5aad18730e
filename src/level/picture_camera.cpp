// Zooming and panning the level's picture, and holding back a missed tap until it is clear
// that no second tap makes it a double tap.
#include "level/picture_camera.h"

#include <algorithm>
#include <cmath>

#include "level/level.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_mask.h"

namespace {

// Zooms closer than this to a limit count as the limit: a pinch rarely lands on 4 exactly.
constexpr float kZoomSlack = 1e-3f;

float easeOut(float u) {
    const float v = 1.0f - u;
    return 1.0f - v * v * v;
}

float length(lb::Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

void PictureCamera::start() {
    apply();
}

bool PictureCamera::levelRuns() const {
    return level && !level->isPaused() && !level->hasEnded();
}

bool PictureCamera::levelEnded() const {
    return level && level->hasEnded();
}

float PictureCamera::shorterScreenSide() const {
    const lb::Engine& e = lb::engine();
    return static_cast<float>(std::min(e.screenWidth(), e.screenHeight()));
}

lb::Vec2 PictureCamera::viewPoint(lb::Vec2 screen) const {
    const lb::Engine& e = lb::engine();
    const lb::Vec2 ui = lb::Canvas::screenToUi(screen, e.screenWidth(), e.screenHeight());
    return transform().worldMatrix().inverse().apply({ui.x, ui.y, 0.0f}).xy();
}

lb::Vec2 PictureCamera::viewVector(lb::Vec2 screenDelta) const {
    // Screen pixels run downwards, the view's units upwards.
    return transform().worldMatrix().inverse().applyVector({screenDelta.x, -screenDelta.y});
}

lb::Vec2 PictureCamera::clamped(lb::Vec2 centre, float zoom) const {
    // At zoom z the view shows 1/z of the picture each way; its centre may wander as far as
    // keeps that part inside the picture, and not at all at 1x.
    const lb::Vec2 size = transform().rectSize();
    const float keep = 0.5f * (1.0f - 1.0f / zoom);
    const float hx = std::max(0.0f, size.x * keep), hy = std::max(0.0f, size.y * keep);
    return {std::clamp(centre.x, -hx, hx), std::clamp(centre.y, -hy, hy)};
}

void PictureCamera::setNow(float zoom, lb::Vec2 centre) {
    m_zoom = std::clamp(zoom, 1.0f, kMaxZoom);
    m_centre = clamped(centre, m_zoom);
    apply();
}

void PictureCamera::apply() {
    if (lb::GameObject* p = picture.get()) {
        lb::Transform& t = p->transform();
        t.setLocalScale({m_zoom, m_zoom, 1.0f});
        t.setLocalPosition({-m_centre.x * m_zoom, -m_centre.y * m_zoom, 0.0f});
    }
    // A zoomed picture reaches past the view; at 1x nothing does, and markers near the edge
    // keep showing as they always have.
    if (auto* mask = getComponent<lb::RectMask>()) mask->setEnabled(m_zoom > 1.0f + kZoomSlack);
}

void PictureCamera::reset() {
    m_easing = false;
    m_target = 1.0f;
    setNow(1.0f, {});
}

void PictureCamera::zoomAbout(lb::Vec2 screen, float zoom) {
    if (!levelRuns()) return;
    m_anchorView = viewPoint(screen);
    m_anchorPicture = m_centre + m_anchorView * (1.0f / m_zoom);
    m_from = m_zoom;
    m_target = std::clamp(zoom, 1.0f, kMaxZoom);
    m_easeTime = 0.0f;
    m_easing = true;
}

void PictureCamera::update() {
    if (levelEnded()) {
        // The end panels sit over the whole picture.
        if (m_zoom != 1.0f || m_target != 1.0f) reset();
    } else if (levelRuns()) {
        const lb::Engine& e = lb::engine();
        // The keys zoom about the middle of the view, wherever the pointer is.
        const lb::Vec3 middle = transform().position();
        const lb::Vec2 at = lb::Canvas::uiToScreen(middle, e.screenWidth(), e.screenHeight());
        if (lb::Input::keyDown(lb::Key::Plus) || lb::Input::keyDown(lb::Key::Equals))
            zoomAbout(at, m_target * kStep);
        if (lb::Input::keyDown(lb::Key::Minus)) zoomAbout(at, m_target / kStep);
    }

    const float dt = lb::Time::unscaledDeltaTime();
    if (m_tapPending) {
        m_tapAge += dt;
        if (m_tapAge >= kDoubleTapSeconds) countPendingMiss();
    }
    if (m_easing) {
        m_easeTime += dt;
        const float u = std::min(1.0f, m_easeTime / kEaseSeconds);
        // Evenly in scale, so each doubling takes the same share of the time.
        const float z = u >= 1.0f ? m_target : m_from * std::pow(m_target / m_from, easeOut(u));
        setNow(z, m_anchorPicture - m_anchorView * (1.0f / z));
        if (u >= 1.0f) m_easing = false;
    }
}

void PictureCamera::countPendingMiss() {
    m_tapPending = false;
    if (Level* l = level.get()) l->missClick();
}

// Items take their own taps, so a tap that reaches the camera hit nothing to find.
void PictureCamera::onPointerClick(const lb::PointerEvent& e) {
    if (m_tapPending) {
        // A finger's width on a phone held at arm's length, on any screen.
        const float slop = std::max(30.0f, shorterScreenSide() * 0.08f);
        const bool second = m_tapAge < kDoubleTapSeconds && length(e.position - m_tapAt) <= slop;
        if (second && levelRuns()) {
            m_tapPending = false;
            // At the largest zoom a double tap goes back to the whole picture.
            zoomAbout(e.position, m_target >= kMaxZoom - kZoomSlack ? 1.0f : m_target * kStep);
            return;
        }
        // Too late or too far: the first tap was a miss of its own.
        countPendingMiss();
    }
    m_tapPending = true;
    m_tapAge = 0.0f;
    m_tapAt = e.position;
}

void PictureCamera::onBeginDrag(const lb::PointerEvent& e) {
    // The way up to the drag threshold counts too, so the picture stays under the finger.
    pan(e.position - e.pressPosition);
}

void PictureCamera::onDrag(const lb::PointerEvent& e) {
    pan(e.delta);
}

void PictureCamera::pan(lb::Vec2 screenDelta) {
    if (!levelRuns() || m_zoom <= 1.0f) return;
    // The picture follows the finger.
    const lb::Vec2 moved = viewVector(screenDelta) * (1.0f / m_zoom);
    if (m_easing) m_anchorPicture = m_anchorPicture - moved;
    setNow(m_zoom, m_centre - moved);
}

void PictureCamera::onEndDrag(const lb::PointerEvent&) {}

void PictureCamera::onBeginPinch(const lb::PinchEvent&) {
    // The fingers take over from any zoom still easing.
    m_easing = false;
    m_target = m_zoom;
}

void PictureCamera::onPinch(const lb::PinchEvent& e) {
    if (!levelRuns()) return;
    // The picture point that was between the fingers stays between them.
    const lb::Vec2 before = viewPoint(e.centre - e.delta);
    const lb::Vec2 held = m_centre + before * (1.0f / m_zoom);
    const float zoom = std::clamp(m_zoom * e.scale, 1.0f, kMaxZoom);
    setNow(zoom, held - viewPoint(e.centre) * (1.0f / zoom));
    m_target = m_zoom;
    m_easing = false;
}

void PictureCamera::onEndPinch(const lb::PinchEvent&) {}

void PictureCamera::onScroll(const lb::PointerEvent& e) {
    zoomAbout(e.position, m_target * std::pow(kWheelStep, e.scroll));
}
