// Builds the "another_tab" scene: the menu's background, a panel saying the game is open in
// another tab, and "play here".
#include "scenes/another_tab_scene.h"

#include "menus/another_tab.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "scenes/menu_scene_parts.h"
#include "scenes/presentation_parts.h"

namespace {

// Puts the scene together in one pass. The manager object carries the Another_tab component and
// the fader, while the menu canvas carries a panel with a wrapped text and one button. The
// component is made first because the button's click handler is bound to it and calls its
// button_play_here(). It also gets the button itself through play_here.
void buildScene(lb::Scene&) {
    lb::GameObject* manager = lb::createObject("GameManager");
    Another_tab* another = manager->addComponent<Another_tab>();
    menu_parts::addRevealingFader(*manager);

    const menu_parts::MenuCanvas menu = menu_parts::makeMenuCanvas();
    lb::GameObject* root = menu.root;

    lb::GameObject* panel = menu_parts::makePanel(root, "panel", {1200, 600});
    lb::Text* text = menu_parts::makeText(panel, "text_another_tab", "ui_open_in_another_tab",
                                          {1060, 300}, {0, 90}, 52);
    text->wrap = true;
    lb::Button* here =
        menu_parts::makeButton(panel, "button_play_here", "ui_play_here", {560, 140}, {0, -170}, 60);
    // The handler keeps a Ref and tests it at each click, so a click does nothing once the
    // component is gone.
    here->onClick.add(*another, [ref = lb::Ref<Another_tab>(another)] {
        if (ref) ref->button_play_here();
    });
    another->play_here = here;

    presentation_parts::addScreenRatioCorrection(*menu.canvas);
}

}  // namespace

void registerAnotherTabScene(lb::SceneManager& scenes) {
    scenes.registerScene("another_tab", buildScene);
}
