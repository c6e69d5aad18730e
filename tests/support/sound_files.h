// Small sound files written on the fly for the audio tests: sine tones as WAV or Ogg Vorbis.
#pragma once

#include <filesystem>

namespace lb::test {

struct Tone {
    float seconds = 0.5f;
    float hz = 440.0f;
    int rate = 22050;
    int channels = 1;
    float amplitude = 0.5f;
};

// 16-bit PCM WAV.
void writeToneWav(const std::filesystem::path& path, const Tone& tone = {});
// Ogg Vorbis, encoded here with libvorbisenc.
void writeToneOgg(const std::filesystem::path& path, const Tone& tone = {});

}  // namespace lb::test
