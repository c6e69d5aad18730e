// Reads the length and format of a WAV or Ogg (Vorbis or Opus) file from its headers alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace lb {

struct ClipInfo {
    enum class Format { Wav, OggVorbis, OggOpus };
    Format format = Format::Wav;
    int channels = 0;
    int sampleRate = 0;
    uint64_t frames = 0;  // samples per channel
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

// The headless backend has no decoder, yet it must know when a clip ends so that a source stops
// playing at the same moment as it would with sound. Returns nothing for anything it cannot
// vouch for: unknown formats, truncated headers, zero channels or rate.
std::optional<ClipInfo> probeClip(const uint8_t* data, size_t size);

}  // namespace lb
