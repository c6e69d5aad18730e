// Taking the store over from another tab.
#include "menus/another_tab.h"

#include "platform/core/routine.h"
#include "platform/storage/store_status.h"
#include "platform/ui/button.h"

void Another_tab::button_play_here() {
    const auto& playHere = lb::storeStatus().playHere;
    if (!playHere) return;
    playHere();
    // The other tab has a few seconds to save; a second press meanwhile would only ask again.
    if (play_here) {
        play_here->setInteractable(false);
        startRoutine(enableAgain_Cor());
    }
}

lb::Routine Another_tab::enableAgain_Cor() {
    co_await lb::realSeconds(6.0f);
    if (play_here) play_here->setInteractable(true);
}
