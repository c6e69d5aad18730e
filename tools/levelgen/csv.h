// RFC 4180 CSV: the localisation tables of the pack, read through the game's own reader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "problems.h"

namespace levelgen {

using CsvRow = std::vector<std::string>;

// Reads a table with lb::parseCsv, so that the pack's tables read here exactly as the game reads
// them; when the game's reader gives up, that becomes one problem and no rows come back. One rule
// the game does not have: it skips an empty line as a blank row, but the pack has none, so an
// empty line is reported and left out. rowLines, when given, receives the line each returned
// row starts on (a quoted line break makes a row span several lines).
std::vector<CsvRow> readCsv(std::string_view text, const std::string& fileName, Problems& problems,
                            std::vector<int>* rowLines = nullptr);

// Writes rows with CRLF line ends, quoting fields that hold a comma, quote or line break.
std::string writeCsv(const std::vector<CsvRow>& rows);

}  // namespace levelgen
