// A scene object's sound: one clip played from the start, paused or stopped, plus one-shots.
#pragma once

#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace lb {

class AudioSource : public Component {
public:
    AudioClipPtr clip() const { return m_clip; }
    // A new clip does not touch what is playing; the next play() uses it.
    void setClip(AudioClipPtr clip) { m_clip = std::move(clip); }
    float volume() const { return m_volume; }
    // 0 to 1; applies at once to the clip playing, and to one-shots started from now on.
    void setVolume(float volume);
    bool loop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }

    // Plays the clip from its start, ending the playback before; with no clip it only ends it.
    // One-shots go on.
    void play();
    // Ends the clip and every one-shot of this source.
    void stop();
    // Holds the clip and the one-shots where they are; calling it again changes nothing.
    void pause();
    // Continues what pause() held; on a source that holds nothing it does nothing, so it can
    // be called every frame.
    void unPause();
    // The clip is playing: started, not ended, not stopped and not held.
    bool isPlaying() const;
    bool isPaused() const { return m_paused; }

    // Starts a separate playback of `clip` at volume() x volumeScale; one-shots overlap each
    // other and the source's own clip.
    void playOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

    const char* typeName() const override { return "AudioSource"; }

protected:
    // A source whose object is switched off or destroyed falls silent.
    void onDisable() override;
    void onDestroy() override;

private:
    void prune(AudioBackend& backend);

    AudioClipPtr m_clip;
    float m_volume = 1.0f;
    bool m_loop = false;
    bool m_paused = false;
    VoiceId m_voice = 0;
    std::vector<VoiceId> m_oneShots;
};

}  // namespace lb
