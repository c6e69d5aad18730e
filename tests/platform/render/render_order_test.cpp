// What ends up on top: world sprites under canvases, canvases by sort order, children over
// parents, later siblings over earlier, overlays over everything with lower depths on top.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/overlay.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_factory.h"

using namespace lb;

namespace {

// Channels are all 0 or 1, which 8-bit pixels hold without rounding, so drawn colours can be
// compared with EXPECT_EQ.
constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1},
    kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1}, kCyan{0, 1, 1, 1};

// Draws two overlay rectangles at different depths.
class TwoOverlays : public Component {
public:
    std::shared_ptr<Texture> tex = std::make_shared<Texture>(1, 1);
    TwoOverlays() {
        // One white pixel, so that the overlay colour alone decides what is seen.
        tex->setPixel(0, 0, {1, 1, 1, 1});
        tex->apply();
    }
    // The rectangles share the corner up to (100, 100). The one with the lower depth is drawn by
    // the first call, so if call order decided, the black one would cover it; white at (50, 50)
    // shows that depth decides.
    void onOverlay() override {
        Overlay::setDepth(-5);
        Overlay::setColor(kWhite);
        Overlay::drawTexture({0, 0, 100, 100}, tex);
        Overlay::setDepth(0);
        Overlay::setColor(kBlack);
        Overlay::drawTexture({0, 0, 200, 200}, tex);
    }
};

}  // namespace

TEST(RenderOrder, LayersAndSiblingsStackAsTheTreeSays) {
    HeadlessApp app;
    app.registerScene("r", [](Scene&) {
        GameObject* cam = createObject("cam");
        cam->addComponent<Camera>()->setBackgroundColor(kCyan);
        GameObject* world = createObject("world");
        auto tex = std::make_shared<Texture>(1, 1);
        tex->setPixel(0, 0, {1, 1, 1, 1});
        tex->apply();
        auto* sr = world->addComponent<SpriteRenderer>();
        sr->sprite = Sprite(tex, 0.1f);  // 10 world units = 1080 px at size 5: covers the screen
        sr->color = kBlue;

        // Made first but drawn last: a higher sort order.
        Canvas* top = ui::makeCanvas("top", 3);
        ui::makeImage(&top->gameObject(), "green", {100, 100}, {0, 0}, kGreen);
        Canvas* base = ui::makeCanvas("base", 0);
        // With the origin at the screen's centre (960, 540), the parent spans x 660 to 1260 and
        // its child x 710 to 910. The green square spans 910 to 1010, so the points sampled at x
        // 810 and 1160 are clear of it.
        Image* parent = ui::makeImage(&base->gameObject(), "parent", {600, 300}, {0, 0}, kRed);
        ui::makeImage(&parent->gameObject(), "child", {200, 200}, {-150, 0}, kYellow);
        ui::makeImage(&base->gameObject(), "earlier", {100, 100}, {400, 0}, kRed);
        // The two squares span x 1310 to 1410 and 1330 to 1430; x = 1395 lies in both, so the
        // sample tells which is on top.
        ui::makeImage(&base->gameObject(), "later", {100, 100}, {420, 0}, kYellow);
        createObject("overlays")->addComponent<TwoOverlays>();
    });
    ASSERT_TRUE(app.loadScene("r"));
    app.stepFrames(1);
    app.renderNow();
    EXPECT_EQ(app.pixel(960, 540), kGreen) << "higher canvas over lower";
    EXPECT_EQ(app.pixel(960 - 150, 540), kYellow) << "child over parent";
    EXPECT_EQ(app.pixel(960 + 200, 540), kRed);
    EXPECT_EQ(app.pixel(960 + 435, 540), kYellow) << "later sibling over earlier";
    // y = 100 is above the parent, whose top edge is at 390, so no canvas image covers the sprite
    // there.
    EXPECT_EQ(app.pixel(960, 100), kBlue) << "world sprite under the canvases";
    EXPECT_EQ(app.pixel(50, 50), kWhite) << "lower overlay depth on top";
    EXPECT_EQ(app.pixel(150, 150), kBlack) << "overlays over everything else";
}

TEST(RenderOrder, OverlayAlphaOutsideTheRangeIsClampedAndTheCanvasShowsThrough) {
    struct Fade : Component {
        float alpha = 0;
        std::shared_ptr<Texture> tex = std::make_shared<Texture>(1, 1);
        void onOverlay() override {
            tex->setPixel(0, 0, {0, 0, 0, 1});
            Overlay::setColor({0.3f, 0.9f, 0.1f, alpha});  // only the alpha matters on black
            Overlay::drawTexture({0, 0, 1920, 1080}, tex);
        }
    };
    HeadlessApp app;
    Fade* fade = nullptr;
    app.registerScene("f", [&](Scene&) {
        Canvas* c = ui::makeCanvas("c");
        ui::makeImage(&c->gameObject(), "white", {1920, 1080}, {}, kWhite);
        // Kept so that the cases below can change its alpha; the pointer is null until loadScene
        // has run this builder.
        fade = createObject("fade")->addComponent<Fade>();
    });
    ASSERT_TRUE(app.loadScene("f"));
    struct Case {
        float alpha;
        float grey;
    };
    // Black with alpha a over white leaves 1 - a: 1.4 counts as 1 and gives 0, -0.3 counts as 0
    // and gives 1, and 0.5 gives 0.5.
    for (const Case c : {Case{1.4f, 0.0f}, Case{-0.3f, 1.0f}, Case{0.5f, 0.5f}}) {
        fade->alpha = c.alpha;
        // onOverlay reads alpha while drawing, so each case needs a render of its own.
        app.renderNow();
        // Half grey is 127 or 128 out of 255, so 0.498 or 0.502, hence the tolerance.
        EXPECT_NEAR(app.pixel(10, 10).r, c.grey, 0.01f) << c.alpha;
    }
}

