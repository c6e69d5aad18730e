// Natively every level is on disk: there is nothing to keep for offline play.
#include "scenes/offline_play_row.h"

namespace offline_row {

void addToSettings(lb::GameObject&, lb::GameObject*) {}

}  // namespace offline_row
