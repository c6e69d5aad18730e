// The language flag: lookup by code, re-sync on enable and on every change, per-frame dimming.
#include "menus/dropdown_select_language.h"

#include <string>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/text/localization.h"

int DropdownSelectLanguage::flagIndex(std::string_view code) {
    static const std::pair<const char*, int> table[] = {
        {"de", 1}, {"en", 2}, {"es", 3}, {"fr", 4}, {"it", 5},
        {"ja", 6}, {"ko", 7}, {"pt", 8}, {"ru", 9}, {"zh", 11},
    };
    for (const auto& [c, index] : table)
        if (code == c) return index;
    return -1;
}

void DropdownSelectLanguage::OnChangeLanguage() {
    const std::string code = lb::engine().localization()->currentCode();
    lb::log(code);
    const int index = flagIndex(code);
    if (index >= 0) image->setSprite(flags[static_cast<size_t>(index)]);
}

void DropdownSelectLanguage::onEnable() {
    dd = getComponent<lb::Dropdown>();
    // Enabling the page again must not stack listeners: one change, one call.
    dd->onValueChanged.removeAll(*this);
    dd->onValueChanged.add(*this, [this](int) { OnChangeLanguage(); });
    OnChangeLanguage();
}

void DropdownSelectLanguage::update() {
    // One step a frame, tested before stepping and not clamped: the alpha stops at the first
    // value past 0.2 or 1.
    const int n = gameObject().childCount();
    lb::Color c = image->color();
    if (n < 4 && c.a < 1.0f) {
        c.a = c.a + 0.08f;
        image->setColor(c);
    } else if (n >= 4 && c.a > 0.2f) {
        c.a = c.a - 0.08f;
        image->setColor(c);
    }
}
