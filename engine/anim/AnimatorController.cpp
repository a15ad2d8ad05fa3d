/*
 * Turns a description of layered animation state machines, given through builder calls or as JSON
 * text, into one immutable controller. The builder stores states, transitions and conditions as
 * names and raw text, and collects errors instead of stopping at the first. Build then resolves
 * the names to indices, so a transition may be written before the state or parameter it mentions.
 * The JSON half reads parameters, then clips, then layers, and drives the same builder calls.
 * Calls that refine something, such as a speed or a condition, act on the state or transition
 * added last in the current layer, so their order matters.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/JsonReader.h"

namespace engine {
namespace {

// Narrows the range [a, b) from both ends and copies what is left. Text that is all whitespace
// gives an empty string, because neither loop lets the ends cross.
std::string Trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    // The cast matters: isspace is undefined for a negative char, which bytes outside ASCII can
    // be.
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return std::string(s.substr(a, b - a));
}

// Succeeds only when the number uses up the whole string: "1.5" passes, while "1.5x" and an empty
// string fail. Callers trim first, since from_chars does not skip leading whitespace.
bool ParseNumber(const std::string& s, float& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars accepts a leading minus but not a plus, so "+2" needs its sign skipped here.
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

} // namespace

// Linear search giving the position in `states`, the form in which entries and transitions refer
// to a state, or -1 when no state has the name. The builder refuses duplicate names, so for layers
// it makes the first match is the only one.
int AnimLayer::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// As FindState, but over the parameters: the index is what conditions and the states' speed and
// blend settings store, so the order of `parameters` must not change once they are resolved.
int AnimatorController::FindParameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- builder

ControllerBuilder::ControllerBuilder(std::string name) {
    // The base layer exists from the start, so `layers_` is never empty and Build can compare
    // against its front element.
    c_.name = std::move(name);
    layers_.emplace_back();
    layers_.back().layer.name = "Base";
}

// The typed calls below end up here. Every type shares one float value: flags are 0 or 1, and
// integers are converted, which is exact up to a magnitude of 16777216. A repeated name records an
// error and leaves the first declaration as it was.
ControllerBuilder& ControllerBuilder::Param(std::string name, ParamType type, float value) {
    if (c_.FindParameter(name) >= 0) {
        errors_.push_back("parameter \"" + name + "\" is declared twice");
        return *this;
    }
    c_.parameters.push_back({std::move(name), type, value});
    return *this;
}
ControllerBuilder& ControllerBuilder::Float(std::string name, float v) {
    return Param(std::move(name), ParamType::Float, v);
}
ControllerBuilder& ControllerBuilder::Int(std::string name, int v) {
    return Param(std::move(name), ParamType::Int, static_cast<float>(v));
}
ControllerBuilder& ControllerBuilder::Bool(std::string name, bool v) {
    return Param(std::move(name), ParamType::Bool, v ? 1.0f : 0.0f);
}
ControllerBuilder& ControllerBuilder::Trigger(std::string name) {
    return Param(std::move(name), ParamType::Trigger, 0);
}

// Starts a new layer at the back of the list; the weight is limited to 0 to 1, so 1.5 is stored as
// 1.
ControllerBuilder& ControllerBuilder::Layer(std::string name, float weight) {
    layers_.emplace_back();
    layers_.back().layer.name = std::move(name);
    layers_.back().layer.weight = std::clamp(weight, 0.0f, 1.0f);
    return *this;
}

// Refuses a name the layer already has, recording an error and adding nothing.
ControllerBuilder& ControllerBuilder::State(std::string name, std::shared_ptr<const AnimationClip> clip) {
    PendingLayer& l = Current();
    if (l.layer.FindState(name) >= 0) {
        errors_.push_back("state \"" + name + "\" appears twice in layer \"" + l.layer.name + "\"");
        return *this;
    }
    AnimState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    l.layer.states.push_back(std::move(s));
    // These two lists grow in step with `states`: Build reads the parameter names of state i at
    // index i. Any new way of adding a state has to extend all three.
    l.speedParams.emplace_back();
    l.blendParams.emplace_back();
    return *this;
}

ControllerBuilder&
ControllerBuilder::Blend(std::string name, std::string param,
                         std::vector<std::pair<float, std::shared_ptr<const AnimationClip>>> children) {
    // State() reports a refused duplicate only through the error list, so the unchanged count is
    // how this method notices it. Without the check the children would land on whichever state
    // came before.
    const std::size_t before = Current().layer.states.size();
    State(std::move(name), nullptr);
    if (Current().layer.states.size() == before) return *this; // refused: leave the last state alone
    AnimState& s = Current().layer.states.back();
    for (auto& [threshold, clip] : children)
        s.children.push_back({threshold, std::move(clip)});
    // Children end up in ascending threshold order however they were given; the stable sort keeps
    // equal thresholds in the order they were passed.
    std::stable_sort(s.children.begin(), s.children.end(),
                     [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
    Current().blendParams.back() = std::move(param);
    return *this;
}

ControllerBuilder& ControllerBuilder::Speed(float speed) {
    if (Current().layer.states.empty())
        errors_.push_back("Speed() before any state");
    else
        Current().layer.states.back().speed = speed;
    return *this;
}

ControllerBuilder& ControllerBuilder::SpeedParam(std::string param) {
    if (Current().layer.states.empty())
        errors_.push_back("SpeedParam() before any state");
    else
        Current().speedParams.back() = std::move(param);
    return *this;
}

// Only the name is kept, and Build looks it up, so the entry may be set before the state is added.
// If it is left empty, the layer's first state is the entry.
ControllerBuilder& ControllerBuilder::Entry(std::string state) {
    Current().entry = std::move(state);
    return *this;
}

ControllerBuilder& ControllerBuilder::Transition(std::string from, std::string to) {
    PendingTransition p;
    p.from = std::move(from);
    p.to = std::move(to);
    // An empty source is how Build recognizes a transition from any state, so an empty name passed
    // here is reported rather than silently widening the transition. It is still stored, which
    // lets the refining calls that follow attach to it and not to the previous one.
    if (p.from.empty()) errors_.push_back("a transition to \"" + p.to + "\" has no source state");
    Current().transitions.push_back(std::move(p));
    return *this;
}

// Leaves `from` empty, which Build turns into a source index of -1.
ControllerBuilder& ControllerBuilder::AnyTransition(std::string to, bool canTransitionToSelf) {
    PendingTransition p;
    p.to = std::move(to);
    p.t.canTransitionToSelf = canTransitionToSelf;
    Current().transitions.push_back(std::move(p));
    return *this;
}

// Adds the text to the newest transition without parsing it, so repeated calls gather several
// conditions. Parsing waits for Build, when all the parameters have been declared.
ControllerBuilder& ControllerBuilder::When(std::string condition) {
    if (Current().transitions.empty())
        errors_.push_back("When(\"" + condition + "\") before any transition");
    else
        Current().transitions.back().conditions.push_back(std::move(condition));
    return *this;
}

ControllerBuilder& ControllerBuilder::ExitTime(float t) {
    if (Current().transitions.empty()) {
        errors_.push_back("ExitTime() before any transition");
    } else {
        // A separate flag is needed because 0 is a valid exit time and cannot stand for "none".
        // Negative times are raised to 0.
        Current().transitions.back().t.hasExitTime = true;
        Current().transitions.back().t.exitTime = std::max(t, 0.0f);
    }
    return *this;
}

ControllerBuilder& ControllerBuilder::Duration(float seconds) {
    if (Current().transitions.empty())
        errors_.push_back("Duration() before any transition");
    else
        Current().transitions.back().t.duration = std::max(seconds, 0.0f);
    return *this;
}

ControllerBuilder& ControllerBuilder::Offset(float t) {
    if (Current().transitions.empty())
        errors_.push_back("Offset() before any transition");
    else
        Current().transitions.back().t.offset = std::max(t, 0.0f);
    return *this;
}

// Turns text such as "speed > 0.5", "grounded" or "!grounded" into a parameter index, mode and
// threshold. Numeric parameters need a comparison; flags and triggers must stand alone. On failure
// it records why, prefixed with `where`, and returns false; `out` may already be partly filled by
// then, so callers must discard it.
bool ControllerBuilder::ParseCondition(const std::string& text, AnimCondition& out,
                                       const std::string& where) {
    const std::string s = Trim(text);
    auto fail = [&](const std::string& why) {
        errors_.push_back(where + ": condition \"" + text + "\" " + why);
        return false;
    };
    // Two-character operators come first: the search takes the first entry found in the text, and
    // ">" would also match inside ">=", leaving "= 3" to be parsed as the number.
    static constexpr std::string_view kOps[] = {">=", "<=", "==", "!=", ">", "<"};
    for (std::string_view op : kOps) {
        const std::size_t at = s.find(op);
        if (at == std::string::npos) continue;
        const std::string name = Trim(s.substr(0, at));
        float value = 0;
        if (!ParseNumber(Trim(s.substr(at + op.size())), value))
            return fail("does not compare with a number");
        const int p = c_.FindParameter(name);
        if (p < 0) return fail("names no parameter");
        const ParamType type = c_.parameters[static_cast<std::size_t>(p)].type;
        if (type != ParamType::Float && type != ParamType::Int) return fail("compares a flag or trigger");
        const bool isInt = type == ParamType::Int;
        out.param = p;
        out.threshold = value;
        if (op == ">")
            out.mode = CondMode::Greater;
        else if (op == "<")
            out.mode = CondMode::Less;
        else if (op == "==")
            out.mode = CondMode::Equals;
        else if (op == "!=")
            out.mode = CondMode::NotEqual;
        else if (op == ">=") {
            out.mode = CondMode::Greater;
            // Only strict comparisons exist as modes, so for an integer the bound moves by one:
            // "ammo >= 3" is stored as greater than 2, and "ammo <= 3" below as less than 4. A
            // float parameter keeps the written threshold.
            out.threshold = isInt ? value - 1 : value;
        } else {
            out.mode = CondMode::Less;
            out.threshold = isInt ? value + 1 : value;
        }
        if ((out.mode == CondMode::Equals || out.mode == CondMode::NotEqual) && !isInt)
            return fail("tests a float for equality");
        return true;
    }
    // No comparison operator was found, so this has to be a bare name, optionally negated. "!="
    // was tried above, so a "!" in front here can only mean negation.
    const bool negate = !s.empty() && s[0] == '!';
    const std::string name = Trim(negate ? s.substr(1) : s);
    const int p = c_.FindParameter(name);
    if (p < 0) return fail("names no parameter");
    const ParamType type = c_.parameters[static_cast<std::size_t>(p)].type;
    if (type != ParamType::Bool && type != ParamType::Trigger) return fail("needs a comparison");
    // A trigger can be tested for being set but not for being unset; only a bool takes the IfNot
    // mode.
    if (negate && type == ParamType::Trigger) return fail("negates a trigger");
    out.param = p;
    out.mode = negate ? CondMode::IfNot : CondMode::If;
    return true;
}

// Resolves everything against a copy, leaving the stored parameters and layers unchanged. It
// returns a controller even when there were errors, with the faulty pieces left out or defaulted,
// so a caller that needs a complete one must look at Errors() afterwards.
std::shared_ptr<const AnimatorController> ControllerBuilder::Build(bool logErrors) {
    AnimatorController c = c_;
    // Gives each distinct curve target one index for the whole controller. Clips in different
    // states or layers that drive the same target therefore share a slot, and a new target is
    // appended on first use.
    auto targetIndex = [&](const CurveTarget& t) {
        for (std::size_t i = 0; i < c.targets.size(); ++i)
            if (c.targets[i] == t) return static_cast<int>(i);
        c.targets.push_back(t);
        return static_cast<int>(c.targets.size() - 1);
    };
    for (PendingLayer& pl : layers_) {
        AnimLayer layer = pl.layer;
        const std::string where = "controller \"" + c.name + "\" layer \"" + layer.name + "\"";
        // A layer without states is dropped. For the base layer this is no error unless it has
        // transitions, so a controller may keep its states in added layers only; the first of
        // those then becomes layer 0.
        if (layer.states.empty()) {
            if (&pl != &layers_.front() || !pl.transitions.empty())
                errors_.push_back(where + " has no states");
            continue;
        }
        layer.entry = 0;
        if (!pl.entry.empty()) {
            layer.entry = layer.FindState(pl.entry);
            if (layer.entry < 0) {
                errors_.push_back(where + ": entry state \"" + pl.entry + "\" does not exist");
                // Falls back to the first state so that the index stays valid even though the
                // error is recorded.
                layer.entry = 0;
            }
        }
        for (std::size_t i = 0; i < layer.states.size(); ++i) {
            AnimState& s = layer.states[i];
            // Resolves an optional parameter name. An empty name means the setting is not used and
            // gives -1 without an error; a name that is missing or not a float gives -1 with one.
            auto param = [&](const std::string& n, const char* what) {
                if (n.empty()) return -1;
                const int p = c.FindParameter(n);
                if (p < 0 || c.parameters[static_cast<std::size_t>(p)].type != ParamType::Float) {
                    errors_.push_back(where + ": state \"" + s.name + "\" " + what + " \"" + n +
                                      "\" is not a float parameter");
                    return -1;
                }
                return p;
            };
            s.speedParam = param(pl.speedParams[i], "speed parameter");
            s.blendParam = param(pl.blendParams[i], "blend parameter");
            if (!pl.blendParams[i].empty() && s.children.empty())
                errors_.push_back(where + ": blend state \"" + s.name + "\" has no clips");
            // Holds one index list per clip: a single list for a plain state, or one per blend
            // child in sorted order. Within a list, position k belongs to the clip's curve k. If a
            // clip has two curves, the first already known as target 0 and the second new when
            // three targets exist, its list is {0, 3}.
            s.curveTargets.clear();
            auto addClip = [&](const std::shared_ptr<const AnimationClip>& clip) {
                std::vector<int> idx;
                if (clip)
                    for (const ClipCurve& cc : clip->curves)
                        idx.push_back(targetIndex(cc.target));
                // A null clip still adds an empty list, which keeps the lists lined up with the
                // blend children.
                s.curveTargets.push_back(std::move(idx));
            };
            if (s.children.empty())
                addClip(s.clip);
            else
                for (const BlendChild& ch : s.children)
                    addClip(ch.clip);
        }
        // Transitions are split by source so that those from any state come first in the finished
        // list, ahead of those with a named source. Within each group the order of declaration is
        // kept.
        std::vector<AnimTransition> any, own;
        for (PendingTransition& pt : pl.transitions) {
            AnimTransition t = pt.t;
            const std::string label =
                where + ": transition " + (pt.from.empty() ? std::string("any") : pt.from) + " -> " + pt.to;
            t.to = layer.FindState(pt.to);
            t.from = pt.from.empty() ? -1 : layer.FindState(pt.from);
            // -1 in `from` means "any state", but FindState also returns it for an unknown name,
            // so the written name is what tells the two apart.
            if (t.to < 0 || (!pt.from.empty() && t.from < 0)) {
                errors_.push_back(label + " names a state that does not exist");
                continue;
            }
            // Parsing goes on after a bad condition so that each one is reported. One failure
            // drops the whole transition, because without that condition it would be looser than
            // written.
            bool ok = true;
            for (const std::string& cond : pt.conditions) {
                AnimCondition ac;
                if (ParseCondition(cond, ac, label))
                    t.conditions.push_back(ac);
                else
                    ok = false;
            }
            if (!ok) continue;
            // With neither a condition nor an exit time, nothing would say when to leave the
            // state.
            if (t.conditions.empty() && !t.hasExitTime) {
                errors_.push_back(label + " has neither a condition nor an exit time");
                continue;
            }
            (t.from < 0 ? any : own).push_back(std::move(t));
        }
        layer.transitions = std::move(any);
        layer.transitions.insert(layer.transitions.end(), own.begin(), own.end());
        c.layers.push_back(std::move(layer));
    }
    if (logErrors)
        for (const std::string& e : errors_)
            log::Error("Animation: ", e);
    return std::make_shared<const AnimatorController>(std::move(c));
}

// ---------------------------------------------------------------- JSON

namespace {

using JReader = json::OrderedReader;
using JValue = json::OrderedJson;

constexpr json::EnumName<Interp> kInterps[] = {
    {"linear", Interp::Linear}, {"step", Interp::Step}, {"smooth", Interp::Smooth}, {"auto", Interp::Auto}};

// Accepts the short form "speed": "float" and the long form with a type and a default. A faulty
// entry is reported and the loop moves on, so one pass covers them all.
void ReadParameters(JReader& r, ControllerBuilder& b) {
    const JValue* params = r.Raw("parameters");
    if (!params) return;
    JReader all = r.Child("parameters", *params);
    if (!params->is_object()) {
        all.Error("expected an object");
        return;
    }
    for (auto it = params->begin(); it != params->end(); ++it) {
        JReader p = all.Child(it.key(), it.value());
        std::string type;
        float def = 0;
        if (it.value().is_string()) {
            p.Read(type);
        } else if (it.value().is_object()) {
            if (!p.Required("type", type)) continue;
            if (const JValue* d = p.Raw("default")) {
                // A default may be a JSON boolean or a number. True becomes 1, and for a bool
                // parameter any number other than 0 counts as true.
                bool flag = false;
                if (d->is_boolean() && p.Child("default", *d).Read(flag))
                    def = flag ? 1.0f : 0.0f;
                else
                    p.Child("default", *d).Read(def);
            }
            p.CheckUnknown();
        } else {
            p.Error("expected a type name or {\"type\", \"default\"}");
            continue;
        }
        if (type == "float")
            b.Float(it.key(), def);
        else if (type == "int")
            b.Int(it.key(), static_cast<int>(def));
        else if (type == "bool")
            b.Bool(it.key(), def != 0);
        else if (type == "trigger")
            b.Trigger(it.key());
        else
            p.Error("unknown type \"" + type + "\" (expected float, int, bool or trigger)");
    }
}

// [time, value], [time, x, y], [time, x, y, z] or [time, r, g, b, a].
std::optional<ClipBuilder::Key> ReadKey(JReader& k) {
    std::vector<float> v;
    if (!k.Read(v)) return std::nullopt;
    // The count of values read must also equal the length of the JSON list, so a list that was
    // only partly read is not taken for a shorter key.
    if (v.size() < 2 || v.size() > 5 || v.size() != k.Value().size()) {
        k.Error("expected [time, value, ...] with one to four values");
        return std::nullopt;
    }
    // The first number is the time and the rest choose the kind of value: [0.5, 1, 2] is a Vec2 of
    // 1 and 2 at time 0.5.
    switch (v.size()) {
    case 2:
        return ClipBuilder::Key(v[0], v[1]);
    case 3:
        return ClipBuilder::Key(v[0], Vec2{v[1], v[2]});
    case 4:
        return ClipBuilder::Key(v[0], Vec3{v[1], v[2], v[3]});
    default:
        return ClipBuilder::Key(v[0], v[1], v[2], v[3], v[4]);
    }
}

// Keeps reading keys after a bad one, and even when the property is missing, so that the faults of
// a curve show up together. The curve is added only if its property was given.
void ReadCurve(JReader& c, ClipBuilder& cb) {
    std::string path, property;
    Interp interp = Interp::Linear;
    c.Member("path", path);
    const bool named = c.Required("property", property) && c.Has("property");
    c.Member("interp", interp, std::span<const json::EnumName<Interp>>(kInterps));
    const JValue* keys = c.Raw("keys");
    if (!keys || !keys->is_array()) {
        c.ErrorAt("keys", "needs a list of keys");
        return;
    }
    JReader list = c.Child("keys", *keys);
    std::vector<ClipBuilder::Key> read;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        JReader k = list.Child(i, (*keys)[i]);
        if (auto key = ReadKey(k)) read.push_back(*key);
    }
    c.CheckUnknown();
    if (named) cb.Curve(path, property, std::move(read), interp);
}

void ReadEvent(JReader& e, ClipBuilder& cb) {
    float time = 0;
    std::string function;
    const bool ok =
        e.Required("time", time) && e.Has("time") && e.Required("function", function) && e.Has("function");
    OpArg arg;
    std::int32_t i = 0;
    float f = 0;
    std::string text;
    // An event carries at most one argument. If several are given, an integer is preferred to a
    // float and a float to a string; with none, the argument stays default-constructed.
    if (e.Has("int") && e.Member("int", i))
        arg = i;
    else if (e.Has("float") && e.Member("float", f))
        arg = f;
    else if (e.Has("string") && e.Member("string", text))
        arg = std::move(text);
    // The chain above stops at the first argument it can use, so the other names may not have been
    // read yet when CheckUnknown runs.
    e.Known("int");
    e.Known("float");
    e.Known("string");
    e.CheckUnknown();
    if (ok) cb.Event(time, std::move(function), std::move(arg));
}

using ClipList = std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>>;

ClipList ReadClips(JReader& r) {
    ClipList clips;
    const JValue* jc = r.Raw("clips");
    if (!jc) return clips;
    JReader all = r.Child("clips", *jc);
    if (!jc->is_object()) {
        all.Error("expected an object");
        return clips;
    }
    for (auto it = jc->begin(); it != jc->end(); ++it) {
        JReader c = all.Child(it.key(), it.value());
        if (!it.value().is_object()) {
            c.Error("expected an object");
            continue;
        }
        float length = 0;
        if (!c.Required("length", length) || !c.Has("length")) continue;
        ClipBuilder cb(it.key(), length);
        bool loop = false;
        c.Member("loop", loop);
        cb.Loop(loop);
        // Shared walk over an optional list of objects. A missing list is fine, and an element
        // that is not an object is reported without stopping the rest.
        auto each = [&](const char* name, auto read) {
            const JValue* list = c.Raw(name);
            if (!list) return;
            JReader lr = c.Child(name, *list);
            if (!list->is_array()) {
                lr.Error("expected a list");
                return;
            }
            for (std::size_t i = 0; i < list->size(); ++i) {
                JReader e = lr.Child(i, (*list)[i]);
                if (!(*list)[i].is_object())
                    e.Error("expected an object");
                else
                    read(e);
            }
        };
        each("curves", [&](JReader& e) { ReadCurve(e, cb); });
        each("events", [&](JReader& e) { ReadEvent(e, cb); });
        c.CheckUnknown();
        // The clip builder's errors are passed to this clip's reader instead of being logged, so
        // they join the document's other faults. The clip is listed even if it had errors, so
        // states that use it do not also report its name as missing.
        auto clip = cb.Build(false);
        for (const std::string& e : cb.Errors())
            c.Error(e);
        clips.push_back({it.key(), std::move(clip)});
    }
    return clips;
}

// The states, entry and transitions of one layer; the document itself is the base layer.
void ReadLayer(JReader& l, ControllerBuilder& b, const ClipList& clips) {
    // Takes the reader of the place that uses the name, so the fault points at the reference and
    // not at the clip list. The null it returns may still go into a state, but the error keeps
    // FromJson from returning that controller.
    auto clipNamed = [&](JReader& at, const std::string& n) -> std::shared_ptr<const AnimationClip> {
        for (auto& [name, clip] : clips)
            if (name == n) return clip;
        at.Error("no clip named \"" + n + "\"");
        return nullptr;
    };
    if (const JValue* states = l.Raw("states")) {
        JReader all = l.Child("states", *states);
        if (!states->is_object()) {
            all.Error("expected an object");
        } else {
            for (auto it = states->begin(); it != states->end(); ++it) {
                JReader s = all.Child(it.key(), it.value());
                if (!it.value().is_object()) {
                    s.Error("expected an object");
                    continue;
                }
                // The presence of "blend" decides the kind of state; its children are then pairs
                // such as [0.5, "walk"].
                if (s.Has("blend")) {
                    std::string param;
                    s.Member("blend", param);
                    std::vector<std::pair<float, std::shared_ptr<const AnimationClip>>> children;
                    if (const JValue* list = s.Raw("children")) {
                        JReader lr = s.Child("children", *list);
                        if (!list->is_array()) lr.Error("expected a list of [threshold, clip]");
                        // A value that is not a list was reported just above without leaving the
                        // block, so the loop condition has to check the type again.
                        for (std::size_t i = 0; list->is_array() && i < list->size(); ++i) {
                            const JValue& ch = (*list)[i];
                            JReader cr = lr.Child(i, ch);
                            if (ch.is_array() && ch.size() == 2 && ch[0].is_number() && ch[1].is_string())
                                children.push_back({ch[0].template get<float>(),
                                                    clipNamed(cr, ch[1].template get<std::string>())});
                            else
                                cr.Error("expected [threshold, clip]");
                        }
                    }
                    b.Blend(it.key(), param, std::move(children));
                } else {
                    std::shared_ptr<const AnimationClip> clip;
                    std::string clipName;
                    if (s.Has("clip") && s.Member("clip", clipName)) {
                        JReader cr = s.Child("clip", *s.Raw("clip"));
                        clip = clipNamed(cr, clipName);
                    }
                    s.Known("clip");
                    b.State(it.key(), clip);
                }
                // Must come after the Blend or State call, since the builder applies speed
                // settings to the state added last.
                float speed = 1;
                if (s.Has("speed") && s.Member("speed", speed)) b.Speed(speed);
                std::string speedParam;
                if (s.Has("speedParam") && s.Member("speedParam", speedParam)) b.SpeedParam(speedParam);
                s.CheckUnknown();
            }
        }
    }
    std::string entry;
    if (l.Has("entry") && l.Member("entry", entry)) b.Entry(entry);
    const JValue* transitions = l.Raw("transitions");
    if (!transitions) return;
    JReader all = l.Child("transitions", *transitions);
    if (!transitions->is_array()) {
        all.Error("expected a list");
        return;
    }
    for (std::size_t i = 0; i < transitions->size(); ++i) {
        JReader t = all.Child(i, (*transitions)[i]);
        if (!(*transitions)[i].is_object()) {
            t.Error("expected an object");
            continue;
        }
        // Without "from", a transition leaves any state. The word "any" is reserved for this, so a
        // state of that name cannot be a source here. "canTransitionToSelf" is passed on only in
        // that case.
        std::string from = "any", to;
        t.Member("from", from);
        if (!t.Required("to", to) || !t.Has("to")) continue;
        bool toSelf = false;
        t.Member("canTransitionToSelf", toSelf);
        if (from == "any")
            b.AnyTransition(to, toSelf);
        else
            b.Transition(from, to);
        // Takes one condition as a string or several as a list, each becoming its own When call on
        // the transition just added.
        if (const JValue* when = t.Raw("when")) {
            std::vector<std::string> conditions;
            std::string one;
            if (when->is_string() && t.Member("when", one))
                b.When(one);
            else if (t.Member("when", conditions))
                for (const std::string& w : conditions)
                    b.When(w);
        }
        // Each setting is passed on only if present, so the builder's defaults stand otherwise; in
        // particular, no exit time is set unless one is written.
        float v = 0;
        if (t.Has("exitTime") && t.Member("exitTime", v)) b.ExitTime(v);
        if (t.Has("duration") && t.Member("duration", v)) b.Duration(v);
        if (t.Has("offset") && t.Member("offset", v)) b.Offset(v);
        t.CheckUnknown();
    }
}

} // namespace

// Works in two stages: faults in the document end the load before Build runs, and only then are
// the builder's own errors checked. Either way it returns null and, if `error` is given, fills it
// with a summary of the faults collected so far.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(std::string_view text,
                                                                       std::string* error) {
    json::Faults faults;
    auto fail = [&]() -> std::shared_ptr<const AnimatorController> {
        if (error) *error = faults.ErrorSummary();
        return nullptr;
    };
    // Ordered: the first state written is a layer's entry unless it names another.
    std::optional<JValue> doc = json::ParseOrdered(text, faults);
    if (!doc || !doc->is_object()) {
        if (doc) faults.Error("", "not a JSON object");
        return fail();
    }
    JReader r(*doc, faults);
    std::string name = "controller";
    r.Member("name", name);
    ControllerBuilder b(name);
    ReadParameters(r, b);
    // Clips have to be read before the layers, whose states look them up by name.
    const ClipList clips = ReadClips(r);
    ReadLayer(r, b, clips);
    if (const JValue* layers = r.Raw("layers")) {
        JReader all = r.Child("layers", *layers);
        if (!layers->is_array()) all.Error("expected a list");
        for (std::size_t i = 0; layers->is_array() && i < layers->size(); ++i) {
            JReader l = all.Child(i, (*layers)[i]);
            if (!(*layers)[i].is_object()) {
                l.Error("expected an object");
                continue;
            }
            std::string layerName = "Layer";
            float weight = 1;
            l.Member("name", layerName);
            l.Member("weight", weight);
            // Opens the layer before its contents are read, because the builder puts states and
            // transitions into the current one.
            b.Layer(layerName, weight);
            ReadLayer(l, b, clips);
            l.CheckUnknown();
        }
    }
    r.CheckUnknown();
    // Warnings are logged whether or not the load succeeds, as they alone do not make it fail.
    for (const json::Fault& f : faults.List())
        if (!f.IsError()) log::Warn("Animation ", name, ": ", f.Text());
    if (faults.HasErrors()) return fail();
    // Build stays silent here because its errors are added to the faults below and reach the
    // caller through the summary.
    auto controller = b.Build(false);
    if (!b.Errors().empty()) {
        for (const std::string& e : b.Errors())
            faults.Error("", e);
        return fail();
    }
    return controller;
}

} // namespace engine
