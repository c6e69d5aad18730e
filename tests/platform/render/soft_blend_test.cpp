// Our blending loops against SDL's software renderer itself: the same random pixels drawn both
// ways must come out the same to the bit, clipped and cut the same, and every case the loops
// do not cover must be left to SDL untouched.
#include "platform/render/soft_blend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace lb;

namespace {

// A row of 67 is 16 groups of four with 3 pixels over, so a fill of the whole target has to pass
// through the tail in each row.
constexpr int kW = 67, kH = 41;  // not a multiple of four: rows end in the loops' scalar tails

// Owns a surface and the software renderer that draws straight into its memory, so results are
// read from the pixels themselves. Both are raw pointers freed in the destructor: hand a Target on
// by reference, since a copy would free them a second time.
struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    explicit Target(Uint32 format) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        // The renderer keeps pointing at the surface it draws into, so it has to go first.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The same seed gives the same sequence, so two targets of one format filled with one seed
    // start out identical. A pixel takes a whole 32-bit draw, including the top byte that RGB888
    // leaves unused.
    void fillRandom(uint32_t seed) {
        std::mt19937 rng(seed);
        for (int y = 0; y < kH; ++y) {
            // Rows lie pitch bytes apart, so the step is taken in bytes before the cast to pixels.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                    y * surface->pitch);
            for (int x = 0; x < kW; ++x) row[x] = rng();
        }
    }
    // Takes the memory as it stands, so a comparison covers the alpha or unused byte as well as
    // the colours. Draws that SDL still has queued are not in it: flush the renderer first.
    std::vector<uint8_t> bytes() const {
        const auto* p = static_cast<const uint8_t*>(surface->pixels);
        return {p, p + static_cast<size_t>(surface->pitch) * kH};
    }
};

// Two targets with the same pixels: SDL draws on one, our loops on the other.
struct Pair {
    Target sdl, ours;
    // One seed for both, so a difference found later can only come from the drawing.
    Pair(Uint32 format, uint32_t seed) : sdl(format), ours(format) {
        sdl.fillRandom(seed);
        ours.fillRandom(seed);
    }
    // Null lifts the clip. The blending functions take no clip argument, so ours is set on the
    // renderer, where they have to find it.
    void clip(const SDL_Rect* r) {
        SDL_RenderSetClipRect(sdl.renderer, r);
        SDL_RenderSetClipRect(ours.renderer, r);
    }
};

// Source pictures with the alphas that take special paths: none, full, and everything between.
SDL_Surface* randomPicture(int w, int h, uint32_t seed) {
    // The caller frees the surface. It stays usable beside the textures made from it, because SDL
    // copies the pixels into those.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            uint32_t p = rng();
            // Columns 1, 6, 11 and so on become opaque and columns 2, 7, 12 fully transparent; the
            // other three of every five keep a random alpha. Special and ordinary pixels therefore
            // sit side by side within one group of four.
            if (x % 5 == 1) p |= 0xFF000000u;
            // The colour bits stay random, so a loop that let the colour of a transparent pixel
            // through would change the target.
            if (x % 5 == 2) p &= 0x00FFFFFFu;
            row[x] = p;
        }
    }
    return s;
}

// Both keep red, green and blue in the same bits and differ in the top byte: unused in the first,
// alpha in the second.
const Uint32 kFormats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888};

std::string formatName(Uint32 f) {
    return SDL_GetPixelFormatName(f);
}

}  // namespace

