// The menu music object: made by the start menu, kept across every scene load, played by the
// menus, stopped by the level and switched on and off by the music setting.
#pragma once

#include "platform/core/component.h"

namespace lb {
class AudioSource;
}

class AudioIntroController : public lb::Component {
public:
    // Plays the menu music from its start unless music is off or it is already playing, so it
    // runs on without a break between the menus.
    void play();
    void stop();

    const lb::MethodTable& methodTable() const override;
    const char* typeName() const override { return "AudioIntroController"; }

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    // The music switch changed: on restarts the music from its start, off stops it.
    void stateChanged();
    lb::AudioSource* source() const;

    // Set by the instance that stays, so copies in later scenes know to go.
    static inline bool started = false;
    bool m_survivor = false;
};
