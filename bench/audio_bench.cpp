// What sound and animation cost: decoding a level track whole (on a thread of its own, started as
// the level loads; the clip let go here waits for it) and one frame of many animators.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/backend/sdl/sdl_audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/animator.h"
#include "support/sound_files.h"
#include "support/temp_folder.h"

namespace {

// A minute of stereo music at 44.1 kHz, the shape of a level track.
void BM_DecodeOggTrack(benchmark::State& state) {
    lb::Log::setEcho(false);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    lb::test::TempFolder folder;
    const auto file = folder.path() / "music1.ogg";
    lb::test::writeToneOgg(file, {60.0f, 330.0f, 44100, 2, 0.4f});
    lb::Engine engine;
    auto backend = lb::SdlAudio::open();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string error;
        auto data = backend->decode(file.string(), error);
        if (!data) {
            state.SkipWithError("no decoder");
            break;
        }
        bytes = data->bytes;
        benchmark::DoNotOptimize(data);
    }
    state.counters["decoded_MiB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_DecodeOggTrack)->Unit(benchmark::kMillisecond);

// Every animator of a busy scene stepping one frame, each writing two tracks.
void BM_AnimatorFrame(benchmark::State& state) {
    lb::Log::setEcho(false);
    lb::Engine engine;
    auto clip = std::make_shared<lb::AnimationClip>("pulse", 1.0f, true);
    clip->addTrack(std::vector<lb::Keyframe<float>>{{0, 0}, {0.5f, 1}, {1, 0}},
                   [](lb::GameObject& o, float v) { o.transform().setLocalRotation(v); });
    clip->addTrack(
        std::vector<lb::Keyframe<lb::Vec3>>{
            {0, {1, 1, 1}}, {0.5f, {1.2f, 1.2f, 1}}, {1, {1, 1, 1}}},
        [](lb::GameObject& o, lb::Vec3 s) { o.transform().setLocalScale(s); });
    auto controller = std::make_shared<lb::AnimatorController>();
    controller->addBool("on").addState("idle", nullptr).addState("pulse", clip);
    controller->addTransition({"idle", "pulse", {{"on", true}}});
    for (int i = 0; i < state.range(0); ++i) {
        auto* a = lb::createObject("o")->addComponent<lb::Animator>();
        a->setController(controller);
        a->setBool("on", true);
    }
    for (auto _ : state) engine.frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
