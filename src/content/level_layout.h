// Screen rectangles of the level scene that float over the picture, shared with the level
// generator.
#pragma once

namespace level_layout {

// A rectangle in the local coordinates of "pivot": origin at the picture's centre, x to the
// right, y upwards, one unit per picture pixel. cx, cy is the centre, w, h the size; the same
// convention as a touch area in a level resource file.
struct Rect {
    int cx;
    int cy;
    int w;
    int h;

    constexpr int left() const { return cx - w / 2; }
    constexpr int right() const { return cx + w - w / 2; }
    constexpr int bottom() const { return cy - h / 2; }
    constexpr int top() const { return cy + h - h / 2; }
    constexpr bool intersects(const Rect& o) const {
        return left() < o.right() && o.left() < right() && bottom() < o.top() && o.bottom() < top();
    }
    constexpr bool contains(const Rect& o) const {
        return left() <= o.left() && o.right() <= right() && bottom() <= o.bottom() &&
               o.top() <= top();
    }
};

// The level picture: 1920x1080, and "pivot" lies exactly over it.
inline constexpr int kPictureWidth = 1920;
inline constexpr int kPictureHeight = 1080;
inline constexpr Rect kPicture{0, 0, kPictureWidth, kPictureHeight};

// A finger's width: no touch area comes closer than this to the picture's edge, where phone
// cases and rounded screen corners swallow taps.
inline constexpr int kEdgeMargin = 24;
// Touch areas smaller than this are raised to it by the level loader.
inline constexpr int kMinTouchSize = 35;

// Side panel with the four items to find, on the left. Its centre is the local origin of
// "panel": entries sit at local heights 140, 50, -40, -130 (75x75 pictures or one word each),
// so the panel spans those entries plus a margin. Wide enough for the item names of all ten
// languages in one line at kPanelTextSize (checked by the generator, which keeps longer names
// out of text-mode levels); the game may still shrink a word to fit.
inline constexpr Rect kSidePanel{-770, 5, 380, 430};
inline constexpr int kPanelEntryHeights[4] = {140, 50, -40, -130};
inline constexpr int kPanelEntrySize = 75;
// Width available to one item word inside the panel (panel width less its padding), and the
// smallest font size, in picture pixels, at which a word still counts as readable.
inline constexpr int kPanelTextWidth = 340;
inline constexpr int kPanelTextSize = 30;

// Timer ("- - : - -" or the running time), above the side panel in the top-left corner.
inline constexpr Rect kTimer{-780, 480, 360, 120};

// Buttons in the top-right corner band, right to left: pause/play, hint, restart, back.
// Each rect is the button's tap area (a 100x100 picture with a margin around it).
inline constexpr Rect kButtonPause{900, 480, 120, 120};
inline constexpr Rect kButtonHint{780, 480, 120, 120};
inline constexpr Rect kButtonRestart{660, 480, 120, 120};
inline constexpr Rect kButtonBack{540, 480, 120, 120};
// Hint counter: a badge at the lower left corner of the hint button.
inline constexpr Rect kHintCounter{735, 430, 60, 44};
// The whole band the buttons live in; nothing to find is placed under it.
inline constexpr Rect kButtonBand{720, 470, 480, 140};

// Everything the generator keeps targets away from.
inline constexpr Rect kUiRects[] = {kSidePanel,     kTimer,      kButtonPause, kButtonHint,
                                    kButtonRestart, kButtonBack, kHintCounter, kButtonBand};
inline constexpr const char* kUiRectNames[] = {"side panel",   "timer",          "pause button",
                                               "hint button",  "restart button", "back button",
                                               "hint counter", "button band"};

static_assert(kPicture.contains(kSidePanel) && kPicture.contains(kTimer) &&
                  kPicture.contains(kButtonBand),
              "the level UI must lie over the picture");
static_assert(kButtonBand.contains(kButtonPause) && kButtonBand.contains(kButtonBack),
              "the buttons stay inside their corner band");
static_assert(kSidePanel.top() >= kPanelEntryHeights[0] + kSidePanel.cy + kPanelEntrySize / 2 &&
                  kSidePanel.bottom() <=
                      kPanelEntryHeights[3] + kSidePanel.cy - kPanelEntrySize / 2,
              "the four panel entries fit inside the panel");
static_assert(kPanelTextWidth < kSidePanel.w, "panel text keeps a padding");

}  // namespace level_layout
