// Fuzzes term tables: no crash on any bytes, and a table that loads answers for its terms.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/log.h"
#include "platform/text/csv.h"
#include "platform/text/localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lb::Log::setEcho(false);
    lb::Log::clear();
    const std::string_view csv(reinterpret_cast<const char*>(data), size);
    lb::Localization loc;
    if (!loc.loadTableText(csv, "fuzz.csv")) return 0;
    const lb::CsvTable table = lb::parseCsv(csv);
    for (const auto& language : lb::Localization::languages()) {
        if (!loc.setLanguage(language.code)) std::abort();
        for (size_t r = 1; r < table.rows.size(); ++r) {
            const std::string& key = table.rows[r].fields.front();
            if (!key.empty() && !loc.hasTerm(key)) std::abort();
            loc.text(key);
        }
    }
    return 0;
}
