// The settings page's row about playing offline: the browser keeps level folders for it, a
// native build has them all on disk and shows no such row.
#pragma once

namespace lb {
class GameObject;
}
class OfflinePlay;

namespace offline_row {

// The settings page as the browser has it, built while the scene is: its controls stand in the
// two columns they take on a phone on every screen, and the row (line "offline_line", button
// "button_offline", note "offline_note") fills the third row, under `page`, the part of the
// settings panel that shows with its settings page.
OfflinePlay* addBrowserRow(lb::GameObject& settings, lb::GameObject* page);

// What this build's settings page gets: the browser's row, or nothing natively.
void addToSettings(lb::GameObject& settings, lb::GameObject* page);

}  // namespace offline_row
