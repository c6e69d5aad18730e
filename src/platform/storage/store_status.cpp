// The run's store status.
#include "platform/storage/store_status.h"

namespace lb {

StoreStatus& storeStatus() {
    static StoreStatus status;
    return status;
}

}  // namespace lb
