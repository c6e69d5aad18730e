// A problem found in a level pack or its sources: the file, the line, and what is wrong.
#pragma once

#include <string>
#include <vector>

namespace levelgen {

struct Problem {
    std::string file;
    int line = 0;  // 1-based as in an editor; 0 when the problem is not about one line
    std::string message;

    // "file:line: message", or "file: message" without a line.
    std::string text() const {
        return file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message;
    }
};

using Problems = std::vector<Problem>;

}  // namespace levelgen
