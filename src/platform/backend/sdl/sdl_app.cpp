// The window backend's loop: events, window state, the frame, presenting and the frame cap.
#include "platform/backend/sdl/sdl_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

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

SdlApp::SdlApp(Options options) : m_options(std::move(options)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log(std::string("cannot start video: ") + SDL_GetError());
        return;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (m_options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, m_options.width, m_options.height, flags);
    if (!m_window) {
        log(std::string("cannot open a window: ") + SDL_GetError());
        return;
    }
    // SDL's default driver: the GPU one where there is a GPU.
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) {
        log(std::string("cannot make a renderer: ") + SDL_GetError());
        return;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_renderer, &info) == 0)
        log(std::string("renderer: ") + (info.name ? info.name : "?"));
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    m_engine.setScreenSize(w, h);
    m_ui = std::make_unique<UiSystem>(m_engine);
    m_input = std::make_unique<InputSystem>(m_engine);
    m_render = std::make_unique<RenderSystem>(m_engine, m_renderer);
    m_engine.addSubsystem(m_ui.get());
    m_engine.addSubsystem(m_input.get());
    m_engine.addSubsystem(m_render.get());
    m_lastCounter = SDL_GetPerformanceCounter();
}

SdlApp::~SdlApp() {
    m_engine.scenes().unloadAll();
    if (m_render) m_engine.removeSubsystem(m_render.get());
    if (m_input) m_engine.removeSubsystem(m_input.get());
    if (m_ui) m_engine.removeSubsystem(m_ui.get());
    m_render.reset();
    m_input.reset();
    m_ui.reset();
    if (m_renderer) {
        Texture::rendererDestroyed(m_renderer);
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlApp::pollEvents() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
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
                    m_hidden = false;
                    break;
                default:
                    break;
            }
            continue;
        }
        translateSdlEvent(e, *m_input, m_engine.screenWidth(), m_engine.screenHeight(), ww, wh);
    }
    // In the background the game stands still, as on a phone.
    m_engine.setGameTimeStopped(m_hidden || m_unfocused);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    if (w > 0 && h > 0 && (w != m_engine.screenWidth() || h != m_engine.screenHeight()))
        m_engine.setScreenSize(w, h);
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
    SDL_RenderPresent(m_renderer);

#ifndef __EMSCRIPTEN__
    // Hold the frame rate at the target: sleep most of the rest, then wait out the remainder.
    // (In the browser the page's animation frames set the pace and a wait would block it.)
    const int fps = m_engine.targetFrameRate();
    if (fps > 0) {
        const double frameSeconds = 1.0 / fps;
        for (;;) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            const double left = frameSeconds - spent;
            if (left <= 0.0) break;
            if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
        }
    }
#endif
    return !m_engine.quitRequested();
}

void SdlApp::stepFrame(float dt) {
    if (!ok()) return;
    pollEvents();
    m_engine.frame(dt);
    SDL_RenderPresent(m_renderer);
    // Real frames go on from here, not from before the stepped ones.
    m_lastCounter = SDL_GetPerformanceCounter();
}

int SdlApp::run(const std::string& firstScene) {
    if (!ok()) return 1;
    if (!m_engine.scenes().loadSceneNow(firstScene)) return 1;
    m_lastCounter = SDL_GetPerformanceCounter();
    while (runFrame()) {
    }
    return 0;
}

}  // namespace lb
