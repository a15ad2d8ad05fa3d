/*
 * Turns device readings into started, performed and canceled events for named actions, and reads
 * those actions and their rebindings from JSON. A binding's path is resolved to a control when it
 * is added or overridden, so evaluation uses only resolved controls. Enable attaches an action to
 * an InputSystem and takes a baseline; Evaluate then compares the bindings with the stored state
 * and calls Raise for each transition. Handlers run inside Raise and may disable the action, so
 * system_ and phase_ are tested again afterwards. Maps own actions, and an asset owns maps.
 */
#include "engine/input/InputAction.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/JsonReader.h"

namespace engine {
namespace {

// The sizes must be compared first, because this form of std::equal reads as many characters from
// b as a has.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

// Without an action the threshold is 0.5. The length is compared, so a value of (-0.7, 0) counts
// as pressed at that threshold.
bool InputCallbackContext::ReadValueAsButton() const {
    const float press = action ? action->pressPoint : 0.5f;
    return value.Length() >= press;
}

// ---------------------------------------------------------------- action

InputAction::InputAction(std::string name, InputActionType type)
    : name_(std::move(name))
    , type_(type) {
    initialStateCheck = type == InputActionType::Value;
}

InputAction::~InputAction() {
    if (system_) system_->Detach(*this);
}

void InputAction::AddBinding(std::string path) {
    InputBinding b;
    b.path = std::move(path);
    Resolve(b);
    bindings_.push_back(std::move(b));
}

// Stores five consecutive entries: the head, then its four parts in fixed order. BindingValue
// finds the parts by position, not by name, so nothing may come between them. A part with an empty
// path reads as zero.
void InputAction::AddComposite2D(std::string name, std::string up, std::string down, std::string left,
                                 std::string right) {
    InputBinding c;
    c.name = std::move(name);
    c.path = "2DVector";
    c.isComposite = true;
    bindings_.push_back(std::move(c));
    const char* parts[] = {"up", "down", "left", "right"};
    std::string* paths[] = {&up, &down, &left, &right};
    for (int i = 0; i < 4; ++i) {
        InputBinding p;
        p.name = parts[i];
        p.path = std::move(*paths[i]);
        p.isPartOfComposite = true;
        Resolve(p);
        bindings_.push_back(std::move(p));
    }
}

// Must run again after each change of path or override, because evaluation looks only at control_.
// An empty or unknown path leaves control_ empty, which reads as zero; only the unknown one is
// logged.
void InputAction::Resolve(InputBinding& b) {
    b.control_.reset();
    if (b.isComposite) return;
    const std::string& path = b.EffectivePath();
    if (path.empty()) return; // switched off
    b.control_ = ParseControlPath(path);
    if (!b.control_)
        log::Warn("Input: action \"", name_, "\" has a binding to an unknown control \"", path, "\"");
}

// Accepts a control path such as "<Keyboard>/space" for a plain binding, or "composite/part" such
// as "WASD/up"; "/up" reaches an unnamed composite. Paths are compared with the binding's own path
// and not its override, so a key keeps working after rebinding. Parts cannot be found by their
// path, and the first match wins.
int InputAction::FindBinding(std::string_view key) const {
    const std::size_t slash = key.find('/');
    const bool isPath = !key.empty() && key.front() == '<';
    std::string_view composite, part;
    if (!isPath && slash != std::string_view::npos) {
        composite = key.substr(0, slash);
        part = key.substr(slash + 1);
    }
    std::string_view currentComposite;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        const InputBinding& b = bindings_[i];
        if (b.isComposite) {
            currentComposite = b.name;
            continue;
        }
        if (b.isPartOfComposite) {
            if (!isPath && SameText(currentComposite, composite) && SameText(b.name, part))
                return static_cast<int>(i);
            continue;
        }
        if (isPath && SameText(b.path, key)) return static_cast<int>(i);
    }
    return -1;
}

// An empty path is accepted and switches the binding off; hasOverride tells that apart from having
// no override. The path is checked before anything is stored, so a refused one leaves the binding
// as it was. Composite heads are refused, since only their parts have controls.
bool InputAction::ApplyBindingOverride(int index, std::string path) {
    if (index < 0 || index >= static_cast<int>(bindings_.size()) || bindings_[index].isComposite)
        return false;
    InputBinding& b = bindings_[static_cast<std::size_t>(index)];
    if (!path.empty() && !ParseControlPath(path)) {
        log::Warn("Input: \"", path, "\" is not a control; the binding of \"", name_, "\" stays \"",
                  b.EffectivePath(), "\"");
        return false;
    }
    b.overridePath = std::move(path);
    b.hasOverride = true;
    Resolve(b);
    return true;
}

void InputAction::RemoveBindingOverride(int index) {
    if (index < 0 || index >= static_cast<int>(bindings_.size())) return;
    InputBinding& b = bindings_[static_cast<std::size_t>(index)];
    b.hasOverride = false;
    b.overridePath.clear();
    // Without this, control_ would still be the one from the override.
    Resolve(b);
}

void InputAction::RemoveAllBindingOverrides() {
    for (std::size_t i = 0; i < bindings_.size(); ++i)
        RemoveBindingOverride(static_cast<int>(i));
}

// Enabling again on the same system changes nothing, so a press in progress is not interrupted.
// system_ must be set before Baseline, which reads the controls through it.
void InputAction::Enable(InputSystem& system) {
    if (system_ == &system) return;
    if (system_) Disable();
    system_ = &system;
    phase_ = InputActionPhase::Waiting;
    value_ = {};
    system.Attach(*this);
    Baseline();
}

void InputAction::Disable() {
    if (!system_) return;
    // An action in progress ends with canceled. The handler may call Disable itself: phase_ is
    // already Canceled then, so no second event follows, and the nested call clears system_, hence
    // the test below.
    if (phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed) {
        value_ = {};
        Raise(InputActionPhase::Canceled, {}, std::nullopt);
    }
    if (system_) system_->Detach(*this);
    system_ = nullptr;
    phase_ = InputActionPhase::Disabled;
    waitForRelease_ = false;
    pendingInitialCheck_ = false;
}

// A Value action counts as pressed while it is in progress, however small the value. The other
// types compare the latest value with pressPoint, so a button in phase Performed may still report
// not pressed.
bool InputAction::IsPressed() const {
    if (!system_) return false;
    if (type_ == InputActionType::Value)
        return phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    return value_.Length() >= pressPoint;
}

// Needs system_ to be set. Evaluate ranks bindings by magnitude, so a one-axis x of -0.8 ranks as
// 0.8 while the returned value keeps its sign.
Vec2 InputAction::BindingValue(std::size_t i, float& magnitude) const {
    const InputBinding& b = bindings_[i];
    if (b.isComposite) {
        // AddComposite2D lays the parts out as up, down, left, right
        float part[4] = {0, 0, 0, 0};
        for (std::size_t k = i + 1, n = 0; k < bindings_.size() && bindings_[k].isPartOfComposite && n < 4;
             ++k, ++n) {
            const InputBinding& p = bindings_[k];
            if (p.control_) part[n] = system_->ReadFloat(*p.control_);
        }
        // Opposite parts cancel out, and y points up. Up and right both at 1 give (1, 1), of
        // length about 1.41, which is scaled to about (0.71, 0.71) so that diagonals are no
        // stronger than a single direction.
        Vec2 v{part[3] - part[2], part[0] - part[1]};
        if (v.Length() > 1) v = v.Normalized();
        magnitude = v.Length();
        return v;
    }
    if (!b.control_) {
        magnitude = 0;
        return {};
    }
    const Vec2 v = system_->ReadVec2(*b.control_);
    magnitude = b.control_->IsVector() ? v.Length() : std::fabs(v.x);
    return v;
}

// Decides what a control already held at enabling means. With initialStateCheck, last_ is zeroed
// and no release is awaited, so the held value counts as new input. Otherwise the present readings
// become the baseline: a PassThrough action reports only later changes, and the other types wait
// for a release.
void InputAction::Baseline() {
    if (initialStateCheck) {
        for (InputBinding& b : bindings_)
            b.last_ = {};
        pendingInitialCheck_ = true;
        return;
    }
    float any = 0;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        if (bindings_[i].isPartOfComposite) continue;
        float m = 0;
        bindings_[i].last_ = BindingValue(i, m);
        any = std::max(any, m);
    }
    // held before the action was switched on: wait for a fresh press
    waitForRelease_ = type_ != InputActionType::PassThrough && any > 0;
}

