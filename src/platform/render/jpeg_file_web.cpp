// The browser build reads no JPEG itself: its picture library decodes JPEG, the caller falls
// back to it.
#include "platform/render/jpeg_file.h"

namespace lb {

SDL_Surface* readJpegArgb(const std::string&) {
    return nullptr;
}

}  // namespace lb
