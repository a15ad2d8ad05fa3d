#pragma once
// State machines of animation: parameters, layers of states (a clip, or clips blended by a float parameter)
// and transitions with conditions and exit times. Content, shared by every animator that uses it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class ParamType : std::uint8_t { Float, Int, Bool, Trigger };

struct AnimParam {
    std::string name;
    ParamType type = ParamType::Bool;
    float defaultValue = 0;
};

enum class CondMode : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimCondition {
    int param = -1;
    CondMode mode = CondMode::If;
    float threshold = 0;
};

struct AnimTransition {
    int from = -1; // -1: from any state
    int to = -1;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;               // normalized time of the source state
    float duration = 0;               // seconds of cross-fade
    float offset = 0;                 // normalized time the destination starts at
    bool canTransitionToSelf = false; // any-state transitions only
};

struct BlendChild {
    float threshold = 0;
    std::shared_ptr<const AnimationClip> clip;
};

struct AnimState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip; // a plain state
    int blendParam = -1;                       // a blend state: children weighted by this float
    std::vector<BlendChild> children;          // sorted by threshold
    float speed = 1;
    int speedParam = -1; // a float parameter that multiplies the speed
    // Each curve of the state's clip(s), as an index into the controller's target table.
    std::vector<std::vector<int>> curveTargets; // [0] the clip, or [i] child i
};

struct AnimLayer {
    std::string name;
    float weight = 1;
    int entry = 0;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions; // any-state ones first, in the order given
    int FindState(std::string_view name) const;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimParam> parameters;
    std::vector<AnimLayer> layers;
    std::vector<CurveTarget> targets; // every property any state drives

    int FindParameter(std::string_view name) const;

    // The controller described by JSON text (see ControllerBuilder for what it holds):
    // {"parameters": {"Fire": "trigger", "IdleSpeed": {"type": "float", "default": 1}},
    //  "clips": {"idle": {"length": 1, "loop": true,
    //                     "curves": [{"path": "Body", "property": "Transform.localPosition", "interp":
    //                     "smooth",
    //                                 "keys": [[0, 0, 0, 0], [0.5, 0, 0.2, 0], [1, 0, 0, 0]]}],
    //                     "events": [{"time": 0.5, "function": "Step", "int": 2}]}},
    //  "entry": "Idle",
    //  "states": {"Idle": {"clip": "idle", "speedParam": "IdleSpeed"},
    //             "Bank": {"blend": "Hspeed", "children": [[-1, "left"], [0, "idle"], [1, "right"]]}},
    //  "transitions": [{"from": "Idle", "to": "Shoot", "when": ["Fire"]},
    //                  {"from": "Shoot", "to": "Idle", "exitTime": 1, "duration": 0.1},
    //                  {"from": "any", "to": "Dead", "when": ["Hp <= 0"]}],
    //  "layers": [{"name": "Overlay", "weight": 1, "entry": ..., "states": ..., "transitions": ...}]}
    // Nothing (and the reasons in *error) when it is malformed or names unknown states or parameters.
    static std::shared_ptr<const AnimatorController> FromJson(std::string_view json,
                                                              std::string* error = nullptr);
};

// Short, readable controller authoring. States and transitions go to the current layer (the base layer until
// Layer() starts another); the first state of a layer is its entry unless Entry() says otherwise.
//   ControllerBuilder b("Diver");
//   b.Trigger("Activate").Trigger("Attack").Float("IdleSpeed", 1);
//   b.State("Idle", idle).SpeedParam("IdleSpeed");
//   b.State("Dive", dive);
//   b.Transition("Idle", "Dive").When("Activate");
//   b.Transition("Dive", "Idle").ExitTime(1).Duration(0.1f);
//   auto controller = b.Build();
// Conditions: "Name" (trigger set / bool true), "!Name" (bool false), "Name > 0.5", "Name < 0", "Name == 2",
// "Name != 2" (and >=, <= for ints).
class ControllerBuilder {
public:
    explicit ControllerBuilder(std::string name);

    ControllerBuilder& Float(std::string name, float defaultValue = 0);
    ControllerBuilder& Int(std::string name, int defaultValue = 0);
    ControllerBuilder& Bool(std::string name, bool defaultValue = false);
    ControllerBuilder& Trigger(std::string name);

    ControllerBuilder& Layer(std::string name, float weight = 1);
    ControllerBuilder& State(std::string name, std::shared_ptr<const AnimationClip> clip);
    ControllerBuilder& Blend(std::string name, std::string param,
                             std::vector<std::pair<float, std::shared_ptr<const AnimationClip>>> children);
    ControllerBuilder& Speed(float speed);            // of the last state
    ControllerBuilder& SpeedParam(std::string param); // of the last state
    ControllerBuilder& Entry(std::string state);

    ControllerBuilder& Transition(std::string from, std::string to);
    ControllerBuilder& AnyTransition(std::string to, bool canTransitionToSelf = false);
    ControllerBuilder& When(std::string condition); // of the last transition; all must hold
    ControllerBuilder& ExitTime(float normalizedTime);
    ControllerBuilder& Duration(float seconds);
    ControllerBuilder& Offset(float normalizedTime);

    // Logs every problem found (unless told not to); the controller keeps what is sound.
    std::shared_ptr<const AnimatorController> Build(bool logErrors = true);
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    struct PendingTransition {
        std::string from, to; // from empty: any state
        std::vector<std::string> conditions;
        AnimTransition t;
    };
    struct PendingLayer {
        AnimLayer layer;
        std::string entry;
        std::vector<PendingTransition> transitions;
        std::vector<std::string> speedParams; // per state
        std::vector<std::string> blendParams; // per state
    };
    ControllerBuilder& Param(std::string name, ParamType type, float value);
    PendingLayer& Current() { return layers_.back(); }
    bool ParseCondition(const std::string& text, AnimCondition& out, const std::string& where);

    AnimatorController c_;
    std::vector<PendingLayer> layers_;
    std::vector<std::string> errors_;
};

} // namespace engine
