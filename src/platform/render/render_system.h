// Draws a frame: world sprites through the cameras, canvases by sort order (children over
// parents, later siblings over earlier), then overlays. Owned by a backend.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/draw_list.h"
#include "platform/render/overlay.h"

struct SDL_Renderer;
struct SDL_Rect;

namespace lb {

class Canvas;

class RenderSystem : public Subsystem {
public:
    // Draws onto `renderer` (not owned). `present` is called after drawing (may be empty).
    explicit RenderSystem(Engine& engine, SDL_Renderer* renderer = nullptr);
    ~RenderSystem() override;

    void setRenderer(SDL_Renderer* renderer);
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

private:
    void drawQuad(const DrawQuad& q);
    // Draws the part of a stretched copy that shows; see copy_crop.h.
    void drawCropped(SDL_Texture* t, Rect src, Rect dst, Rect shown);
    void dropStretchCache();

    // The last big stretched copy, kept stretched in a texture of its own: a zoomed picture
    // that holds still costs one plain copy a frame, as at 1x, instead of a stretch. Dropped
    // in the first frame that does not draw the same copy again.
    struct StretchCache {
        SDL_Texture* target = nullptr;  // owned
        SDL_Texture* source = nullptr;
        Rect src, dst, shown;
        bool used = false;
    };
    StretchCache m_stretch;
    // Counts a drawn rectangle's pixels that land on the screen and inside its clip.
    void countPixels(const DrawQuad& q);
    // The picture's part already stretched to the drawn size, for the software renderer.
    const Texture* stretchedCopy(const TexturePtr& texture, const SDL_Rect& src, int w, int h);
    void forgetUnusedStretches();
    Engine& m_engine;
    SDL_Renderer* m_renderer;
    bool m_rasterize = true;
    DrawList m_list;
    std::vector<Overlay::Command> m_overlays;
    Color m_clear{0, 0, 0, 1};
    TexturePtr m_white;
    std::vector<DrawQuad> m_overlayQuads;
    int m_framesRendered = 0;
    double m_pixelsDrawn = 0.0;
    double m_screenPixels = 0.0;
    // Stretched copies by (picture, part, drawn size), with the frame each was last drawn in;
    // a size seen only once has no copy yet.
    struct Stretched {
        std::weak_ptr<Texture> source;
        uint32_t version = 0;
        std::unique_ptr<Texture> copy;
        int lastFrame = 0;
    };
    using StretchKey = std::tuple<const Texture*, int, int, int, int, int, int>;
    std::map<StretchKey, Stretched> m_stretched;
    size_t m_stretchedBytes = 0;
    bool m_software = false;
    SDL_Renderer* m_infoFor = nullptr;
};

}  // namespace lb
