// The comma-separated table reader: one pass over the bytes, one field at a time.
#include "platform/text/csv.h"

namespace lb {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

CsvTable failure(int line, std::string message) {
    CsvTable table;
    table.error = std::move(message);
    table.errorLine = line;
    return table;
}

}  // namespace

CsvTable parseCsv(std::string_view text) {
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());

    CsvTable table;
    const size_t n = text.size();
    size_t i = 0;
    int line = 1;
    while (i < n) {
        CsvRow row;
        row.line = line;
        // One row: fields until an unquoted line break or the end of the input.
        for (;;) {
            std::string field;
            bool rowEnds = false;
            if (i < n && text[i] == '"') {
                const int openedOn = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        return failure(openedOn, "quoted field opened on line " +
                                                     std::to_string(openedOn) + " never closes");
                    }
                    const char c = text[i];
                    if (c == '"') {
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == '\n') ++line;
                    field += c;
                    ++i;
                }
                // Right after the closing quote only a separator or a line end may follow.
                if (i < n && text[i] != ',' && text[i] != '\n' &&
                    !(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')) {
                    return failure(line, "unexpected character after a closing quote on line " +
                                             std::to_string(line) +
                                             " (a quote inside a quoted field must be doubled)");
                }
            } else {
                const size_t start = i;
                while (i < n && text[i] != ',' && text[i] != '\n' &&
                       !(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')) {
                    ++i;
                }
                field.assign(text.substr(start, i - start));
            }
            row.fields.push_back(std::move(field));

            if (i >= n) {
                rowEnds = true;
            } else if (text[i] == ',') {
                ++i;
                // A comma at the very end still closes a (last, empty) field.
                if (i >= n) {
                    row.fields.emplace_back();
                    rowEnds = true;
                }
            } else {
                i += text[i] == '\r' ? 2 : 1;
                ++line;
                rowEnds = true;
            }
            if (rowEnds) break;
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace lb
