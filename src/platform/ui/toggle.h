// An on/off switch with a checkmark graphic that shows while on.
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/signal.h"

namespace lb {

class Toggle : public Selectable {
public:
    bool isOn() const { return m_isOn; }
    // Sets the value; listeners run when it changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    Signal<bool> onValueChanged;
    // Shown while on, hidden while off.
    Ref<Graphic> graphic;

    void onPointerClick(const PointerEvent& e) override;
    const char* typeName() const override { return "Toggle"; }

protected:
    void start() override;

private:
    void showCheckmark();
    bool m_isOn = true;
};

}  // namespace lb
