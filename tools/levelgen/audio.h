// Synthesised music and sound effects of the game, encoded as Ogg Vorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output_file.h"
#include "problems.h"

namespace levelgen {

inline constexpr int kSampleRate = 44100;

// One sound to make: its resource name (sounds/<name>.ogg) and recipe number.
struct SoundRecipe {
    std::string name;
    int recipe = 0;
};
std::vector<SoundRecipe> soundRecipes();

// Interleaved stereo samples in -1..1. Music loops: its length is a whole number of bars and
// notes that ring past the end continue at the start, so the end joins the start.
std::vector<float> synthesize(const SoundRecipe& sound);
bool isMusic(const SoundRecipe& sound);

// Ogg Vorbis with a fixed stream serial, so equal samples give equal bytes.
std::vector<uint8_t> encodeOgg(const std::vector<float>& stereo, int rate, float quality);

OutputFile makeSound(const SoundRecipe& sound, Problems& problems);

}  // namespace levelgen
