// Fuzzes the driver's script line splitting and its number readers.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script_line.h"

// Splits the bytes as one script line, checks that words come only with a command, are not empty
// and hold no space or tab, then feeds each word to both number readers, whose results are
// ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const lookabout::ScriptLine l = lookabout::parseScriptLine(line);
    if (l.command.empty() && !l.words.empty()) std::abort();
    for (const std::string& w : l.words) {
        if (w.empty() || w.find(' ') != std::string::npos || w.find('\t') != std::string::npos)
            std::abort();
        lookabout::parseIntArg(w);
        lookabout::parseFloatArg(w);
    }
    return 0;
}
