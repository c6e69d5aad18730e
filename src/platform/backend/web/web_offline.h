// The levels kept for offline play in the browser: the service worker's count and its keeping
// of them all, behind lb::offlineLevels().
#pragma once

namespace lb::web {

// Sets offlineLevels()'s asks to go to the page's service worker.
void installOfflineLevels();

}  // namespace lb::web
