// The debug log's buffer and echo.
#include "platform/core/log.h"

#include <cstdio>

namespace lb {

namespace {
bool g_echo = true;
// Bounded so a long session with a chatty component cannot grow without end.
constexpr size_t kMaxLines = 10000;
}  // namespace

std::vector<std::string>& Log::buffer() {
    static std::vector<std::string> lines;
    return lines;
}

void Log::write(std::string_view line) {
    if (g_echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    auto& b = buffer();
    if (b.size() >= kMaxLines) b.erase(b.begin(), b.begin() + kMaxLines / 2);
    b.emplace_back(line);
}

std::vector<std::string> Log::drain() {
    std::vector<std::string> out;
    out.swap(buffer());
    return out;
}

const std::vector<std::string>& Log::lines() {
    return buffer();
}

void Log::setEcho(bool echo) {
    g_echo = echo;
}

void Log::clear() {
    buffer().clear();
}

}  // namespace lb
