// RenderSystem (render_system.h): the steps a frame takes from the scene trees to the screen,
// each done by its own part: walk, plan, compare with the last frame, rasterise.
#include "platform/render/render_system.h"

#include <SDL2/SDL.h>

#include <utility>

#include "platform/render/scene_walk.h"
#include "platform/render/sdl_rasterizer.h"
#include "platform/render/texture.h"

namespace lb {

namespace {
// What a frame may spend uploading pictures decoded elsewhere (Texture::uploadArrived): a band or
// two of a 1080p picture, so that the frame stays a frame on a phone.
constexpr double kArrivedUploadMs = 4.0;
}  // namespace

RenderSystem::RenderSystem(Engine& engine, SDL_Renderer* renderer)
    : m_engine(engine), m_renderer(renderer) {
    // Smooth scaling of pictures drawn smaller or larger than their pixels.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::render() {
    // Before the frame is planned, so that a picture up whole now is drawn in it.
    if (m_rasterize && m_renderer) Texture::uploadArrived(m_renderer, kArrivedUploadMs);
    buildFrame();
    if (m_rasterize && m_renderer) {
        rasterizeFrame();
        ++m_framesRendered;
    }
}

void RenderSystem::buildFrame() {
    walkScenes(m_engine, m_list, m_overlays, m_clear);
}

double RenderSystem::screensDrawn() const {
    return m_screenPixels > 0.0 && m_rasterizer ? m_rasterizer->pixelsDrawn() / m_screenPixels
                                                : 0.0;
}

void RenderSystem::rasterizeFrame() {
    m_screenChanged = true;
    if (!m_renderer) return;
    if (!m_rasterizer) {
        m_rasterizer = SdlRasterizer::make(m_renderer, m_surface);
        invalidateFrame();
    }
    const Rect screen = m_list.screen();
    m_screenPixels = static_cast<double>(screen.w) * static_cast<double>(screen.h);
    planDraws(m_list, m_overlays, m_clear, m_rasterizer->cutStretchDiffers(), m_frame);
    const PixelRect screenPx{0, 0, static_cast<int>(screen.w), static_cast<int>(screen.h)};
    FrameKeeper::Plan plan = m_keeper.plan(std::move(m_frame.drawn), screenPx,
                                           m_rasterizer->keep(m_gpuKeep, m_keepInTexture));
    m_rasterizer->draw(m_frame, m_keeper, plan, screen, m_framesRendered);
    m_screenChanged = plan.screenChanged();
}

void RenderSystem::setRenderer(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (renderer != m_renderer) {
        m_rasterizer.reset();
        invalidateFrame();
    } else if (m_rasterizer) {
        m_rasterizer->setSurface(surface);
    }
    m_renderer = renderer;
    m_surface = surface;
}

void RenderSystem::dropFrameTarget() {
    if (m_rasterizer) m_rasterizer->dropFrameTarget();
    invalidateFrame();
}

void RenderSystem::setKeepFrame(bool on) {
    m_keeper.setKeepFrame(on);
    if (!on) dropFrameTarget();
}

void RenderSystem::setGpuFrameKeep(FrameKeeper::Keep keep) {
    m_gpuKeep = keep;
    dropFrameTarget();
}

void RenderSystem::setKeepInTexture(bool on) {
    m_keepInTexture = on;
    dropFrameTarget();
}

}  // namespace lb
