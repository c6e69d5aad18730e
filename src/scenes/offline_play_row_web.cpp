// In the browser the settings page says how many levels are kept for offline play and offers
// to keep them all.
#include "scenes/offline_play_row.h"

namespace offline_row {

void addToSettings(lb::GameObject*, lb::GameObject* page) {
    // Under the switches and buttons, above the close button.
    build(page, {.line = {-300, -250},
                 .lineSize = {560, 90},
                 .button = {300, -250},
                 .buttonSize = {460, 100},
                 .note = {0, -390},
                 .noteSize = {1100, 60}});
}

}  // namespace offline_row
