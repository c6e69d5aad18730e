// The window backend's loop: events, window state, the frame, presenting and the frame cap.
#include "platform/backend/sdl/sdl_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/backend/engine_systems.h"
#include "platform/backend/sdl_events.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/ui/ui_system.h"

namespace lb {

namespace {
// A stall longer than this (a debugger, a dragged window) counts as this much game time.
constexpr float kLongestFrame = 1.0f / 3.0f;

// Whether the user named this video driver (SDL_VIDEODRIVER or the hint, a list or one name).
bool driverAskedFor(const char* driver) {
    const char* const names[] = {SDL_getenv("SDL_VIDEODRIVER"), SDL_GetHint(SDL_HINT_VIDEODRIVER)};
    for (const char* asked : names) {
        if (asked == nullptr) continue;
        const std::string list = std::string(",") + asked + ",";
        if (list.find(std::string(",") + driver + ",") != std::string::npos) return true;
    }
    return false;
}

// What the environment says about displays, for the message when none could be used.
std::string displayVariables() {
    std::string text;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = SDL_getenv(name);
        if (!text.empty()) text += ", ";
        text += value && *value ? std::string(name) + "=" + value + " cannot be used"
                                : std::string(name) + " is not set";
    }
    return text;
}
}  // namespace

SdlApp::Options SdlApp::Options::parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--size" && i + 1 < argc) {
            int w = 0, h = 0;
            if (std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
                o.width = w;
                o.height = h;
            } else {
                log(std::string("--size wants WxH, not ") + argv[i + 1]);
            }
            ++i;
        }
    }
    return o;
}

SdlApp::SdlApp(Options options)
    : m_options(std::move(options)),
      m_windowState(m_options.windowStore, m_options.width <= 0 && !m_options.fullscreen) {
    preferNativeDisplayServer();
    // On a touch-first game a tap on a window in the background should act, not only focus it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log(std::string("cannot start video: ") + SDL_GetError());
        return;
    }
    // Without a display SDL falls back to drawing into memory: the game would run unseen and
    // never end. Only a user who asks for that driver gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !driverAskedFor(driver)) {
        log("window: no display to open the window on (" + displayVariables() +
            "). Start the game inside a desktop session; SDL_VIDEODRIVER=offscreen runs it "
            "without a screen, and --headless plays it through the driver");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        m_noDisplay = true;
        return;
    }
    m_window = m_windowState.open(m_options.title, m_options.width, m_options.height,
                                  m_options.fullscreen);
    if (!m_window) {
        log(std::string("cannot open a window: ") + SDL_GetError());
        return;
    }
    // SDL's default driver: the GPU one where there is a GPU. Presenting waits for the
    // display's refresh where the driver can, so a still picture costs next to nothing.
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer) {
        log(std::string("cannot make a renderer: ") + SDL_GetError());
        return;
    }
    // Only now: making a GL renderer may make the window anew, and the minimum size set on
    // the first one would be lost.
    m_windowState.settle(m_window);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_renderer, &info) == 0)
        log(std::string("renderer: ") + (info.name ? info.name : "?") +
            ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : ""));
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    m_engine.setScreenSize(w, h);
    m_systems = std::make_unique<EngineSystems>(m_engine, m_renderer);
    m_lastCounter = SDL_GetPerformanceCounter();
}

