// What the headless driver costs per answer: escaping a long mixed-script string, and the
// `state` and `find` answers on the start menu, which a script asks for after most steps.
#include <benchmark/benchmark.h>

#include <string>

#include "app/json_writer.h"
#include "app/script_driver.h"
#include "platform/system/url_opener.h"
#include "platform/backend/headless/headless_app.h"
#include "platform/core/log.h"
#include "platform/storage/preferences.h"
#include "platform/storage/resources.h"
#include "platform/text/localization.h"
#include "scenes/start_menu_scene.h"

namespace {

void BM_JsonEscapeMixedText(benchmark::State& state) {
    std::string text;
    while (text.size() < 4096) text += "Größe \"quoted\"\t日本語 😀 line\n";
    for (auto _ : state) benchmark::DoNotOptimize(lookabout::JsonWriter::quote(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonEscapeMixedText);

// The start menu booted on the generated pack, with the services a headless run has.
struct Menu {
    lb::Resources resources{LB_DATA_DIR};
    lb::Preferences prefs;
    lb::Localization localization;
    lb::RecordingUrlOpener urls;
    lb::HeadlessApp app;
    lookabout::ScriptDriver driver{app};
    Menu() {
        lb::Log::setEcho(false);
        localization.loadFolder(std::string(LB_DATA_DIR) + "/text");
        app.engine().setResources(&resources);
        app.engine().setPreferences(&prefs);
        app.engine().setLocalization(&localization);
        app.engine().setUrlOpener(&urls);
        registerStartMenuScene(app.engine().scenes());
        app.loadScene("start_menu");
        app.stepFrames(60);
    }
};

void BM_DriverAnswer(benchmark::State& state, const char* line) {
    Menu menu;
    for (auto _ : state) benchmark::DoNotOptimize(menu.driver.execute(line));
}
BENCHMARK_CAPTURE(BM_DriverAnswer, state, "state button_play");
BENCHMARK_CAPTURE(BM_DriverAnswer, find, "find button");
BENCHMARK_CAPTURE(BM_DriverAnswer, frame, "frames 1");

}  // namespace

BENCHMARK_MAIN();
