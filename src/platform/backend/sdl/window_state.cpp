// Opening placement, the fullscreen keys and the remembered window.
#include "platform/backend/sdl/window_state.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/storage/preferences.h"

namespace lb {

namespace {

// Smaller than this the picture's words are unreadable; larger than this no display exists.
constexpr int kMinWidth = 320;
constexpr int kMinHeight = 180;
constexpr int kMaxSide = 16384;

void ignored(const Preferences::Entry& e, const char* expected) {
    log(std::string("window: ignoring the remembered ") + e.key + " = '" + e.valueText() +
        "' (expected " + expected + ")");
}

std::optional<int> readInt(const Preferences& prefs, const char* key, int lo, int hi,
                           const char* expected) {
    const std::optional<Preferences::Entry> e = prefs.find(key);
    if (!e) return std::nullopt;
    if (e->type == Preferences::Type::Int) {
        const int v = std::get<int32_t>(e->value);
        if (v >= lo && v <= hi) return v;
    }
    ignored(*e, expected);
    return std::nullopt;
}

}  // namespace

std::pair<int, int> firstStartSize(const PixelRect& usable) {
    const int steps = std::max(1, std::min(usable.w * 4 / 5 / 16, usable.h * 4 / 5 / 9));
    return {16 * steps, 9 * steps};
}

RememberedWindow readRememberedWindow(const Preferences& prefs) {
    using namespace window_keys;
    RememberedWindow r;
    r.x = readInt(prefs, kX, -kMaxSide, kMaxSide, "a whole number of pixels");
    r.y = readInt(prefs, kY, -kMaxSide, kMaxSide, "a whole number of pixels");
    r.width = readInt(prefs, kWidth, 1, kMaxSide, "a width from 1 to 16384");
    r.height = readInt(prefs, kHeight, 1, kMaxSide, "a height from 1 to 16384");
    // A window made smaller than its minimum (a window manager need not honour it) opens at
    // the minimum, where it was.
    if (r.width) r.width = std::max(*r.width, kMinWidth);
    if (r.height) r.height = std::max(*r.height, kMinHeight);
    if (auto f = readInt(prefs, kFullscreen, 0, 1, "0 or 1")) r.fullscreen = *f == 1;
    if (const std::optional<Preferences::Entry> e = prefs.find(kDisplay)) {
        if (e->type == Preferences::Type::String)
            r.display = std::get<std::string>(e->value);
        else
            ignored(*e, "a display name");
    }
    // A place without its other half is no place.
    if (r.x.has_value() != r.y.has_value()) r.x = r.y = std::nullopt;
    if (r.width.has_value() != r.height.has_value()) r.width = r.height = std::nullopt;
    return r;
}

void writeRememberedWindow(Preferences& prefs, const RememberedWindow& w) {
    using namespace window_keys;
    if (w.x && w.y) {
        prefs.setInt(kX, *w.x);
        prefs.setInt(kY, *w.y);
    }
    if (w.width && w.height) {
        prefs.setInt(kWidth, *w.width);
        prefs.setInt(kHeight, *w.height);
    }
    if (w.fullscreen) prefs.setInt(kFullscreen, *w.fullscreen ? 1 : 0);
    if (w.display) prefs.setString(kDisplay, *w.display);
}

PixelRect pullOntoArea(const PixelRect& frame, const PixelRect& area) {
    PixelRect out = frame;
    out.x = std::max(area.x, std::min(frame.x, area.x + area.w - frame.w));
    out.y = std::max(area.y, std::min(frame.y, area.y + area.h - frame.h));
    return out;
}

WindowPlacement placeWindow(const RememberedWindow& r, const std::vector<DisplayArea>& displays,
                            const FrameBorders& borders) {
    WindowPlacement p;
    p.fullscreen = r.fullscreen.value_or(false);
    if (displays.empty()) {  // nothing to measure against: a plain 720p window
        p.width = 1280;
        p.height = 720;
        return p;
    }
    int index = 0;
    if (r.display) {
        const auto it = std::find_if(displays.begin(), displays.end(),
                                     [&](const DisplayArea& d) { return d.name == *r.display; });
        if (it == displays.end()) {
            log("window: the remembered display '" + *r.display +
                "' is gone; opening at the first-start size");
            const auto [w, h] = firstStartSize(displays.front().usable);
            p.width = w;
            p.height = h;
            return p;
        }
        index = static_cast<int>(it - displays.begin());
    }
    const DisplayArea& d = displays[static_cast<size_t>(index)];
    p.display = index;
    if (!r.width || *r.width > d.usable.w || *r.height > d.usable.h) {
        if (r.width)
            log("window: the remembered " + std::to_string(*r.width) + "x" +
                std::to_string(*r.height) + " is larger than the display's " +
                std::to_string(d.usable.w) + "x" + std::to_string(d.usable.h) +
                "; opening at the first-start size");
        const auto [w, h] = firstStartSize(d.usable);
        p.width = w;
        p.height = h;
        return p;
    }
    p.width = *r.width;
    p.height = *r.height;
    if (r.x && r.y) {
        const PixelRect frame{d.bounds.x + *r.x, d.bounds.y + *r.y,
                              p.width + borders.left + borders.right,
                              p.height + borders.top + borders.bottom};
        const PixelRect pulled = pullOntoArea(frame, d.usable);
        p.x = pulled.x;
        p.y = pulled.y;
    }
    return p;
}

// --- the SDL side ---------------------------------------------------------------------

void preferNativeDisplayServer() {
    if (SDL_getenv("SDL_VIDEODRIVER") || !SDL_getenv("WAYLAND_DISPLAY")) return;
    // Without libdecor a Wayland window on GNOME has no title bar and cannot be moved.
    void* decor = SDL_LoadObject("libdecor-0.so.0");
    if (!decor) return;
    SDL_UnloadObject(decor);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
}

WindowState::WindowState(Preferences* store, bool remember)
    : m_store(store), m_remember(remember && store) {}

std::vector<DisplayArea> WindowState::displays() {
    std::vector<DisplayArea> out;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect b{}, u{};
        if (SDL_GetDisplayBounds(i, &b) != 0) continue;
        if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
        const char* name = SDL_GetDisplayName(i);
        out.push_back({name ? name : "", {b.x, b.y, b.w, b.h}, {u.x, u.y, u.w, u.h}});
    }
    return out;
}

