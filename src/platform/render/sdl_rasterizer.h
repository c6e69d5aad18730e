// Draws a planned frame with SDL's renderer as a GPU does: every quad a copy, a turned copy or
// a fill, clipped to the regions that changed, optionally kept in a texture and copied out.
// SoftwareRasterizer (software_rasterizer.h) adds what only SDL's software renderer needs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/copy_crop.h"
#include "platform/render/frame_keeper.h"
#include "platform/render/frame_plan.h"

struct SDL_Renderer;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Surface;
struct SDL_Texture;

namespace lb {

class SdlRasterizer {
public:
    // Draws onto `renderer` (not owned).
    explicit SdlRasterizer(SDL_Renderer* renderer);
    virtual ~SdlRasterizer();
    SdlRasterizer(const SdlRasterizer&) = delete;
    SdlRasterizer& operator=(const SdlRasterizer&) = delete;

    // The rasterizer for `renderer`: SDL's software renderer gets SoftwareRasterizer, drawing on
    // `surface` when the caller knows it (see RenderSystem::setRenderer); any other the GPU one.
    static std::unique_ptr<SdlRasterizer> make(SDL_Renderer* renderer, SDL_Surface* surface);

    // How frames keep their pixels here, given what is asked for a GPU and for the software
    // renderer (tests keep the software renderer's frame in a texture, the way a GPU does).
    virtual FrameKeeper::Keep keep(FrameKeeper::Keep gpu, bool softwareInTexture) const;
    // See planDraws: a stretched copy cut by a clip comes out with other pixels than whole.
    virtual bool cutStretchDiffers() const { return false; }
    virtual void setSurface(SDL_Surface*) {}

    // Draws the frame where `plan` says, `last` being what `keeper` compared it with (the
    // clear first unless covered). A plan into the kept texture that the renderer refuses
    // becomes a whole frame, drawn straight. `frame` counts the frames rendered.
    void draw(const FrameDraws& frame, FrameKeeper& keeper, FrameKeeper::Plan& plan, Rect screen,
              int frameNumber);
    // Pixels the last frame wrote or blended.
    double pixelsDrawn() const { return m_pixelsDrawn; }
    // Lets the kept frame's texture go (the next frame kept in one is drawn whole).
    void dropFrameTarget();

protected:
    // What a software renderer does its own way; a GPU leaves all of it to SDL (false: not
    // drawn here). Each is given the quad's texture and the tint as bytes.
    struct Tint {
        uint8_t r, g, b, a;
    };
    virtual void beginFrame(int /*frameNumber*/) {}
    // `bigStretch`: the frame has a big stretched picture (FrameDraws::bigStretch).
    virtual void endFrame(bool /*bigStretch*/) {}
    // A translucent fill.
    virtual bool blendFill(const SDL_FRect& /*rect*/, Tint /*tint*/) { return false; }
    // A copy of a picture at its own size or stretched, not mirrored.
    virtual bool copy(const DrawQuad& /*q*/, const Texture& /*tex*/, SDL_Texture* /*t*/,
                      const SDL_Rect& /*src*/, const SDL_FRect& /*dst*/, Tint /*tint*/) {
        return false;
    }
    // A turned copy; true when it drew it.
    virtual bool turnedCopy(const DrawQuad& /*q*/, const Texture& /*tex*/, SDL_Texture* /*t*/,
                            const SDL_Rect& /*src*/, const SDL_FRect& /*dst*/, double /*angle*/,
                            int /*flip*/, Tint /*tint*/) {
        return false;
    }
    // The part of a big stretched copy that shows; `kept`: the frame's first big picture.
    virtual void bigStretch(SDL_Texture* t, Rect src, Rect dst, Rect shown, bool kept);
    // Draws the pieces of a stretched copy's part that shows (copy_crop.h), moved by an offset.
    void drawPieces(SDL_Texture* t, const std::vector<CopyPiece>& pieces, int offsetX, int offsetY);

    SDL_Renderer* m_renderer;
    Rect m_screen;

private:
    // Draws a quad, only inside `region` when one is given (the rest of the screen holds it).
    void drawQuad(const DrawQuad& q, const SDL_Rect* region, const DrawQuad* kept);
    // Counts a drawn rectangle's pixels that land on the screen and inside its clip.
    void countPixels(const DrawQuad& q, const SDL_Rect* region);
    // Draws into the kept frame's texture from here on; false when the renderer cannot.
    bool useFrameTarget(PixelRect screen);

    TexturePtr m_white;
    double m_pixelsDrawn = 0.0;
    SDL_Texture* m_frameTarget = nullptr;  // the kept frame, when kept in a texture
    bool m_frameTargetFailed = false;
};

}  // namespace lb
