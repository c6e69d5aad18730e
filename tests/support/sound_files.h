// Small sound files written on the fly for the audio tests: sine tones as WAV or Ogg Vorbis.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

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

// An empty folder of its own for one test, removed with everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace test_support