// phase_ is set before the handlers run, so they see the new phase. After canceled it goes back to
// Waiting only while the action is attached; if a handler disabled the action, it has to stay
// Disabled.
void InputAction::Raise(InputActionPhase phase, Vec2 value, std::optional<ControlRef> control) {
    phase_ = phase;
    InputCallbackContext ctx{this, phase, value, control, system_ ? system_->now_ : 0};
    switch (phase) {
    case InputActionPhase::Started:
        started(ctx);
        break;
    case InputActionPhase::Performed:
        performed(ctx);
        break;
    case InputActionPhase::Canceled:
        canceled(ctx);
        break;
    default:
        break;
    }
    if (phase == InputActionPhase::Canceled && system_) phase_ = InputActionPhase::Waiting;
}

void InputAction::Evaluate() {
    if (!system_) return;
    float bestMag = 0;
    Vec2 bestValue;
    std::optional<ControlRef> bestControl;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        InputBinding& b = bindings_[i];
        if (b.isPartOfComposite) continue;
        float m = 0;
        const Vec2 v = BindingValue(i, m);
        // PassThrough bindings do not compete: each is compared with its own last reading, and
        // each change raises performed, a return to zero included. last_ is stored first, so the
        // same change is not raised twice.
        if (type_ == InputActionType::PassThrough) {
            if (v != b.last_) {
                b.last_ = v;
                value_ = v;
                Raise(InputActionPhase::Performed, v, b.control_);
                if (!system_) return;
            }
            continue;
        }
        // Strictly greater, so the earlier binding wins a tie, and bestControl stays empty when
        // all bindings read zero.
        if (m > bestMag) {
            bestMag = m;
            bestValue = v;
            bestControl = b.control_;
        }
    }
    if (type_ == InputActionType::PassThrough) return;
    // No events are raised while a press from before enabling lasts. The first pass that reads
    // zero clears the flag.
    if (waitForRelease_) {
        if (bestMag > 0) return;
        waitForRelease_ = false;
    }
    const bool active = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    if (type_ == InputActionType::Value) {
        if (bestMag > 0) {
            if (!active) {
                value_ = bestValue;
                Raise(InputActionPhase::Started, bestValue, bestControl);
                // The started handler may have disabled the action, or disabled and enabled it
                // again, which leaves the phase at Waiting. Performed must not follow in either
                // case.
                if (!system_ || phase_ != InputActionPhase::Started) return;
                Raise(InputActionPhase::Performed, bestValue, bestControl);
            } else if (bestValue != value_) {
                value_ = bestValue;
                Raise(InputActionPhase::Performed, bestValue, bestControl);
            }
        } else if (active) {
            value_ = {};
            Raise(InputActionPhase::Canceled, {}, bestControl);
        }
        return;
    }
    // Button
    value_ = {bestMag, 0};
    // With pressPoint 0.5, readings of 0.3, 0.6, 0.4 and 0 on successive passes give started,
    // performed, nothing and canceled: only zero ends the press. A jump from 0 to 1 raises started
    // and performed in one pass, because the next test reads phase_ afresh.
    if (bestMag > 0 && !active) {
        Raise(InputActionPhase::Started, value_, bestControl);
        if (!system_ || phase_ != InputActionPhase::Started) return;
    }
    if (phase_ == InputActionPhase::Started && bestMag >= pressPoint) {
        Raise(InputActionPhase::Performed, value_, bestControl);
        if (!system_) return;
    }
    if (bestMag <= 0 && (phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed))
        Raise(InputActionPhase::Canceled, value_, bestControl);
}

