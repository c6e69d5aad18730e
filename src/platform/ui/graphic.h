// Base of everything drawn on a canvas: colour, whether it takes taps, and the cross-fade
// alpha (a multiplier kept apart from the colour's own alpha).
#pragma once

#include <cstdint>

#include "platform/core/math.h"
#include "platform/render/renderable.h"

namespace lb {

class Canvas;

class Graphic : public Renderable {
public:
    Color color() const { return m_color; }
    void setColor(Color c) { m_color = c; }
    void setAlpha(float a) { m_color.a = a; }
    // Whether taps can hit this graphic (and stop there).
    bool raycastTarget = true;

    // Moves the cross-fade alpha to `alpha` over `duration` seconds of game time, or real time
    // with ignoreTimeScale. A duration of 0, or an inactive object, sets it at once. Like a
    // routine, the first step is taken within the call; one step a frame follows.
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    float crossFadeAlphaValue() const { return m_fadeAlpha; }
    bool crossFading() const { return m_fade.active; }
    // Colour alpha x cross-fade alpha x the alphas of the canvas groups above.
    float drawnAlpha() const;

    // A multiplier of the drawn colour kept by selectables for their state (pressed,
    // disabled); not part of color().
    Color tint() const { return m_tint; }
    void setTint(Color c) { m_tint = c; }

    // The canvas this graphic is drawn on (nearest above), or nullptr.
    Canvas* canvas() const;
    // The graphic's rectangle in its local space.
    Rect rect() const;
    // Whether a screen pixel lies on this graphic's rectangle (ignores masks and flags).
    bool containsScreenPoint(Vec2 screen) const;

    // One step of a running cross-fade (at most one per frame).
    void advanceCrossFade();
    // Steps every running cross-fade; the UI system calls it once a frame.
    static void advanceAllCrossFades();
    const char* typeName() const override { return "Graphic"; }

protected:
    void onDisable() override;
    // Colour to draw with: colour x tint, alpha x cross-fade x groups.
    Color drawColor(const DrawState& state) const;

private:
    void stepFade();
    Color m_color;
    Color m_tint;
    float m_fadeAlpha = 1.0f;
    struct Fade {
        bool active = false;
        bool realTime = false;
        float from = 1.0f;
        float to = 1.0f;
        float duration = 0.0f;
        float elapsed = 0.0f;
        uint64_t lastFrame = ~0ull;
    } m_fade;
};

}  // namespace lb
