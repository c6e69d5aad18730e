// A button: a tap on it (or a child without a control of its own) calls its listeners when
// interactable; when not, the tap is swallowed.
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/signal.h"

namespace lb {

class Button : public Selectable {
public:
    Signal<> onClick;
    // What a tap does: the listeners run when the button is active and interactable.
    void press();
    void onPointerClick(const PointerEvent& e) override;
    const char* typeName() const override { return "Button"; }
};

}  // namespace lb
