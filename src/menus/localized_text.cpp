// A text that follows the language: written when enabled and on every change.
#include "menus/localized_text.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/text/case.h"
#include "platform/text/localization.h"
#include "platform/ui/text.h"

void LocalizedText::refresh() {
    lb::Localization* loc = lb::engine().localization();
    lb::Text* text = getComponent<lb::Text>();
    if (!loc || !text) return;
    std::string value = loc->text(term);
    for (const auto& [placeholder, replacement] : replacements)
        for (size_t at = value.find(placeholder); at != std::string::npos;
             at = value.find(placeholder, at + replacement.size()))
            value.replace(at, placeholder.size(), replacement);
    text->setText(upperCase ? lb::toUpper(value) : value);
}

void LocalizedText::onEnable() {
    // Hidden panels listen too, so a text is right the moment its panel shows.
    if (m_listener == 0)
        if (lb::Localization* loc = lb::engine().localization())
            m_listener = loc->addListener([ref = lb::Ref<LocalizedText>(this)] {
                if (ref) ref->refresh();
            });
    refresh();
}

void LocalizedText::onDestroy() {
    if (m_listener != 0)
        if (lb::Localization* loc = lb::engine().localization()) loc->removeListener(m_listener);
    m_listener = 0;
}
