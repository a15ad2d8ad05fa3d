/*
 * Runs layered state machines that sample clips and write the blended values to properties of an
 * actor and its descendants. In the animation phase the system gathers the live animators and
 * advances each one: its layers take transitions and move time, the pose is worked out again if it
 * may have changed, the values are written, and the events passed on the way are called last. A
 * reset takes parameters and entry states from the controller and asks for a new binding, which
 * resolves the targets to objects. Parameter changes bump a version, so that failed transitions
 * aren't tested again for nothing.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kMinLength = 1e-4f; // zero-length clips still take a tiny moment, so time always moves on
// In normalized time: a state that rounding leaves just short of an exit time still counts as
// having reached it.
constexpr float kExitSlack = 1e-4f;
constexpr int kMaxLoopsPerStep = 100; // events of more loops than this in one step are skipped
// Bounds transitions that lead into each other without using time, which would otherwise keep a
// step from ending.
constexpr int kMaxSwitchesPerStep = 32;

float Frac(float v) {
    // Floor rather than truncation, so times that run backwards wrap too: -0.25 gives 0.75.
    return v - std::floor(v);
}

float ClipTime(const AnimationClip& clip, float norm) {
    // Norm 2.25 in a clip of 2 seconds is 0.5 s when it loops and 2 s, its end, when it doesn't.
    const float n = clip.loop ? Frac(norm) : std::clamp(norm, 0.0f, 1.0f);
    return n * clip.length;
}

} // namespace

// ---------------------------------------------------------------- system

AnimationSystem& AnimationSystem::Of(World& world) {
    return world.Service<AnimationSystem>();
}

AnimationSystem::AnimationSystem(World& world)
    : world_(world) {
    // The world gets a plain pointer to this system, which the destructor takes back.
    world_.AddSystem(Phase::Animation, this);
}

AnimationSystem::~AnimationSystem() {
    world_.RemoveSystem(this);
}

void AnimationSystem::Run(Phase phase, World& world) {
    if (phase != Phase::Animation) return;
    // animators made by events during this pass start next frame
    batch_.clear();
    // the live flag says the actor is active too: no actor is read for the animators that are off
    for (Component* c : world.StoredComponents(KindOf<Animator>()))
        if (c->IsActiveAndEnabled() && !c->IsDestroying()) batch_.push_back(static_cast<Animator*>(c));
    const float scaled = static_cast<float>(world.Time().DeltaTime);
    const float real = static_cast<float>(world.Time().UnscaledDeltaTime);
    // Events called by one animator can disable or destroy another one further down the batch, so
    // the flags are tested again right before each advance.
    for (Animator* a : batch_)
        if (a->IsActiveAndEnabled() && !a->IsDestroying())
            a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? real : scaled);
}

// ---------------------------------------------------------------- animator

Animator::Animator(const Animator& o)
    : Component(o)
    , speed(o.speed)
    , updateMode(o.updateMode)
    , keepStateOnDisable(o.keepStateOnDisable)
    , controller_(o.controller_) {}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    bound_ = false;
    // Makes Bind treat even the same controller as a new one, so the values from before animation
    // are read afresh.
    boundTo_ = nullptr;
    Reset();
}

void Animator::Enabled() {
    AnimationSystem::Of(GetWorld());
    // With keepStateOnDisable the layers and parameters go on where they stopped, unless a reset
    // is still due.
    if (needsReset_ || !keepStateOnDisable) Reset();
}

void Animator::Disabled() {
    // Only marks the reset, so state names and parameters can still be read while the animator is
    // off.
    if (!keepStateOnDisable) needsReset_ = true;
}

void Animator::Reset() {
    needsReset_ = false;
    bound_ = false; // children may have come or gone while it was off
    params_.clear();
    // Forgets which transitions failed under the old values.
    ++paramsVersion_;
    // Emptied before the resize below, so that each layer starts from defaults and no fade or
    // cached state survives.
    layers_.clear();
    if (!controller_) return;
    // Triggers start unset whatever default the controller gives them.
    for (const AnimParam& p : controller_->parameters)
        params_.push_back(p.type == ParamType::Trigger ? 0 : p.defaultValue);
    layers_.resize(controller_->layers.size());
    // The entry state starts at time 0 and is marked fresh, so that an event at exactly time 0 is
    // called too.
    for (std::size_t i = 0; i < layers_.size(); ++i)
        layers_[i].cur = {controller_->layers[i].entry, 0, true};
}

void Animator::Warn(std::string_view what, std::string_view name) const {
    // once per controller and name for the whole run: a template copied a hundred times says it once
    static std::vector<std::string> warned;
    std::string key =
        (controller_ ? controller_->name : std::string()) + "|" + std::string(what) + "|" + std::string(name);
    if (std::find(warned.begin(), warned.end(), key) != warned.end()) return;
    warned.push_back(std::move(key));
    log::Warn("Animation: ", GetActor().Name(), " (",
              controller_ ? controller_->name : std::string("no controller"), ") has no ", what, " \"", name,
              "\"");
}

// ---- parameters

int Animator::ParameterId(std::string_view name) const {
    return controller_ ? controller_->FindParameter(name) : -1;
}

int Animator::ParamSlot(std::string_view name) const {
    const int id = ParameterId(name);
    // The controller may know the name while params_ is still empty, as in a copied animator
    // before its first reset, so the id is checked against the values as well.
    if (id < 0 || static_cast<std::size_t>(id) >= params_.size()) {
        Warn("parameter", name);
        return -1;
    }
    return id;
}

void Animator::SetTrigger(std::string_view name) {
    // Stays set until a transition that tests it is taken, ResetTrigger is called or the animator
    // resets.
    if (const int id = ParamSlot(name); id >= 0) Put(static_cast<std::size_t>(id), 1);
}
void Animator::ResetTrigger(std::string_view name) {
    if (const int id = ParamSlot(name); id >= 0) Put(static_cast<std::size_t>(id), 0);
}
void Animator::SetBool(std::string_view name, bool value) {
    if (const int id = ParamSlot(name); id >= 0) Put(static_cast<std::size_t>(id), value ? 1.0f : 0.0f);
}
bool Animator::GetBool(std::string_view name) const {
    const int id = ParamSlot(name);
    return id >= 0 && params_[static_cast<std::size_t>(id)] != 0;
}
void Animator::SetInteger(std::string_view name, int value) {
    // All parameters are stored as floats, so whole numbers are exact up to 16777216 in size.
    if (const int id = ParamSlot(name); id >= 0) Put(static_cast<std::size_t>(id), static_cast<float>(value));
}
int Animator::GetInteger(std::string_view name) const {
    const int id = ParamSlot(name);
    return id >= 0 ? static_cast<int>(std::lround(params_[static_cast<std::size_t>(id)])) : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (const int id = ParamSlot(name); id >= 0) SetFloat(id, value);
}
void Animator::SetFloat(int id, float value) {
    // Unlike the setter by name, a bad id is ignored without a warning.
    if (id < 0 || static_cast<std::size_t>(id) >= params_.size()) return;
    // NaN or infinity would spread into blend weights and state times, so it is stored as 0.
    Put(static_cast<std::size_t>(id), std::isfinite(value) ? value : 0.0f);
}

void Animator::Put(std::size_t param, float value) {
    // Writing the same value every frame leaves the version alone, and TryTransitions can go on
    // skipping conditions that failed.
    if (std::bit_cast<std::uint32_t>(params_[param]) == std::bit_cast<std::uint32_t>(value)) return;
    params_[param] = value;
    ++paramsVersion_;
}
float Animator::GetFloat(std::string_view name) const {
    const int id = ParamSlot(name);
    return id >= 0 ? params_[static_cast<std::size_t>(id)] : 0.0f;
}

// ---- states

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return;
    const int s = controller_->layers[static_cast<std::size_t>(layer)].FindState(state);
    if (s < 0) return Warn("state", state);
    LayerRun& L = layers_[static_cast<std::size_t>(layer)];
    // Cuts straight to the state and drops any fade. Fresh makes an event at exactly
    // normalizedTime count.
    L.cur = {s, normalizedTime, true};
    L.prev = {};
    L.fading = false;
}

std::string_view Animator::CurrentStateName(int layer) const {
    const AnimState* s = layer >= 0 && layer < static_cast<int>(layers_.size())
                             ? StateOf(layer, layers_[static_cast<std::size_t>(layer)].cur.state)
                             : nullptr;
    return s ? std::string_view(s->name) : std::string_view();
}

float Animator::NormalizedTime(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size())
               ? layers_[static_cast<std::size_t>(layer)].cur.norm
               : 0;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size()) &&
           layers_[static_cast<std::size_t>(layer)].fading;
}

const AnimState* Animator::StateOf(int layer, int state) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return nullptr;
    const auto& states = controller_->layers[static_cast<std::size_t>(layer)].states;
    // Also the answer for a layer without a valid state, so callers test for null. The pointer is
    // into the controller and lives as long as it does.
    return state >= 0 && state < static_cast<int>(states.size()) ? &states[static_cast<std::size_t>(state)]
                                                                 : nullptr;
}

// One-dimensional blend between the two children around the parameter; thresholds must rise.
// Thresholds 0, 1, 3 with a value of 1.5 give u = 0.25 and the weights 0, 0.75, 0.25. Outside the
// range the nearest end child gets everything.
void Animator::BlendWeights(const AnimState& s, std::vector<float>& out) const {
    out.assign(s.children.size(), 0.0f);
    if (s.children.empty()) return;
    const float v = s.blendParam >= 0 ? params_[static_cast<std::size_t>(s.blendParam)] : 0;
    if (v <= s.children.front().threshold) {
        out.front() = 1;
        return;
    }
    if (v >= s.children.back().threshold) {
        out.back() = 1;
        return;
    }
    for (std::size_t i = 0; i + 1 < s.children.size(); ++i) {
        const float a = s.children[i].threshold, b = s.children[i + 1].threshold;
        if (v >= a && v <= b) {
            const float u = b > a ? (v - a) / (b - a) : 0;
            out[i] = 1 - u;
            out[i + 1] = u;
            return;
        }
    }
}

float Animator::StateLength(const AnimState& s) const {
    if (s.children.empty()) return s.clip ? std::max(s.clip->length, kMinLength) : 1.0f;
    // A scratch list of its own, so that asking for a length leaves weights held in blendScratch_
    // alone.
    std::vector<float>& w = lengthScratch_;
    BlendWeights(s, w);
    float len = 0;
    // The blend's length is the weighted mean: 1 s at 0.75 and 2 s at 0.25 give 1.25 s. The
    // children then share one normalized time and stay in step.
    for (std::size_t i = 0; i < w.size(); ++i)
        if (s.children[i].clip) len += w[i] * s.children[i].clip->length;
    return std::max(len, kMinLength);
}

float Animator::StateRate(const AnimState& s) const {
    float f = s.speed;
    if (s.speedParam >= 0) f *= params_[static_cast<std::size_t>(s.speedParam)];
    // Normalized time per second: speed 2 over a length of 4 s gives 0.5. A negative speed or
    // parameter plays backwards.
    return f / StateLength(s);
}

bool Animator::StateLoops(const AnimState& s) const {
    if (s.children.empty()) return s.clip && s.clip->loop;
    // The first child decides for the whole blend.
    return s.children.front().clip && s.children.front().clip->loop;
}

bool Animator::ConditionsHold(const AnimTransition& t) const {
    // All conditions must hold, and an empty list does. The parameter ids are used as indices
    // directly, so they must be valid for this controller.
    for (const AnimCondition& c : t.conditions) {
        const float v = params_[static_cast<std::size_t>(c.param)];
        bool ok = false;
        switch (c.mode) {
        case CondMode::If:
            ok = v != 0;
            break;
        case CondMode::IfNot:
            ok = v == 0;
            break;
        case CondMode::Greater:
            ok = v > c.threshold;
            break;
        case CondMode::Less:
            ok = v < c.threshold;
            break;
        case CondMode::Equals:
            ok = v == c.threshold;
            break;
        case CondMode::NotEqual:
            ok = v != c.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes the first transition in the controller's order that fits, so that order is the priority.
// Returns true after a switch, and the caller then asks again, since the new state may leave at
// once.
bool Animator::TryTransitions(int layer) {
    LayerRun& L = layers_[static_cast<std::size_t>(layer)];
    const AnimLayer& def = controller_->layers[static_cast<std::size_t>(layer)];
    const AnimState* cur = StateOf(layer, L.cur.state);
    if (!cur) return false;
    // conditions alone give the same answer as last time: only exit times can have come due
    const bool onlyExits = L.failedState == L.cur.state && L.failedParams == paramsVersion_;
    if (onlyExits && !ExitTimesLeave(layer, L)) return false;
    const bool loops = StateLoops(*cur);
    for (const AnimTransition& t : def.transitions) {
        if (onlyExits && !t.hasExitTime) continue;
        // A negative from means any state. Without the next test such a transition would restart
        // its own target as long as its conditions hold.
        if (t.from >= 0 && t.from != L.cur.state) continue;
        if (t.from < 0 && t.to == L.cur.state && !t.canTransitionToSelf) continue;
        if (t.hasExitTime) {
            // within a looping state an exit time below 1 comes round every loop
            const float n = loops && t.exitTime < 1 ? Frac(L.cur.norm + kExitSlack) - kExitSlack : L.cur.norm;
            if (n + kExitSlack < t.exitTime) continue;
        }
        if (!ConditionsHold(t)) continue;
        StartTransition(layer, t);
        return true;
    }
    // Remembered only after every candidate failed. A new state or a parameter change makes the
    // pair differ and brings back the full test.
    L.failedState = L.cur.state;
    L.failedParams = paramsVersion_;
    return false;
}

bool Animator::ExitTimesLeave(int layer, LayerRun& L) const {
    // The answer depends on the state alone, so the transitions are scanned once per state entered
    // and the result is kept in the layer.
    if (L.exitState != L.cur.state) {
        L.exitState = L.cur.state;
        L.exitAny = false;
        for (const AnimTransition& t : controller_->layers[static_cast<std::size_t>(layer)].transitions)
            if (t.hasExitTime && (t.from < 0 || t.from == L.cur.state)) L.exitAny = true;
    }
    return L.exitAny;
}

// Consumes the triggers, then makes the target the current state at the transition's offset.
// Because the triggers go first, another transition waiting for the same one doesn't fire from it
// afterwards.
void Animator::StartTransition(int layer, const AnimTransition& t) {
    for (const AnimCondition& c : t.conditions)
        if (controller_->parameters[static_cast<std::size_t>(c.param)].type == ParamType::Trigger)
            Put(static_cast<std::size_t>(c.param), 0); // the transition that uses a trigger consumes it
    LayerRun& L = layers_[static_cast<std::size_t>(layer)];
    if (t.duration > 0) {
        // Just two states are mixed, so a transition begun during a fade drops the older state for
        // good.
        L.prev = L.cur;
        L.fading = true;
        L.fade = 0;
        L.fadeDuration = t.duration;
    } else {
        L.prev = {};
        L.fading = false;
    }
    L.cur = {t.to, t.offset, true};
}

// Queues the events in (n0, n1], so one lying on the border of two steps is queued once; inclusive
// adds n0 itself for a state just entered. A blend uses the child with the largest weight, the
// first one on a tie.
void Animator::CollectEvents(const AnimState& s, float n0, float n1, bool inclusive) {
    const AnimationClip* clip = s.clip.get();
    if (!s.children.empty()) {
        BlendWeights(s, blendScratch_);
        std::size_t best = 0;
        for (std::size_t i = 1; i < blendScratch_.size(); ++i)
            if (blendScratch_[i] > blendScratch_[best]) best = i;
        clip = s.children[best].clip.get();
    }
    if (!clip || clip->events.empty()) return;
    auto at = [&](const AnimationEvent& e) { return clip->length > 0 ? e.time / clip->length : 0.0f; };
    auto within = [&](float a, float lo, float hi) { return (inclusive ? a >= lo : a > lo) && a <= hi; };
    if (!clip->loop) {
        // Past the end both bounds are 1 and the range is empty, so a finished clip doesn't repeat
        // its last event.
        const float lo = std::min(n0, 1.0f), hi = std::min(n1, 1.0f);
        for (const AnimationEvent& e : clip->events)
            if (within(at(e), lo, hi)) events_.push_back({&e});
        return;
    }
    const float k0 = std::floor(n0), k1 = std::floor(n1);
    // Tests each event once per loop touched. From 0.9 to 1.3, an event a quarter into the clip is
    // tried at 0.25 and at 1.25, and the second is queued.
    for (float k = std::max(k0, k1 - kMaxLoopsPerStep); k <= k1; k += 1)
        for (const AnimationEvent& e : clip->events)
            if (within(k + at(e), n0, n1)) events_.push_back({&e});
}

void Animator::AdvanceState(int layer, StateRun& run, float step) {
    const AnimState* s = StateOf(layer, run.state);
    if (!s || step <= 0) return;
    const float rate = StateRate(*s);
    const float n0 = run.norm;
    float n1 = n0 + step * rate;
    // A state that doesn't loop stops at its start when played backwards. Forwards it runs on
    // beyond 1, which lets exit times above 1 come due.
    if (n1 < 0 && !StateLoops(*s)) n1 = 0;
    run.norm = n1;
    // The state being faded out moves on silently, and so does backward play. Fresh stays set
    // until the first forward move, so an event at the start isn't lost.
    if (rate > 0 && &run == &layers_[static_cast<std::size_t>(layer)].cur) {
        CollectEvents(*s, n0, n1, run.fresh);
        run.fresh = false;
    }
}

void Animator::AdvanceLayer(int layer, float dt) {
    LayerRun& L = layers_[static_cast<std::size_t>(layer)];
    const AnimLayer& def = controller_->layers[static_cast<std::size_t>(layer)];
    if (!StateOf(layer, L.cur.state)) return;
    int switches = 0;
    // Before time moves, so a trigger set since the last frame acts now, even when dt is 0.
    while (switches < kMaxSwitchesPerStep && TryTransitions(layer))
        ++switches;
    float remaining = dt;
    // Each round runs to the next exit time or to the end of the step. At rate 0.5 and norm 0.8,
    // an exit at 0.9 is 0.2 s away; of a 0.5 s step the remaining 0.3 s go to the new state if the
    // transition is taken.
    while (remaining > 0 && switches < kMaxSwitchesPerStep) {
        const AnimState& s = *StateOf(layer, L.cur.state);
        const float rate = StateRate(s);
        // the next exit time this state reaches, so that events and the switch happen in their order
        float next = INFINITY;
        if (rate > 0 && ExitTimesLeave(layer, L)) {
            const bool loops = StateLoops(s);
            for (const AnimTransition& t : def.transitions) {
                if (!t.hasExitTime || (t.from >= 0 && t.from != L.cur.state)) continue;
                float x = t.exitTime;
                // The next loop's occurrence of the exit: for x = 0.9, norm 2.95 adds floor(2.05)
                // + 1 = 3 and gives 3.9, while norm 0.5 adds nothing.
                if (loops && x < 1) x += std::max(0.0f, std::floor(L.cur.norm - x) + 1);
                // Strictly later, so an exit whose conditions failed isn't met again at the same
                // spot, which would use no time.
                if (x > L.cur.norm) next = std::min(next, x);
            }
        }
        float step = remaining;
        bool hit = false;
        if (next < INFINITY) {
            const float tc = (next - L.cur.norm) / rate;
            if (tc <= remaining) {
                step = std::max(tc, 0.0f);
                hit = true;
            }
        }
        AdvanceState(layer, L.cur, step);
        // Rounding can leave the time just below the exit; raising it to next keeps the following
        // round from stopping at the same exit again.
        if (hit) L.cur.norm = std::max(L.cur.norm, next);
        if (L.fading) {
            AdvanceState(layer, L.prev, step);
            // Fades run in the animator's scaled seconds, not in normalized time.
            L.fade += step;
            if (L.fade >= L.fadeDuration) {
                L.fading = false;
                L.prev = {};
            }
        }
        remaining -= step;
        if (!hit) break;
        while (switches < kMaxSwitchesPerStep && TryTransitions(layer))
            ++switches;
    }
}

// ---- pose

void Animator::Bind() {
    bound_ = true;
    const std::size_t n = controller_ ? controller_->targets.size() : 0;
    // Rebinding the same controller keeps the values from before animation and what was driven, so that
    // properties the new state leaves alone still go back to them.
    const bool same = boundTo_ == controller_.get() && bindings_.size() == n;
    boundTo_ = controller_.get();
    std::vector<Binding> old;
    if (same) old.swap(bindings_);
    bindings_.assign(n, Binding{});
    groups_.clear();
    layerValue_.assign(n, 0);
    layerWeight_.assign(n, 0);
    final_.assign(n, 0);
    driven_.assign(n, 0);
    keyHints_.assign(n, 0);
    poseValid_ = false;
    appliedStale_ = true;
    // Kept for the same controller, so that Apply can still put back what was driven before the
    // rebind.
    if (!same) drivenBefore_.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const CurveTarget& t = controller_->targets[i];
        Transform* node = &GetTransform();
        std::string_view path = t.path;
        // Goes down one name at a time: "Body/Wing" finds "Body", then "Wing" below it. An empty
        // path stays at the animator's own actor.
        while (node && !path.empty()) {
            const std::size_t slash = path.find('/');
            node = node->Find(path.substr(0, slash));
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        if (!node) {
            Warn("child", t.path);
            // The binding stays without an entry, and Sample skips it; the other targets still
            // work.
            continue;
        }
        const AnimPropertyEntry* entry = AnimProperties::Find(t.kind, t.property);
        if (!entry || t.channel >= entry->channels) {
            Warn("property", t.kind + "." + t.property);
            continue;
        }
        Object* obj = entry->find(node->GetActor());
        if (!obj) {
            Warn("component to animate", t.kind + " on " + (t.path.empty() ? GetActor().Name() : t.path));
            continue;
        }
        float values[4] = {0, 0, 0, 0};
        entry->get(*obj, values);
        float before = values[t.channel];
        // The property may hold an animated value now. If alpha was 1 before animation and reads
        // 0.3, the stored 1 stays the default.
        if (same && old[i].object == obj->Id() && old[i].entry == entry) before = old[i].defaultValue;
        bindings_[i] = {obj->Id(), entry, t.channel, before};
        // Channels of one property on one object share a group, so x, y and z are written with a
        // single call.
        auto g = std::find_if(groups_.begin(), groups_.end(),
                              [&](const Group& x) { return x.object == obj->Id() && x.entry == entry; });
        if (g == groups_.end()) {
            groups_.push_back({obj->Id(), entry, {-1, -1, -1, -1}});
            g = groups_.end() - 1;
        }
        g->slots[t.channel] = static_cast<int>(i);
    }
}

// Adds weighted values and their weights per target; Pose divides one by the other. A target's
// first contribution in a layer puts it on touched_, which relies on the weights being zero when
// the layer begins.
void Animator::Sample(int layer, const StateRun& run, float weight) {
    const AnimState* s = StateOf(layer, run.state);
    if (!s || weight <= 0) return;
    auto sampleClip = [&](const AnimationClip* clip, const std::vector<int>& targets, float w) {
        if (!clip || w <= 0) return;
        const float t = ClipTime(*clip, run.norm);
        for (std::size_t i = 0; i < clip->curves.size() && i < targets.size(); ++i) {
            const auto ti = static_cast<std::size_t>(targets[i]);
            if (!bindings_[ti].entry) continue;
            if (layerWeight_[ti] == 0) touched_.push_back(targets[i]);
            // The hint belongs to the target, not the clip, so two clips in a fade may share it;
            // Evaluate checks it before use.
            layerValue_[ti] += clip->curves[i].curve.Evaluate(t, keyHints_[ti]) * w;
            layerWeight_[ti] += w;
        }
    };
    if (s->children.empty()) {
        if (!s->curveTargets.empty()) sampleClip(s->clip.get(), s->curveTargets[0], weight);
        return;
    }
    BlendWeights(*s, blendScratch_);
    // The children's weights sum to 1 and are scaled by the state's own weight, so blends nest
    // inside cross-fades.
    for (std::size_t c = 0; c < s->children.size() && c < s->curveTargets.size(); ++c)
        sampleClip(s->children[c].clip.get(), s->curveTargets[c], weight * blendScratch_[c]);
}

namespace {
// Bit for bit: a write is skipped only when it would store exactly what is there.
bool SameBits(const float* a, const float* b, int n) {
    for (int i = 0; i < n; ++i)
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
    return true;
}
} // namespace

void Animator::Apply() {
    if (appliedStale_) {
        // the groups a state drives or drove last frame, found again only when that can have changed
        applied_.clear();
        for (std::size_t k = 0; k < groups_.size(); ++k) {
            const Group& g = groups_[k];
            for (int c = 0; c < g.entry->channels; ++c) {
                const int ti = g.slots[c];
                if (ti >= 0 &&
                    (driven_[static_cast<std::size_t>(ti)] || drivenBefore_[static_cast<std::size_t>(ti)])) {
                    applied_.push_back(static_cast<std::uint32_t>(k));
                    break;
                }
            }
        }
    }
    for (std::uint32_t k : applied_) {
        Group& g = groups_[k];
        const int channels = g.entry->channels;
        // Objects are held by id, so one that is gone is skipped.
        Object* o = ObjectTable::Lookup(g.object);
        if (!o) continue;
        float values[4] = {0, 0, 0, 0};
        // nothing changed the object since the last write: what it reads back would be readBack again
        bool untouched = false;
        if (g.hasWritten && g.comparable) {
            float now[4] = {0, 0, 0, 0};
            (g.entry->state ? g.entry->state : g.entry->get)(*o, now);
            untouched = SameBits(now, g.seen, g.entry->state ? 4 : channels);
        }
        if (untouched) {
            std::copy(g.written, g.written + 4, values);
        } else {
            g.entry->get(*o, values);
            // The object may read back slightly different from what was written. If it still reads
            // as it did after the last write, the written values are used, so channels nobody
            // drives don't drift a little each frame.
            if (g.hasWritten && std::equal(values, values + channels, g.readBack))
                std::copy(g.written, g.written + 4, values);
        }
        for (int c = 0; c < channels; ++c) {
            const int ti = g.slots[c];
            if (ti < 0) continue;
            const auto i = static_cast<std::size_t>(ti);
            // a property no state drives any more goes back to what it was before animation
            if (driven_[i])
                values[c] = final_[i];
            else if (drivenBefore_[i])
                values[c] = bindings_[i].defaultValue;
        }
        // held keys, finished clips and constant curves write the same values frame after frame
        if (untouched && SameBits(values, g.written, channels)) continue;
        g.entry->set(*o, values);
        std::copy(values, values + 4, g.written);
        g.entry->get(*o, g.readBack);
        // Compares the values with themselves, which fails only for NaN. Such a property is then
        // written every frame.
        g.comparable = std::equal(g.readBack, g.readBack + channels, g.readBack);
        std::copy(g.readBack, g.readBack + 4, g.seen);
        if (g.entry->state) g.entry->state(*o, g.seen);
        g.hasWritten = true;
    }
    // what is driven changes with a new pose; properties let go of are written back once
    appliedStale_ = drivenBefore_ != driven_;
    if (appliedStale_) drivenBefore_ = driven_;
}

void Animator::FireEvents() {
    if (events_.empty()) return;
    // The events called now are kept apart from events_, which is left empty for the next step.
    firing_.swap(events_);
    events_.clear();
    const auto keep = controller_; // an event may replace the controller; its clips must outlive this loop
    Actor& actor = GetActor();
    for (const PendingEvent& p : firing_) {
        // An event may switch off or destroy this animator, and the rest of the queue is then
        // dropped.
        if (!IsActiveAndEnabled() || IsDestroying()) break;
        const AnimationEvent& e = *p.event;
        bool handled = false;
        const auto& comps = actor.Components();
        // By index with the size read each time, since a call may add components. Each component
        // that knows the operation gets it, not just the first.
        for (std::size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i];
            if (c->IsDestroying() || !Ops::Has(*c, e.function)) continue;
            handled = true;
            Ops::Call(*c, e.function, e.arg);
        }
        if (!handled) Warn("receiver for the event", e.function);
    }
    firing_.clear();
}

void Animator::Advance(float dt) {
    if (!controller_ || controller_->layers.empty()) return;
    // Must come before the binding test, because a reset clears bound_.
    if (needsReset_) Reset();
    if (!bound_) Bind();
    // A time step that isn't finite counts as none: transitions and the pose still run.
    if (!std::isfinite(dt)) dt = 0;
    const float scaled = dt * speed;
    for (std::size_t li = 0; li < layers_.size(); ++li)
        AdvanceLayer(static_cast<int>(li), scaled);

    if (!PoseUnchanged()) Pose();
    // Runs even for an unchanged pose, since other code may have moved a driven property. Events
    // follow, so they see this frame's values.
    Apply();
    FireEvents();
}

// Tells whether the last pose still stands. It doesn't stop at the first difference, because every
// sampled layer must record its state and time for the next frame.
bool Animator::PoseUnchanged() {
    bool same = poseValid_, keyed = true;
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        LayerRun& L = layers_[li];
        if (li > 0 && controller_->layers[li].weight <= 0) continue; // never sampled
        const AnimState* s = StateOf(static_cast<int>(li), L.cur.state);
        if (L.fading || (s && !s->children.empty())) {
            keyed = same = false; // cross-fades and blends follow their weights
            continue;
        }
        const AnimationClip* clip = s ? s->clip.get() : nullptr;
        if (L.poseState != L.cur.state) {
            same = false;
            L.poseState = L.cur.state;
            // Without a clip, or with constant curves alone, time makes no difference. The answer
            // is kept until the layer's state changes.
            L.poseConstant = !clip || std::all_of(clip->curves.begin(), clip->curves.end(),
                                                  [](const ClipCurve& c) { return c.curve.IsConstant(); });
        }
        if (L.poseConstant) continue;
        const float t = ClipTime(*clip, L.cur.norm);
        // A finished clip that doesn't loop is clamped to its end and gives the same bits each
        // frame, so its pose isn't sampled again.
        if (std::bit_cast<std::uint32_t>(t) != std::bit_cast<std::uint32_t>(L.poseTime)) same = false;
        L.poseTime = t;
    }
    // After a fade or blend the recorded times don't describe the last pose, so the next frame
    // must compute it anew.
    poseValid_ = keyed;
    return same;
}

// Builds the pose layer by layer, each one mixed over the result of those before it, and leaves it
// in final_ with driven_ marking the targets that were set.
void Animator::Pose() {
    appliedStale_ = true;
    std::fill(driven_.begin(), driven_.end(), std::uint8_t{0});
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        const LayerRun& L = layers_[li];
        const float lw = li == 0 ? 1.0f : controller_->layers[li].weight;
        if (lw <= 0) continue; // a layer switched off by its weight leaves the pose alone
        touched_.clear();
        const float fadeIn =
            L.fading && L.fadeDuration > 0 ? std::clamp(L.fade / L.fadeDuration, 0.0f, 1.0f) : 1.0f;
        Sample(static_cast<int>(li), L.cur, fadeIn);
        if (L.fading) Sample(static_cast<int>(li), L.prev, 1 - fadeIn);
        for (int t : touched_) {
            const auto i = static_cast<std::size_t>(t);
            // Dividing by the weight makes a target driven by one side of a fade take its full
            // value. With fadeIn 0.25, 8 fading in over 4 gives 8 * 0.25 + 4 * 0.75 = 5.
            const float v = layerValue_[i] / layerWeight_[i];
            const float base = driven_[i] ? final_[i] : bindings_[i].defaultValue;
            // Over a lower layer's 2, a value of 6 at layer weight 0.25 gives 3. Where no lower
            // layer drives the target, the value from before animation is the base.
            final_[i] = base + (v - base) * lw;
            driven_[i] = 1;
            // Cleared for the next layer and the next frame, as Sample counts on.
            layerValue_[i] = 0;
            layerWeight_[i] = 0;
        }
    }
}

} // namespace engine
