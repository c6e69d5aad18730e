// The maker scene ("make_level"): the frame the photo and its boxes are shown in, with the
// maker's controls in the column the level's side panel takes.
#pragma once

namespace lb {
class SceneManager;
}

// Registers the scene as "make_level".
void registerMakeLevelScene(lb::SceneManager& scenes);