// ---------------------------------------------------------------- maps

InputAction& InputActionMap::AddAction(std::string name, InputActionType type) {
    // Held by pointer, so the returned reference and the address given to the system stay valid as
    // the list grows.
    actions_.push_back(std::make_unique<InputAction>(std::move(name), type));
    return *actions_.back();
}

InputAction* InputActionMap::FindAction(std::string_view name) const {
    for (const auto& a : actions_)
        if (SameText(a->Name(), name)) return a.get();
    return nullptr;
}

void InputActionMap::Enable(InputSystem& system) {
    for (auto& a : actions_)
        a->Enable(system);
}

void InputActionMap::Disable() {
    for (auto& a : actions_)
        a->Disable();
}

InputActionMap& InputActionAsset::AddMap(std::string name) {
    maps_.push_back(std::make_unique<InputActionMap>(std::move(name)));
    return *maps_.back();
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view name) const {
    for (const auto& m : maps_)
        if (SameText(m->Name(), name)) return m.get();
    return nullptr;
}

// Splits at the first slash into map and action. A bare name is looked up in the maps in order, so
// the first map that has it wins.
InputAction* InputActionAsset::FindAction(std::string_view path) const {
    const std::size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        InputActionMap* m = FindActionMap(path.substr(0, slash));
        return m ? m->FindAction(path.substr(slash + 1)) : nullptr;
    }
    for (const auto& m : maps_)
        if (InputAction* a = m->FindAction(path)) return a;
    return nullptr;
}

