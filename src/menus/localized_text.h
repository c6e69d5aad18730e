// Keeps a text showing a localisation term in the current language, following every change.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"

class LocalizedText : public lb::Component {
public:
    // The term key; its text goes into the Text on this object.
    std::string term;
    // Upper-case the text (titles).
    bool upperCase = false;
    // Placeholders in the text ("{version}") and what goes in their place.
    std::vector<std::pair<std::string, std::string>> replacements;

    // Writes the term's text now.
    void refresh();
    const char* typeName() const override { return "LocalizedText"; }

protected:
    void onEnable() override;
    void onDestroy() override;

private:
    int m_listener = 0;
};
