// SDL2_mixer opened when the sound device is. It and the decoders it brings along (some fifteen
// libraries: FluidSynth with GLib, JACK and D-Bus, ModPlug, FLAC, mpg123, Opus) take about 8 ms
// to map and link when the game starts, and a headless run never plays a sound.
#include "platform/backend/sdl/mixer_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace lb {

bool loadMixerLibrary(MixerLibrary& library, std::string& error) {
    void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = dlerror();
        return false;
    }
    MixerLibrary found;
    const auto lookUp = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function && error.empty()) error = std::string("SDL2_mixer has no ") + name;
    };
#define LB_MIXER_LOOK_UP(name) lookUp(found.name, "Mix_" #name);
    LB_MIXER_FUNCTIONS(LB_MIXER_LOOK_UP)
#undef LB_MIXER_LOOK_UP
    if (!error.empty()) return false;
    library = found;
    return true;
}

}  // namespace lb
