// Drawing only what changed since the last frame: which rectangles are found, and that a frame
// drawn that way is the frame drawn whole, pixel for pixel, through real play of every scene.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/scene.h"
#include "platform/render/frame_damage.h"
#include "platform/render/render_system.h"
#include "scenes/level_scene.h"
#include "support/menu_harness.h"
#include "support/monkey.h"

using namespace lb;

namespace {

constexpr PixelRect kScreen{0, 0, 1920, 1080};

DrawnQuad quadAt(int x, int y, int w, int h, uint64_t texture = 1) {
    DrawnQuad q;
    q.texture = texture;
    q.version = 1;
    q.corners[0] = {static_cast<float>(x), static_cast<float>(y)};
    q.corners[1] = {static_cast<float>(x + w), static_cast<float>(y)};
    q.corners[2] = {static_cast<float>(x + w), static_cast<float>(y + h)};
    q.corners[3] = {static_cast<float>(x), static_cast<float>(y + h)};
    q.color = {1, 1, 1, 1};
    q.area = {x, y, w, h};
    return q;
}

struct DamageCase {
    std::string name;
    std::vector<DrawnQuad> before, after;
    std::vector<PixelRect> expected;
};

}  // namespace

TEST(FrameDamage, FindsTheRectanglesThatChanged) {
    const DrawnQuad picture = quadAt(0, 0, 1920, 1080, 7);
    const DrawnQuad digit = quadAt(100, 40, 30, 40, 8);
    DrawnQuad nextDigit = digit;
    nextDigit.version = 2;  // the same texture with new pixels
    DrawnQuad faded = digit;
    faded.color.a = 0.5f;
    const DrawnQuad cloud = quadAt(500, 100, 200, 100, 9);
    const DrawnQuad cloudOn = quadAt(503, 100, 200, 100, 9);
    const DrawnQuad farCloud = quadAt(1500, 800, 100, 100, 10);
    const DrawnQuad farCloudOn = quadAt(1501, 800, 100, 100, 10);
    DrawnQuad panel = quadAt(600, 150, 300, 200, 11);
    panel.wholeOnly = true;  // a stretched copy: redrawn whole or not at all
    const DrawnQuad cover = quadAt(0, 0, 1920, 1080, 12);
    const DamageCase cases[] = {
        {"nothing changed", {picture, digit, cloud}, {picture, digit, cloud}, {}},
        {"new pixels in the same texture", {picture, digit}, {picture, nextDigit},
         {{100, 40, 30, 40}}},
        {"a new tint", {picture, digit}, {picture, faded}, {{100, 40, 30, 40}}},
        {"moved: where it was and where it is", {picture, cloud}, {picture, cloudOn},
         {{500, 100, 203, 100}}},
        {"two far apart stay two", {picture, cloud, farCloud}, {picture, cloudOn, farCloudOn},
         {{500, 100, 203, 100}, {1500, 800, 101, 100}}},
        {"one appeared between others", {picture, cloud}, {picture, digit, cloud},
         {{100, 40, 30, 40}}},
        {"one went", {picture, digit, cloud}, {picture, cloud}, {{100, 40, 30, 40}}},
        {"a cut whole-only draw is taken whole", {picture, cloud, panel},
         {picture, cloudOn, panel}, {{500, 100, 400, 250}}},
        {"most of the screen is the screen", {picture}, {cover}, {kScreen}},
    };
    for (const DamageCase& c : cases)
        EXPECT_EQ(damageBetween(c.before, c.after, kScreen), c.expected) << c.name;
}

TEST(FrameDamage, ManyRegionsBecomeFewThatDoNotOverlap) {
    std::vector<PixelRect> specks;
    for (int i = 0; i < 40; ++i) specks.push_back({i * 45, (i % 5) * 200, 10, 10});
    const std::vector<PixelRect> merged = mergeRegions(specks, kScreen);
    ASSERT_EQ(merged.size(), 1u);
    for (const PixelRect& s : specks) EXPECT_TRUE(contains(merged[0], s));
    const std::vector<PixelRect> touching =
        mergeRegions({{0, 0, 10, 10}, {12, 0, 10, 10}, {5, 5, 10, 10}}, kScreen);
    EXPECT_EQ(touching, (std::vector<PixelRect>{{0, 0, 22, 15}}));
    EXPECT_EQ(mergeRegions({{-50, -50, 100, 100}, {1900, 1000, 100, 100}}, kScreen),
              (std::vector<PixelRect>{{0, 0, 50, 50}, {1900, 1000, 20, 80}}));
}

namespace lb::test {
namespace {

// After each frame the game draws (only what changed), the same state is drawn whole and the
// two pictures are compared; the whole one then stands as the last frame, so every frame is
// checked against a right predecessor.
class WholeFrameCheck : public Subsystem {
public:
    WholeFrameCheck(HeadlessApp& app, SDL_Surface* surface) : m_app(app), m_surface(surface) {
        m_app.engine().addSubsystem(this);
    }
    ~WholeFrameCheck() override { m_app.engine().removeSubsystem(this); }
    WholeFrameCheck(const WholeFrameCheck&) = delete;
    WholeFrameCheck& operator=(const WholeFrameCheck&) = delete;

