#pragma once
// Actions bound to controls by path, grouped in maps, loaded from a small JSON description. An action raises
// started / performed / canceled with its value as the controls it is bound to change.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/Controls.h"

namespace engine {

class InputSystem;
class InputAction;

// Value: follows the most actuated binding; started and performed when it leaves zero, performed on every
// change, canceled back at zero. Button: started when actuated, performed once past the press point, canceled
// when released. PassThrough: performed on every change of any binding; canceled only when disabled.
enum class InputActionType : std::uint8_t { Value, Button, PassThrough };
enum class InputActionPhase : std::uint8_t { Disabled, Waiting, Started, Performed, Canceled };

struct InputCallbackContext {
    InputAction* action = nullptr;
    InputActionPhase phase = InputActionPhase::Waiting;
    Vec2 value;
    std::optional<ControlRef> control; // the control that drove the change
    double time = 0;

    template <class T> T ReadValue() const {
        if constexpr (std::is_same_v<T, Vec2>)
            return value;
        else
            return static_cast<T>(value.x);
    }
    bool ReadValueAsButton() const;
    bool started() const { return phase == InputActionPhase::Started; }
    bool performed() const { return phase == InputActionPhase::Performed; }
    bool canceled() const { return phase == InputActionPhase::Canceled; }
};

struct InputBinding {
    std::string name;         // composite name ("Keyboard") or part ("up"); may be empty for plain bindings
    std::string path;         // control path, or the composite kind ("2DVector") for a composite
    std::string overridePath; // replaces path while hasOverride; an empty override switches the binding off
    bool hasOverride = false;
    bool isComposite = false;
    bool isPartOfComposite = false;
    const std::string& EffectivePath() const { return hasOverride ? overridePath : path; }

private:
    friend class InputAction;
    std::optional<ControlRef> control_;
    Vec2 last_; // for pass-through change detection
};

class InputAction {
public:
    InputAction(std::string name, InputActionType type);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;
    ~InputAction();

    const std::string& Name() const { return name_; }
    InputActionType Type() const { return type_; }
    // Value actions look at the controls when enabled and report what is already held.
    bool initialStateCheck = false;
    float pressPoint = 0.5f;

    void AddBinding(std::string path);
    void AddComposite2D(std::string name, std::string up, std::string down, std::string left,
                        std::string right);
    const std::vector<InputBinding>& Bindings() const { return bindings_; }
    // A binding by its default path ("<Keyboard>/space") or as "Composite/part" ("Keyboard/up"); -1 when
    // none.
    int FindBinding(std::string_view key) const;
    bool ApplyBindingOverride(int index, std::string path);
    void RemoveBindingOverride(int index);
    void RemoveAllBindingOverrides();

    void Enable(InputSystem& system);
    void Disable();
    bool Enabled() const { return system_ != nullptr; }
    InputActionPhase Phase() const { return phase_; }
    Vec2 ReadVec2() const { return value_; }
    float ReadFloat() const { return value_.x; }
    bool IsPressed() const;

    Event<const InputCallbackContext&> started, performed, canceled;

private:
    friend class InputSystem;
    void Resolve(InputBinding& b);
    void Evaluate();
    Vec2 BindingValue(std::size_t index, float& magnitude) const;
    void Raise(InputActionPhase phase, Vec2 value, std::optional<ControlRef> control);
    void Baseline();

    std::string name_;
    InputActionType type_;
    std::vector<InputBinding> bindings_;
    InputSystem* system_ = nullptr;
    InputActionPhase phase_ = InputActionPhase::Disabled;
    Vec2 value_;
    bool waitForRelease_ = false;
    bool pendingInitialCheck_ = false;
};

class InputActionMap {
public:
    explicit InputActionMap(std::string name)
        : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    InputAction& AddAction(std::string name, InputActionType type);
    InputAction* FindAction(std::string_view name) const;
    const std::vector<std::unique_ptr<InputAction>>& Actions() const { return actions_; }
    void Enable(InputSystem& system);
    void Disable();

private:
    std::string name_;
    std::vector<std::unique_ptr<InputAction>> actions_;
};

// Maps from JSON:
// {"maps": [{"name": "Ctrl", "actions": [
//    {"name": "Click", "type": "Button", "bindings": ["<Keyboard>/space", "<Gamepad>/buttonSouth"]},
//    {"name": "Move", "type": "Value", "initialStateCheck": true, "bindings": [
//        {"composite": "2DVector", "name": "Keyboard",
//         "parts": {"up": "<Keyboard>/w", "down": "<Keyboard>/s", "left": "<Keyboard>/a", "right":
//         "<Keyboard>/d"}}]}]}]}
class InputActionAsset {
public:
    // Nothing (and the reason in *error) when the text is not such a description.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view json, std::string* error = nullptr);

    InputActionMap& AddMap(std::string name);
    InputActionMap* FindActionMap(std::string_view name) const;
    // "Map/Action", or an action name searched in every map.
    InputAction* FindAction(std::string_view path) const;
    const std::vector<std::unique_ptr<InputActionMap>>& Maps() const { return maps_; }
    void Enable(InputSystem& system);
    void Disable();

    // Player rebinding, as a settings file:
    // {"version": 1, "overrides": [{"action": "MainInput/Fire", "binding": "<Keyboard>/space",
    //                               "path": "<Keyboard>/z"}, ...]}
    // Entries that name no known action or binding are skipped with a warning; malformed text changes
    // nothing.
    std::string SaveBindingOverridesAsJson() const;
    bool LoadBindingOverridesFromJson(std::string_view json, std::string* error = nullptr);
    void RemoveAllBindingOverrides();

private:
    std::vector<std::unique_ptr<InputActionMap>> maps_;
};

} // namespace engine
