// Fuzzes the pack's CSV reader and checks that what it reads writes back to the same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    levelgen::Problems problems;
    std::vector<int> lines;
    const std::vector<levelgen::CsvRow> rows =
        levelgen::readCsv(text, "fuzz.csv", problems, &lines);
    if (lines.size() != rows.size()) std::abort();
    // Empty lines are reported and left out, so whatever came back writes and reads the same.
    levelgen::Problems again;
    if (levelgen::readCsv(levelgen::writeCsv(rows), "again.csv", again) != rows || !again.empty())
        std::abort();
    return 0;
}