TEST(RenderOrder, OffScreenEntriesOfALongListAreCulled) {
    HeadlessApp app;
    app.registerScene("l", [](Scene&) {
        Canvas* c = ui::makeCanvas("c");
        GameObject* content = createObject("content", &c->gameObject());
        ui::place(*content, {0.5f, 1.0f}, {600, 315 * 170.0f}, {0, 0}, {0.5f, 1.0f});
        for (int i = 0; i < 315; ++i) {
            Image* row = ui::makeImage(content, "row", {580, 160}, {}, kWhite);
            // Row i starts 170 * i below the top of the list: 160 for each row and a gap of 10.
            ui::place(row->gameObject(), {0.5f, 1.0f}, {580, 160}, {0, -170.0f * i}, {0.5f, 1.0f});
            ui::makeImage(&row->gameObject(), "preview", {200, 140}, {-180, 0}, kBlue);
        }
    });
    ASSERT_TRUE(app.loadScene("l"));
    app.stepFrames(1);
    const DrawList& list = app.renderSystem().drawList();
    // Row 6 starts at 1020 and row 7 at 1190, below the 1080-pixel screen, so 7 rows of two images
    // show, 14 quads. The bound of 16 allows one row more and leaves at least 614 of the 630
    // images undrawn.
    EXPECT_LE(list.quads().size(), 2u * 8u) << "only the rows on the screen are drawn";
    EXPECT_GT(list.culledCount(), 500);
}

TEST(RenderOrder, TexturesUploadOncePerRendererAndAgainOnlyAfterApply) {
    HeadlessApp app;
    auto tex = std::make_shared<Texture>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) tex->setPixel(x, y, kRed);
    tex->apply();
    app.registerScene("t", [&](Scene&) {
        Canvas* c = ui::makeCanvas("c");
        ui::makeImage(&c->gameObject(), "img", {400, 400}, {}, kWhite, Sprite(tex));
    });
    ASSERT_TRUE(app.loadScene("t"));
    app.renderNow();
    // Kept to compare with later calls: the same handle after another render shows that no new
    // texture was made for this renderer.
    SDL_Texture* first = tex->textureFor(app.renderSystem().renderer());
    app.renderNow();
    EXPECT_EQ(tex->textureFor(app.renderSystem().renderer()), first);
    EXPECT_EQ(app.pixel(960, 540), kRed);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) tex->setPixel(x, y, kGreen);
    app.renderNow();
    EXPECT_EQ(app.pixel(960, 540), kRed) << "pixel changes wait for apply";
    tex->apply();
    app.renderNow();
    EXPECT_EQ(app.pixel(960, 540), kGreen);
    EXPECT_EQ(tex->textureFor(app.renderSystem().renderer()), first) << "updated in place";
}

TEST(RenderOrder, MirroredAndTurnedPicturesLandWhereTheirTransformSays) {
    HeadlessApp app;
    auto tex = std::make_shared<Texture>(2, 1);
    tex->setPixel(0, 0, kRed);  // left
    tex->setPixel(1, 0, kGreen);
    tex->apply();
    app.registerScene("m", [&](Scene&) {
        createObject("cam")->addComponent<Camera>()->setBackgroundColor(kBlack);
        auto* sr = createObject("mirrored")->addComponent<SpriteRenderer>();
        sr->sprite = Sprite(tex, 0.5f);  // 4 x 2 world units, centred
        sr->flipX = true;
        Canvas* c = ui::makeCanvas("c");
        Image* turned =
            ui::makeImage(&c->gameObject(), "turned", {200, 100}, {0, 300}, kWhite, Sprite(tex));
        turned->transform().setLocalRotation(90.0f);  // left end now at the bottom
    });
    ASSERT_TRUE(app.loadScene("m"));
    app.renderNow();
    // Size 5: 108 px per unit; the sprite spans x 960 +- 216 and y 540 +- 108.
    EXPECT_EQ(app.pixel(960 - 150, 540), kGreen);
    // Mirroring swaps the ends: the red pixel, on the left in the texture, is drawn on the right.
    EXPECT_EQ(app.pixel(960 + 150, 540), kRed);
    // Turned a quarter counter-clockwise about its centre at screen (960, 240).
    const Color low = app.pixel(960, 240 + 70);
    // The turned picture is 100 wide and 200 tall, y 140 to 340, so y = 310 and y = 170 fall in
    // its lower and upper halves, well away from the seam at 240.
    const Color high = app.pixel(960, 240 - 70);
    // Limits rather than exact colours leave room for small differences in how a turned picture is
    // drawn.
    EXPECT_GT(low.r, 0.9f);
    EXPECT_LT(low.g, 0.1f);
    EXPECT_GT(high.g, 0.9f);
    EXPECT_LT(high.r, 0.1f);
}
