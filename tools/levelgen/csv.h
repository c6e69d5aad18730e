// RFC 4180 CSV: the localisation tables of the pack.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "problems.h"

namespace levelgen {

using CsvRow = std::vector<std::string>;

// Parses RFC 4180 text (CRLF or LF line ends, quoted fields with doubled quotes). A final
// line break is optional; empty lines are reported. Returns the rows read so far on error.
std::vector<CsvRow> readCsv(std::string_view text, const std::string& fileName, Problems& problems);

// Writes rows with CRLF line ends, quoting fields that hold a comma, quote or line break.
std::string writeCsv(const std::vector<CsvRow>& rows);

}  // namespace levelgen
