// Reading the audio switches from the preferences store.
#include "audio/audio_settings.h"

#include "platform/core/engine.h"
#include "platform/storage/preferences.h"
#include "session/preference_keys.h"

namespace audio_settings {

namespace {
bool isOn(const char* key) {
    const lb::Preferences* prefs = lb::engine().preferences();
    return (prefs ? prefs->getInt(key, 1) : 1) == 1;
}
}  // namespace

bool musicOn() {
    return isOn(keys::kEnableMusic);
}

bool soundsOn() {
    return isOn(keys::kEnableSounds);
}

}  // namespace audio_settings
