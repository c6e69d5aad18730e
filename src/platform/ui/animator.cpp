// The animator's parameters, transition choice and stepping across states within a frame.
#include "platform/ui/animator.h"

#include <algorithm>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace lb {

namespace {
// Exit-time transitions can chain within one frame (a long frame, or short clips); a cycle of
// empty clips must not spin.
constexpr int kMostTransitionsPerStep = 8;
}  // namespace

AnimatorController& AnimatorController::addBool(std::string name, bool initial) {
    m_parameters.push_back({std::move(name), false, initial});
    return *this;
}

AnimatorController& AnimatorController::addTrigger(std::string name) {
    m_parameters.push_back({std::move(name), true, false});
    return *this;
}

AnimatorController& AnimatorController::addState(std::string name, AnimationClipPtr clip,
                                                 float speed) {
    m_states.push_back({std::move(name), std::move(clip), std::max(speed, 0.0f)});
    return *this;
}

AnimatorController& AnimatorController::addTransition(AnimatorTransition transition) {
    if (transition.conditions.empty() && transition.exitTime < 0.0f) {
        // It would fire in every frame; one pass of the clip is what such a transition means.
        log("animator: transition '" + transition.from + "' -> '" + transition.to +
            "' has neither a condition nor an exit time; it leaves after one pass");
        transition.exitTime = 1.0f;
    }
    // Any-state transitions are tried first; keep each group in the order added.
    const bool any = transition.from.empty();
    auto at = any ? std::find_if(m_transitions.begin(), m_transitions.end(),
                                 [](const AnimatorTransition& t) { return !t.from.empty(); })
                  : m_transitions.end();
    m_transitions.insert(at, std::move(transition));
    return *this;
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// --- Animator -------------------------------------------------------------------------

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    m_values.clear();
    m_state = -1;
    m_playback.clear();
    if (!m_controller) return;
    for (const auto& p : m_controller->parameters()) m_values.push_back(p.initial);
    if (isActiveAndEnabled()) enter(0);
}

int Animator::parameter(std::string_view name, bool trigger, const char* use) const {
    const int i = m_controller ? m_controller->parameterIndex(name) : -1;
    const char* kind = trigger ? "trigger" : "bool";
    if (i < 0) {
        log(std::string("animator on '") + gameObject().name() + "': no " + kind + " '" +
            std::string(name) + "' to " + use);
        return -1;
    }
    if (m_controller->parameters()[static_cast<size_t>(i)].trigger != trigger) {
        log(std::string("animator on '") + gameObject().name() + "': '" + std::string(name) +
            "' is not a " + kind);
        return -1;
    }
    return i;
}

void Animator::setBool(std::string_view name, bool value) {
    const int i = parameter(name, false, "set");
    if (i >= 0) m_values[static_cast<size_t>(i)] = value;
}

bool Animator::getBool(std::string_view name) const {
    const int i = parameter(name, false, "read");
    return i >= 0 && m_values[static_cast<size_t>(i)];
}

void Animator::setTrigger(std::string_view name) {
    const int i = parameter(name, true, "set");
    if (i >= 0) m_values[static_cast<size_t>(i)] = true;
}

void Animator::resetTrigger(std::string_view name) {
    const int i = parameter(name, true, "reset");
    if (i >= 0) m_values[static_cast<size_t>(i)] = false;
}

std::string_view Animator::currentState() const {
    if (!m_controller || m_state < 0) return {};
    return m_controller->states()[static_cast<size_t>(m_state)].name;
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const int i = m_controller->parameterIndex(c.parameter);
        if (i < 0) return false;
        const bool set = m_values[static_cast<size_t>(i)];
        const bool trigger = m_controller->parameters()[static_cast<size_t>(i)].trigger;
        if (trigger ? !set : set != c.value) return false;
    }
    return true;
}

void Animator::enter(int state) {
    m_state = state;
    if (state < 0 || static_cast<size_t>(state) >= m_controller->states().size()) {
        m_state = -1;
        m_playback.clear();
        return;
    }
    m_playback.start(m_controller->states()[static_cast<size_t>(state)].clip);
    // The first pose shows in the frame of the change, not one frame later.
    m_playback.pose(gameObject());
}

void Animator::onEnable() {
    if (m_controller && m_state < 0) enter(0);
}

void Animator::update() {
    if (!m_controller) return;
    if (m_state < 0) enter(0);
    if (m_state < 0) return;
    const Ref<Component> self(this);
    // An event may hand this animator another controller; then this step is over.
    const std::shared_ptr<const AnimatorController> controller = m_controller;
    double remaining = Time::deltaTime();
    for (int hops = 0;; ++hops) {
        const auto& state = m_controller->states()[static_cast<size_t>(m_state)];
        const double from = m_playback.elapsed();
        const double to = from + remaining * state.speed;
        const double length = state.clip ? state.clip->duration() : 0.0;

        // The transition that comes first in this step: one on conditions alone goes at once,
        // one with an exit time when play reaches that point (or at once if it is past).
        const AnimatorTransition* next = nullptr;
        int nextState = -1;
        double at = std::numeric_limits<double>::infinity();
        if (hops < kMostTransitionsPerStep) {
            for (const auto& t : m_controller->transitions()) {
                if (!t.from.empty() && t.from != state.name) continue;
                const int target = m_controller->stateIndex(t.to);
                if (target < 0 || (t.from.empty() && target == m_state)) continue;
                if (!conditionsHold(t)) continue;
                const double when = t.exitTime < 0.0f ? from : std::max(from, t.exitTime * length);
                if (when > to || when >= at) continue;
                next = &t;
                nextState = target;
                at = when;
            }
        }
        if (!next) {
            m_playback.advanceTo(to, gameObject(), self);
            return;
        }
        if (!m_playback.advanceTo(at, gameObject(), self) || m_controller != controller) return;
        // Events on the way may have changed the parameters; the transition still goes, as
        // its moment had come.
        for (const auto& c : next->conditions) {
            const int i = m_controller->parameterIndex(c.parameter);
            if (m_controller->parameters()[static_cast<size_t>(i)].trigger)
                m_values[static_cast<size_t>(i)] = false;  // a trigger fires one transition
        }
        if (state.speed > 0.0f) remaining -= (at - from) / state.speed;
        remaining = std::max(remaining, 0.0);
        enter(nextState);
    }
}

}  // namespace lb
