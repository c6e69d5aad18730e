// Fuzzes locale names: no crash, and every answer is a non-empty English language name.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/system/device_language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name =
        lb::languageNameFromLocale(std::string_view(reinterpret_cast<const char*>(data), size));
    if (name.empty()) std::abort();
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) std::abort();
    }
    return 0;
}
