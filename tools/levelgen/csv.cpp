// RFC 4180 reader and writer.
#include "csv.h"

namespace levelgen {

std::vector<CsvRow> readCsv(std::string_view text, const std::string& fileName,
                            Problems& problems) {
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    size_t i = 0;
    int line = 1;
    bool rowStarted = false;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"' && field.empty()) {
            // Quoted field.
            const int openLine = line;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (text[i] == '\n') ++line;
                field += text[i++];
            }
            if (!closed) {
                problems.push_back({fileName, openLine, "quoted field is not closed"});
                return rows;
            }
            rowStarted = true;
            if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                problems.push_back({fileName, line, "text after a closing quote"});
                return rows;
            }
            continue;
        }
        if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
            rowStarted = true;
            ++i;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) {
                problems.push_back({fileName, line, "carriage return without line feed"});
                return rows;
            }
            i += c == '\r' ? 2 : 1;
            if (!rowStarted && field.empty()) {
                problems.push_back({fileName, line, "empty line"});
            } else {
                row.push_back(std::move(field));
                rows.push_back(std::move(row));
            }
            row.clear();
            field.clear();
            rowStarted = false;
            ++line;
        } else if (c == '"') {
            problems.push_back({fileName, line, "quote inside an unquoted field"});
            return rows;
        } else {
            field += c;
            rowStarted = true;
            ++i;
        }
    }
    if (rowStarted || !field.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string writeCsv(const std::vector<CsvRow>& rows) {
    std::string out;
    for (const CsvRow& row : rows) {
        for (size_t k = 0; k < row.size(); ++k) {
            if (k) out += ',';
            const std::string& f = row[k];
            if (f.find_first_of(",\"\r\n") == std::string::npos) {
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