TEST(SoftBlend, FillsMatchSdlWithCutsClipsAndEdges) {
    // The clip is read only when clipped is set; an empty rectangle with clipped set is a case of
    // its own, not the lack of a clip.
    struct Case {
        const char* what;
        SDL_FRect rect;
        BlendColor color;
        bool clipped;
        SDL_Rect clip;
    };
    // The negative corner tells dropping a fraction from rounding down: -5.5 becomes -5 one way
    // and -6 the other, which moves the edge by a pixel. The rectangle at 60, 35 leaves only 7 by
    // 6 pixels inside the target, and the clip starting at 50, 30 leaves 14 by 4 of its fill.
    const Case cases[] = {
        {"whole target, the fader", {0, 0, kW, kH}, {0, 0, 0, 128}, false, {}},
        {"lowest alpha", {3, 2, 50, 30}, {255, 255, 255, 1}, false, {}},
        {"highest blended alpha", {3, 2, 50, 30}, {12, 200, 99, 254}, false, {}},
        {"fractions dropped", {2.7f, 1.5f, 33.9f, 20.99f}, {40, 80, 160, 204}, false, {}},
        {"negative corner", {-5.5f, -3.2f, 20.4f, 17.8f}, {200, 10, 10, 64}, false, {}},
        {"reaching past the far edges", {60, 35, 40, 40}, {1, 2, 3, 100}, false, {}},
        {"entirely outside", {kW + 3.0f, 0, 10, 10}, {1, 2, 3, 100}, false, {}},
        {"less than a pixel wide", {10, 10, 0.6f, 12}, {90, 90, 90, 90}, false, {}},
        {"one pixel", {10, 10, 1, 1}, {255, 0, 255, 240}, false, {}},
        {"clipped inside", {0, 0, kW, kH}, {30, 60, 90, 170}, true, {5, 7, 23, 11}},
        {"clip past the target", {4, 4, 60, 30}, {30, 60, 90, 170}, true, {50, 30, 100, 100}},
        {"empty clip", {0, 0, kW, kH}, {30, 60, 90, 170}, true, {5, 5, 0, 0}},
    };
    // Counts on across both formats, so the 24 runs each get their own background.
    uint32_t seed = 1;
    for (Uint32 format : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(formatName(format) + ": " + c.what);
            Pair p(format, seed++);
            p.clip(c.clipped ? &c.clip : nullptr);
            // Only SDL's side needs the mode and colour set. softBlendFill takes its colour as an
            // argument and must blend even though its own renderer still has SDL's default draw
            // mode, which is no blending.
            SDL_SetRenderDrawBlendMode(p.sdl.renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(p.sdl.renderer, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRectF(p.sdl.renderer, &c.rect);
            // SDL queues its draws; without the flush the pixels could be read before the fill has
            // reached them.
            SDL_RenderFlush(p.sdl.renderer);
            SDL_Surface* target = softBlendTarget(p.ours.renderer, p.ours.surface);
            // A renderer with a clip but no scale, viewport or texture target must still be given
            // its surface back, in both formats.
            ASSERT_EQ(target, p.ours.surface);
            // True means the fill has been dealt with, and that includes the cases with nothing to
            // draw, such as the one outside the target and the empty clip. False would tell the
            // caller to draw it through SDL.
            ASSERT_TRUE(softBlendFill(p.ours.renderer, target, c.rect, c.color));
            // Compared inside EXPECT_TRUE, so a mismatch reports the case from the trace without
            // printing the pixel bytes.
            EXPECT_TRUE(p.sdl.bytes() == p.ours.bytes());
        }
    }
}

TEST(SoftBlend, TintedCopiesMatchSdlWithPartsClipsAndEdges) {
    struct Case {
        const char* what;
        // May reach past the picture: {30, 20, 30, 30} on 45x29 leaves 15x9, which is the size of
        // that case's destination, so it still counts as unstretched after the cut.
        SDL_Rect src;
        // Its size has to match the source once fractions are dropped: 21.7 by 17.3 serves a 21x17
        // part. A real difference in size would be a stretch, which softBlendCopy refuses.
        SDL_FRect dst;
        // Multiplies the picture's colour and alpha. An alpha of 0 leaves nothing visible, yet the
        // copy must still report itself as done.
        BlendColor mod;
        bool clipped;
        SDL_Rect clip;
    };
    // The picture is 45x29.
    const Case cases[] = {
        {"the panels' 94 % alpha", {0, 0, 45, 29}, {7, 5, 45, 29}, {255, 255, 255, 240}, false, {}},
        {"untinted, SDL's other blitter",
         {0, 0, 45, 29},
         {7, 5, 45, 29},
         {255, 255, 255, 255},
         false,
         {}},
        {"untinted part, cut and clipped",
         {3, 2, 40, 25},
         {-4.5f, 20.5f, 40, 25},
         {255, 255, 255, 255},
         true,
         {0, 22, 30, 100}},
        {"tint only", {0, 0, 45, 29}, {7, 5, 45, 29}, {200, 100, 50, 255}, false, {}},
        {"tint and alpha", {0, 0, 45, 29}, {7, 5, 45, 29}, {10, 250, 128, 77}, false, {}},
        {"alpha 1", {0, 0, 45, 29}, {0, 0, 45, 29}, {255, 255, 255, 1}, false, {}},
        {"alpha 0 with a tint", {0, 0, 45, 29}, {0, 0, 45, 29}, {5, 6, 7, 0}, false, {}},
        {"a part", {10, 3, 21, 17}, {30.9f, 20.2f, 21.7f, 17.3f}, {255, 255, 255, 128}, false, {}},
        {"a part reaching past the picture",
         {30, 20, 30, 30},
         {2, 2, 15, 9},
         {255, 128, 255, 200},
         false,
         {}},
        {"negative corner",
         {0, 0, 45, 29},
         {-12.5f, -7.5f, 45, 29},
         {99, 255, 255, 180},
         false,
         {}},
        {"past the far edges", {0, 0, 45, 29}, {40, 30, 45, 29}, {255, 255, 255, 30}, false, {}},
        {"clipped", {0, 0, 45, 29}, {7, 5, 45, 29}, {255, 255, 255, 240}, true, {9, 8, 13, 6}},
        {"clip past the target",
         {0, 0, 45, 29},
         {30, 20, 45, 29},
         {120, 255, 255, 240},
         true,
         {35, 25, 100, 100}},
    };
    // Shared by all cases and only read. Its width of 45 is also no multiple of four.
    SDL_Surface* picture = randomPicture(45, 29, 99);
    uint32_t seed = 100;
    for (Uint32 format : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(formatName(format) + ": " + c.what);
            Pair p(format, seed++);
            p.clip(c.clipped ? &c.clip : nullptr);
            // A texture belongs to the renderer that made it, so each side needs its own from the
            // same picture.
            SDL_Texture* ts = SDL_CreateTextureFromSurface(p.sdl.renderer, picture);
            SDL_Texture* to = SDL_CreateTextureFromSurface(p.ours.renderer, picture);
            for (SDL_Texture* t : {ts, to}) {
                // The mode matters on our side too: softBlendCopy refuses a texture set to another
                // one. The tint it is handed separately, as c.mod.
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(t, c.mod.r, c.mod.g, c.mod.b);
                SDL_SetTextureAlphaMod(t, c.mod.a);
            }
            SDL_RenderCopyF(p.sdl.renderer, ts, &c.src, &c.dst);
            SDL_RenderFlush(p.sdl.renderer);
            SDL_Surface* target = softBlendTarget(p.ours.renderer, p.ours.surface);
            ASSERT_TRUE(softBlendCopy(p.ours.renderer, target, to, picture, c.src, c.dst, c.mod));
            EXPECT_TRUE(p.sdl.bytes() == p.ours.bytes());
            // Destroyed before p goes out of scope, because destroying a renderer also frees the
            // textures it still has.
            SDL_DestroyTexture(ts);
            SDL_DestroyTexture(to);
        }
    }
    SDL_FreeSurface(picture);
}

