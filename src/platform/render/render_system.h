// Draws a frame: the scene walk's draw list (scene_walk.h), planned (frame_plan.h), compared
// with the last frame (frame_keeper.h) and drawn by the rasterizer of the renderer it is given
// (sdl_rasterizer.h, software_rasterizer.h). Owned by a backend.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/draw_list.h"
#include "platform/render/frame_keeper.h"
#include "platform/render/frame_plan.h"
#include "platform/render/overlay.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace lb {

class SdlRasterizer;

class RenderSystem : public Subsystem {
public:
    // Draws onto `renderer` (not owned).
    explicit RenderSystem(Engine& engine, SDL_Renderer* renderer = nullptr);
    ~RenderSystem() override;

    // `surface`: what a software renderer made by the caller draws on (a window's renderer
    // finds its window's surface), so translucent fills and tinted copies can be blended by
    // our own loops (soft_blend.h) instead of SDL's slower ones.
    void setRenderer(SDL_Renderer* renderer, SDL_Surface* surface = nullptr);
    SDL_Renderer* renderer() const { return m_renderer; }
    // Whether frames are rasterised; overlays are collected either way so the frame's
    // order stays the same. The headless backend rasterises only when asked.
    void setRasterize(bool on) { m_rasterize = on; }
    bool rasterize() const { return m_rasterize; }

    void render() override;
    // Builds the draw list of the current state without rasterising (tests read it).
    void buildFrame();
    // Rasterises the last built frame onto the renderer.
    void rasterizeFrame();

    const DrawList& drawList() const { return m_list; }
    const std::vector<Overlay::Command>& overlays() const { return m_overlays; }
    int framesRendered() const { return m_framesRendered; }
    // Pixels the last rasterised frame wrote or blended, in screens: what a software renderer
    // and a phone's GPU both pay for.
    double screensDrawn() const;

    // Frames after the first draw only what changed since the one before: onto the software
    // renderer's surface, which keeps its pixels, or into a texture kept for other renderers
    // and copied out. Off: every frame is drawn whole.
    void setKeepFrame(bool on);
    // Keeps the frame in a texture on the software renderer too (tests: the way a GPU keeps it).
    void setKeepInTexture(bool on);
    // How a GPU renderer keeps its frame: in a texture (the default) or not at all, a frame
    // that changes drawn whole (FrameKeeper::Keep::Redraw: the browser's WebGL).
    void setGpuFrameKeep(FrameKeeper::Keep keep);
    // The next frame is drawn whole: the screen's pixels were lost or changed behind our back
    // (a new window surface after a resize, a reset render device).
    void invalidateFrame() { m_keeper.invalidate(); }
    // Whether the last frame put anything new on the screen. When it did not, the screen
    // shows that frame already: presenting it again would copy the same pixels once more.
    bool screenChanged() const { return m_screenChanged; }

private:
    // The kept texture goes (its pixels with it): the next frame kept in one is drawn whole.
    void dropFrameTarget();

    Engine& m_engine;
    SDL_Renderer* m_renderer;
    SDL_Surface* m_surface = nullptr;
    // Made for the renderer when it first draws; a new renderer gets a new one.
    std::unique_ptr<SdlRasterizer> m_rasterizer;
    bool m_rasterize = true;
    DrawList m_list;
    std::vector<Overlay::Command> m_overlays;
    Color m_clear{0, 0, 0, 1};
    FrameDraws m_frame;
    int m_framesRendered = 0;
    double m_screenPixels = 0.0;
    // What the last frame drew, for finding what changed, and where its pixels stand.
    FrameKeeper m_keeper;
    bool m_keepInTexture = false;
    FrameKeeper::Keep m_gpuKeep = FrameKeeper::Keep::Texture;
    bool m_screenChanged = true;
};

}  // namespace lb