WindowPlacement WindowState::opening() {
    const std::vector<DisplayArea> areas = displays();
    const WindowPlacement p =
        placeWindow(m_remember ? readRememberedWindow(*m_store) : RememberedWindow{}, areas);
    // What the window starts as is what it would write; in fullscreen this is also the windowed
    // size and place it returns to.
    m_seen = {};
    m_seen.width = p.width;
    m_seen.height = p.height;
    m_seen.fullscreen = p.fullscreen;
    if (static_cast<size_t>(p.display) < areas.size()) {
        const DisplayArea& d = areas[static_cast<size_t>(p.display)];
        m_seen.display = d.name;
        if (p.x && p.y) {
            m_seen.x = *p.x - d.bounds.x;
            m_seen.y = *p.y - d.bounds.y;
        }
    }
    return p;
}

SDL_Window* WindowState::open(const std::string& title, int width, int height, bool fullscreen) {
    WindowPlacement p;
    if (width > 0 && height > 0) {
        p.width = width;
        p.height = height;
    } else {
        p = opening();
    }
    if (fullscreen) p.fullscreen = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (p.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#ifdef __EMSCRIPTEN__
    // The page draws with WebGL alone: a window made for it at once is not made anew (canvas,
    // event handlers and all) by the renderer, a long part of the start on a phone.
    flags |= SDL_WINDOW_OPENGL;
#endif
    const int x = p.x ? *p.x : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(p.display));
    const int y = p.y ? *p.y : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(p.display));
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, p.width, p.height, flags);
    // Until the frame is known the place was pulled on with the drawing area's size only.
    m_pullPending = window != nullptr && p.x.has_value();
    m_openedAt = SDL_GetTicks64();
    return window;
}

void WindowState::settle(SDL_Window* window) {
    if (!window) return;
    // Keeps a resized window readable, and what it writes within what it reads back.
    SDL_SetWindowMinimumSize(window, kMinWidth, kMinHeight);
    if (m_pullPending && pullFrameOnto(window)) m_pullPending = false;
}

