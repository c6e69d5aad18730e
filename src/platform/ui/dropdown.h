// A dropdown: a caption showing the chosen option and, while open, a list of the options as
// one extra child of the dropdown object.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/finger_size.h"
#include "platform/ui/selectable.h"
#include "platform/ui/signal.h"
#include "platform/ui/sprite.h"

namespace lb {

class Text;
class Image;

class Dropdown : public Selectable {
public:
    struct OptionData {
        std::string text;
        Sprite image;
        // Language code whose glyph forms draw this option, in the list and in the caption;
        // empty follows the current language. A list of languages names each in its own forms.
        std::string lang;
    };

    const std::vector<OptionData>& options() const { return m_options; }
    void setOptions(std::vector<OptionData> options);
    void addOptions(const std::vector<std::string>& texts);
    void clearOptions();

    int value() const { return m_value; }
    // Chooses an option (clamped to the list); listeners run when it changes.
    void setValue(int value);
    void setValueWithoutNotify(int value);
    Signal<int> onValueChanged;

    // The text that shows the chosen option.
    Ref<Text> captionText;
    // A finger's width in points (CSS pixels): no row of the open list is shorter on screen.
    static constexpr float kFingerPoints = lb::kFingerPoints;
    // Look of the open list.
    float itemHeight = 80.0f;
    int itemFontSize = 40;
    float listHeight = 420.0f;  // at most; shorter for few options
    Color listColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color itemTextColor{0.1f, 0.1f, 0.1f, 1.0f};
    Color selectedItemColor{0.78f, 0.86f, 1.0f, 1.0f};

    void show();
    void hide();
    bool isExpanded() const;
    // Copies the chosen option's text into the caption.
    void refreshShownValue();

    void onPointerClick(const PointerEvent& e) override;
    const char* typeName() const override { return "Dropdown"; }

protected:
    void start() override;
    void onDisable() override;

private:
    std::vector<OptionData> m_options;
    int m_value = 0;
    Ref<GameObject> m_list;
    Ref<GameObject> m_blocker;
};

}  // namespace lb