SdlApp::~SdlApp() {
    m_systems.reset();
    if (m_renderer) {
        Texture::rendererDestroyed(m_renderer);
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_window) {
        m_windowState.save(m_window);
        SDL_DestroyWindow(m_window);
    }
    if (!m_noDisplay) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlApp::pollEvents() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A new window surface or a reset device holds none of the last frame's pixels.
        // Uncovered or shown again, the window needs its picture again: a frame that changed
        // nothing is not presented, and what the system kept of the window may be gone.
        const bool resized =
            e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
             e.window.event == SDL_WINDOWEVENT_RESIZED ||
             e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED ||
             e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
             e.window.event == SDL_WINDOWEVENT_RESTORED);
        if (resized || e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET)
            m_systems->render().invalidateFrame();
        if (m_windowState.handleEvent(m_window, e)) continue;
        if (e.type == SDL_QUIT) {
            m_engine.quit();
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    m_unfocused = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    m_unfocused = false;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    m_hidden = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // Time spent hidden is no frame's time: a browser tab gets no frames at all
                    // meanwhile, and its first frame back must not play the gap.
                    if (m_hidden) m_lastCounter = SDL_GetPerformanceCounter();
                    m_hidden = false;
                    break;
                default:
                    break;
            }
            continue;
        }
        translateSdlEvent(e, m_systems->input(), m_engine.screenWidth(), m_engine.screenHeight(),
                          ww, wh);
    }
    m_windowState.track(m_window, SDL_GetTicks64());
    // In the background the game stands still, as on a phone.
    m_engine.setGameTimeStopped(m_hidden || m_unfocused || m_covered);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    if (w > 0 && h > 0 && (w != m_engine.screenWidth() || h != m_engine.screenHeight()))
        m_engine.setScreenSize(w, h);
    // A high-density screen (a phone's, or a page at its device's pixel ratio) draws more
    // pixels than the window has points.
    int pw = 0, ph = 0;
    SDL_GetWindowSize(m_window, &pw, &ph);
    if (pw > 0 && w > 0) m_engine.setPixelsPerPoint(static_cast<float>(w) / static_cast<float>(pw));
}

bool SdlApp::runFrame() {
    if (!ok()) return false;
    pollEvents();
    const uint64_t now = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    float dt = static_cast<float>(static_cast<double>(now - m_lastCounter) / freq);
    m_lastCounter = now;
    dt = std::clamp(dt, 0.0f, kLongestFrame);
    m_engine.frame(dt);
    present();

    if (m_options.holdFrameRate) holdFrameRate();
    return !m_engine.quitRequested();
}

void SdlApp::pushFinger(const FingerTouch& touch) {
    SDL_Event event;
    fingerEvent(touch, event);
    SDL_PushEvent(&event);
}

void SdlApp::stepFrame(float dt) {
    if (!ok()) return;
    pollEvents();
    m_engine.frame(dt);
    present();
    // Real frames go on from here, not from before the stepped ones.
    m_lastCounter = SDL_GetPerformanceCounter();
}

void SdlApp::present() {
    // A still picture is not presented again: on a GPU every present is a copy of the whole
    // screen and a swap, which is most of what a still level would cost. The cap below (or the
    // page's animation frames) keeps the pace meanwhile; uncapped, only the present does.
    if (m_systems->render().screenChanged() || m_engine.targetFrameRate() <= 0)
        SDL_RenderPresent(m_renderer);
}

void SdlApp::holdFrameRate() {
    // Hold the frame rate at the target by sleeping to the frame's deadline; a waiting loop
    // would burn a core for the last millisecond or two of every frame. Deadlines follow one
    // another at the frame's length, so the rate holds on average even though a sleep wakes a
    // little late; after a long frame the next starts at once and the count begins again.
    // With vsync, presenting has usually waited already and there is nothing left to sleep.
    using Clock = std::chrono::steady_clock;
    const int fps = m_engine.targetFrameRate();
    const Clock::time_point now = Clock::now();
    if (fps <= 0) {
        m_deadline = now;
        return;
    }
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    m_deadline += period;
    if (m_deadline <= now) {
        if (now - m_deadline > period) m_deadline = now;
        return;
    }
    std::this_thread::sleep_until(m_deadline);
}

int SdlApp::run(const std::string& firstScene) {
    if (!ok()) return 1;
    if (!m_engine.scenes().loadSceneNow(firstScene)) return 1;
    m_lastCounter = SDL_GetPerformanceCounter();
    m_deadline = std::chrono::steady_clock::now();
    while (runFrame()) {
    }
    return 0;
}

}  // namespace lb
