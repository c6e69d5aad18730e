// The pack's CSV writer, and its reader as a thin layer over the game's.
#include "csv.h"

#include "platform/text/csv.h"

namespace levelgen {

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
}  // namespace

std::vector<CsvRow> readCsv(std::string_view text, const std::string& fileName, Problems& problems,
                            std::vector<int>* rowLines) {
    std::vector<CsvRow> rows;
    if (rowLines) rowLines->clear();
    lb::CsvTable table = lb::parseCsv(text);
    if (!table.ok()) {
        problems.push_back({fileName, table.errorLine, table.error});
        return rows;
    }
    for (lb::CsvRow& row : table.rows) {
        if (row.fields.size() == 1 && row.fields[0].empty()) {
            problems.push_back({fileName, row.line, "empty line"});
            continue;
        }
        rows.push_back(std::move(row.fields));
        if (rowLines) rowLines->push_back(row.line);
    }
    return rows;
}

std::string writeCsv(const std::vector<CsvRow>& rows) {
    std::string out;
    for (const CsvRow& row : rows) {
        for (size_t k = 0; k < row.size(); ++k) {
            if (k) out += ',';
            const std::string& f = row[k];
            // The reader skips a byte order mark at the very start, so a first field that
            // begins with one is quoted to keep it.
            const bool leadingBom = out.empty() && f.compare(0, kBom.size(), kBom) == 0;
            if (!leadingBom && f.find_first_of(",\"\r\n") == std::string::npos) {
                out += f;
            } else {
                out += '"';
                for (char c : f) {
                    if (c == '"') out += '"';
                    out += c;
                }
                out += '"';
            }
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace levelgen
