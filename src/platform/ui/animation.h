// Plain clip playback on an object: one default clip, played on request.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/animation_clip.h"

namespace lb {

// Advances in its own per-frame step, by game time.
class Animation : public Component {
public:
    const AnimationClipPtr& clip() const { return m_clip; }
    void setClip(AnimationClipPtr clip) { m_clip = std::move(clip); }
    // Plays the clip each time the object is switched on; off unless a builder asks.
    bool playAutomatically() const { return m_playAutomatically; }
    void setPlayAutomatically(bool on) { m_playAutomatically = on; }

    // Plays the clip from its start; its first pose is written at once.
    void play();
    // Stops where it is; the pose stays.
    void stop() { m_playing = false; }
    // A clip that does not loop plays until its end, where its last pose stays.
    bool isPlaying() const { return m_playing; }

    const char* typeName() const override { return "Animation"; }

protected:
    void onEnable() override;
    void update() override;

private:
    AnimationClipPtr m_clip;
    ClipPlayback m_playback;
    bool m_playAutomatically = false;
    bool m_playing = false;
    unsigned m_plays = 0;
};

}  // namespace lb
