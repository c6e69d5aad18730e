// The headless harness: fixed steps, input through the normal path, a software renderer.
#include "platform/backend/headless/headless_app.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <tuple>
#include <utility>

#include "platform/backend/engine_systems.h"
#include "platform/backend/sdl_events.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace lb {

HeadlessApp::HeadlessApp() : HeadlessApp(Options{}) {}

HeadlessApp::HeadlessApp(Options options) : m_options(options) {
    m_engine.setScreenSize(m_options.width, m_options.height);
    // The tick follows the fixed steps, so a run with the same seed repeats exactly.
    m_engine.clock().ticks = [this] {
        // With a seed of 5 and a realtime of 0.05 seconds this gives 5 + 50 = 55. Rounding keeps a
        // sum of steps that lands just under a whole millisecond from losing it.
        return m_options.tickSeed +
               static_cast<uint32_t>(std::llround(m_engine.clock().realtime * 1000.0));
    };
    // Built without a renderer, because makeTarget() needs m_systems in place to hand the renderer
    // over.
    m_systems = std::make_unique<EngineSystems>(m_engine, nullptr);
    m_systems->render().setRasterize(m_options.renderEveryFrame);
    makeTarget();
}

HeadlessApp::~HeadlessApp() {
    // The systems go while the renderer still exists, as unloading the scenes may release things
    // tied to it. freeTarget() then finds m_systems null and skips detaching the renderer.
    m_systems.reset();
    freeTarget();
}

// Sets up a software renderer that draws into a surface in memory, where pixel() and screenshot()
// read the picture. On failure m_renderer stays null, and both renderNow() and screenshot() check
// for that.
void HeadlessApp::makeTarget() {
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, m_options.width, m_options.height, 32,
                                               SDL_PIXELFORMAT_RGB888);
    if (!m_surface) {
        log(std::string("headless: cannot make a surface: ") + SDL_GetError());
        return;
    }
    m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_renderer) log(std::string("headless: cannot make a renderer: ") + SDL_GetError());
    m_systems->render().setRenderer(m_renderer, m_surface);
}

// The order matters: the render system lets go first, textures are told while the renderer is
// still valid, and the renderer is destroyed before the surface it draws into. The pointers are
// nulled so that a second call does nothing.
void HeadlessApp::freeTarget() {
    if (m_systems) m_systems->render().setRenderer(nullptr);
    if (m_renderer) {
        Texture::rendererDestroyed(m_renderer);
        SDL_DestroyRenderer(m_renderer);
        m_renderer = nullptr;
    }
    if (m_surface) {
        SDL_FreeSurface(m_surface);
        m_surface = nullptr;
    }
}

void HeadlessApp::registerScene(std::string name, SceneManager::Builder builder) {
    m_engine.scenes().registerScene(std::move(name), std::move(builder));
}

void HeadlessApp::registerScenes(const std::function<void(SceneManager&)>& registrar) {
    registrar(m_engine.scenes());
}

bool HeadlessApp::loadScene(std::string_view name) {
    return m_engine.scenes().loadSceneNow(name);
}

// Each step passes the same deltaTime however long it really takes: with 0.02, fifty steps make
// one second. A count of zero or less does nothing.
void HeadlessApp::stepFrames(int n) {
    for (int i = 0; i < n; ++i) m_engine.frame(m_options.deltaTime);
}

void HeadlessApp::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // The options are changed first because makeTarget() takes its size from them. The canvases
    // are updated last, once the engine and the new target agree on the size.
    m_options.width = width;
    m_options.height = height;
    m_engine.setScreenSize(width, height);
    freeTarget();
    makeTarget();
    forceUpdateCanvases();
}

GameObject* HeadlessApp::find(std::string_view name) const {
    return const_cast<Engine&>(m_engine).scenes().find(name);
}

bool HeadlessApp::isActive(std::string_view name) const {
    return find(name) != nullptr;
}

Vec2 HeadlessApp::screenCenter(const GameObject& object) const {
    return screenCenterOf(object, m_engine.screenWidth(), m_engine.screenHeight());
}

void HeadlessApp::pushSdlEvent(const SDL_Event& event) {
    translateSdlEvent(event, m_systems->input(), m_engine.screenWidth(), m_engine.screenHeight());
}

void HeadlessApp::pushFinger(const FingerTouch& touch) {
    SDL_Event event;
    fingerEvent(touch, event);
    pushSdlEvent(event);
}

// Draws the present state without stepping the engine, so no time passes, and it works with
// renderEveryFrame off too. SDL may batch drawing commands; the flush carries them out before the
// surface is read.
void HeadlessApp::renderNow() {
    if (!m_renderer) return;
    m_systems->render().buildFrame();
    m_systems->render().rasterizeFrame();
    SDL_RenderFlush(m_renderer);
}

// Reads what was last drawn and does not draw by itself. Outside the surface the result has alpha
// 0, while a real pixel has alpha 1, since the surface format stores no alpha.
Color HeadlessApp::pixel(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) return {0, 0, 0, 0};
    // The pitch is the length of a row in bytes, padding included, so the row is found in bytes
    // before the cast to 32-bit pixels.
    const auto* row = static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
    uint8_t r, g, b, a;
    SDL_GetRGBA(reinterpret_cast<const uint32_t*>(row)[x], m_surface->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool HeadlessApp::screenshot(const std::string& path) {
    if (!m_renderer) return false;
    renderNow();
    if (IMG_SavePNG(m_surface, path.c_str()) != 0) {
        log("screenshot: cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

// A Text on the object itself wins over those below it, of which the first is taken. An empty
// result can mean no such object, no Text or a Text that is empty.
std::string HeadlessApp::text(std::string_view name) const {
    GameObject* o = find(name);
    if (!o) return {};
    if (auto* t = o->getComponent<Text>()) return t->text();
    auto below = o->getComponentsInChildren<Text>();
    return below.empty() ? std::string() : below.front()->text();
}

uint32_t HeadlessApp::ticks() const {
    return const_cast<Engine&>(m_engine).clock().ticks();
}

}  // namespace lb
