// The window's own habits: where it opens, the fullscreen keys, and the size, place and
// fullscreen state it remembers between runs under keys of its own in the preferences store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"

struct SDL_Window;
union SDL_Event;

namespace lb {

class Preferences;

// One display as the window sees it: its name, its whole area and the part that panels and
// docks leave free, in desktop coordinates.
struct DisplayArea {
    std::string name;
    PixelRect bounds;
    PixelRect usable;
};

// What the store remembers. The position is the frame's (title bar included), relative to the
// display's top left corner, so a display that moves in the desktop layout keeps the window in
// the same place on it. Each value
// is optional: one that was never written, or not understood, is simply not known.
struct RememberedWindow {
    std::optional<int> x, y;
    std::optional<int> width, height;
    std::optional<bool> fullscreen;
    std::optional<std::string> display;
    bool operator==(const RememberedWindow&) const = default;
};

// The window manager's frame around the drawing area (title bar, borders), in pixels.
struct FrameBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// Where and how the window opens. x/y unset means centred on `display`.
struct WindowPlacement {
    int display = 0;
    std::optional<int> x, y;
    int width = 0, height = 0;
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

namespace window_keys {
// Keys of the window's own; none of them is one of the game's progress keys.
inline constexpr const char* kX = "window_x";
inline constexpr const char* kY = "window_y";
inline constexpr const char* kWidth = "window_width";
inline constexpr const char* kHeight = "window_height";
inline constexpr const char* kFullscreen = "window_fullscreen";
inline constexpr const char* kDisplay = "window_display";
}  // namespace window_keys

// The largest 16:9 size that fits 80 % of the area, in whole steps of 16x9 so the shape is
// exact: 1920x1080 gives 1536x864. Never smaller than one step.
std::pair<int, int> firstStartSize(const PixelRect& usable);

// Reads the window keys. A value of the wrong type or out of range is logged and left unknown,
// so one bad value never costs the others. A size under the window's minimum (320x180) is raised
// to it: the place and the rest stay as remembered.
RememberedWindow readRememberedWindow(const Preferences& prefs);
void writeRememberedWindow(Preferences& prefs, const RememberedWindow& window);

// Where the window opens, given what is remembered and the displays there are now (the first
// is the primary one). A window remembered on a display that is gone, or larger than its
// display's free area, opens at the first-start size, centred on the primary display; a
// remembered place that would leave part of the window off its display is pulled back onto it,
// frame and all: the place is the frame's, so the frame's size is what must fit.
WindowPlacement placeWindow(const RememberedWindow& remembered,
                            const std::vector<DisplayArea>& displays,
                            const FrameBorders& borders = {});

// The frame moved (never resized) so that it lies on `area`; one larger than the area keeps its
// top left corner on it.
PixelRect pullOntoArea(const PixelRect& frame, const PixelRect& area);

// On a Wayland desktop, asks SDL for its Wayland driver (falling back to X11) when it can draw
// window decorations there: through XWayland a scaled display would get a blurred, upscaled
// picture instead of one at its real pixel size. An SDL_VIDEODRIVER the user set wins.
void preferNativeDisplayServer();

// Keeps an SDL window's habits: opening placement, F11 and Alt+Enter, and remembering.
class WindowState {
public:
    // `store` may be null (nothing remembered); `remember` false keeps this run's window out
    // of the store (a size or fullscreen asked for on the command line is for this run only).
    WindowState(Preferences* store, bool remember);

    // The displays SDL sees now, primary first.
    static std::vector<DisplayArea> displays();
    // Where to open: the remembered window, else the first-start size. Also what the window
    // counts as remembered until it first looks for itself.
    WindowPlacement opening();

    // Opens the window where opening() says, or at the size asked for (width > 0) and in
    // fullscreen when asked; null when SDL cannot (SDL_GetError says why).
    SDL_Window* open(const std::string& title, int width, int height, bool fullscreen);
    // Called once the window's renderer exists (making a GL renderer may make the X window
    // anew, dropping hints set before): sets the minimum size and pulls a remembered place
    // onto the display once the frame's size is known.
    void settle(SDL_Window* window);

    // F11 or Alt+Enter toggles desktop fullscreen (the display's mode is never changed).
    // True when the event was one of those keys and is used up.
    bool handleEvent(SDL_Window* window, const SDL_Event& event);
    // Called once a frame: notes the window's state and writes it once it has settled for a
    // moment (a drag or a resize writes once, not every frame), or at once when the keys are
    // missing from the store (a progress reset empties it; the window must not forget).
    void track(SDL_Window* window, uint64_t nowMs);
    // Writes what the window is now; called before the window closes.
    void save(SDL_Window* window);

    // How long a new size or place must hold before it is written.
    static constexpr uint64_t kSettleMs = 500;
    // How long an opened window waits for the window manager to tell its frame's size.
    static constexpr uint64_t kFrameWaitMs = 5000;

private:
    RememberedWindow observe(SDL_Window* window) const;
    // Back to the windowed size and place seen last, after leaving fullscreen.
    void restoreWindowed(SDL_Window* window) const;
    // The window manager's title bar and left border around the drawing area: {top, left}.
    static std::pair<int, int> frameSize(SDL_Window* window);
    // Pulls the window's frame onto its display's free area once the window manager has told
    // its borders; false while they are not known yet.
    bool pullFrameOnto(SDL_Window* window) const;

    Preferences* m_store;
    bool m_remember;
    RememberedWindow m_seen;
    RememberedWindow m_written;
    uint64_t m_seenSince = 0;
    // A remembered place was used and the frame's borders were not known yet when it opened.
    bool m_pullPending = false;
    uint64_t m_openedAt = 0;
};

}  // namespace lb
