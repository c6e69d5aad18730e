// The "another_tab" scene: what a browser tab shows while another tab of the game has the store.
#pragma once

namespace lb {
class SceneManager;
}

void registerAnotherTabScene(lb::SceneManager& scenes);
