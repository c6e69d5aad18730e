// JPEG pictures decoded elsewhere and handed over later (the browser's worker): a picture draws
// nothing until its pixels have come and are up whole, goes up a band of rows at a time, and a
// file the other decoder refuses is read, or said to be broken, as without it.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/core/log.h"
#include "platform/render/jpeg_file.h"
#include "platform/render/texture.h"
#include "support/temp_folder.h"

using namespace lb;

namespace {

// Holds each request until the test answers it, as the worker's answer comes in a later task.
class HeldDecoder : public LaterJpegDecoder {
public:
    uint32_t start(const std::string& path, Arrived arrived) override {
        if (refuse) return 0;
        asked.push_back(path);
        waiting.emplace(next, std::move(arrived));
        return next++;
    }
    void cancel(uint32_t ticket) override {
        waiting.erase(ticket);
        ++cancelled;
    }
    // Answers the oldest request with `pixels` (nullptr: the decoder could not).
    void answer(SDL_Surface* pixels, const std::string& error = "") {
        ASSERT_FALSE(waiting.empty());
        auto it = waiting.begin();
        Arrived arrived = std::move(it->second);
        waiting.erase(it);
        arrived(pixels, error);
    }
    bool refuse = false;
    uint32_t next = 1;
    int cancelled = 0;
    std::vector<std::string> asked;
    std::map<uint32_t, Arrived> waiting;
};

// Sets the decoder for one test and takes it away again.
struct LaterDecoding : ::testing::Test {
    void SetUp() override {
        Log::setEcho(false);
        setLaterJpegDecoder(&decoder);
        target = SDL_CreateRGBSurfaceWithFormat(0, 640, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
    }
    void TearDown() override {
        setLaterJpegDecoder(nullptr);
        Texture::rendererDestroyed(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    // A picture with detail in every row, so that a band uploaded to the wrong rows shows.
    std::string writeJpeg(const std::string& name, int width, int height) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                    SDL_MapRGB(s->format, static_cast<Uint8>(x * 255 / width),
                               static_cast<Uint8>(y * 7), static_cast<Uint8>((x * y) % 251));
        const std::string path = (folder.path() / name).string();
        IMG_SaveJPG(s, path.c_str(), 90);
        SDL_FreeSurface(s);
        return path;
    }
    // What the picture library makes of the file, as the worker's answer.
    static SDL_Surface* decodedHere(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        return argb;
    }
    // The texture as drawn at its own size at the top left: its rows, one by one.
    bool drawsPixels(const Texture& texture, const SDL_Surface* expected) {
        SDL_Texture* t = texture.textureFor(renderer);
        if (!t) return false;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect whole{0, 0, texture.width(), texture.height()};
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, t, nullptr, &whole);
        for (int y = 0; y < texture.height(); ++y)
            for (int x = 0; x < texture.width(); ++x) {
                const auto* drawn = static_cast<const uint32_t*>(target->pixels);
                const auto* want = static_cast<const uint32_t*>(expected->pixels);
                if ((drawn[y * target->pitch / 4 + x] & 0xFFFFFF) !=
                    (want[y * expected->pitch / 4 + x] & 0xFFFFFF)) {
                    ADD_FAILURE() << "first pixel that differs: " << x << "," << y;
                    return false;
                }
            }
        return true;
    }
    lb::test::TempFolder folder;
    HeldDecoder decoder;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

}  // namespace

TEST_F(LaterDecoding, DrawsNothingUntilItsPixelsHaveComeAndAreUpWholeBandByBand) {
    // 600 x 4 bytes a row: a megabyte is 436 rows, so three bands.
    const std::string path = writeJpeg("picture.jpg", 600, 1000);
    const TexturePtr texture = Texture::load(path);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(decoder.asked, std::vector<std::string>{path});
    EXPECT_EQ(texture->width(), 600) << "the size comes from the header at once";
    EXPECT_EQ(texture->height(), 1000);
    EXPECT_TRUE(texture->arriving());
    EXPECT_FALSE(texture->opaque()) << "drawing nothing, it hides nothing beneath it";
    EXPECT_EQ(texture->textureFor(renderer), nullptr);
    EXPECT_EQ(texture->surface(), nullptr) << "nothing here waits for the pixels";

    SDL_Surface* expected = decodedHere(path);
    decoder.answer(decodedHere(path));
    EXPECT_EQ(texture->textureFor(renderer), nullptr) << "not uploaded in the middle of a frame";
    const uint32_t before = texture->version();
    // No time to spare: a band each call.
    for (int band = 1; band <= 2; ++band) {
        Texture::uploadArrived(renderer, 0.0);
        EXPECT_TRUE(texture->arriving()) << "after band " << band;
        EXPECT_EQ(texture->textureFor(renderer), nullptr) << "half a picture is not drawn";
    }
    Texture::uploadArrived(renderer, 0.0);
    EXPECT_FALSE(texture->arriving());
    EXPECT_TRUE(texture->opaque());
    EXPECT_NE(texture->version(), before) << "what was drawn without it is drawn again";
    EXPECT_TRUE(drawsPixels(*texture, expected));
    SDL_FreeSurface(expected);
}

TEST_F(LaterDecoding, AFrameWithTimeToSpareUploadsSeveralPictures) {
    const TexturePtr a = Texture::load(writeJpeg("a.jpg", 64, 32));
    const TexturePtr b = Texture::load(writeJpeg("b.jpg", 32, 64));
    decoder.answer(decodedHere(decoder.asked[0]));
    decoder.answer(decodedHere(decoder.asked[1]));
    Texture::uploadArrived(renderer, 1000.0);
    EXPECT_FALSE(a->arriving());
    EXPECT_FALSE(b->arriving());
    EXPECT_NE(a->textureFor(renderer), nullptr);
    EXPECT_NE(b->textureFor(renderer), nullptr);
}

TEST_F(LaterDecoding, WhatTheOtherDecoderCannotDoIsDoneHereAsWithoutIt) {
    const std::string good = writeJpeg("good.jpg", 48, 40);
    // A whole header, and the file ends before its scan: no decoder makes a picture of it.
    const std::string broken = (folder.path() / "broken.jpg").string();
    {
        std::ifstream in(good, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const size_t scan = bytes.find("\xFF\xDA");
        ASSERT_NE(scan, std::string::npos);
        std::ofstream(broken, std::ios::binary) << bytes.substr(0, scan);
    }
    struct Case {
        const char* what;
        std::string path;
        bool refused;          // the decoder does not take the file at all
        bool answersPixels;    // it answers with pixels (of the wrong size) rather than why not
        bool readable;
    };
    const Case cases[] = {
        {"refused: read at once", good, true, false, true},
        {"its decoder failed: read here", good, false, false, true},
        {"pixels of another size: read here", good, false, true, true},
        {"broken: said once, draws nothing", broken, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        decoder.refuse = c.refused;
        Log::clear();
        const TexturePtr texture = Texture::load(c.path);
        ASSERT_NE(texture, nullptr) << "the header is whole";
        if (!c.refused) {
            if (c.answersPixels)
                decoder.answer(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888));
            else
                decoder.answer(nullptr, "the browser could not decode it");
            Texture::uploadArrived(renderer, 1000.0);
        }
        EXPECT_FALSE(texture->arriving());
        if (c.readable) {
            SDL_Surface* expected = decodedHere(c.path);
            EXPECT_TRUE(drawsPixels(*texture, expected));
            SDL_FreeSurface(expected);
            EXPECT_TRUE(Log::lines().empty()) << Log::lines()[0];
        } else {
            EXPECT_EQ(texture->textureFor(renderer), nullptr);
            EXPECT_FALSE(texture->opaque());
            // The picture library's own words, as a load without the other decoder gives them.
            ASSERT_EQ(Log::lines().size(), 1u);
            EXPECT_EQ(Log::lines()[0].rfind("cannot read picture " + c.path + ": ", 0), 0u)
                << Log::lines()[0];
            EXPECT_EQ(texture->textureFor(renderer), nullptr);
            EXPECT_EQ(Log::lines().size(), 1u) << "said once, not every frame";
        }
    }
    decoder.refuse = false;
}

TEST_F(LaterDecoding, PixelsLetGoBeforeTheyComeAreAskedForAgainWhenDrawn) {
    // The list lets each preview's pixels go at once: most entries are far off screen.
    const std::string path = writeJpeg("preview.jpg", 32, 18);
    const TexturePtr texture = Texture::load(path);
    texture->releasePixels();
    EXPECT_EQ(decoder.cancelled, 1);
    EXPECT_TRUE(decoder.waiting.empty());
    EXPECT_FALSE(texture->arriving());

    EXPECT_EQ(texture->textureFor(renderer), nullptr) << "drawn: asked for again";
    ASSERT_EQ(decoder.asked.size(), 2u);
    EXPECT_TRUE(texture->arriving());
    SDL_Surface* expected = decodedHere(path);
    decoder.answer(decodedHere(path));
    Texture::uploadArrived(renderer, 0.0);
    EXPECT_TRUE(drawsPixels(*texture, expected));

    // Far off screen again: its upload goes, and the next draw asks once more.
    texture->releaseUploads();
    EXPECT_EQ(texture->uploadCount(), 0u);
    EXPECT_EQ(texture->textureFor(renderer), nullptr);
    EXPECT_EQ(decoder.asked.size(), 3u);
    decoder.answer(decodedHere(path));
    Texture::uploadArrived(renderer, 0.0);
    EXPECT_TRUE(drawsPixels(*texture, expected));
    SDL_FreeSurface(expected);
}

TEST_F(LaterDecoding, AHalfUploadedPictureLetGoStartsOverAndOneGoneTakesNothing) {
    const std::string path = writeJpeg("big.jpg", 600, 1000);
    {
        const TexturePtr texture = Texture::load(path);
        decoder.answer(decodedHere(path));
        Texture::uploadArrived(renderer, 0.0);
        ASSERT_EQ(texture->uploadCount(), 1u) << "one band up";
        texture->releaseUploads();
        EXPECT_EQ(texture->uploadCount(), 0u);
        EXPECT_FALSE(texture->arriving());
        Texture::uploadArrived(renderer, 0.0);
        EXPECT_EQ(texture->uploadCount(), 0u) << "nothing left to upload";
        EXPECT_EQ(texture->textureFor(renderer), nullptr);
        EXPECT_EQ(decoder.asked.size(), 2u) << "read again when drawn";
    }
    // The picture went before its answer came: the decoding is called off.
    EXPECT_TRUE(decoder.waiting.empty());
    EXPECT_EQ(decoder.cancelled, 1);
    Texture::uploadArrived(renderer, 0.0);
}
