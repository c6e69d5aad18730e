// Telling the player, once, that their progress is not being kept as it should.
#include "menus/store_notice.h"

#include "menus/localized_text.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

const char* StoreNotice::termFor(lb::StoreTrouble trouble) {
    switch (trouble) {
        case lb::StoreTrouble::None:
            return "";
        case lb::StoreTrouble::NotLoaded:
            return "ui_store_not_loaded";
        case lb::StoreTrouble::NotKept:
            return "ui_store_not_kept";
        case lb::StoreTrouble::NotSaving:
            return "ui_store_not_saving";
    }
    return "";
}

void StoreNotice::update() {
    const lb::StoreTrouble trouble = lb::storeStatus().trouble;
    // Watched every frame: saving may start failing while the menu is open.
    if (trouble == lb::StoreTrouble::None || trouble == m_shown || !message || !text) return;
    const unsigned bit = 1u << static_cast<unsigned>(trouble);
    if ((s_told & bit) != 0) return;
    s_told |= bit;
    m_shown = trouble;
    text->term = termFor(trouble);
    message->setActive(true);
    text->refresh();
    startRoutine(hide_Cor());
}

lb::Routine StoreNotice::hide_Cor() {
    const lb::StoreTrouble shown = m_shown;
    co_await lb::realSeconds(10.0f);
    if (m_shown == shown && message) message->setActive(false);
}
