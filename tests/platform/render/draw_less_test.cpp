// Drawing less without showing anything else: layers hidden under an opaque full-screen one are
// skipped, and the pixels-drawn figure counts what was written.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/render/overlay.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/ui_factory.h"
#include "support/temp_folder.h"

using namespace lb;

namespace {

constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};
constexpr double kScreen = 1920.0 * 1080.0;
constexpr double kSquare = 200.0 * 200.0 / kScreen;

// The fader's way of covering the screen: a one-pixel black texture stretched over it.
class BlackOverlay : public Component {
public:
    float alpha = 0.0f;
    std::shared_ptr<Texture> tex = std::make_shared<Texture>(1, 1);
    BlackOverlay() {
        tex->setPixel(0, 0, {0, 0, 0, 1});
        tex->apply();
    }
    void onOverlay() override {
        Overlay::setColor({0, 0, 0, alpha});
        Overlay::drawTexture({0, 0, 1920, 1080}, tex);
    }
};

struct CoverCase {
    std::string name;
    Vec2 size;            // of the blue layer over the red square
    float alpha;          // of the blue layer
    float maskWidth;      // 0: no mask around it
    float overlayAlpha;   // of the black overlay above everything
    Color centre;         // expected at the red square's centre
    double screens;       // expected pixels drawn
};

}  // namespace

TEST(DrawLess, OnlyLayersThatCanShowAreDrawnAndCounted) {
    const double narrow = 1900.0 * 1080.0 / kScreen;
    const CoverCase cases[] = {
        // Clear, red square, blue layer over all of it: the clear and the square are hidden.
        {"opaque full screen", {1920, 1080}, 1.0f, 0, 0, kBlue, 1.0},
        {"translucent full screen", {1920, 1080}, 0.5f, 0, 0, {0.5f, 0, 0.5f, 1}, 2.0 + kSquare},
        {"opaque, a little narrower", {1900, 1080}, 1.0f, 0, 0, kBlue, 1.0 + kSquare + narrow},
        {"opaque but masked narrower", {1920, 1080}, 1.0f, 1900, 0, kBlue,
         1.0 + kSquare + narrow},
        {"black overlay past full", {1920, 1080}, 0.5f, 0, 1.5f, {0, 0, 0, 1}, 1.0},
        {"black overlay at half", {1920, 1080}, 1.0f, 0, 0.5f, {0, 0, 0.5f, 1}, 2.0},
        {"invisible overlay", {1920, 1080}, 1.0f, 0, 0.0f, kBlue, 1.0},
    };
    for (const CoverCase& c : cases) {
        HeadlessApp app;
        BlackOverlay* overlay = nullptr;
        app.registerScene("s", [&](Scene&) {
            Canvas* canvas = ui::makeCanvas("c");
            ui::makeImage(&canvas->gameObject(), "red", {200, 200}, {}, kRed);
            GameObject* parent = &canvas->gameObject();
            if (c.maskWidth > 0) {
                parent = createObject("mask", parent);
                ui::place(*parent, {0.5f, 0.5f}, {c.maskWidth, 1080});
                parent->addComponent<RectMask>();
            }
            ui::makeImage(parent, "blue", c.size, {}, {0, 0, 1, c.alpha});
            overlay = createObject("overlay")->addComponent<BlackOverlay>();
        });
        ASSERT_TRUE(app.loadScene("s"));
        overlay->alpha = c.overlayAlpha;
        app.renderNow();
        const Color px = app.pixel(960, 540);
        EXPECT_NEAR(px.r, c.centre.r, 0.01f) << c.name;
        EXPECT_NEAR(px.g, c.centre.g, 0.01f) << c.name;
        EXPECT_NEAR(px.b, c.centre.b, 0.01f) << c.name;
        EXPECT_NEAR(app.renderSystem().screensDrawn(), c.screens, 0.002) << c.name;
    }
}

TEST(DrawLess, APictureThatBecomesSeeThroughLetsWhatIsBelowShowAgain) {
    // An opaque picture goes up without alpha; once apply() makes it see-through, its upload
    // must carry alpha again.
    HeadlessApp app;
    auto tex = std::make_shared<Texture>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) tex->setPixel(x, y, kBlue);
    tex->apply();
    ASSERT_TRUE(tex->opaque());
    app.registerScene("s", [&](Scene&) {
        Canvas* canvas = ui::makeCanvas("c");
        ui::makeImage(&canvas->gameObject(), "red", {200, 200}, {}, kRed);
        ui::makeImage(&canvas->gameObject(), "pic", {1920, 1080}, {}, {1, 1, 1, 1}, Sprite(tex));
    });
    ASSERT_TRUE(app.loadScene("s"));
    app.renderNow();
    EXPECT_EQ(app.pixel(960, 540), kBlue);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) tex->setPixel(x, y, {0, 0, 1, 0});
    tex->apply();
    app.renderNow();
    EXPECT_EQ(app.pixel(960, 540), kRed);
}

TEST(DrawLess, APictureFromAFileLetsItsPixelsGoOnceUploadedAndReadsThemAgainWhenAsked) {
    test::TempFolder folder;
    const std::string path = (folder / "red.png").string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFFFF0000);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    TexturePtr tex = Texture::load(path);
    ASSERT_TRUE(tex);

    HeadlessApp app;
    app.registerScene("s", [&](Scene&) {
        Canvas* canvas = ui::makeCanvas("c");
        ui::makeImage(&canvas->gameObject(), "pic", {400, 400}, {}, {1, 1, 1, 1}, Sprite(tex));
    });
    ASSERT_TRUE(app.loadScene("s"));
    app.renderNow();
    EXPECT_EQ(app.pixel(960, 540), kRed);
    // A new renderer (a resized headless screen) uploads again from the file.
    app.setScreenSize(800, 600);
    app.renderNow();
    EXPECT_EQ(app.pixel(400, 300), kRed);
    EXPECT_EQ(tex->pixel(1, 1), kRed);

    // Pixels changed in memory are the picture from then on, not the file's.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->setPixel(x, y, kBlue);
    tex->apply();
    app.renderNow();
    EXPECT_EQ(app.pixel(400, 300), kBlue);
    app.setScreenSize(640, 480);
    app.renderNow();
    EXPECT_EQ(app.pixel(320, 240), kBlue);
}
