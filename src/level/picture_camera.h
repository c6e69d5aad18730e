// The camera over the level's picture: pinch, wheel, keys and double taps zoom it, drags pan
// it, and the taps that hit no item are told apart from the first half of a double tap.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_handlers.h"

class Level;

// Sits on the view: a rectangle the size of the picture, with the picture as its child
// `picture`, which it scales and moves. The view's rectangle is what the player sees of the
// picture at every zoom; the picture never leaves it uncovered. Everything on the picture
// ("pivot" with the items and markers) is below `picture` and zooms with it; the side panel,
// the buttons and the panels of the level are not.
class PictureCamera : public lb::Component,
                      public lb::ClickHandler,
                      public lb::DragHandler,
                      public lb::PinchHandler,
                      public lb::ScrollHandler {
public:
    lb::Ref<lb::GameObject> picture;
    // Asked whether the level runs (no zoom during the intro, a pause or the leave question)
    // and whether it has ended (the view goes back to the whole picture); told of the taps
    // that found nothing.
    lb::Ref<Level> level;

    static constexpr float kMaxZoom = 4.0f;
    // One step of the keys and the double tap.
    static constexpr float kStep = 2.0f;
    // One notch of a mouse wheel; a trackpad's pinch sends fractions of notches.
    static constexpr float kWheelStep = 1.25f;
    static constexpr float kEaseSeconds = 0.15f;
    // A second tap this soon after the first, and this near it, makes a double tap.
    static constexpr float kDoubleTapSeconds = 0.3f;

    // The zoom shown now (1: the whole picture) and the one it eases to.
    float zoom() const { return m_zoom; }
    float targetZoom() const { return m_target; }
    // The picture point at the middle of the view, in picture units ("pivot" coordinates:
    // origin at the picture's centre, +y up).
    lb::Vec2 viewCentre() const { return m_centre; }

    // Eases to `zoom` (limited to 1..kMaxZoom) keeping the picture point under `screen` in
    // place. Does nothing while the level does not run.
    void zoomAbout(lb::Vec2 screen, float zoom);
    // Straight to the whole picture, without easing.
    void reset();

    void onPointerClick(const lb::PointerEvent& e) override;
    void onBeginDrag(const lb::PointerEvent& e) override;
    void onDrag(const lb::PointerEvent& e) override;
    void onEndDrag(const lb::PointerEvent& e) override;
    void onBeginPinch(const lb::PinchEvent& e) override;
    void onPinch(const lb::PinchEvent& e) override;
    void onEndPinch(const lb::PinchEvent& e) override;
    void onScroll(const lb::PointerEvent& e) override;
    const char* typeName() const override { return "PictureCamera"; }

protected:
    void start() override;
    void update() override;

private:
    bool levelRuns() const;
    bool levelEnded() const;
    // Screen pixel -> the view's own units (origin at its centre, +y up), and a screen
    // movement -> a movement in those units.
    lb::Vec2 viewPoint(lb::Vec2 screen) const;
    lb::Vec2 viewVector(lb::Vec2 screenDelta) const;
    // The nearest centre at `zoom` that keeps the view inside the picture.
    lb::Vec2 clamped(lb::Vec2 centre, float zoom) const;
    void setNow(float zoom, lb::Vec2 centre);
    void pan(lb::Vec2 screenDelta);
    void apply();
    void countPendingMiss();
    float shorterScreenSide() const;

    float m_zoom = 1.0f;
    float m_target = 1.0f;
    lb::Vec2 m_centre;
    // An eased zoom: from m_from to m_target over kEaseSeconds, keeping the picture point
    // m_anchorPicture under the view point m_anchorView.
    float m_from = 1.0f;
    float m_easeTime = 0.0f;
    bool m_easing = false;
    lb::Vec2 m_anchorView;
    lb::Vec2 m_anchorPicture;
    // A tap on the picture that found nothing, waiting to see whether a second one follows.
    bool m_tapPending = false;
    float m_tapAge = 0.0f;
    lb::Vec2 m_tapAt;
};
