// In the browser the settings page says how many levels are kept for offline play and offers
// to keep them all.
#include "scenes/offline_play_row.h"

namespace offline_row {

void addToSettings(lb::GameObject& settings, lb::GameObject* page) {
    addBrowserRow(settings, page);
}

}  // namespace offline_row
