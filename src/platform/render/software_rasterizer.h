// SDL's software renderer drawing a planned frame: what it does slowly done our own way, to the
// same pixels. Translucent fills and blended copies through our own loops (soft_blend.h) where
// it draws straight onto a surface we can reach; a picture stretched to the same size frame
// after frame kept stretched; the frame's big stretched picture kept stretched while it holds
// still. None of it is needed where a GPU stretches and blends.
#pragma once

#include <map>
#include <memory>
#include <tuple>

#include "platform/render/sdl_rasterizer.h"

namespace lb {

class SoftwareRasterizer : public SdlRasterizer {
public:
    // `surface`: what the renderer draws on when the caller made it (a window's renderer finds
    // its window's surface), for our own blending loops.
    SoftwareRasterizer(SDL_Renderer* renderer, SDL_Surface* surface);
    ~SoftwareRasterizer() override;

    FrameKeeper::Keep keep(FrameKeeper::Keep gpu, bool softwareInTexture) const override;
    bool cutStretchDiffers() const override { return true; }
    void setSurface(SDL_Surface* surface) override { m_surface = surface; }

protected:
    void beginFrame(int frameNumber) override;
    void endFrame(bool bigStretch) override;
    bool blendFill(const SDL_FRect& rect, Tint tint) override;
    bool copy(const DrawQuad& q, const Texture& tex, SDL_Texture* t, const SDL_Rect& src,
              const SDL_FRect& dst, Tint tint) override;
    bool turnedCopy(const DrawQuad& q, const Texture& tex, SDL_Texture* t, const SDL_Rect& src,
                    const SDL_FRect& dst, double angle, int flip, Tint tint) override;
    void bigStretch(SDL_Texture* t, Rect src, Rect dst, Rect shown, bool kept) override;

private:
    // A blended copy at the picture's own size through soft_blend.h; false: left to SDL.
    bool blendCopy(const Texture& tex, SDL_Texture* t, const SDL_Rect& src, const SDL_FRect& dst,
                   Tint tint);
    // The picture's part already stretched to the drawn size.
    const Texture* stretchedCopy(const TexturePtr& texture, const SDL_Rect& src, int w, int h);
    void forgetUnusedStretches();
    void dropBigStretch();

    SDL_Surface* m_surface;
    int m_frame = 0;

    // The last big stretched copy, kept stretched in a texture of its own: a zoomed picture
    // that holds still costs one plain copy a frame, as at 1x, instead of a stretch. Dropped
    // when the frame's first big picture is drawn otherwise or is gone.
    struct BigStretch {
        SDL_Texture* target = nullptr;  // owned
        SDL_Texture* source = nullptr;
        Rect src, dst, shown;
    };
    BigStretch m_bigStretch;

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
};

}  // namespace lb
