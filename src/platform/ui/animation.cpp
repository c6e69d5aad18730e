// Stepping the plain clip playback.
#include "platform/ui/animation.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace lb {

void Animation::play() {
    if (!m_clip) return;
    m_playback.start(m_clip);
    m_playback.pose(gameObject());
    m_playing = true;
    ++m_plays;
}

void Animation::onEnable() {
    if (m_playAutomatically) play();
}

void Animation::update() {
    if (!m_playing) return;
    const Ref<Component> self(this);
    const double to = m_playback.elapsed() + Time::deltaTime();
    const AnimationClipPtr clip = m_playback.clip();
    const unsigned plays = m_plays;
    if (!m_playback.advanceTo(to, gameObject(), self)) return;
    // Only the playback begun before this step ends here; an event may have started another.
    if (m_plays == plays && !clip->loop() && to >= clip->duration()) m_playing = false;
}

}  // namespace lb
