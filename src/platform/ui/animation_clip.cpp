// Sampling keyframe tracks and walking a clip's events across loops.
#include "platform/ui/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace lb {

namespace {

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}

// Holds the first and last values outside the keys and interpolates linearly between them. Keys
// (0, 10) and (2, 20) at time 0.5 give t = 0.25 and the value 12.5. keys must be sorted and not
// empty, which addTrack ensures.
template <class T>
T valueAt(const std::vector<Keyframe<T>>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two returns above guarantee a key on both sides, so next is neither begin nor end. Two
    // inner keys at the same time make a jump: from that time on the later one counts.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe<T>& k) { return t < k.time; });
    const auto prev = next - 1;
    const float span = next->time - prev->time;
    const float t = span > 0.0f ? (time - prev->time) / span : 1.0f;
    return lerp(prev->value, next->value, t);
}

template <class T>
std::vector<Keyframe<T>> sorted(std::vector<Keyframe<T>> keys) {
    // Stable, because the given order of keys with equal times decides which way such a jump goes.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe<T>& a, const Keyframe<T>& b) { return a.time < b.time; });
    return keys;
}

// A looping clip passes its events once per pass; a frame that long is a stall, not play, and
// is not worth replaying every pass of.
constexpr double kMostPassesPerStep = 1000.0;

}  // namespace

AnimationClip& AnimationClip::addTrack(std::vector<Keyframe<float>> keys, FloatSetter setter) {
    // A track without keys would break valueAt, and an empty setter would throw when sampled, so
    // neither is stored.
    if (!keys.empty() && setter) m_floats.push_back({sorted(std::move(keys)), std::move(setter)});
    return *this;
}

AnimationClip& AnimationClip::addTrack(std::vector<Keyframe<Vec3>> keys, Vec3Setter setter) {
    if (!keys.empty() && setter) m_vectors.push_back({sorted(std::move(keys)), std::move(setter)});
    return *this;
}

AnimationClip& AnimationClip::addEvent(float time, std::string operation) {
    // An event at 5 in a clip of length 2 moves to 2; left beyond the end, it would not be reached
    // in a clip that does not loop. The duration must not be negative for clamp.
    const Event e{std::clamp(time, 0.0f, m_duration), std::move(operation)};
    // Inserting after equal times keeps events of the same moment in the order they were added.
    const auto at = std::upper_bound(m_events.begin(), m_events.end(), e.time,
                                     [](float t, const Event& x) { return t < x.time; });
    m_events.insert(at, e);
    return *this;
}

void AnimationClip::sample(GameObject& target, float time) const {
    for (const auto& track : m_floats) track.set(target, valueAt(track.keys, time));
    for (const auto& track : m_vectors) track.set(target, valueAt(track.keys, time));
}

// At 5 seconds a clip of length 2 is at 2 when it plays once and at 1 when it loops. A loop at
// exactly 4 is back at 0. The first test also keeps a zero duration away from fmod.
float AnimationClip::clipTime(double elapsed) const {
    if (m_duration <= 0.0f || elapsed <= 0.0) return 0.0f;
    if (!m_loop) return static_cast<float>(std::min(elapsed, static_cast<double>(m_duration)));
    return static_cast<float>(std::fmod(elapsed, static_cast<double>(m_duration)));
}

void AnimationClip::eventsBetween(double from, double to, bool includeFrom,
                                  const std::function<bool(const std::string&)>& fire) const {
    if (m_events.empty() || to < from) return;
    // The window excludes from and includes to, so an event on the border of two steps fires in
    // the first one only. includeFrom admits events at time 0 on the first step.
    auto due = [&](double at) { return (at > from || (includeFrom && at >= from)) && at <= to; };
    if (!m_loop || m_duration <= 0.0f) {
        for (const Event& e : m_events)
            if (due(e.time) && !fire(e.operation)) return;
        return;
    }
    const double length = m_duration;
    // With length 2, an event at 0.5 and a step from 1.8 to 4.6, passes 0 to 2 are walked: 0.5 is
    // too early, 2.5 and 4.5 fire.
    double pass = std::floor(from / length);
    const double last = std::min(std::floor(to / length), pass + kMostPassesPerStep);
    for (; pass <= last; pass += 1.0)
        for (const Event& e : m_events)
            if (due(pass * length + e.time) && !fire(e.operation)) return;
}

void ClipPlayback::start(AnimationClipPtr clip) {
    m_clip = std::move(clip);
    m_elapsed = 0.0;
    m_fresh = true;
    // Lets an advanceTo that is still passing events notice the restart.
    ++m_runs;
}

double ClipPlayback::normalizedTime() const {
    if (!m_clip) return 0.0;
    // A clip without length counts as finished after its first step. For others the result may
    // exceed 1: a loop of length 2 is at 2.5 after 5 seconds.
    if (m_clip->duration() <= 0.0f) return m_fresh ? 0.0 : 1.0;
    return m_elapsed / m_clip->duration();
}

void ClipPlayback::pose(GameObject& target) const {
    if (m_clip) m_clip->sample(target, m_clip->clipTime(m_elapsed));
}

// Returns false when an event left the owner gone or inactive; the caller should then leave its
// own members alone, as Animation::update does.
bool ClipPlayback::advanceTo(double elapsed, GameObject& target, const Ref<Component>& owner) {
    if (!m_clip) return true;
    const double from = m_elapsed;
    const bool includeFrom = m_fresh;
    // Keep what the clip needs alive even if an event replaces it.
    const AnimationClipPtr clip = m_clip;
    m_elapsed = std::max(elapsed, from);
    // Cleared before any event runs, since a restart from an event sets it again and that must
    // last.
    m_fresh = false;
    // The pose comes first, so the events' receivers find the object already at its new time.
    clip->sample(target, clip->clipTime(m_elapsed));
    bool alive = true;
    const unsigned run = m_runs;
    clip->eventsBetween(from, m_elapsed, includeFrom, [&](const std::string& operation) {
        target.sendMessage(operation);
        alive = owner && owner->isActiveAndEnabled();
        // A playback restarted by an event leaves the rest of the old pass unplayed.
        return alive && m_runs == run;
    });
    return alive;
}

}  // namespace lb
