// What the per-frame contact step costs in a scene the size of a level, by number of colliders.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"

namespace {

// A level scene holds a few hundred objects: the picture, the hidden items, panel copies.
constexpr int kPlainObjects = 400;

void BM_ContactStep(benchmark::State& state) {
    lb::Log::setEcho(false);
    const int colliders = static_cast<int>(state.range(0));
    lb::Engine engine;
    engine.scenes().registerScene("s", [colliders](lb::Scene&) {
        lb::GameObject* root = lb::createObject("root");
        for (int i = 0; i < kPlainObjects; ++i) lb::createObject("o" + std::to_string(i), root);
        for (int i = 0; i < colliders; ++i) {
            lb::GameObject* o = lb::createObject("c" + std::to_string(i), root);
            o->transform().setPosition(
                {static_cast<float>(i % 20) * 3.0f, static_cast<float>(i / 20) * 3.0f, 0.0f});
            auto* box = o->addComponent<lb::BoxCollider2D>();
            box->size = {2.0f, 2.0f};
            box->isTrigger = (i % 2) == 0;
        }
    });
    engine.scenes().loadSceneNow("s");
    lb::Physics2D& physics = engine.ownedSubsystem<lb::Physics2D>();
    for (auto _ : state) {
        physics.step();
        benchmark::DoNotOptimize(physics.contactCount());
    }
}
BENCHMARK(BM_ContactStep)->Arg(2)->Arg(20)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
