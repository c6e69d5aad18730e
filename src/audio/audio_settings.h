// The music and sound switches as the audio code reads them from the stored settings.
#pragma once

namespace audio_settings {

// "enable_music" and "enable_sounds" (default 1): on only when the stored value is exactly 1.
// Without a preferences store both read as on.
bool musicOn();
bool soundsOn();

}  // namespace audio_settings