void InputActionAsset::Enable(InputSystem& system) {
    for (auto& m : maps_)
        m->Enable(system);
}

void InputActionAsset::Disable() {
    for (auto& m : maps_)
        m->Disable();
}

namespace {

// One action of an asset file: its type, flags and bindings (paths, or 2-D composites of four parts).
void ReadAction(json::Reader& r, InputActionMap& map) {
    std::string name;
    if (!r.Required("name", name) || name.empty()) {
        if (r.Has("name")) r.ErrorAt("name", "is empty");
        return;
    }
    // A missing type means Button. After an unknown one, reading goes on as Button so that faults
    // in the bindings are reported too.
    std::string typeName = "Button";
    r.Member("type", typeName);
    InputActionType type = InputActionType::Button;
    if (SameText(typeName, "Value"))
        type = InputActionType::Value;
    else if (SameText(typeName, "PassThrough"))
        type = InputActionType::PassThrough;
    else if (!SameText(typeName, "Button"))
        r.ErrorAt("type", "unknown type \"" + typeName + "\" (expected Button, Value or PassThrough)");
    InputAction& action = map.AddAction(name, type);
    r.Known("control"); // the control kind the action expects, for people reading the file
    r.Member("initialStateCheck", action.initialStateCheck);
    r.Member("pressPoint", action.pressPoint);
    const json::Json* bindings = r.Raw("bindings");
    if (!bindings) return;
    json::Reader list = r.Child("bindings", *bindings);
    if (!bindings->is_array()) {
        list.Error("expected a list of paths and composites");
        return;
    }
    for (std::size_t i = 0; i < bindings->size(); ++i) {
        const json::Json& jb = (*bindings)[i];
        json::Reader b = list.Child(i, jb);
        if (jb.is_string()) {
            action.AddBinding(jb.get<std::string>());
            continue;
        }
        if (!jb.is_object()) {
            b.Error("expected a path or a composite");
            continue;
        }
        std::string kind, compositeName, up, down, left, right;
        if (!b.Required("composite", kind)) continue;
        b.Member("name", compositeName);
        if (const json::Json* parts = b.Raw("parts")) {
            json::Reader p = b.Child("parts", *parts);
            if (!parts->is_object()) {
                p.Error("expected an object of up, down, left and right");
            } else {
                p.Member("up", up);
                p.Member("down", down);
                p.Member("left", left);
                p.Member("right", right);
                p.CheckUnknown();
            }
        }
        b.CheckUnknown();
        if (!SameText(kind, "2DVector")) {
            b.ErrorAt("composite", "unknown composite \"" + kind + "\" (expected 2DVector)");
            continue;
        }
        action.AddComposite2D(compositeName, up, down, left, right);
    }
}

} // namespace