// Every alpha against every channel value, so no corner of the arithmetic (the division by
// 255, the lanes' packing) is left to chance.
TEST(SoftBlend, EveryAlphaOverEveryValueMatchesSdl) {
    // One row for each alpha and one column for each channel value.
    constexpr int kSide = 256;
    for (Uint32 format : kFormats) {
        SCOPED_TRACE(formatName(format));
        SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, format);
        SDL_Surface* b = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, format);
        SDL_Surface* picture =
            SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        // Puts both targets back to the same gradient, which is needed before each pass because
        // blending changes it. Column 10, for instance, holds 10 in the top byte, red 245, green
        // 70 and blue 138. Since 7 is odd, x * 7 modulo 256 also meets each value exactly once.
        const auto reset = [&] {
            for (SDL_Surface* s : {a, b})
                for (int y = 0; y < kSide; ++y) {
                    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                                            y * s->pitch);
                    // Each channel a different value, the four together sweeping 0 to 255.
                    for (int x = 0; x < kSide; ++x)
                        row[x] = (uint32_t(x) << 24) | (uint32_t(255 - x) << 16) |
                                 (uint32_t((x * 7) & 255) << 8) | uint32_t((x + 128) & 255);
                }
        };
        // Alpha follows the row and colour the column, so laid over the gradient each alpha meets
        // every target value. At row 40, column 100 a pixel with alpha 40 and colour 44, 100, 155
        // falls on 155, 188, 228.
        for (int y = 0; y < kSide; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture->pixels) +
                                                    y * picture->pitch);
            for (int x = 0; x < kSide; ++x)
                row[x] = (uint32_t(y) << 24) | (uint32_t((x * 3) & 255) << 16) |
                         (uint32_t(x) << 8) | uint32_t(255 - x);
        }
        SDL_Renderer* ra = SDL_CreateSoftwareRenderer(a);
        SDL_Renderer* rb = SDL_CreateSoftwareRenderer(b);

        reset();
        SDL_SetRenderDrawBlendMode(ra, SDL_BLENDMODE_BLEND);
        // Stops short of 255 because softBlendFill refuses opaque colours. Rows 0 and 255 get no
        // fill and must simply stay equal.
        for (int alpha = 1; alpha < 255; ++alpha) {
            const SDL_FRect line{0, static_cast<float>(alpha), kSide, 1};
            // The casts wrap modulo 256, which varies the colour from row to row: alpha 100 gives
            // 244, 155, 44.
            const BlendColor c{uint8_t(alpha * 5), uint8_t(255 - alpha), uint8_t(alpha * 3),
                               uint8_t(alpha)};
            SDL_SetRenderDrawColor(ra, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(ra, &line);
            ASSERT_TRUE(softBlendFill(rb, softBlendTarget(rb, b), line, c));
        }
        // One flush is enough for all 254 fills, as each has a row to itself and none reads what
        // another wrote.
        SDL_RenderFlush(ra);
        EXPECT_EQ(std::memcmp(a->pixels, b->pixels, size_t(a->pitch) * kSide), 0) << "fills";

        // In turn: no tint, alpha alone, colour alone, and both together at the lowest alpha that
        // still shows.
        for (const BlendColor mod : {BlendColor{255, 255, 255, 255}, BlendColor{255, 255, 255, 240},
                                     BlendColor{77, 255, 200, 255}, BlendColor{128, 64, 254, 1}}) {
            reset();
            SDL_Texture* ta = SDL_CreateTextureFromSurface(ra, picture);
            SDL_Texture* tb = SDL_CreateTextureFromSurface(rb, picture);
            for (SDL_Texture* t : {ta, tb}) {
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
                SDL_SetTextureAlphaMod(t, mod.a);
            }
            const SDL_Rect all{0, 0, kSide, kSide};
            const SDL_FRect to{0, 0, kSide, kSide};
            SDL_RenderCopyF(ra, ta, &all, &to);
            SDL_RenderFlush(ra);
            ASSERT_TRUE(softBlendCopy(rb, softBlendTarget(rb, b), tb, picture, all, to, mod));
            EXPECT_EQ(std::memcmp(a->pixels, b->pixels, size_t(a->pitch) * kSide), 0)
                << "copies tinted " << int(mod.r) << "," << int(mod.g) << "," << int(mod.b)
                << " alpha " << int(mod.a);
            SDL_DestroyTexture(ta);
            SDL_DestroyTexture(tb);
        }
        // Renderers go before the surfaces they draw into, and after the textures they made.
        SDL_DestroyRenderer(ra);
        SDL_DestroyRenderer(rb);
        SDL_FreeSurface(picture);
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
}

