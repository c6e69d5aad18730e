// SDL2_mixer's functions as the audio backend calls them: linked in the browser build, looked up
// in the library when the sound device opens natively (mixer_library_native.cpp, _web.cpp).
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace lb {

// Every SDL2_mixer function the backend calls, named once.
#define LB_MIXER_FUNCTIONS(X)                                                                      \
    X(Init)                                                                                        \
    X(Quit) X(OpenAudio) X(CloseAudio) X(QuerySpec) X(LoadWAV_RW) X(FreeChunk) X(AllocateChannels) \
        X(Volume) X(PlayChannelTimed) X(HaltChannel) X(Pause) X(Resume) X(Playing) X(Paused)       \
            X(LoadMUS) X(FreeMusic) X(PlayMusic) X(HaltMusic) X(PauseMusic) X(ResumeMusic)         \
                X(PausedMusic) X(PlayingMusic) X(VolumeMusic)

struct MixerLibrary {
#define LB_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    LB_MIXER_FUNCTIONS(LB_MIXER_POINTER)
#undef LB_MIXER_POINTER
};

// Fills `library` with every function; false with the reason when the library or one of them
// cannot be had. Called once, on the thread that opens the device.
bool loadMixerLibrary(MixerLibrary& library, std::string& error);

}  // namespace lb
