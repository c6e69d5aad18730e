// Where the settings page's rows stand when it has two columns (on a phone-sized screen, and in
// the browser on every screen, where its third row is offline play).
#pragma once

#include "platform/core/math.h"

namespace settings_layout {

// Two columns of rows under the title, the close button under them as on other screens. A
// row's pitch holds a finger-sized control (at most about 150 units on the smallest phones) and
// a gap; natively the third row is free for more.
inline constexpr lb::Vec2 kTwoColumnSize{1700.0f, 860.0f};
inline constexpr float kColumnLeft = -420.0f;
inline constexpr float kColumnRight = 420.0f;
inline constexpr float kRows[] = {190.0f, 40.0f, -110.0f};
// Between the third row and the close button: room for one line.
inline constexpr float kUnderRows = -218.0f;

}  // namespace settings_layout
