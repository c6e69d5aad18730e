// Reading a level's coordinates file. The loader builds one object pair per good item line;
// a bad line is reported and skipped so that the rest of the level still comes up.
#include "content/level_file.h"

#include <charconv>
#include <cstdint>

// The result has one piece more than there are separators: an empty text gives one empty piece,
// and a separator at the very end adds an empty last piece.
std::vector<std::string> splitKeepingEmpty(std::string_view text, char separator) {
    std::vector<std::string> out;
    size_t begin = 0;
    for (;;) {
        const size_t at = text.find(separator, begin);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(begin));
            return out;
        }
        out.emplace_back(text.substr(begin, at - begin));
        begin = at + 1;
    }
}

bool parseLevelInt(std::string_view field, int& out) {
    // Files saved with CR LF line ends leave a carriage return after the last number.
    if (!field.empty() && field.back() == '\r') field.remove_suffix(1);
    // from_chars takes a minus sign but no plus; after a plus no second sign may follow.
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
        // Without this test "+-5" would pass as -5, because from_chars accepts the minus that is
        // left once the plus is gone.
        if (!field.empty() && (field.front() == '+' || field.front() == '-')) return false;
    }
    if (field.empty()) return false;
    int value = 0;
    const char* first = field.data();
    const char* last = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // Reading has to stop exactly at the end of the field: for "12a" from_chars reports no error
    // but stops after 12, so the pointer is what exposes the stray letter. `out` is still
    // untouched here, so a false return leaves the caller's value as it was.
    if (ec != std::errc() || ptr != last) return false;
    out = value;
    return true;
}

namespace {

std::string withoutCarriageReturns(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

const char* const kFieldNames[] = {"x", "y", "w", "h"};

}  // namespace

LevelFile parseLevelFile(std::string_view text) {
    LevelFile file;
    file.lines = splitKeepingEmpty(text, '\n');
    const int count = static_cast<int>(file.lines.size());
    // Empty pieces count, so a first item line "10 20 30 40 " with a trailing space has five and
    // turns on text mode. A carriage return adds no piece: "10 20 30 40\r" still has four.
    if (count >= 2) file.isTextItems = splitKeepingEmpty(file.lines[1], ' ').size() > 4;

    for (int i = 1; i < count; ++i) {
        const std::string& line = file.lines[static_cast<size_t>(i)];
        // The split is at line feeds alone, so a blank line in a CR LF file arrives as "\r" and
        // has to be stripped before the test.
        if (withoutCarriageReturns(line).empty()) {
            file.faults.push_back(
                {i, i == count - 1 ? "the file ends in a line feed" : "empty line"});
            continue;
        }
        const std::vector<std::string> fields = splitKeepingEmpty(line, ' ');
        if (fields.size() < 4) {
            file.faults.push_back(
                {i, "has " + std::to_string(fields.size()) + " fields, x y w h needed"});
            continue;
        }
        LevelItemLine item;
        item.index = i;
        int* const targets[] = {&item.x, &item.y, &item.w, &item.h};
        bool good = true;
        // Stops at the first bad field, so a line adds at most one fault however many of its
        // numbers are wrong.
        for (size_t f = 0; f < 4 && good; ++f) {
            if (!parseLevelInt(fields[f], *targets[f])) {
                file.faults.push_back({i, std::string("field ") + kFieldNames[f] + " \"" +
                                              withoutCarriageReturns(fields[f]) +
                                              "\" is not an integer"});
                good = false;
            }
        }
        if (!good) continue;
        if (file.isTextItems) {
            if (fields.size() < 5) {
                file.faults.push_back({i, "no term, and the level shows words"});
                continue;
            }
            item.term = withoutCarriageReturns(fields[4]);
            if (item.term.empty()) {
                file.faults.push_back({i, "empty term, and the level shows words"});
                continue;
            }
        }
        file.items.push_back(std::move(item));
    }
    return file;
}
