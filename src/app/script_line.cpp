// Splitting driver script lines and reading their numeric arguments.
#include "app/script_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace lookabout {

namespace {
// Parsing narrows views over the caller's text and copies only what it stores in the result; the
// number readers return nullopt rather than a partial value.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

ScriptLine parseScriptLine(std::string_view line) {
    ScriptLine out;
    // The newline goes first so that a carriage return before it becomes the last character; trim
    // removes neither.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    if (line.empty() || line.front() == '#') return out;

    size_t i = 0;
    while (i < line.size() && !isBlank(line[i])) ++i;
    out.command = line.substr(0, i);
    // "tap Red  Ball" gives rest "Red  Ball" with its inner spacing kept, and words "Red" and
    // "Ball".
    out.rest = trim(line.substr(i));
    std::string_view rest = out.rest;
    while (!rest.empty()) {
        size_t n = 0;
        while (n < rest.size() && !isBlank(rest[n])) ++n;
        out.words.emplace_back(rest.substr(0, n));
        // Trimming starts each pass on a non-blank, so n is at least 1 and the loop ends.
        rest = trim(rest.substr(n));
    }
    return out;
}

std::optional<int> parseIntArg(std::string_view text) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // "12x" leaves p short of end, and a value too large for int sets ec.
    if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
    return v;
}

std::optional<float> parseFloatArg(std::string_view text) {
    // strtof needs a terminated string and would skip leading spaces; words have none.
    const std::string s(text);
    if (s.empty() || isBlank(s.front())) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // strtof accepts "inf" and "nan" and overflows to infinity, so reaching the end isn't enough.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace lookabout
