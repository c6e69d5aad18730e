// Fuzzes the table reader: no crash on any bytes, and whatever it reads survives a write and
// a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/csv.h"

namespace {

std::string quoted(const std::string& field) {
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Quotes every field, which is always allowed and keeps a leading byte order mark as data.
std::string write(const lb::CsvTable& table) {
    std::string out;
    for (const auto& row : table.rows) {
        for (size_t i = 0; i < row.fields.size(); ++i) {
            if (i > 0) out += ',';
            out += quoted(row.fields[i]);
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const lb::CsvTable first = lb::parseCsv(input);
    if (!first.ok()) {
        if (first.errorLine < 1 || !first.rows.empty()) std::abort();
        return 0;
    }
    const lb::CsvTable second = lb::parseCsv(write(first));
    if (!second.ok() || second.rows.size() != first.rows.size()) std::abort();
    for (size_t r = 0; r < first.rows.size(); ++r) {
        if (second.rows[r].fields != first.rows[r].fields) std::abort();
    }
    return 0;
}
