// Fuzz target: the WAV and Ogg header probe must neither read out of bounds nor report nonsense.
#include <cstdint>
#include <cstdlib>

#include "platform/audio/clip_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto info = lb::probeClip(data, size);
    if (info && (info->channels <= 0 || info->sampleRate <= 0 || info->seconds() < 0.0))
        std::abort();
    return 0;
}
