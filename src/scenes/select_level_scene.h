// The level list scene ("select_level"): the controller with its fader, the screen factor, the
// loading bar, the scroll view and the list entry template.
#pragma once

namespace lb {
class SceneManager;
struct Prefab;
}  // namespace lb

// Registers the scene as "select_level".
void registerSelectLevelScene(lb::SceneManager& scenes);

// The list entry template: preview (0), number and name (1), best-time box with its text (2),
// three stars, inactive (3-5), lock overlay, active (6); an Item_level and a button bound to
// loadLevel on the root. Entries are 160 units tall on a 170-unit pitch.
lb::Prefab levelItemPrefab();