// What the loops do not cover is left to SDL, with the target untouched.
TEST(SoftBlend, LeavesToSdlWhatItDoesNotCover) {
    Target t(SDL_PIXELFORMAT_RGB888);
    t.fillRandom(7);
    // Nothing in this test draws through SDL, so these bytes must still be there after the
    // refusals.
    const std::vector<uint8_t> before = t.bytes();
    SDL_Surface* picture = randomPicture(16, 16, 8);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(t.renderer, picture);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    const SDL_Rect src{0, 0, 16, 16};
    SDL_Surface* target = softBlendTarget(t.renderer, t.surface);
    ASSERT_EQ(target, t.surface);

    EXPECT_FALSE(softBlendFill(t.renderer, target, {0, 0, 10, 10}, {1, 2, 3, 255})) << "opaque";
    // A null target is refused rather than used, so the result of softBlendTarget can be passed
    // straight on, as the other tests do.
    EXPECT_FALSE(softBlendFill(t.renderer, nullptr, {0, 0, 10, 10}, {1, 2, 3, 9})) << "no target";
    EXPECT_FALSE(
        softBlendCopy(t.renderer, target, tex, picture, src, {0, 0, 32, 16}, {255, 255, 255, 128}))
        << "stretched";
    // Only the mode changes here; size and tint are ones the loops accept, so the refusal has a
    // single cause.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    EXPECT_FALSE(
        softBlendCopy(t.renderer, target, tex, picture, src, {0, 0, 16, 16}, {255, 255, 255, 128}))
        << "another blend mode";
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    EXPECT_EQ(t.bytes(), before);

    // Drawing scaled, offset or into a texture: our loops would put the pixels elsewhere.
    SDL_RenderSetScale(t.renderer, 2.0f, 2.0f);
    EXPECT_EQ(softBlendTarget(t.renderer, t.surface), nullptr) << "scaled";
    // Each state is undone before the next is set, so that each null below has only one possible
    // reason.
    SDL_RenderSetScale(t.renderer, 1.0f, 1.0f);
    const SDL_Rect port{4, 4, 20, 20};
    SDL_RenderSetViewport(t.renderer, &port);
    EXPECT_EQ(softBlendTarget(t.renderer, t.surface), nullptr) << "viewport";
    SDL_RenderSetViewport(t.renderer, nullptr);
    SDL_Texture* canvas =
        SDL_CreateTexture(t.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    SDL_SetRenderTarget(t.renderer, canvas);
    EXPECT_EQ(softBlendTarget(t.renderer, t.surface), nullptr) << "render target";
    SDL_SetRenderTarget(t.renderer, nullptr);
    // With everything undone the surface is handed out again: the answer follows the renderer's
    // present state, so ask again after changing it.
    EXPECT_EQ(softBlendTarget(t.renderer, t.surface), t.surface);
    SDL_Surface* paletted = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Renderer* other = SDL_CreateSoftwareRenderer(paletted);
    EXPECT_EQ(softBlendTarget(other, paletted), nullptr) << "a format we do not blend";
    SDL_DestroyRenderer(other);
    SDL_FreeSurface(paletted);
    SDL_DestroyTexture(canvas);
    SDL_DestroyTexture(tex);
    SDL_FreeSurface(picture);
}

