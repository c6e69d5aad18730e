// State-machine animation: named bool and trigger parameters choose which clip plays.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/animation_clip.h"

namespace lb {

// One condition of a transition: a bool parameter holding `value`, or a trigger being set.
struct AnimatorCondition {
    std::string parameter;
    bool value = true;  // bools only
};

struct AnimatorTransition {
    std::string from;  // a state's name, or empty for any state (never to the state itself)
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    // With an exit time the transition waits until the state has played that fraction of its
    // clip (1 = one pass) and happens exactly there; below 0 there is none.
    float exitTime = -1.0f;
};

// The states, parameters and transitions; shared by every animator built from it.
class AnimatorController {
public:
    AnimatorController& addBool(std::string name, bool initial = false);
    AnimatorController& addTrigger(std::string name);
    // The first state added is where the machine starts.
    AnimatorController& addState(std::string name, AnimationClipPtr clip, float speed = 1.0f);
    // Transitions are tried in the order added, those from any state first.
    AnimatorController& addTransition(AnimatorTransition transition);

    struct Parameter {
        std::string name;
        bool trigger = false;
        bool initial = false;
    };
    struct State {
        std::string name;
        AnimationClipPtr clip;
        float speed = 1.0f;
    };
    const std::vector<Parameter>& parameters() const { return m_parameters; }
    const std::vector<State>& states() const { return m_states; }
    const std::vector<AnimatorTransition>& transitions() const { return m_transitions; }
    int stateIndex(std::string_view name) const;
    int parameterIndex(std::string_view name) const;

private:
    std::vector<Parameter> m_parameters;
    std::vector<State> m_states;
    std::vector<AnimatorTransition> m_transitions;
};

// Advances in its own per-frame step, by game time. Parameters set earlier in the frame (a tap
// is delivered before any step) take effect in the same frame.
class Animator : public Component {
public:
    void setController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return m_controller; }

    // Unknown names, or a bool used as a trigger and the other way round, are logged.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    // The state playing, empty before there is a controller.
    std::string_view currentState() const;
    // How far the state has played, in passes of its clip.
    double normalizedTime() const { return m_playback.normalizedTime(); }

    const char* typeName() const override { return "Animator"; }

protected:
    void onEnable() override;
    void update() override;

private:
    int parameter(std::string_view name, bool trigger, const char* use) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    void enter(int state);

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<bool> m_values;  // by parameter index
    int m_state = -1;
    ClipPlayback m_playback;
};

}  // namespace lb
