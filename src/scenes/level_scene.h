// The level scene: the picture with its hidden items, the side panel, the play buttons, the
// intro, the pause overlay and the end-of-level panels.
#pragma once

namespace lb {
class SceneManager;
}

// How far the win panel may jump from its rest in each frame of a shake, in canvas units
// (1920x1080 reference).
inline constexpr float kWinShakeAmount = 12.0f;

// Registers the scene as "level"; it plays Level_Manager::getIndex() each time it loads.
void registerLevelScene(lb::SceneManager& scenes);