    void endFrame() override {
        SDL_RenderFlush(m_app.renderer());
        const size_t bytes = static_cast<size_t>(m_surface->pitch) * m_surface->h;
        m_kept.assign(static_cast<const uint8_t*>(m_surface->pixels),
                      static_cast<const uint8_t*>(m_surface->pixels) + bytes);
        m_drawnPart += m_app.renderSystem().screensDrawn();
        if (m_app.renderSystem().screenChanged()) ++m_changed;
        m_app.renderSystem().invalidateFrame();
        m_app.renderNow();
        ++m_frames;
        // A frame drawn whole covers the screen at least once (the clear or an opaque layer);
        // less would mean it was not drawn whole and the comparison proves nothing.
        if (m_app.renderSystem().screensDrawn() < 0.999 && m_failure.empty())
            m_failure = "frame " + std::to_string(m_frames) + " in " + m_scene +
                        " was not drawn whole when asked";
        if (std::memcmp(m_kept.data(), m_surface->pixels, bytes) == 0) return;
        if (!m_failure.empty()) return;
        // The colour only: the unused byte of a surface without alpha may hold anything.
        const SDL_PixelFormat* f = m_surface->format;
        const uint32_t colour = f->Rmask | f->Gmask | f->Bmask | f->Amask;
        for (int y = 0; y < m_surface->h; ++y) {
            const auto* a = reinterpret_cast<const uint32_t*>(m_kept.data() + y * m_surface->pitch);
            const auto* b = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch);
            for (int x = 0; x < m_surface->w; ++x) {
                if (((a[x] ^ b[x]) & colour) == 0) continue;
                char text[160];
                std::snprintf(text, sizeof text, "frame %d in %s: pixel %d,%d kept %08x, whole %08x",
                              m_frames, m_scene.c_str(), x, y, a[x], b[x]);
                m_failure = text;
                return;
            }
        }
    }
    void setScene(std::string scene) { m_scene = std::move(scene); }
    const std::string& failure() const { return m_failure; }
    int frames() const { return m_frames; }
    // Screens drawn by the kept frames, summed, and how many of them changed the screen.
    double screensDrawn() const { return m_drawnPart; }
    int changedFrames() const { return m_changed; }

private:
    HeadlessApp& m_app;
    SDL_Surface* m_surface;
    std::vector<uint8_t> m_kept;
    std::string m_failure, m_scene;
    int m_frames = 0;
    int m_changed = 0;
    double m_drawnPart = 0.0;
};

struct ScreenCase {
    int width, height;
    bool inTexture;  // kept in a texture and copied out, as on a GPU
};

class FrameKeep : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(FrameKeep, EveryFrameDrawnInPartsIsTheFrameDrawnWhole) {
    const std::filesystem::path pack = generatedPack();
    if (pack.empty()) GTEST_SKIP() << "this build made no level pack";
    HeadlessApp::Options options;
    options.width = GetParam().width;
    options.height = GetParam().height;
    options.renderEveryFrame = true;
    MenuHarness game(testLinks(), options, nullptr, pack);
    game.app->registerScenes(registerLevelScene);
    game.app->renderSystem().setKeepInTexture(GetParam().inTexture);
    WholeFrameCheck check(*game.app, game.app->surface());
    Monkey monkey(*game.app, 20261223);
    const float w = static_cast<float>(options.width), h = static_cast<float>(options.height);
    for (const char* scene : {"start_menu", "select_level", "level"}) {
        check.setScene(scene);
        game.boot(scene, 2);
        game.app->stepFrames(40);  // fades, the list filling, the level's intro
        for (int i = 0; i < 10 && check.failure().empty(); ++i) monkey.act();
    }
    // Zoom and pan, which the monkey does not do: the kept stretch of a moving picture.
    check.setScene("level, zoomed");
    game.boot("level", 2);
    game.app->stepFrames(200);
    game.app->pinch(w * 0.5f, h * 0.5f, 2.0f, 8);
    game.app->stepFrames(20);
    game.app->drag(w * 0.5f, h * 0.5f, w * 0.4f, h * 0.45f, 6);
    game.app->scroll(w * 0.3f, h * 0.6f, -3.0f);
    game.app->stepFrames(40);
    EXPECT_EQ(check.failure(), "");
    EXPECT_GT(check.frames(), 300);
    // A level that holds still draws next to nothing, and its frames change nothing on the
    // screen, so they need not be presented (nor copied out of the kept texture).
    check.setScene("level, still");
    const int before = check.frames(), changedBefore = check.changedFrames();
    const double drawnBefore = check.screensDrawn();
    game.app->stepFrames(60);
    EXPECT_EQ(check.failure(), "");
    const int frames = check.frames() - before;
    EXPECT_LT((check.screensDrawn() - drawnBefore) / frames, 0.1);
    EXPECT_EQ(check.changedFrames() - changedBefore, 0);
}

// The screen the pictures are made for, and one they are stretched to.
INSTANTIATE_TEST_SUITE_P(Screens, FrameKeep,
                         ::testing::Values(ScreenCase{1920, 1080, false},
                                           ScreenCase{1280, 720, false},
                                           ScreenCase{1280, 720, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) +
                                    (info.param.inTexture ? "_in_a_texture" : "");
                         });

}  // namespace
}  // namespace lb::test