bool WindowState::pullFrameOnto(SDL_Window* window) const {
    FrameBorders b;
    if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return true;
    // SDL answers zeros until the window manager has told it the frame's extents.
    if (b.top <= 0 && b.left <= 0 && b.bottom <= 0 && b.right <= 0) return false;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) return true;
    const int index = SDL_GetWindowDisplayIndex(window);
    SDL_Rect u{};
    if (index < 0 || SDL_GetDisplayUsableBounds(index, &u) != 0) return true;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    const PixelRect frame{x - b.left, y - b.top, w + b.left + b.right, h + b.top + b.bottom};
    const PixelRect pulled = pullOntoArea(frame, {u.x, u.y, u.w, u.h});
    if (pulled.x != frame.x || pulled.y != frame.y)
        SDL_SetWindowPosition(window, pulled.x + b.left, pulled.y + b.top);
    return true;
}

// The place kept is the frame's, title bar included, not the drawing area's: a window manager
// puts a new window's frame where it is asked to, so keeping the drawing area's place would
// move the window down and right by its title bar and border at every start.
std::pair<int, int> WindowState::frameSize(SDL_Window* window) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return {0, 0};
    return {std::max(0, top), std::max(0, left)};
}

bool WindowState::handleEvent(SDL_Window* window, const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN) return false;
    const SDL_Keycode key = e.key.keysym.sym;
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    if (key != SDLK_F11 && !(alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) return false;
    if (e.key.repeat) return true;  // a held key toggles once
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        log(std::string("window: cannot change fullscreen: ") + SDL_GetError());
        return true;
    }
    // Not every desktop gives the window back its size and place (without a window manager
    // it keeps the whole screen), so the window takes them back itself.
    if (full) restoreWindowed(window);
    return true;
}

void WindowState::restoreWindowed(SDL_Window* window) const {
    if (m_seen.width && m_seen.height) SDL_SetWindowSize(window, *m_seen.width, *m_seen.height);
    const int index = SDL_GetWindowDisplayIndex(window);
    SDL_Rect b{};
    if (m_seen.x && m_seen.y && index >= 0 && SDL_GetDisplayBounds(index, &b) == 0) {
        const auto [top, left] = frameSize(window);
        SDL_SetWindowPosition(window, b.x + *m_seen.x + left, b.y + *m_seen.y + top);
    }
}

RememberedWindow WindowState::observe(SDL_Window* window) const {
    RememberedWindow r = m_seen;
    const Uint32 flags = SDL_GetWindowFlags(window);
    const bool full = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    r.fullscreen = full;
    const int index = SDL_GetWindowDisplayIndex(window);
    SDL_Rect b{};
    if (index < 0 || SDL_GetDisplayBounds(index, &b) != 0) return r;
    const char* name = SDL_GetDisplayName(index);
    r.display = name ? name : "";
    // Fullscreen and minimised windows keep the windowed size and place they will return to.
    if (!full && !(flags & SDL_WINDOW_MINIMIZED)) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        const auto [top, left] = frameSize(window);
        r.x = x - left - b.x;
        r.y = y - top - b.y;
        r.width = w;
        r.height = h;
    }
    return r;
}

void WindowState::track(SDL_Window* window, uint64_t nowMs) {
    // The frame's borders come a few events after the window is shown; a window manager that
    // never tells them leaves the place as it was pulled on without them.
    if (m_pullPending && window && (pullFrameOnto(window) || nowMs - m_openedAt > kFrameWaitMs))
        m_pullPending = false;
    if (!m_remember || !window) return;
    const RememberedWindow now = observe(window);
    if (now != m_seen) {
        m_seen = now;
        m_seenSince = nowMs;
    }
    const bool emptied = !m_store->hasKey(window_keys::kFullscreen);
    if (emptied || (m_seen != m_written && nowMs - m_seenSince >= kSettleMs)) {
        writeRememberedWindow(*m_store, m_seen);
        m_written = m_seen;
    }
}

void WindowState::save(SDL_Window* window) {
    if (!m_remember || !window) return;
    m_seen = observe(window);
    writeRememberedWindow(*m_store, m_seen);
    m_written = m_seen;
}

}  // namespace lb
