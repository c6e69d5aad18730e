// A photo's header, its EXIF turn and its framing into the level's 16:9 picture.
#include "platform/render/photo.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

namespace {

// Left half red, right half blue, w x h, written as JPEG and read back as bytes.
std::string halvesJpeg(const lb::test::TempFolder& folder, int w, int h) {
    lb::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<uint32_t*>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)] =
                x < w / 2 ? 0xFFFF0000u : 0xFF0000FFu;
    const auto path = folder / "halves.jpg";
    EXPECT_TRUE(lb::saveJpeg(*s, path.string(), 95));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The same JPEG with an EXIF block saying how the camera was held (little- or big-endian).
std::string withOrientation(const std::string& jpeg, int orientation, bool little) {
    auto u16 = [&](uint32_t v) {
        return little ? std::string{char(v & 0xFF), char(v >> 8)}
                      : std::string{char(v >> 8), char(v & 0xFF)};
    };
    std::string tiff = little ? "II" : "MM";
    tiff += u16(42) + (little ? std::string("\x08\0\0\0", 4) : std::string("\0\0\0\x08", 4));
    tiff += u16(1);                                    // one entry
    tiff += u16(0x0112) + u16(3) + (little ? std::string("\x01\0\0\0", 4) : std::string("\0\0\0\x01", 4));
    tiff += u16(uint32_t(orientation)) + std::string(2, '\0');
    tiff += std::string(4, '\0');                      // no next IFD
    const std::string exif = std::string("Exif\0\0", 6) + tiff;
    const size_t length = exif.size() + 2;
    const std::string app1 = std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + exif;
    return jpeg.substr(0, 2) + app1 + jpeg.substr(2);
}

uint32_t pixel(const SDL_Surface& s, int x, int y) {
    return static_cast<const uint32_t*>(s.pixels)[size_t(y) * size_t(s.pitch / 4) + size_t(x)];
}
bool reddish(uint32_t p) {
    return ((p >> 16) & 0xFF) > 180 && (p & 0xFF) < 80;
}
bool bluish(uint32_t p) {
    return (p & 0xFF) > 180 && ((p >> 16) & 0xFF) < 80;
}

}  // namespace

TEST(Photo, TurnsUprightByItsExifOrientation) {
    lb::test::TempFolder folder;
    const std::string plain = halvesJpeg(folder, 800, 400);
    struct Case {
        int orientation;
        bool little;
        int w, h;
        // Where the red half lies once upright.
        bool redLeft, redTop;
    } cases[] = {
        {1, true, 800, 400, true, false},  {3, false, 800, 400, false, false},
        {6, true, 400, 800, false, true},  {8, false, 400, 800, false, false},
        {2, true, 800, 400, false, false},
    };
    for (const Case& c : cases) {
        const std::string bytes = withOrientation(plain, c.orientation, c.little);
        const auto header = lb::readPhotoHeader(bytes);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->orientation, c.orientation);
        lb::DecodedPhoto photo = lb::decodePhoto(bytes, {400, 300, 50'000'000});
        ASSERT_TRUE(photo.pixels) << c.orientation;
        EXPECT_EQ(photo.pixels->w, c.w) << c.orientation;
        EXPECT_EQ(photo.pixels->h, c.h) << c.orientation;
        const SDL_Surface& s = *photo.pixels;
        if (c.w > c.h) {
            EXPECT_EQ(reddish(pixel(s, 20, c.h / 2)), c.redLeft) << c.orientation;
            EXPECT_EQ(bluish(pixel(s, 20, c.h / 2)), !c.redLeft) << c.orientation;
        } else {
            EXPECT_EQ(reddish(pixel(s, c.w / 2, 20)), c.redTop) << c.orientation;
            EXPECT_EQ(bluish(pixel(s, c.w / 2, 20)), !c.redTop) << c.orientation;
        }
    }
}

TEST(Photo, FramingCutsOrLetterboxesTo16By9) {
    lb::SurfacePtr square(SDL_CreateRGBSurfaceWithFormat(0, 900, 900, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(square.get(), nullptr, 0xFF00FF00u);
    // Filling the frame cuts the top and bottom off: green everywhere.
    const lb::PhotoCrop cover = lb::coverCrop(900, 900, 1920, 1080);
    lb::SurfacePtr filled = lb::framePhoto(*square, cover, 1920, 1080);
    EXPECT_EQ(pixel(*filled, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(pixel(*filled, 1919, 1079), 0xFF00FF00u);
    // Pinched out as far as it goes, the whole square shows between black bars.
    lb::PhotoCrop small = lb::clampCrop({{450, 450}, 0.01f}, 900, 900, 1920, 1080);
    EXPECT_FLOAT_EQ(small.scale, 1080.0f / 900.0f);
    lb::SurfacePtr boxed = lb::framePhoto(*square, small, 1920, 1080);
    EXPECT_EQ(pixel(*boxed, 10, 540), 0xFF000000u);
    EXPECT_EQ(pixel(*boxed, 960, 540), 0xFF00FF00u);
    EXPECT_EQ(pixel(*boxed, 1910, 540), 0xFF000000u);
    // A crop dragged far off the photo comes back onto it.
    const lb::PhotoCrop dragged = lb::clampCrop({{-5000, 99999}, cover.scale}, 900, 900, 1920, 1080);
    EXPECT_FLOAT_EQ(dragged.centre.x, 450.0f);
    EXPECT_GE(dragged.centre.y, 450.0f);
    EXPECT_LE(dragged.centre.y, 900.0f);
}
