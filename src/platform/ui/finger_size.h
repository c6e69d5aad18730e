// Controls a finger can hit on a screen the size of a phone: at least a finger's width
// (kFingerPoints, in points = CSS pixels) each way, grown from the point that anchors them, and
// where the design's places would then crowd, a place of their own on such a screen.
#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class Engine;
class Transform;

// A fingertip is about 9 mm: 44 points. No control of a phone-sized screen is smaller.
inline constexpr float kFingerPoints = 44.0f;
// The least space between two neighbouring controls there, so a finger between them is told
// apart (centres at least 48 points apart, the usual touch pitch).
inline constexpr float kFingerGapPoints = 4.0f;
// A landscape phone is 320-430 points tall, the smallest tablet about 740: a screen whose short
// side is under this many points is laid out for fingers.
inline constexpr float kPhoneShortSidePoints = 500.0f;

// Whether the screen is the size of a phone (its short side, in points, under the bound).
bool isPhoneSized(const Engine& engine);
// Local units of `t`'s rectangle per point on the screen, each way (from its parent's scale).
Vec2 unitsPerPoint(const Transform& t, const Engine& engine);

class FingerSize : public Component {
public:
    // Which point of the rectangle stays where the design put it when the control grows, in
    // fractions of its size (0,0 bottom-left): the centre, or the corner or edge it hangs from.
    Vec2 fixedPoint{0.5f, 0.5f};
    // Anchored position and size on a phone-sized screen, where the design's would crowd.
    std::optional<Vec2> phonePosition;
    std::optional<Vec2> phoneSize;
    // False for what is not tapped itself but holds controls (a panel that widens on phones).
    bool grow = true;
    // Shown on every screen, only on phone-sized ones, or only on the others (where it is not
    // shown its graphics and controls are switched off, so it neither draws nor takes taps).
    enum class Shown { Always, OnPhones, OffPhones };
    Shown shown = Shown::Always;

    // Lays the control out for the screen as it is now (also run every frame).
    void apply();
    const char* typeName() const override { return "FingerSize"; }

protected:
    void start() override;
    void update() override;

private:
    bool m_captured = false;
    Vec2 m_designSize;
    Vec2 m_designPosition;
    std::optional<bool> m_showing;
};

// Adds a FingerSize to a control (or returns the one it has).
FingerSize& fingerSized(GameObject& control, Vec2 fixedPoint = {0.5f, 0.5f});

}  // namespace lb
