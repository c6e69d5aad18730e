// The run's status of the levels kept for offline play.
#include "platform/storage/offline_levels.h"

namespace lb {

OfflineLevels& offlineLevels() {
    static OfflineLevels status;
    return status;
}

}  // namespace lb
