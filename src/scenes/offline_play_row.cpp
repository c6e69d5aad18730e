// Builds the offline play row of the settings page.
#include "scenes/offline_play_row.h"

#include "menus/localized_text.h"
#include "menus/offline_play.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/menu_scene_parts.h"

namespace offline_row {

namespace {
constexpr lb::Color kInk{0.17f, 0.13f, 0.1f, 1.0f};
constexpr lb::Color kWarning{0.62f, 0.16f, 0.08f, 1.0f};
}  // namespace

OfflinePlay* build(lb::GameObject* page, const Places& at) {
    lb::GameObject* row = lb::createObject("offline_play", page);
    row->transform().stretchToParent();
    OfflinePlay* offline = row->addComponent<OfflinePlay>();

    // The numbers change while it keeps: the line shrinks to its box rather than spill.
    lb::Text* line = menu_parts::makeText(row, "offline_line", "ui_offline_counting", at.lineSize,
                                          at.line, 40, kInk);
    line->bestFit = true;
    line->minFontSize = 24;
    lb::Text* note = menu_parts::makeText(row, "offline_note", "ui_offline_not_persisted",
                                          at.noteSize, at.note, 32, kWarning);
    note->bestFit = true;
    note->minFontSize = 20;
    note->gameObject().setActive(false);
    lb::Button* button = menu_parts::makeButton(row, "button_offline", "ui_offline_keep_all",
                                                at.buttonSize, at.button, 40);
    button->gameObject().setActive(false);
    button->onClick.add(*offline, [ref = lb::Ref<OfflinePlay>(offline)] {
        if (ref) ref->pressed();
    });

    offline->line = line->getComponent<LocalizedText>();
    offline->note = note->getComponent<LocalizedText>();
    offline->button = &button->gameObject();
    offline->buttonText = button->gameObject().child(0)->getComponent<LocalizedText>();
    return offline;
}

}  // namespace offline_row
