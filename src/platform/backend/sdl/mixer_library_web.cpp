// The browser build links SDL2_mixer in: its functions are simply there.
#include "platform/backend/sdl/mixer_library.h"

namespace lb {

bool loadMixerLibrary(MixerLibrary& library, std::string& /*error*/) {
#define LB_MIXER_LINKED(name) library.name = &::Mix_##name;
    LB_MIXER_FUNCTIONS(LB_MIXER_LINKED)
#undef LB_MIXER_LINKED
    return true;
}

}  // namespace lb
