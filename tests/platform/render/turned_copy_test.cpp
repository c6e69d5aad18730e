// A turned picture drawn from its kept stretched copy must show the same pixels as SDL's own
// turned copy of the picture, which stretches it to the drawn size first: the render system
// relies on that for the start menu's turning clouds.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Alpha is random as well, so the stretch and the turn both work on partly transparent pixels. The
// caller frees the surface.
SDL_Surface* randomPicture(int w, int h, uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = rng();
    }
    return s;
}

// Draws the turn on a fresh screen and returns its bytes. Both ways end in the same SDL call;
// fromStretched only does the scaling beforehand, so that SDL finds a source already at the drawn
// size.
std::vector<uint8_t> drawTurned(SDL_Surface* picture, const SDL_Rect& src, bool fromStretched,
                                const SDL_FRect& dst, double angle, SDL_RendererFlip flip,
                                Uint8 alpha) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 160, 120, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(screen, nullptr, 0x336699);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
    SDL_Surface* drawn = picture;
    SDL_Rect from = src;
    if (fromStretched) {
        // The kept copy has whole pixels: 42.7 by 21.2 becomes 42x21, while dst itself keeps its
        // fractions for the turn.
        const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
        drawn = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_SoftStretchLinear(picture, &src, drawn, nullptr);
        // The part was already cut out by the stretch, so the whole copy is the source now.
        from = {0, 0, w, h};
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, drawn);
    // Without this SDL could scale the unstretched picture by another filter than the linear one
    // used for the copy.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t, alpha);
    SDL_RenderCopyExF(r, t, &from, &dst, angle, nullptr, flip);
    // Runs the queued copy before the pixels are read.
    SDL_RenderFlush(r);
    const auto* p = static_cast<const uint8_t*>(screen->pixels);
    std::vector<uint8_t> out(p, p + static_cast<size_t>(screen->pitch) * screen->h);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    // Without stretching, drawn is the caller's own picture, which the next call still needs.
    if (drawn != picture) SDL_FreeSurface(drawn);
    SDL_FreeSurface(screen);
    return out;
}

}  // namespace

TEST(TurnedCopy, FromTheStretchedCopyIsSdlsOwnTurn) {
    struct Case {
        SDL_Rect src;
        SDL_FRect dst;
        double angle;
        SDL_RendererFlip flip;
        Uint8 alpha;
    };
    const Case cases[] = {
        {{0, 0, 64, 32}, {20, 30, 100, 50}, 17.5, SDL_FLIP_NONE, 255},  // larger, the clouds
        {{0, 0, 64, 32}, {30.4f, 40.6f, 42.7f, 21.2f}, -73.0, SDL_FLIP_NONE, 230},  // smaller
        {{8, 4, 40, 20}, {10, 10, 90, 45}, 200.0, SDL_FLIP_HORIZONTAL, 128},  // a part, mirrored
        {{0, 0, 64, 32}, {-30, -10, 120, 60}, 90.0, SDL_FLIP_VERTICAL, 255},  // past the edge
    };
    SDL_Surface* picture = randomPicture(64, 32, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // The two calls differ only in fromStretched.
        EXPECT_TRUE(drawTurned(picture, c.src, false, c.dst, c.angle, c.flip, c.alpha) ==
                    drawTurned(picture, c.src, true, c.dst, c.angle, c.flip, c.alpha));
    }
    SDL_FreeSurface(picture);
}
