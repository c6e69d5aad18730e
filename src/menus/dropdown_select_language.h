// The flag beside the language dropdown: shows the current language's flag and dims while the
// dropdown's list is open.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

class DropdownSelectLanguage : public lb::Component {
public:
    lb::Ref<lb::Image> image;
    // Indexed by the flag table; at least 12 entries (0 and 10 are never shown).
    std::vector<lb::Sprite> flags;

    // Shows the flag of the localisation service's current language.
    void OnChangeLanguage();

    // Index into flags for a language code, matched exactly; -1 when the code has no flag.
    static int flagIndex(std::string_view code);

    const char* typeName() const override { return "DropdownSelectLanguage"; }

protected:
    void onEnable() override;
    void update() override;

private:
    lb::Ref<lb::Dropdown> dd;
};
