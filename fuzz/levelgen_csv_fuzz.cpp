// Fuzzes the RFC 4180 reader and checks that what it reads writes back to the same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    levelgen::Problems problems;
    const std::vector<levelgen::CsvRow> rows = levelgen::readCsv(text, "fuzz.csv", problems);
    if (problems.empty()) {
        levelgen::Problems again;
        // Rows of one empty field write as an empty line, which the reader rejects on purpose.
        bool blank = false;
        for (const levelgen::CsvRow& r : rows) blank = blank || (r.size() == 1 && r[0].empty());
        if (!blank && levelgen::readCsv(levelgen::writeCsv(rows), "again.csv", again) != rows)
            std::abort();
    }
    return 0;
}
