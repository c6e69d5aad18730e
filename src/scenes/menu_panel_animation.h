// The menus' animation state machines: the settings panel's pages and the invitation box's
// opening and closing.
#pragma once

namespace lb {
class GameObject;
}

namespace menu_panel_animation {

// On the settings panel: bools "showSettings" and "selectLanguageShowed". Hidden, the panel is
// transparent, takes no taps and its pages are off; the settings page pops in, the language
// page replaces it. Children 0-4 are the settings page, 5 the language page; 6 is left alone.
void addSettingsStateMachine(lb::GameObject& settings);

// On the invitation box's root (with a canvas group; child 0 the panel): opens when made; the
// trigger "closeMessage" plays the closing animation, which ends by calling "destroy".
void addMessageStateMachine(lb::GameObject& box);

}  // namespace menu_panel_animation