// Turned copies: random sizes, angles (whole and fractional degrees, both ways round), mirrors,
// positions past the edges, clips, tints and both target formats, each against SDL's own turn.
TEST(SoftBlend, TurnedCopiesMatchSdlAtAnyAngle) {
    constexpr int kTW = 200, kTH = 150;
    // One generator feeds the case values and the 30,000 background pixels of each case. Adding,
    // removing or reordering a draw, or resizing the target, therefore changes all later cases. A
    // different seed could also hit an exact quarter turn, which is refused and would fail the
    // ASSERT_TRUE.
    std::mt19937 rng(3);
    int compared = 0;
    for (int i = 0; i < 240; ++i) {
        const Uint32 format = kFormats[i % 2];
        const int pw = 2 + static_cast<int>(rng() % 110), ph = 2 + static_cast<int>(rng() % 80);
        // The cast to int comes before the subtraction because the draws are unsigned: 5 - 30
        // would wrap instead of giving -25. Size fractions stay below 1 (99/101 at most), so the
        // size cut to whole pixels is the picture's own and nothing is stretched.
        const SDL_FRect dst{static_cast<float>(static_cast<int>(rng() % 260) - 30) +
                                static_cast<float>(rng() % 100) / 100.0f,
                            static_cast<float>(static_cast<int>(rng() % 200) - 30) +
                                static_cast<float>(rng() % 100) / 100.0f,
                            static_cast<float>(pw) + static_cast<float>(rng() % 100) / 101.0f,
                            static_cast<float>(ph) + static_cast<float>(rng() % 100) / 101.0f};
        // Hundredths of a degree from -360.00 to 359.99.
        double angle = static_cast<double>(rng() % 72000) / 100.0 - 360.0;
        // Every tenth angle is worked out as a float and then widened, so it carries float
        // rounding into the double.
        if (i % 10 == 0) angle = static_cast<float>(rng() % 100000) / 1000.0f;
        // 0 to 3 are SDL's flip bits: none, horizontal, vertical, and both at once.
        const int flip = static_cast<int>(rng() % 4);
        BlendColor mod{255, 255, 255, 255};
        if (i % 3 == 1) mod.a = static_cast<uint8_t>(rng());
        if (i % 3 == 2) mod = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        const bool clipped = i % 5 == 0;
        const SDL_Rect clip{static_cast<int>(rng() % 100), static_cast<int>(rng() % 80),
                            static_cast<int>(rng() % 150), static_cast<int>(rng() % 100)};
        SCOPED_TRACE("case " + std::to_string(i) + ", angle " + std::to_string(angle));

        SDL_Surface* picture = randomPicture(pw, ph, static_cast<uint32_t>(i));
        SDL_Surface* sa = SDL_CreateRGBSurfaceWithFormat(0, kTW, kTH, 32, format);
        SDL_Surface* sb = SDL_CreateRGBSurfaceWithFormat(0, kTW, kTH, 32, format);
        // Indexes the surface as one block, which holds because a 32-bit row of 200 pixels is
        // exactly 800 bytes. The chained assignment draws once and stores the same value in both.
        for (int p = 0; p < kTW * kTH; ++p)
            static_cast<uint32_t*>(sa->pixels)[p] = static_cast<uint32_t*>(sb->pixels)[p] = rng();
        SDL_Renderer* ra = SDL_CreateSoftwareRenderer(sa);
        SDL_Renderer* rb = SDL_CreateSoftwareRenderer(sb);
        SDL_Texture* ta = SDL_CreateTextureFromSurface(ra, picture);
        SDL_Texture* tb = SDL_CreateTextureFromSurface(rb, picture);
        for (SDL_Texture* t : {ta, tb}) {
            // Linear scaling is a condition for our turn, even though the size stays the same;
            // nearest is refused below.
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
            SDL_SetTextureAlphaMod(t, mod.a);
        }
        if (clipped) {
            SDL_RenderSetClipRect(ra, &clip);
            SDL_RenderSetClipRect(rb, &clip);
        }
        const SDL_Rect all{0, 0, pw, ph};
        // A null centre turns about the middle of dst. softBlendTurnedCopy takes neither a centre
        // nor a source part, so SDL is given the whole picture to match.
        SDL_RenderCopyExF(ra, ta, &all, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        SDL_RenderFlush(ra);
        ASSERT_TRUE(
            softBlendTurnedCopy(rb, softBlendTarget(rb, sb), tb, picture, dst, angle, flip, mod));
        EXPECT_EQ(std::memcmp(sa->pixels, sb->pixels, size_t(sa->pitch) * kTH), 0);
        ++compared;
        SDL_DestroyTexture(ta);
        SDL_DestroyTexture(tb);
        SDL_DestroyRenderer(ra);
        SDL_DestroyRenderer(rb);
        SDL_FreeSurface(sa);
        SDL_FreeSurface(sb);
        SDL_FreeSurface(picture);
    }
    // Counts the cases that got as far as the comparison, so one skipped on the way would show.
    EXPECT_EQ(compared, 240);

    // Quarter turns, nearest scaling and a stretched copy are SDL's.
    Target t(SDL_PIXELFORMAT_RGB888);
    SDL_Surface* picture = randomPicture(16, 8, 1);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(t.renderer, picture);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_Surface* target = softBlendTarget(t.renderer, t.surface);
    const BlendColor plain{255, 255, 255, 255};
    EXPECT_FALSE(
        softBlendTurnedCopy(t.renderer, target, tex, picture, {5, 5, 16, 8}, 90.0, 0, plain));
    EXPECT_FALSE(
        softBlendTurnedCopy(t.renderer, target, tex, picture, {5, 5, 16, 8}, -180.0, 0, plain));
    EXPECT_FALSE(
        softBlendTurnedCopy(t.renderer, target, tex, picture, {5, 5, 32, 8}, 10.0, 0, plain));
    // Left until last because it changes the texture that the refusals above rely on being linear.
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    EXPECT_FALSE(
        softBlendTurnedCopy(t.renderer, target, tex, picture, {5, 5, 16, 8}, 10.0, 0, plain));
    SDL_DestroyTexture(tex);
    SDL_FreeSurface(picture);
}
