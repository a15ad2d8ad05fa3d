#pragma once
// The animator component: runs a controller's state machines on its actor, writes the driven properties and
// fires the clips' events as named operations on the actor's components. Animators are advanced by the
// world's animation pass, after frame updates and before after-frame updates.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimProperty.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

// Normal follows game time (stops at time scale 0); UnscaledTime follows real time.
enum class AnimatorUpdateMode : std::uint8_t { Normal, UnscaledTime };

class Animator final : public Component {
public:
    Animator() = default;
    // A copy shares the controller and settings and starts fresh from the entry states.
    Animator(const Animator& o);
    Animator& operator=(const Animator&) = delete; // a copy binds its controller afresh

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // By default an animator switched off and on again starts over: entry states, default parameters.
    bool keepStateOnDisable = false;

    // Parameters by name; a name the controller lacks is reported once and otherwise ignored.
    int ParameterId(std::string_view name) const;
    bool HasParameter(std::string_view name) const { return ParameterId(name) >= 0; }
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetFloat(int id, float value); // by ParameterId, for every-frame values

    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    std::string_view CurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const { return CurrentStateName(layer) == state; }
    float NormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // Finds the driven objects again (after the hierarchy under the animator changed).
    void Rebind() { bound_ = false; }
    // Advances by dt seconds (before speed), writes the pose and fires the events crossed.
    void Advance(float dt);

protected:
    void Enabled() override;
    void Disabled() override;

private:
    struct StateRun {
        int state = -1;
        float norm = 0;    // normalized time, not wrapped
        bool fresh = true; // events exactly at the start still to fire
    };
    struct LayerRun {
        StateRun cur, prev;
        float fade = 0, fadeDuration = 0;
        bool fading = false;
        // The last transition check that found nothing: with the same state and parameters only exit times
        // can have come due since.
        int failedState = -1;
        std::uint64_t failedParams = 0;
        // Whether any transition leaves `exitState` at an exit time.
        int exitState = -1;
        bool exitAny = false;
        // What the last pose sampled: a state (and its clip time unless every curve is constant).
        int poseState = -1;
        float poseTime = 0;
        bool poseConstant = false;
    };
    struct Binding {
        ObjectId object;
        const AnimPropertyEntry* entry = nullptr;
        int channel = 0;
        float defaultValue = 0;
    };
    struct Group {
        ObjectId object;
        const AnimPropertyEntry* entry = nullptr;
        int slots[4] = {-1, -1, -1, -1}; // target index per channel
        // What was last written and how it read back: Euler angles do not survive a round trip through a
        // rotation, so while the object still reads back the same, the written values are the truth.
        float written[4] = {0, 0, 0, 0};
        float readBack[4] = {0, 0, 0, 0};
        float seen[4] = {0, 0, 0, 0}; // the entry's state (or readBack) right after the write
        bool hasWritten = false;
        bool comparable = false; // readBack holds no NaN, so an untouched object matches it
    };
    struct PendingEvent {
        const AnimationEvent* event;
    };

    void Reset();
    void Put(std::size_t param, float value);
    bool ExitTimesLeave(int layer, LayerRun& L) const;
    // Whether the pose comes out as last frame's: every layer holds one plain state at the same clip time.
    bool PoseUnchanged();
    void Pose();
    // The slot of a named parameter, or -1 (reported once) when the controller lacks it.
    int ParamSlot(std::string_view name) const;
    void Bind();
    const AnimState* StateOf(int layer, int state) const;
    float StateLength(const AnimState& s) const;
    float StateRate(const AnimState& s) const;
    bool StateLoops(const AnimState& s) const;
    void BlendWeights(const AnimState& s, std::vector<float>& out) const;
    void AdvanceLayer(int layer, float dt);
    void AdvanceState(int layer, StateRun& run, float step);
    void CollectEvents(const AnimState& s, float n0, float n1, bool inclusive);
    bool TryTransitions(int layer);
    bool ConditionsHold(const AnimTransition& t) const;
    void StartTransition(int layer, const AnimTransition& t);
    void Sample(int layer, const StateRun& run, float weight);
    void Apply();
    void FireEvents();
    void Warn(std::string_view what, std::string_view name) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> params_;
    std::uint64_t paramsVersion_ = 1; // moves whenever a parameter changes
    std::vector<LayerRun> layers_;
    bool started_ = false;
    bool needsReset_ = true;
    bool bound_ = false;
    bool poseValid_ = false; // final_ and driven_ hold the pose of the layers' pose keys

    std::vector<Binding> bindings_; // by target index
    std::vector<Group> groups_;
    std::vector<std::uint32_t> applied_; // groups Apply visits
    bool appliedStale_ = true;
    std::vector<float> layerValue_, layerWeight_, final_;
    std::vector<std::uint8_t> driven_, drivenBefore_;
    std::vector<int> touched_;
    std::vector<std::uint32_t> keyHints_; // by target index: the key segment last sampled
    std::vector<float> blendScratch_;
    mutable std::vector<float> lengthScratch_;
    std::vector<PendingEvent> events_, firing_;
    const AnimatorController* boundTo_ = nullptr;
};

// Advances every live animator of a world once a frame in the animation phase.
class AnimationSystem final : public System {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;
    static AnimationSystem& Of(World& world);
    void Run(Phase phase, World& world) override;

private:
    World& world_;
    std::vector<Animator*> batch_;
};

} // namespace engine
