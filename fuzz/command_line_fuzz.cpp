// Fuzzes the command-line parser: the input is split at newlines into arguments.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        args.push_back(rest.substr(0, nl));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    const lookabout::CommandLine c = lookabout::parseCommandLine(args);
    using Action = lookabout::CommandLine::Action;
    // A fault is always one line, and a run never carries a size with one side missing.
    if (c.action == Action::Fail && c.message.find('\n') != std::string::npos) std::abort();
    if (c.action == Action::Run && (c.options.width == 0) != (c.options.height == 0)) std::abort();
    if (c.action == Action::Run && !c.options.script.empty() && !c.options.headless) std::abort();
    // A measured run names its scene and a frame count in range.
    if (c.action == Action::Run && !c.options.bench.empty() &&
        (c.options.scene != c.options.bench || c.options.frames < 1 || c.options.frames > 1000000))
        std::abort();
    return 0;
}
