// The start menu's controller. For now it holds only the event the music switch raises; the
// menu's own operations join it with the start menu scene.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"

class Start_menu : public lb::Component {
public:
    // Raised after a new music setting has been stored. One for the whole process, made when
    // the class is first used; the menu music listens to it.
    static inline lb::Event musicStateChanged;

    const char* typeName() const override { return "Start_menu"; }
};
