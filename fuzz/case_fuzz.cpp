// Fuzzes UTF-8 case mapping: no crash on any bytes, well-formed text stays well-formed, and
// casing twice changes nothing more.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/case.h"

namespace {

// Cases arbitrary bytes both ways, judges the results with a local UTF-8 validator only when the
// input itself was well-formed, then cases each result again and compares. The validator walks one
// sequence at a time and accepts an empty string. A broken property ends in abort, which the
// fuzzer records as a crash.
bool wellFormed(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            // C0 and C1 are refused as lead bytes because they could only begin overlong forms of
            // ASCII.
            n = 2, cp = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3, cp = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4, cp = b & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // min refuses overlong forms: E0 80 80 decodes to 0, below 0x800. The other tests stop F4
        // 90 80 80, which gives 0x110000, and surrogates such as ED A0 80, which gives 0xD800.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string upper = lb::toUpper(input);
    const std::string lower = lb::toLower(input);
    if (wellFormed(input) && (!wellFormed(upper) || !wellFormed(lower))) std::abort();
    if (lb::toUpper(upper) != upper) std::abort();
    if (lb::toLower(lower) != lower) std::abort();
    return 0;
}
