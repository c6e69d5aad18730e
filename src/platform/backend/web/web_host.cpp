// The driver's commands on the browser's window backend.
#include "platform/backend/web/web_host.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>

#include "platform/backend/sdl/sdl_app.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"

namespace lb {

Engine& WebPlayHost::engine() {
    return m_app.engine();
}

bool WebPlayHost::loadScene(std::string_view name) {
    return m_app.engine().scenes().loadSceneNow(name);
}

void WebPlayHost::stepFrames(int n) {
    for (int i = 0; i < n; ++i) m_app.stepFrame(m_deltaTime);
}

GameObject* WebPlayHost::find(std::string_view name) const {
    return m_app.engine().scenes().find(name);
}

Vec2 WebPlayHost::screenCenter(const GameObject& object) const {
    return screenCenterOf(object, m_app.engine().screenWidth(), m_app.engine().screenHeight());
}

bool WebPlayHost::tap(std::string_view name) {
    GameObject* o = find(name);
    if (!o) return false;
    const Vec2 p = screenCenter(*o);
    tapAt(p.x, p.y);
    return true;
}

void WebPlayHost::tapAt(float x, float y) {
    // A finger down and up within the frame, as the headless harness taps.
    InputSystem& input = m_app.input();
    input.push({InputEvent::Kind::PointerDown, 1, {x, y}, 0.0f});
    input.push({InputEvent::Kind::PointerUp, 1, {x, y}, 0.0f});
    stepFrames(1);
}

void WebPlayHost::drag(float x1, float y1, float x2, float y2, int frames) {
    frames = std::max(frames, 2);
    InputSystem& input = m_app.input();
    input.push({InputEvent::Kind::PointerDown, 1, {x1, y1}, 0.0f});
    stepFrames(1);
    for (int i = 1; i < frames; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(frames - 1);
        const Vec2 p{x1 + (x2 - x1) * f, y1 + (y2 - y1) * f};
        input.push({InputEvent::Kind::PointerMove, 1, p, 0.0f});
        if (i == frames - 1) input.push({InputEvent::Kind::PointerUp, 1, p, 0.0f});
        stepFrames(1);
    }
}

void WebPlayHost::pressBack() {
    m_app.input().push({InputEvent::Kind::BackKey, 0, {}, 0.0f});
    stepFrames(1);
}

bool WebPlayHost::screenshot(const std::string& path) {
    // A fresh frame, read back before the page composites (and clears) the canvas.
    stepFrames(1);
    SDL_Renderer* renderer = m_app.renderer();
    int w = 0, h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return false;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels,
                                   shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) log("screenshot: cannot write " + path + ": " + SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace lb
