// Fuzzes the look-alike table parser and group lookups.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalog.h"

// Parses the bytes as a look-alike table, then queries that table whether or not problems were
// reported; the answers are ignored, so only a crash counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    levelgen::LookAlikes table;
    levelgen::Problems problems;
    table.parse(text, "fuzz.txt", problems);
    // Input shorter than 16 bytes is fine, since substr clamps the count.
    table.groupsOf(text.substr(0, 16));
    table.alike("\xE2\x9D\xA4", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    return 0;
}
