// Fuzzes the link check: no crash, and whatever it accepts is a plain http(s) link to a host.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/system/url_opener.h"

namespace {

// Holds links that the link check accepts to rules stated independently here: no control
// characters, spaces or non-ASCII bytes, an http or https scheme in any letter case, and an
// authority that is present and has no '@'. Refused input ends the run early.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    if (!lb::isOpenableUrl(url)) return 0;
    for (char c : url) {
        if (c <= ' ' || c >= 0x7F || c == '\\' || c == '"') std::abort();
    }
    const std::string lower = lowered(url);
    size_t hostStart = 0;
    if (lower.compare(0, 7, "http://") == 0) {
        hostStart = 7;
    } else if (lower.compare(0, 8, "https://") == 0) {
        hostStart = 8;
    } else {
        std::abort();
    }
    const std::string_view authority =
        url.substr(hostStart, url.find_first_of("/?#", hostStart) - hostStart);
    if (authority.empty() || authority.find('@') != std::string_view::npos) std::abort();
    return 0;
}
