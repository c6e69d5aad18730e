// Fuzzes the level file reader: any bytes read without a crash, and every item it accepts
// comes from a line that exists and holds the fields it reports.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LevelFile file = parseLevelFile(text);
    for (const LevelItemLine& item : file.items) {
        if (item.index < 1 || item.index >= static_cast<int>(file.lines.size())) std::abort();
        if (file.isTextItems && item.term.empty()) std::abort();
        if (item.term.find('\r') != std::string::npos) std::abort();
    }
    for (const LevelFileFault& fault : file.faults)
        if (fault.line < 1 || fault.line >= static_cast<int>(file.lines.size())) std::abort();
    if (file.items.size() + file.faults.size() + 1 != file.lines.size() && file.lines.size() > 1)
        std::abort();
    return 0;
}
