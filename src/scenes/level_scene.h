// The level scene: the picture with its hidden items, the side panel, the play buttons, the
// intro, the pause overlay and the end-of-level panels.
#pragma once

namespace lb {
class SceneManager;
}

// Registers the scene as "level"; it plays Level_Manager::getIndex() each time it loads.
void registerLevelScene(lb::SceneManager& scenes);
