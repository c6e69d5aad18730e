// A reader for comma-separated tables as RFC 4180 writes them, used for the localisation tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lb {

struct CsvRow {
    std::vector<std::string> fields;
    int line = 0;  // the line the row starts on, from 1, for messages about its content
};

struct CsvTable {
    std::vector<CsvRow> rows;
    // Empty when the whole input was read; otherwise what went wrong and on which line, and
    // rows holds nothing (a half-read table is worse than none).
    std::string error;
    int errorLine = 0;

    bool ok() const { return error.empty(); }
};

// Fields are separated by commas and rows by LF or CR LF; a field in double quotes may hold
// commas, line breaks and doubled quotes. A leading UTF-8 byte order mark is skipped. A final
// line break does not start another row; an empty line is a row with one empty field.
// Everything else is taken byte for byte (no trimming, no encoding checks): a quote inside an
// unquoted field is kept as it is, a CR not followed by LF is data. Errors: a quoted field that
// never closes, and anything but a comma or a line end right after a closing quote (usually an
// undoubled quote inside a quoted text).
CsvTable parseCsv(std::string_view text);

}  // namespace lb
