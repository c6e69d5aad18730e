// The browser build is made without threads: background work runs at once.
#include "platform/system/background.h"

namespace lb {

bool threadsAvailable() {
    return false;
}

}  // namespace lb
