// The browser: a link opens in a new tab that cannot reach back into the game's page.
#include <emscripten.h>

#include "platform/system/url_opener.h"

namespace lb {

bool SystemUrlOpener::launch(const std::string& url) {
    // window.open answers null with noopener even when the tab opened, so there is no failure
    // to report from here.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, url.c_str());
    return true;
}

// Nothing of ours is left running to wait for.
void SystemUrlOpener::reap(bool) {}

}  // namespace lb
