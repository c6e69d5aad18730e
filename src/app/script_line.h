// One line of a driver script, split into its command and arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lookabout {

struct ScriptLine {
    std::string command;             // empty for a blank line or a '#' comment
    std::vector<std::string> words;  // the arguments, split at spaces and tabs
    std::string rest;                // everything after the command, trimmed: names with spaces
};

// Splits a line; a trailing carriage return (scripts saved with CRLF) is dropped.
ScriptLine parseScriptLine(std::string_view line);

// Whole-text number readers for arguments: nothing before or after the number, finite floats.
std::optional<int> parseIntArg(std::string_view text);
std::optional<float> parseFloatArg(std::string_view text);

}  // namespace lookabout
