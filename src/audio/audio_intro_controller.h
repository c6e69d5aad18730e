// The menu music object: made by the start menu, kept across every scene load, played by the
// menus, stopped by the level and switched on and off by the music setting.
#pragma once

#include "platform/audio/audio_clip.h"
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
    // The menu music's clip, and whether its file is there to be read (the browser fetches it
    // after the menu shows; natively it always is).
    static lb::AudioClipPtr music();
    static bool musicArrived();

    const lb::MethodTable& methodTable() const override;
    const char* typeName() const override { return "AudioIntroController"; }

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;
    // Where the music comes after the start (the browser), it plays once it is there.
    void update() override;

private:
    // The music switch changed: on restarts the music from its start, off stops it.
    void stateChanged();
    lb::AudioSource* source() const;
    // The source with its clip, read now if the music file has come meanwhile.
    lb::AudioSource* sourceWithClip();

    // Set by the instance that stays, so copies in later scenes know to go.
    static inline bool started = false;
    bool m_survivor = false;
    bool m_wanted = false;  // asked to play and not stopped since
};
