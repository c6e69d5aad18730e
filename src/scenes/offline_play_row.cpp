// Builds the offline play row of the settings page, as the browser has it.
#include "scenes/offline_play_row.h"

#include "menus/localized_text.h"
#include "menus/offline_play.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/finger_size.h"
#include "platform/ui/text.h"
#include "scenes/menu_scene_parts.h"
#include "scenes/settings_layout.h"

namespace offline_row {

namespace {

using settings_layout::kColumnLeft;
using settings_layout::kColumnRight;
using settings_layout::kRows;

constexpr lb::Color kInk{0.17f, 0.13f, 0.1f, 1.0f};
constexpr lb::Color kWarning{0.62f, 0.16f, 0.08f, 1.0f};

// One column has no room for a third row under reset: every control takes its phone place
// (each is given one) as its own, before the page first lays itself out.
void useTwoColumns(lb::GameObject& settings) {
    for (lb::FingerSize* f : settings.getComponentsInChildren<lb::FingerSize>(true)) {
        lb::Transform& t = f->transform();
        if (f->phonePosition) t.setAnchoredPosition(*f->phonePosition);
        if (f->phoneSize) t.setSizeDelta(*f->phoneSize);
    }
}

}  // namespace

OfflinePlay* addBrowserRow(lb::GameObject& settings, lb::GameObject* page) {
    useTwoColumns(settings);
    lb::GameObject* row = lb::createObject("offline_play", page);
    row->transform().stretchToParent();
    OfflinePlay* offline = row->addComponent<OfflinePlay>();

    // The numbers change while it keeps: the line shrinks to its box rather than spill, and
    // the box keeps clear of the panel's frame.
    lb::Text* line = menu_parts::makeText(row, "offline_line", "ui_offline_counting", {700, 130},
                                          {kColumnLeft, kRows[2]}, 40, kInk);
    line->bestFit = true;
    line->minFontSize = 24;
    lb::Text* note = menu_parts::makeText(row, "offline_note", "ui_offline_not_persisted",
                                          {1600, 56}, {0, settings_layout::kUnderRows}, 32,
                                          kWarning);
    note->bestFit = true;
    note->minFontSize = 18;
    note->gameObject().setActive(false);
    lb::Button* button = menu_parts::makeButton(row, "button_offline", "ui_offline_keep_all",
                                                {560, 110}, {kColumnRight, kRows[2]}, 36);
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
