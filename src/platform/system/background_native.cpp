// Native builds start threads.
#include "platform/system/background.h"

namespace lb {

bool threadsAvailable() {
    return true;
}

}  // namespace lb
