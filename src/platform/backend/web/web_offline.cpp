// The settings page's asks to the service worker, and its answers (web/offline_levels.js).
#include "platform/backend/web/web_offline.h"

#include <emscripten.h>

#include "platform/storage/offline_levels.h"

extern "C" {
void lb_offline_ask();
void lb_offline_keep_all();
void lb_offline_stop();
}

namespace lb::web {

void installOfflineLevels() {
    OfflineLevels& status = offlineLevels();
    status.ask = [] { lb_offline_ask(); };
    status.keepAll = [] {
        // Shown at once: the worker's first answer comes after a whole level.
        offlineLevels().state = OfflineLevels::State::Keeping;
        lb_offline_keep_all();
    };
    status.stop = [] { lb_offline_stop(); };
}

}  // namespace lb::web

// Called from web/offline_levels.js.
extern "C" {

EMSCRIPTEN_KEEPALIVE void lb_offline_answer(int state, int kept, int total, double bytesLeft) {
    using State = lb::OfflineLevels::State;
    lb::OfflineLevels& status = lb::offlineLevels();
    if (state < static_cast<int>(State::Unavailable) || state > static_cast<int>(State::Failed))
        return;
    status.state = static_cast<State>(state);
    if (status.state == State::Unavailable) return;
    status.kept = kept;
    status.total = total;
    status.bytesLeft = static_cast<int64_t>(bytesLeft);
}

// 1 granted, 0 refused (or no way to ask), 2 asked and not yet answered.
EMSCRIPTEN_KEEPALIVE void lb_offline_persist(int answer) {
    using Persist = lb::OfflineLevels::Persist;
    lb::offlineLevels().persist =
        answer == 1 ? Persist::Granted : answer == 2 ? Persist::Asking : Persist::Refused;
}
}
