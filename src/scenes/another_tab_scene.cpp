// Builds the "another_tab" scene: the menu's background, a panel saying the game is open in
// another tab, and "play here".
#include "scenes/another_tab_scene.h"

#include "content/art_names.h"
#include "menus/another_tab.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "scenes/menu_scene_parts.h"
#include "scenes/presentation_parts.h"

namespace {

void buildScene(lb::Scene&) {
    lb::GameObject* manager = lb::createObject("GameManager");
    Another_tab* another = manager->addComponent<Another_tab>();
    menu_parts::addRevealingFader(*manager);

    lb::Canvas* canvas = lb::ui::makeCanvas("Canvas", 0, 0.0f);
    lb::GameObject* root = &canvas->gameObject();
    lb::Image* background =
        lb::ui::makeImage(root, "background", {0, 0}, {}, {1, 1, 1, 1},
                          lb::Sprite::fromResources(art_names::kMenuBackground));
    background->transform().stretchToParent();

    lb::GameObject* panel = menu_parts::makePanel(root, "panel", {1200, 600});
    lb::Text* text = menu_parts::makeText(panel, "text_another_tab", "ui_open_in_another_tab",
                                          {1060, 300}, {0, 90}, 52);
    text->wrap = true;
    lb::Button* here =
        menu_parts::makeButton(panel, "button_play_here", "ui_play_here", {560, 140}, {0, -170}, 60);
    here->onClick.add(*another, [ref = lb::Ref<Another_tab>(another)] {
        if (ref) ref->button_play_here();
    });
    another->play_here = here;

    presentation_parts::addScreenRatioCorrection(*canvas);
}

}  // namespace

void registerAnotherTabScene(lb::SceneManager& scenes) {
    scenes.registerScene("another_tab", buildScene);
}
