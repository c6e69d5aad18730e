// Fuzzes taking in a shared level (a zip from anyone) and a photo's header: any bytes are
// refused or kept without a crash, and nothing is ever written outside the store's folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/render/photo.h"
#include "session/level_share.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path home = [] {
        std::filesystem::path p = std::filesystem::temp_directory_path() / "lookabout-fuzz-share";
        std::filesystem::remove_all(p);
        std::filesystem::create_directories(p);
        return p;
    }();
    made::Store::setFolder(home / "made_levels");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto header = lb::readPhotoHeader(bytes))
        if (header->width < 0 || header->height < 0 || header->orientation < 1 ||
            header->orientation > 8)
            std::abort();
    const made::Imported in = made::importLevel(bytes, "en");
    if (!in.fault && !made::Store::load(in.id)) std::abort();
    // Only the store's folder may have grown.
    for (const auto& entry : std::filesystem::directory_iterator(home))
        if (entry.path().filename() != "made_levels") std::abort();
    if (!in.fault) made::Store::remove(in.id);
    return 0;
}
