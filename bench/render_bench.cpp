// What a frame costs (the Time column, in ms per frame) on the headless software renderer: the demo
// scene, and a frame shaped like a level (a full-screen JPEG picture, 30 item pictures, 6 texts).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/backend/headless/headless_app.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "scenes/ui_demo_scene.h"

namespace {

namespace fs = std::filesystem;
using namespace lb;

// A busy 1920x1080 picture (JPEG) and a round item picture with alpha (PNG), made once.
struct Art {
    // The folder name depends only on the process id, so the static Art of each of the two
    // benchmarks below uses the same folder: the second writes the same files again, and both are
    // built before their timed loops.
    Art() {
        dir = fs::temp_directory_path() / ("lb_render_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        SDL_Surface* bg = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGB888);
        auto* px = static_cast<uint32_t*>(bg->pixels);
        for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 1920; ++x) {
                // The sine keeps red within 28 to 228 and green within 38 to 218, so neither
                // spills into a neighbouring channel when shifted; blue is cut to its low byte and
                // wraps instead.
                const auto r = static_cast<uint32_t>(128 + 100 * std::sin(x * 0.013 + y * 0.007));
                const auto g = static_cast<uint32_t>(128 + 90 * std::sin(y * 0.011));
                const auto b = static_cast<uint32_t>((x * 7 + y * 3) & 0xFF);
                // The pitch is in bytes and may include padding, so a quarter of it, not the
                // width, is the step between rows of 32-bit pixels.
                px[y * (bg->pitch / 4) + x] = (r << 16) | (g << 8) | b;
            }
        background = (dir / "background.jpg").string();
        IMG_SaveJPG(bg, background.c_str(), 90);
        SDL_FreeSurface(bg);
        SDL_Surface* it = SDL_CreateRGBSurfaceWithFormat(0, 160, 160, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* ip = static_cast<uint32_t*>(it->pixels);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x) {
                // Distance from the centre as a share of the radius: 0 at (80, 80), exactly 1 at
                // (0, 80), which is already transparent, and about 1.41 at the corner (0, 0).
                const float d = std::hypot(x - 80.0f, y - 80.0f) / 80.0f;
                const auto a = static_cast<uint32_t>(d < 1.0f ? 255 : 0);
                ip[y * (it->pitch / 4) + x] = (a << 24) | (0xE0u << 16) | ((x & 0xFF) << 8) | 0x40u;
            }
        item = (dir / "item.png").string();
        IMG_SavePNG(it, item.c_str());
        SDL_FreeSurface(it);
    }
    // Runs at program exit for the static objects; the later one finds the folder gone, which
    // remove_all does not treat as an error.
    ~Art() { fs::remove_all(dir); }
    fs::path dir;
    std::string background, item;
};

HeadlessApp::Options rendering() {
    HeadlessApp::Options o;
    // Without this the timed steps would leave out the drawing that these benchmarks measure.
    o.renderEveryFrame = true;
    return o;
}

void BM_UiDemoFrame(benchmark::State& state) {
    Log::setEcho(false);
    HeadlessApp app(rendering());
    app.registerScenes(registerUiDemoScene);
    app.loadScene("ui_demo");
    app.stepFrames(70);  // past the fade; text lines are in the cache
    for (auto _ : state) app.stepFrames(1);
}
BENCHMARK(BM_UiDemoFrame)->Unit(benchmark::kMillisecond);

void BM_LevelLikeFrame(benchmark::State& state) {
    // Static because the library may call this function several times while it settles on an
    // iteration count; it also lets the scene lambda use art without capturing it.
    static Art art;
    Log::setEcho(false);
    HeadlessApp app(rendering());
    app.registerScene("level_like", [](Scene&) {
        Canvas* c = ui::makeCanvas("Canvas", 0, 1.0f);
        GameObject* root = &c->gameObject();
        Image* bg = ui::makeImage(root, "background_level", {1920, 1080}, {}, {1, 1, 1, 1},
                                  Sprite::load(art.background));
        bg->raycastTarget = false;
        for (int i = 0; i < 30; ++i) {
            // Six columns by five rows: item 0 lands at (-700, -380) and item 29, in column 5 and
            // row 4, at (500, 340).
            const float x = -700.0f + static_cast<float>(i % 6) * 240.0f;
            const float y = -380.0f + static_cast<float>(i / 6) * 180.0f;
            ui::makeImage(root, "item_1_" + std::to_string(i + 1), {110, 110}, {x, y}, {1, 1, 1, 1},
                          Sprite::load(art.item));
        }
        for (int i = 0; i < 6; ++i)
            ui::makeText(root, "text_" + std::to_string(i), "Item word " + std::to_string(i),
                         {360, 60}, {760, 300.0f - 90.0f * static_cast<float>(i)}, 40,
                         {1, 1, 1, 1});
    });
    app.loadScene("level_like");
    // Untimed, so that work done only in the first frames stays out of the per-frame figure.
    app.stepFrames(3);
    for (auto _ : state) app.stepFrames(1);
}
BENCHMARK(BM_LevelLikeFrame)->Unit(benchmark::kMillisecond);

// The level picture alone, decoded from its file.
void BM_DecodeLevelJpeg(benchmark::State& state) {
    static Art art;
    // Nothing reads the loaded picture, so DoNotOptimize keeps the compiler from dropping the
    // work.
    for (auto _ : state) benchmark::DoNotOptimize(Texture::load(art.background));
}
BENCHMARK(BM_DecodeLevelJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
