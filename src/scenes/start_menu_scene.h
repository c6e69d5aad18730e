// The start menu scene ("start_menu"): the controller with its fader, the kept menu music, the
// main buttons, the settings panel with its language page and reset confirmation, the about
// panel, the two prompts and the template of the beta-test invitation box.
#pragma once

#include "menus/external_links.h"

namespace lb {
class SceneManager;
struct Prefab;
}  // namespace lb

// Registers the scene as "start_menu". Buttons whose address is empty in `links` are hidden.
void registerStartMenuScene(lb::SceneManager& scenes,
                            const ExternalLinks& links = ExternalLinks::compiledIn());

// The invitation box: MessageInviteBetaTest, its text, OK and no buttons, and a state machine
// whose trigger "closeMessage" plays the closing animation that ends by calling destroy.
lb::Prefab messageInvitePrefab(const ExternalLinks& links);
