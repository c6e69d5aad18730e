// A contact means the layout reached the size the scene marked as fitting.
#include "presentation/screen_ratio_trigger.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "presentation/screen_ratio_corrector.h"

void ScreenRatioTrigger::onTriggerEnter2D(lb::Collider2D&) {
    lb::log("trigger enter!");
    const auto correctors = lb::findObjectsOfType<ScreenRatioCorrector>(false);
    if (!correctors.empty()) correctors.front()->breakSearch();
}