// A bad map or action is reported and skipped rather than ending the load, so one pass can collect
// several faults; the HasErrors test at the end then rejects the whole asset. Warnings alone are
// logged and still give an asset. error may be null and is written only on failure.
std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text, std::string* error) {
    json::Faults faults;
    auto fail = [&]() -> std::unique_ptr<InputActionAsset> {
        if (error) *error = faults.ErrorSummary();
        return nullptr;
    };
    const std::optional<json::Json> doc = json::Parse(text, faults);
    if (!doc) return fail();
    json::Reader r(*doc, faults);
    const json::Json* maps = doc->is_object() ? r.Raw("maps") : nullptr;
    if (!maps || !maps->is_array()) {
        faults.Error("", "no \"maps\" list");
        return fail();
    }
    r.Known("name");
    auto asset = std::make_unique<InputActionAsset>();
    json::Reader mapList = r.Child("maps", *maps);
    for (std::size_t i = 0; i < maps->size(); ++i) {
        json::Reader m = mapList.Child(i, (*maps)[i]);
        if (!(*maps)[i].is_object()) {
            m.Error("expected an object");
            continue;
        }
        std::string name;
        if (!m.Required("name", name) || !m.Has("name")) continue;
        InputActionMap& map = asset->AddMap(name);
        const json::Json* actions = m.Raw("actions");
        if (!actions || !actions->is_array()) {
            m.ErrorAt("actions", "needs a list of actions");
            continue;
        }
        json::Reader actionList = m.Child("actions", *actions);
        for (std::size_t k = 0; k < actions->size(); ++k) {
            json::Reader a = actionList.Child(k, (*actions)[k]);
            if (!(*actions)[k].is_object()) {
                a.Error("expected an object");
                continue;
            }
            ReadAction(a, map);
            a.CheckUnknown();
        }
        m.CheckUnknown();
    }
    r.CheckUnknown();
    for (const json::Fault& f : faults.List())
        if (!f.IsError()) log::Warn("Input: ", f.Text());
    if (faults.HasErrors()) return fail();
    return asset;
}

// The binding key is the original path or "composite/part", as FindBinding expects, so the file
// can be applied to a freshly loaded asset. For example, action "Player/Jump", binding
// "<Keyboard>/space" and path "<Keyboard>/w" moves Jump to W. A switched-off binding is saved with
// an empty path.
std::string InputActionAsset::SaveBindingOverridesAsJson() const {
    nlohmann::ordered_json doc;
    doc["version"] = 1;
    doc["overrides"] = nlohmann::ordered_json::array();
    for (const auto& m : maps_) {
        for (const auto& a : m->Actions()) {
            std::string composite;
            for (const InputBinding& b : a->Bindings()) {
                if (b.isComposite) {
                    composite = b.name;
                    continue;
                }
                if (!b.hasOverride) continue;
                nlohmann::ordered_json e;
                e["action"] = m->Name() + "/" + a->Name();
                e["binding"] = b.isPartOfComposite ? composite + "/" + b.name : b.path;
                e["path"] = b.overridePath;
                doc["overrides"].push_back(std::move(e));
            }
        }
    }
    return doc.dump(2);
}

void InputActionAsset::RemoveAllBindingOverrides() {
    for (auto& m : maps_)
        for (const auto& a : m->Actions())
            a->RemoveAllBindingOverrides();
}

bool InputActionAsset::LoadBindingOverridesFromJson(std::string_view text, std::string* error) {
    using nlohmann::json;
    // The false argument turns parse exceptions off, so bad text gives a discarded value. contains
    // must be tested before doc["overrides"], since operator[] on a const object needs the key to
    // exist.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("overrides") ||
        !doc["overrides"].is_array()) {
        if (error) *error = "not a bindings file (expected an object with an \"overrides\" list)";
        return false;
    }
    // Done only after the checks above, so a bad file leaves the present overrides alone, while a
    // good one replaces them all instead of merging.
    RemoveAllBindingOverrides();
    for (const json& e : doc["overrides"]) {
        if (!e.is_object() || !e.value("action", json()).is_string() ||
            !e.value("binding", json()).is_string() || !e.value("path", json()).is_string()) {
            log::Warn("Input: skipped a binding override that lacks \"action\", \"binding\" or \"path\"");
            continue;
        }
        const std::string actionName = e["action"].get<std::string>();
        const std::string bindingKey = e["binding"].get<std::string>();
        InputAction* a = FindAction(actionName);
        const int index = a ? a->FindBinding(bindingKey) : -1;
        if (index < 0) {
            log::Warn("Input: skipped the override of \"", bindingKey, "\" on \"", actionName,
                      "\": no such binding");
            continue;
        }
        // A path that names no control is refused with a warning; that binding keeps its default
        // and the load still succeeds.
        a->ApplyBindingOverride(index, e["path"].get<std::string>());
    }
    return true;
}

} // namespace engine
