// Sprites from files and game paths, and the cache that shares decoded pictures.
#include "platform/ui/sprite.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/resources.h"

using namespace lb;
namespace fs = std::filesystem;

namespace {
// Real picture files are written to a temporary folder before each test, so decoding runs on
// actual JPEG and PNG data.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("lb_sprite_test_" + std::to_string(::getpid()));
        fs::create_directories(root / "levels" / "12");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, SDL_PIXELFORMAT_RGB888);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 30, 30));
        IMG_SaveJPG(s, (root / "levels" / "12" / "preview.jpg").c_str(), 95);
        SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        // The fill stores the value as it is, without blending. Alpha 0x80 is 128 / 255, about
        // 0.502, hence the tolerance where the pixel is read back.
        SDL_FillRect(a, nullptr, 0x80FFFFFF);
        IMG_SavePNG(a, (root / "levels" / "12" / "1.png").c_str());
        SDL_FreeSurface(s);
        SDL_FreeSurface(a);
    }
    // This also runs after a failed assertion in a test, so the folder does not stay behind.
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};
}  // namespace

TEST_F(SpriteTest, LoadsJpegAndPngAndSharesWhatIsStillHeld) {
    const std::string jpg = (root / "levels" / "12" / "preview.jpg").string();
    Sprite a = Sprite::load(jpg);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.width(), 30.0f);
    EXPECT_EQ(a.height(), 20.0f);
    EXPECT_TRUE(a.texture()->opaque()) << "a JPEG has no alpha";
    // The first sprite still holds the picture, so loading the path again must return the same
    // texture, not an equal copy.
    Sprite b = Sprite::load(jpg);
    EXPECT_EQ(a.texture(), b.texture());
    Sprite png = Sprite::load((root / "levels" / "12" / "1.png").string());
    ASSERT_TRUE(png);
    EXPECT_FALSE(png.texture()->opaque());
    EXPECT_NEAR(png.texture()->pixel(3, 3).a, 0.5f, 0.01f);
    EXPECT_FALSE(Sprite::load((root / "missing.png").string()));
}

TEST_F(SpriteTest, GamePathsGoThroughTheEnginesResources) {
    Engine engine;
    Resources resources(root);
    EXPECT_FALSE(Sprite::fromResources("levels\\12\\preview")) << "no resources set yet";
    engine.setResources(&resources);
    // Game paths are relative to the root and have no file extension. Backslashes and forward
    // slashes both work, and the lookup finds a JPEG here and a PNG below.
    Sprite preview = Sprite::fromResources("levels\\12\\preview");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview.width(), 30.0f);
    EXPECT_TRUE(Sprite::fromResources("levels/12/1"));
    EXPECT_FALSE(Sprite::fromResources("levels\\12\\2"));
}
