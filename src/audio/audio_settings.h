// The music and sound switches as the audio code reads them from the stored settings.
#pragma once

#include "platform/core/event.h"

namespace audio_settings {

// "enable_music" and "enable_sounds" (default 1): on only when the stored value is exactly 1.
// Without a preferences store both read as on.
bool musicOn();
bool soundsOn();

// Raised by the music switch after it has stored its new value; listeners run at once. It is
// the audio's own, so what plays the music listens without knowing the menu that switches it.
inline lb::Event musicStateChanged;

}  // namespace audio_settings
