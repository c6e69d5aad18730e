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
#include "platform/render/frame_damage.h"
#include "platform/render/frame_keeper.h"
#include "platform/render/overlay.h"

struct SDL_Renderer;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Surface;
struct SDL_Texture;

namespace lb {

class Canvas;

class RenderSystem : public Subsystem {
public:
    // Draws onto `renderer` (not owned). `present` is called after drawing (may be empty).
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
    // Draws a quad, only inside `region` when one is given (the rest of the screen holds it).
    void drawQuad(const DrawQuad& q, const SDL_Rect* region = nullptr);
    // What decides the quad's pixels; `bigStretch`: a big stretched picture (see drawCropped).
    DrawnQuad describe(const DrawQuad& q, bool& bigStretch) const;
    // Draws into the kept frame's texture from here on; false when the renderer cannot.
    bool useFrameTarget(PixelRect screen);
    void dropFrameTarget();
    // Draws the part of a stretched copy that shows; see copy_crop.h.
    // `keep`: the frame's first big picture, kept stretched while it holds still.
    void drawCropped(SDL_Texture* t, Rect src, Rect dst, Rect shown, bool keep);
    void dropStretchCache();
    // A blended copy at the picture's own size through soft_blend.h; false: left to SDL.
    bool blendCopy(const Texture& tex, SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst,
                   uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    // The last big stretched copy, kept stretched in a texture of its own: a zoomed picture
    // that holds still costs one plain copy a frame, as at 1x, instead of a stretch. Dropped
    // when the frame's first big picture is drawn otherwise or is gone.
    struct StretchCache {
        SDL_Texture* target = nullptr;  // owned
        SDL_Texture* source = nullptr;
        Rect src, dst, shown;
    };
    StretchCache m_stretch;
    // Counts a drawn rectangle's pixels that land on the screen and inside its clip.
    void countPixels(const DrawQuad& q, const SDL_Rect* region);
    // The picture's part already stretched to the drawn size, for the software renderer.
    const Texture* stretchedCopy(const TexturePtr& texture, const SDL_Rect& src, int w, int h);
    void forgetUnusedStretches();
    Engine& m_engine;
    SDL_Renderer* m_renderer;
    SDL_Surface* m_surface = nullptr;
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
    // What the last frame drew, for finding what changed, and where its pixels stand.
    FrameKeeper m_keeper;
    bool m_keepInTexture = false;
    FrameKeeper::Keep m_gpuKeep = FrameKeeper::Keep::Texture;
    std::vector<const DrawQuad*> m_frameQuads;
    const DrawQuad* m_keptQuad = nullptr;
    SDL_Texture* m_frameTarget = nullptr;  // the kept frame, off the software renderer
    bool m_frameTargetFailed = false;
    bool m_screenChanged = true;
};

}  // namespace lb
