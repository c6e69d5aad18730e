// Keyframed clips: tracks that write a float or a vector through a setter, and named events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace lb {

class Component;
class GameObject;

template <class T>
struct Keyframe {
    float time = 0.0f;
    T value{};
};

// A clip knows nothing of what it animates: each track is handed a setter by whoever builds the
// scene, and the setter receives the animated object (the one carrying the animator), so one
// clip can serve every copy of a template.
class AnimationClip {
public:
    using FloatSetter = std::function<void(GameObject&, float)>;
    using Vec3Setter = std::function<void(GameObject&, Vec3)>;

    explicit AnimationClip(std::string name, float duration = 0.0f, bool loop = false)
        : m_name(std::move(name)), m_duration(duration > 0.0f ? duration : 0.0f), m_loop(loop) {}

    AnimationClip& addTrack(std::vector<Keyframe<float>> keys, FloatSetter setter);
    AnimationClip& addTrack(std::vector<Keyframe<Vec3>> keys, Vec3Setter setter);
    // Calls `operation` by name on the animated object when play reaches `time` (clamped into
    // the clip).
    AnimationClip& addEvent(float time, std::string operation);

    const std::string& name() const { return m_name; }
    float duration() const { return m_duration; }
    bool loop() const { return m_loop; }

    // Writes every track's value at clip time `time` (0 to duration), linearly between keys and
    // held before the first and after the last.
    void sample(GameObject& target, float time) const;
    // Clip time after `elapsed` seconds of play: wrapped when looping, else held at the end.
    float clipTime(double elapsed) const;
    // The events that play passes going from `from` to `to` seconds of play, in order: those
    // after `from` up to and including `to`, and those at `from` too when `includeFrom` (the
    // first step after a start). `fire` returns false to stop early.
    void eventsBetween(double from, double to, bool includeFrom,
                       const std::function<bool(const std::string&)>& fire) const;

private:
    template <class T>
    struct Track {
        std::vector<Keyframe<T>> keys;
        std::function<void(GameObject&, T)> set;
    };
    struct Event {
        float time;
        std::string operation;
    };
    std::string m_name;
    float m_duration;
    bool m_loop;
    std::vector<Track<float>> m_floats;
    std::vector<Track<Vec3>> m_vectors;
    std::vector<Event> m_events;  // by time
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

// Plays one clip on an object: the part shared by the animator's states and the simple
// animation component.
class ClipPlayback {
public:
    void start(AnimationClipPtr clip);
    void clear() {
        m_clip.reset();
        ++m_runs;
    }
    const AnimationClipPtr& clip() const { return m_clip; }
    double elapsed() const { return m_elapsed; }
    // Play time over the clip's length: 1 at the end of the first pass.
    double normalizedTime() const;
    // Writes the pose at the current time without moving on.
    void pose(GameObject& target) const;
    // Moves play on to `elapsed` seconds, writes the pose there and fires the events passed on
    // the way by name on `target`. Returns false when an event switched `owner` off or
    // destroyed it: the caller must then leave it alone.
    bool advanceTo(double elapsed, GameObject& target, const Ref<Component>& owner);

private:
    AnimationClipPtr m_clip;
    double m_elapsed = 0.0;
    bool m_fresh = false;  // nothing played since start: events at 0 are still due
    unsigned m_runs = 0;
};

}  // namespace lb
