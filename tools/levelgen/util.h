// Small helpers of the level generator: a seeded PRNG, UTF-8 and string handling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace levelgen {

// xoshiro256** seeded through splitmix64. Our own generator rather than <random>'s
// distributions, whose results differ between standard libraries: the pack must come out
// byte for byte the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint64_t next();
    // Uniform in [0, 1).
    double uniform();
    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Uniform integer in [0, bound); bound must be positive.
    uint32_t below(uint32_t bound);
    template <class T>
    void shuffle(std::vector<T>& v) {
        for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[below(uint32_t(i))]);
    }

private:
    uint64_t m_s[4];
};

// A stable 64-bit hash (FNV-1a) for seeding from text.
uint64_t hashText(std::string_view text, uint64_t seed = 1469598103934665603ull);

// UTF-8: decode to code points (invalid bytes become U+FFFD) and encode one code point.
std::vector<char32_t> decodeUtf8(std::string_view text);
std::string encodeUtf8(char32_t cp);
std::string encodeUtf8(const std::vector<char32_t>& cps);
// True when text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

std::vector<std::string> split(std::string_view text, char sep);
std::string_view trim(std::string_view text);
bool startsWith(std::string_view text, std::string_view prefix);

// Lower-case ASCII and Latin-1/Cyrillic letters, enough to compare names across languages.
std::string foldCase(std::string_view text);
// A key without spaces: ASCII letters and digits in lower case, the rest turned into '_'.
std::string slug(std::string_view text);
// Capitalises a name as a title in the given language (en: major words; other Latin and
// Cyrillic languages: the first letter; CJK unchanged).
std::string titleCase(std::string_view text, std::string_view lang);

// Parses an optionally signed decimal integer that fills the whole text.
bool parseInt(std::string_view text, int& out);

}  // namespace levelgen
