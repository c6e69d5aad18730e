// The driver's commands on the browser's window backend.
#include "platform/backend/web/web_host.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/backend/sdl/sdl_app.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"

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

InputSystem& WebPlayHost::input() {
    return m_app.input();
}

bool WebPlayHost::screenshot(const std::string& path) {
    // A fresh frame drawn whole (a still one would not be drawn at all), read back before the
    // page composites (and clears) the canvas.
    m_app.renderSystem().invalidateFrame();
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
