// The screen of a tab whose store another tab of the game has: it says so, and "play here"
// asks for the store. Nothing under it writes progress.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace lb {
class Button;
}

class Another_tab : public lb::Component {
public:
    lb::Ref<lb::Button> play_here;

    // Asks the other tab to save and step back; this tab then goes to the start menu.
    void button_play_here();

    const char* typeName() const override { return "Another_tab"; }

private:
    lb::Routine enableAgain_Cor();
};
