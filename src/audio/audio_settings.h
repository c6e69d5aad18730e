// The music and sound switches as the audio code reads them from the stored settings.
#pragma once

#include <functional>
#include <string_view>

namespace audio_settings {

// "enable_music" and "enable_sounds" (default 1): on only when the stored value is exactly 1.
bool musicOn();
bool soundsOn();

// Where the stored integers come from: (key, default) -> value.
using IntReader = std::function<int(std::string_view key, int fallback)>;
void setReader(IntReader reader);

}  // namespace audio_settings
