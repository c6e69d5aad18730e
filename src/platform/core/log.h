// The debug log: plain text lines that go to stderr and are kept for tests and the driver.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lb {

class Log {
public:
    // Appends one line. Echoed to stderr unless quiet (tests and the driver keep it quiet).
    static void write(std::string_view line);
    // Every line written since the last drain, oldest first.
    static std::vector<std::string> drain();
    // Lines kept so far, without draining them.
    static const std::vector<std::string>& lines();
    static void setEcho(bool echo);
    static void clear();

private:
    static std::vector<std::string>& buffer();
};

// Shorthand for Log::write.
inline void log(std::string_view line) {
    Log::write(line);
}

}  // namespace lb
