// Pictures read from files: the size and opacity taken from the header while the pixels decode
// on a thread are what the decoded picture has, and a file broken past its header is said once.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "support/temp_folder.h"

using namespace lb;

namespace {

// The caller frees the surface. `format` must be a 32-bit one, because each pixel is written as a
// uint32_t; pitch is in bytes, hence the division by 4. Alpha alternates between 255 and 90 like a
// chessboard, so a picture shifted by one pixel shows.
SDL_Surface* pattern(int width, int height, Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(x * 255 / width),
                            static_cast<Uint8>(y * 255 / height), static_cast<Uint8>(x * y % 251),
                            static_cast<Uint8>((x + y) % 2 ? 255 : 90));
    return s;
}

}  // namespace

TEST(PictureFile, HeaderSizeAndOpacityAreTheDecodedPictures) {
    lb::test::TempFolder folder;
    struct Case {
        const char* name;
        bool opaque;
    };
    // Colour without alpha (PNG colour type 2), with alpha (6), a palette (3), and a JPEG.
    const Case cases[] = {{"rgb.png", true}, {"rgba.png", false}, {"palette.png", false},
                          {"photo.jpg", true}};
    {
        SDL_Surface* rgba = pattern(37, 23, SDL_PIXELFORMAT_ARGB8888);
        // RGB24 has no room for alpha, so both files saved from this surface are opaque, while the
        // pattern's alpha of 90 goes into rgba.png.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGB24, 0);
        SDL_Surface* palette = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_INDEX8, 0);
        ASSERT_TRUE(rgb && palette);
        IMG_SavePNG(rgb, (folder.path() / "rgb.png").c_str());
        IMG_SavePNG(rgba, (folder.path() / "rgba.png").c_str());
        IMG_SavePNG(palette, (folder.path() / "palette.png").c_str());
        IMG_SaveJPG(rgb, (folder.path() / "photo.jpg").c_str(), 90);
        for (SDL_Surface* s : {rgba, rgb, palette}) SDL_FreeSurface(s);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder.path() / c.name).string();
        // The reference is the general loader's picture, brought to ARGB8888 so that files of each
        // kind can be read below as one uint32_t a pixel.
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(expected, nullptr);
        const TexturePtr texture = Texture::load(path);
        ASSERT_NE(texture, nullptr);
        // Size and opacity are asked for before surface(), so they have to be right without the
        // test having asked for the pixels.
        EXPECT_EQ(texture->width(), 37);
        EXPECT_EQ(texture->height(), 23);
        EXPECT_EQ(texture->opaque(), c.opaque);
        const SDL_Surface* got = texture->surface();
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(got->w, expected->w);
        for (int y = 0; y < got->h; ++y)
            for (int x = 0; x < got->w; ++x) {
                const Color a = texture->pixel(x, y);
                Uint8 r, g, b, al;
                // Each byte is divided by 255 and compared exactly, so an alpha of 90 has to come
                // back as precisely 90 / 255.0f.
                SDL_GetRGBA(static_cast<uint32_t*>(expected->pixels)[y * expected->pitch / 4 + x],
                            expected->format, &r, &g, &b, &al);
                // The JPEG reader and the general loader agree to the byte.
                ASSERT_EQ((Color{r / 255.0f, g / 255.0f, b / 255.0f, al / 255.0f}), a)
                    << x << "," << y;
            }
        SDL_FreeSurface(expected);
    }
}

TEST(PictureFile, AFileBrokenPastItsHeaderIsSaidOnceAndDrawsNothing) {
    Log::setEcho(false);
    lb::test::TempFolder folder;
    SDL_Surface* rgba = pattern(64, 48, SDL_PIXELFORMAT_ARGB8888);
    const auto whole = folder.path() / "whole.png";
    IMG_SavePNG(rgba, whole.c_str());
    SDL_FreeSurface(rgba);
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto cut = folder.path() / "cut.png";
    // A PNG opens with an 8-byte signature and a 25-byte header chunk, 33 bytes in all. Cutting at
    // 60 keeps the size readable and leaves only 27 bytes of what follows, too few for the
    // picture.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, 60);

    Log::clear();
    const TexturePtr texture = Texture::load(cut.string());
    ASSERT_NE(texture, nullptr) << "its header is whole";
    EXPECT_EQ(texture->width(), 64);
    // load() succeeded, so the broken data shows here, as null. The second call has to give null
    // again without a second log line, which the count of one below checks.
    EXPECT_EQ(texture->surface(), nullptr);
    EXPECT_EQ(texture->surface(), nullptr);
    ASSERT_EQ(Log::lines().size(), 1u);
    // rfind from position 0 matches only at the start, so the reason after the colon may be worded
    // in any way.
    EXPECT_EQ(Log::lines()[0].rfind("cannot read picture " + cut.string() + ": ", 0), 0u)
        << Log::lines()[0];
}
