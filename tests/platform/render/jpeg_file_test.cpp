// JPEG pictures read straight into ARGB pixels: the same pixels the general loader gives, and
// every file it cannot read this way left to that loader.
#include "platform/render/jpeg_file.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "support/temp_folder.h"

using namespace lb;

namespace {

// A picture with detail in every channel, so that a channel out of place or a rounding
// difference in the colour conversion shows; subsampled chroma is kept (quality 90).
std::string writeJpeg(const std::filesystem::path& path, int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = SDL_MapRGB(
                s->format, static_cast<Uint8>(x * 255 / width),
                static_cast<Uint8>(y * 255 / height), static_cast<Uint8>((x * y) % 251));
    IMG_SaveJPG(s, path.c_str(), 90);
    SDL_FreeSurface(s);
    return path.string();
}

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<uint8_t*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

}  // namespace

TEST(JpegFile, GivesTheGeneralLoadersPixelsToTheByte) {
    lb::test::TempFolder folder;
    // An odd size: rows whose length is no multiple of the decoder's blocks.
    const std::string path = writeJpeg(folder.path() / "picture.jpg", 61, 37);
    SDL_Surface* general = IMG_Load(path.c_str());
    ASSERT_NE(general, nullptr);
    SDL_Surface* expected = SDL_ConvertSurfaceFormat(general, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* direct = readJpegArgb(path);
    ASSERT_NE(direct, nullptr);
    EXPECT_TRUE(samePixels(direct, expected));
    SDL_FreeSurface(direct);
    SDL_FreeSurface(expected);
    SDL_FreeSurface(general);
}

TEST(JpegFile, WhatItCannotReadIsLeftToTheGeneralLoaderWhichSaysWhy) {
    Log::setEcho(false);
    lb::test::TempFolder folder;
    const auto garbage = folder.path() / "garbage.jpg";
    std::ofstream(garbage) << "not a picture at all";
    // A real JPEG cut off inside its header.
    const std::string whole = writeJpeg(folder.path() / "whole.jpg", 40, 30);
    const auto cut = folder.path() / "cut.jpg";
    {
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, 100);
    }
    for (const auto& path : {garbage, cut, folder.path() / "missing.jpg"}) {
        SCOPED_TRACE(path.filename().string());
        EXPECT_EQ(readJpegArgb(path.string()), nullptr);
        Log::clear();
        EXPECT_EQ(Texture::load(path.string()), nullptr);
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_EQ(Log::lines()[0].rfind("cannot read picture " + path.string() + ": ", 0), 0u)
            << Log::lines()[0];
    }
}

TEST(JpegFile, ATextureFromAJpegIsOpaqueAndReadsTheSamePixelsAgainOnceLetGo) {
    lb::test::TempFolder folder;
    const std::string path = writeJpeg(folder.path() / "picture.jpg", 33, 21);
    auto texture = Texture::load(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->opaque());
    EXPECT_EQ(texture->width(), 33);
    EXPECT_EQ(texture->height(), 21);
    const Color before = texture->pixel(17, 9);
    EXPECT_FLOAT_EQ(before.a, 1.0f);
    texture->releasePixels();
    const Color after = texture->pixel(17, 9);
    EXPECT_EQ(before.r, after.r);
    EXPECT_EQ(before.g, after.g);
    EXPECT_EQ(before.b, after.b);
}
