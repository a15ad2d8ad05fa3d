#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string Trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return std::string(s.substr(a, b - a));
}

bool ParseNumber(const std::string& s, float& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

} // namespace

int AnimLayer::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- builder

ControllerBuilder::ControllerBuilder(std::string name) {
    c_.name = std::move(name);
    layers_.emplace_back();
    layers_.back().layer.name = "Base";
}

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

ControllerBuilder& ControllerBuilder::Layer(std::string name, float weight) {
    layers_.emplace_back();
    layers_.back().layer.name = std::move(name);
    layers_.back().layer.weight = std::clamp(weight, 0.0f, 1.0f);
    return *this;
}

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
    l.speedParams.emplace_back();
    l.blendParams.emplace_back();
    return *this;
}

ControllerBuilder&
ControllerBuilder::Blend(std::string name, std::string param,
                         std::vector<std::pair<float, std::shared_ptr<const AnimationClip>>> children) {
    const std::size_t before = Current().layer.states.size();
    State(std::move(name), nullptr);
    if (Current().layer.states.size() == before) return *this; // refused: leave the last state alone
    AnimState& s = Current().layer.states.back();
    for (auto& [threshold, clip] : children)
        s.children.push_back({threshold, std::move(clip)});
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

ControllerBuilder& ControllerBuilder::Entry(std::string state) {
    Current().entry = std::move(state);
    return *this;
}

ControllerBuilder& ControllerBuilder::Transition(std::string from, std::string to) {
    PendingTransition p;
    p.from = std::move(from);
    p.to = std::move(to);
    if (p.from.empty()) errors_.push_back("a transition to \"" + p.to + "\" has no source state");
    Current().transitions.push_back(std::move(p));
    return *this;
}

ControllerBuilder& ControllerBuilder::AnyTransition(std::string to, bool canTransitionToSelf) {
    PendingTransition p;
    p.to = std::move(to);
    p.t.canTransitionToSelf = canTransitionToSelf;
    Current().transitions.push_back(std::move(p));
    return *this;
}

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

bool ControllerBuilder::ParseCondition(const std::string& text, AnimCondition& out,
                                       const std::string& where) {
    const std::string s = Trim(text);
    auto fail = [&](const std::string& why) {
        errors_.push_back(where + ": condition \"" + text + "\" " + why);
        return false;
    };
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
            out.threshold = isInt ? value - 1 : value;
        } else {
            out.mode = CondMode::Less;
            out.threshold = isInt ? value + 1 : value;
        }
        if ((out.mode == CondMode::Equals || out.mode == CondMode::NotEqual) && !isInt)
            return fail("tests a float for equality");
        return true;
    }
    const bool negate = !s.empty() && s[0] == '!';
    const std::string name = Trim(negate ? s.substr(1) : s);
    const int p = c_.FindParameter(name);
    if (p < 0) return fail("names no parameter");
    const ParamType type = c_.parameters[static_cast<std::size_t>(p)].type;
    if (type != ParamType::Bool && type != ParamType::Trigger) return fail("needs a comparison");
    if (negate && type == ParamType::Trigger) return fail("negates a trigger");
    out.param = p;
    out.mode = negate ? CondMode::IfNot : CondMode::If;
    return true;
}

