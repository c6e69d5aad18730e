// Phones, macOS and Windows have no xdg-open: SDL hands the link to the system, without a shell.
#include <SDL.h>

#include "platform/core/log.h"
#include "platform/system/url_opener.h"

namespace lb {

bool SystemUrlOpener::launch(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        log("url: cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

// Nothing of ours is left running to wait for.
void SystemUrlOpener::reap(bool) {}

}  // namespace lb
