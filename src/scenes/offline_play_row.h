// The settings page's row about playing offline: the browser keeps level folders for it, a
// native build has them all on disk and shows no such row.
#pragma once

#include "platform/core/math.h"

namespace lb {
class GameObject;
}
class OfflinePlay;

namespace offline_row {

struct Places {
    lb::Vec2 line, lineSize;
    lb::Vec2 button, buttonSize;
    lb::Vec2 note, noteSize;
};

// Builds the row (line "offline_line", button "button_offline", note "offline_note") under
// `page`, the settings page's part that shows with it.
OfflinePlay* build(lb::GameObject* page, const Places& places);

// What this build's settings page gets: the row in the browser, nothing natively.
void addToSettings(lb::GameObject* settings, lb::GameObject* page);

}  // namespace offline_row
