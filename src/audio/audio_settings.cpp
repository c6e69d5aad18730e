// Reading the audio switches.
#include "audio/audio_settings.h"

#include <utility>

namespace audio_settings {

namespace {
IntReader& reader() {
    // Until the stored settings are wired in, nothing is stored and every key reads its default.
    static IntReader r = [](std::string_view, int fallback) { return fallback; };
    return r;
}

bool isOn(std::string_view key) {
    return reader()(key, 1) == 1;
}
}  // namespace

bool musicOn() {
    return isOn("enable_music");
}

bool soundsOn() {
    return isOn("enable_sounds");
}

void setReader(IntReader r) {
    reader() = r ? std::move(r) : [](std::string_view, int fallback) { return fallback; };
}

}  // namespace audio_settings