std::shared_ptr<const AnimatorController> ControllerBuilder::Build(bool logErrors) {
    AnimatorController c = c_;
    auto targetIndex = [&](const CurveTarget& t) {
        for (std::size_t i = 0; i < c.targets.size(); ++i)
            if (c.targets[i] == t) return static_cast<int>(i);
        c.targets.push_back(t);
        return static_cast<int>(c.targets.size() - 1);
    };
    for (PendingLayer& pl : layers_) {
        AnimLayer layer = pl.layer;
        const std::string where = "controller \"" + c.name + "\" layer \"" + layer.name + "\"";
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
                layer.entry = 0;
            }
        }
        for (std::size_t i = 0; i < layer.states.size(); ++i) {
            AnimState& s = layer.states[i];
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
            s.curveTargets.clear();
            auto addClip = [&](const std::shared_ptr<const AnimationClip>& clip) {
                std::vector<int> idx;
                if (clip)
                    for (const ClipCurve& cc : clip->curves)
                        idx.push_back(targetIndex(cc.target));
                s.curveTargets.push_back(std::move(idx));
            };
            if (s.children.empty())
                addClip(s.clip);
            else
                for (const BlendChild& ch : s.children)
                    addClip(ch.clip);
        }
        std::vector<AnimTransition> any, own;
        for (PendingTransition& pt : pl.transitions) {
            AnimTransition t = pt.t;
            const std::string label =
                where + ": transition " + (pt.from.empty() ? std::string("any") : pt.from) + " -> " + pt.to;
            t.to = layer.FindState(pt.to);
            t.from = pt.from.empty() ? -1 : layer.FindState(pt.from);
            if (t.to < 0 || (!pt.from.empty() && t.from < 0)) {
                errors_.push_back(label + " names a state that does not exist");
                continue;
            }
            bool ok = true;
            for (const std::string& cond : pt.conditions) {
                AnimCondition ac;
                if (ParseCondition(cond, ac, label))
                    t.conditions.push_back(ac);
                else
                    ok = false;
            }
            if (!ok) continue;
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

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(std::string_view text,
                                                                       std::string* error) {
    using json = nlohmann::ordered_json;
    std::vector<std::string> problems;
    auto fail = [&]() -> std::shared_ptr<const AnimatorController> {
        if (error) {
            error->clear();
            for (const std::string& p : problems)
                *error += (error->empty() ? "" : "; ") + p;
        }
        return nullptr;
    };
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problems.push_back("not a JSON object");
        return fail();
    }
    ControllerBuilder b(doc.value("name", std::string("controller")));

    if (doc.contains("parameters")) {
        const json& params = doc["parameters"];
        if (!params.is_object())
            problems.push_back("\"parameters\" is not an object");
        else
            for (auto it = params.begin(); it != params.end(); ++it) {
                std::string type;
                float def = 0;
                if (it.value().is_string()) {
                    type = it.value().get<std::string>();
                } else if (it.value().is_object() && it.value().value("type", json()).is_string()) {
                    type = it.value()["type"].get<std::string>();
                    const json d = it.value().value("default", json(0));
                    if (d.is_number())
                        def = d.get<float>();
                    else if (d.is_boolean())
                        def = d.get<bool>() ? 1.0f : 0.0f;
                } else {
                    problems.push_back("parameter \"" + it.key() + "\" has no type");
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
                    problems.push_back("parameter \"" + it.key() + "\" has the unknown type \"" + type +
                                       "\"");
            }
    }

    std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> clips;
    if (doc.contains("clips")) {
        const json& jc = doc["clips"];
        if (!jc.is_object())
            problems.push_back("\"clips\" is not an object");
        else
            for (auto it = jc.begin(); it != jc.end(); ++it) {
                const json& c = it.value();
                const std::string where = "clip \"" + it.key() + "\"";
                if (!c.is_object() || !c.value("length", json()).is_number()) {
                    problems.push_back(where + " has no length");
                    continue;
                }
                ClipBuilder cb(it.key(), c["length"].get<float>());
                cb.Loop(c.value("loop", false));
                for (const json& curve : c.value("curves", json::array())) {
                    if (!curve.is_object() || !curve.value("property", json()).is_string() ||
                        !curve.value("keys", json()).is_array()) {
                        problems.push_back(where + " has a curve without a property or keys");
                        continue;
                    }
                    const std::string interpName = curve.value("interp", std::string("linear"));
                    Interp interp = Interp::Linear;
                    if (interpName == "step")
                        interp = Interp::Step;
                    else if (interpName == "smooth")
                        interp = Interp::Smooth;
                    else if (interpName == "auto")
                        interp = Interp::Auto;
                    else if (interpName != "linear")
                        problems.push_back(where + ": unknown interpolation \"" + interpName + "\"");
                    std::vector<ClipBuilder::Key> keys;
                    for (const json& k : curve["keys"]) {
                        if (!k.is_array() || k.size() < 2 || k.size() > 5 ||
                            !std::all_of(k.begin(), k.end(), [](const json& v) { return v.is_number(); })) {
                            problems.push_back(where + " has a key that is not [time, value, ...]");
                            continue;
                        }
                        const float t = k[0].get<float>();
                        switch (k.size()) {
                        case 2:
                            keys.emplace_back(t, k[1].get<float>());
                            break;
                        case 3:
                            keys.emplace_back(t, Vec2{k[1].get<float>(), k[2].get<float>()});
                            break;
                        case 4:
                            keys.emplace_back(t,
                                              Vec3{k[1].get<float>(), k[2].get<float>(), k[3].get<float>()});
                            break;
                        default:
                            keys.emplace_back(t, k[1].get<float>(), k[2].get<float>(), k[3].get<float>(),
                                              k[4].get<float>());
                        }
                    }
                    cb.Curve(curve.value("path", std::string()), curve["property"].get<std::string>(),
                             std::move(keys), interp);
                }
                for (const json& ev : c.value("events", json::array())) {
                    if (!ev.is_object() || !ev.value("time", json()).is_number() ||
                        !ev.value("function", json()).is_string()) {
                        problems.push_back(where + " has an event without a time or function");
                        continue;
                    }
                    OpArg arg;
                    if (ev.contains("int") && ev["int"].is_number_integer())
                        arg = ev["int"].get<std::int32_t>();
                    else if (ev.contains("float") && ev["float"].is_number())
                        arg = ev["float"].get<float>();
                    else if (ev.contains("string") && ev["string"].is_string())
                        arg = ev["string"].get<std::string>();
                    cb.Event(ev["time"].get<float>(), ev["function"].get<std::string>(), std::move(arg));
                }
                for (const std::string& e : cb.Errors())
                    problems.push_back(e);
                clips.push_back({it.key(), cb.Build(false)});
            }
    }
    auto clipNamed = [&](const std::string& n) -> std::shared_ptr<const AnimationClip> {
        for (auto& [name, clip] : clips)
            if (name == n) return clip;
        problems.push_back("no clip named \"" + n + "\"");
        return nullptr;
    };

    auto layer = [&](const json& l) {
        if (l.contains("states")) {
            const json& states = l["states"];
            if (!states.is_object())
                problems.push_back("\"states\" is not an object");
            else
                for (auto it = states.begin(); it != states.end(); ++it) {
                    const json& s = it.value();
                    if (!s.is_object()) {
                        problems.push_back("state \"" + it.key() + "\" is not an object");
                        continue;
                    }
                    if (s.contains("blend")) {
                        std::vector<std::pair<float, std::shared_ptr<const AnimationClip>>> children;
                        for (const json& ch : s.value("children", json::array())) {
                            if (ch.is_array() && ch.size() == 2 && ch[0].is_number() && ch[1].is_string())
                                children.push_back({ch[0].get<float>(), clipNamed(ch[1].get<std::string>())});
                            else
                                problems.push_back("state \"" + it.key() +
                                                   "\" has a child that is not [threshold, clip]");
                        }
                        b.Blend(it.key(), s.value("blend", std::string()), std::move(children));
                    } else {
                        std::shared_ptr<const AnimationClip> clip;
                        if (s.contains("clip")) {
                            if (s["clip"].is_string())
                                clip = clipNamed(s["clip"].get<std::string>());
                            else
                                problems.push_back("state \"" + it.key() +
                                                   "\" names its clip with a non-string");
                        }
                        b.State(it.key(), clip);
                    }
                    if (s.contains("speed") && s["speed"].is_number()) b.Speed(s["speed"].get<float>());
                    if (s.contains("speedParam") && s["speedParam"].is_string())
                        b.SpeedParam(s["speedParam"].get<std::string>());
                }
        }
        if (l.contains("entry") && l["entry"].is_string()) b.Entry(l["entry"].get<std::string>());
        for (const json& t : l.value("transitions", json::array())) {
            if (!t.is_object() || !t.value("to", json()).is_string()) {
                problems.push_back("a transition has no \"to\"");
                continue;
            }
            const std::string from = t.value("from", std::string("any"));
            if (from == "any")
                b.AnyTransition(t["to"].get<std::string>(), t.value("canTransitionToSelf", false));
            else
                b.Transition(from, t["to"].get<std::string>());
            const json when = t.value("when", json::array());
            if (when.is_string())
                b.When(when.get<std::string>());
            else if (when.is_array())
                for (const json& w : when)
                    if (w.is_string()) b.When(w.get<std::string>());
            if (t.contains("exitTime") && t["exitTime"].is_number()) b.ExitTime(t["exitTime"].get<float>());
            if (t.contains("duration") && t["duration"].is_number()) b.Duration(t["duration"].get<float>());
            if (t.contains("offset") && t["offset"].is_number()) b.Offset(t["offset"].get<float>());
        }
    };
    layer(doc);
    for (const json& l : doc.value("layers", json::array())) {
        if (!l.is_object()) {
            problems.push_back("a layer is not an object");
            continue;
        }
        b.Layer(l.value("name", std::string("Layer")), l.value("weight", 1.0f));
        layer(l);
    }
    if (!problems.empty()) return fail();
    auto controller = b.Build(false);
    if (!b.Errors().empty()) {
        problems = b.Errors();
        return fail();
    }
    return controller;
}

} // namespace engine
