/*
 * Turns callback-driven input into key states that are polled once a frame. Action callbacks write
 * moveVec and the four bool flags whenever a device reports a change; Update then runs
 * UpdateInput, which steps the eight key states from those values. Created needs its order: claim
 * the singleton, build the action wrapper, apply saved bindings, enable the actions, attach the
 * callbacks. An instance that does not become the singleton stops there with playerInput still
 * null, which is why later methods test it.
 */
#include "game/combat/input/InputCtrl.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Files.h"

using engine::InputCallbackContext;
using engine::Vec2;

engine::Ref<InputCtrl> InputCtrl::Instance;

// playerInput is not in this list, so a copy starts with it null. A new value member has to be
// added here by hand, or copies fall back to its default.
InputCtrl::InputCtrl(const InputCtrl& o)
    : Component(o)
    , moveVec(o.moveVec)
    , keyUp(o.keyUp)
    , keyDown(o.keyDown)
    , keyLeft(o.keyLeft)
    , keyRight(o.keyRight)
    , boolFire(o.boolFire)
    , boolBack(o.boolBack)
    , boolSlowSpeed(o.boolSlowSpeed)
    , boolPause(o.boolPause)
    , keyFire(o.keyFire)
    , keyBack(o.keyBack)
    , keySlowSpeed(o.keySlowSpeed)
    , keyPause(o.keyPause) {}

// Press and Release last for one call each. With None as the start and inputs down, down, up, up,
// the results are Press, Hold, Release, None. A key that goes down again right after Release
// returns to Press, not Hold.
InputCtrl::KeyState InputCtrl::GetNextState(KeyState curState, bool curPress) {
    switch (curState) {
    case KeyState::None:
        return curPress ? KeyState::Press : KeyState::None;
    case KeyState::Press:
        return curPress ? KeyState::Hold : KeyState::Release;
    case KeyState::Hold:
        return curPress ? KeyState::Hold : KeyState::Release;
    case KeyState::Release:
        return curPress ? KeyState::Press : KeyState::None;
    }
    // Reached only when curState holds a value outside the four enumerators.
    return KeyState::None;
}

// Snaps each axis on its own to 0, 0.35 or 1 with its sign, so the result is not a unit vector:
// (0.6, -0.3) becomes (1, -0.35). The comparisons are strict, so exactly 0.5 gives 0.35 and
// exactly 0.2 gives 0. The larger threshold must be tested first, or the smaller one would catch
// its values.
Vec2 InputCtrl::NormalizeMoveVecSoft(Vec2 vec) {
    auto soft = [](float v) {
        if (v > 0.5f) return 1.0f;
        if (v > 0.2f) return 0.35f;
        if (v < -0.5f) return -1.0f;
        if (v < -0.2f) return -0.35f;
        return 0.0f;
    };
    return {soft(vec.x), soft(vec.y)};
}

void InputCtrl::UpdateInput() {
    // The callbacks store 0, ±0.35 or ±1 here, so both the slight and the full tilt pass the 0.2
    // threshold and count as a pressed direction.
    keyUp = GetNextState(keyUp, moveVec.y > 0.2f);
    keyDown = GetNextState(keyDown, moveVec.y < -0.2f);
    keyLeft = GetNextState(keyLeft, moveVec.x < -0.2f);
    keyRight = GetNextState(keyRight, moveVec.x > 0.2f);
    keyFire = GetNextState(keyFire, boolFire);
    keyBack = GetNextState(keyBack, boolBack);
    keySlowSpeed = GetNextState(keySlowSpeed, boolSlowSpeed);
    keyPause = GetNextState(keyPause, boolPause);
}

void InputCtrl::Created() {
    if (!engine::BecomeSingleton(Instance, *this)) return;
    playerInput = std::make_unique<PlayerInput>();
    // Must follow the creation of playerInput, which LoadBindings tests, and comes before Enable
    // so that the overrides are in place when the actions go live.
    LoadBindings();
    playerInput->Enable(engine::InputSystem::Of(GetWorld()));
    RegisterCallbacks();
}

// The callbacks hold this object by pointer or reference. That works because the actions belong to
// the asset that playerInput owns, and playerInput belongs to this object.
void InputCtrl::RegisterCallbacks() {
    auto& m = playerInput->MainInput;
    auto move = [this](const InputCallbackContext& c) {
        moveVec = NormalizeMoveVecSoft(c.ReadValue<Vec2>());
    };
    m.Move->started.Add(move);
    m.Move->performed.Add(move);
    m.Move->canceled.Add([this](const InputCallbackContext&) { moveVec = {}; });
    auto flag = [](engine::InputAction* a, bool& target) {
        // target refers to the member itself, so the captured reference stays valid after this
        // helper returns.
        a->started.Add([&target](const InputCallbackContext&) { target = true; });
        a->canceled.Add([&target](const InputCallbackContext&) { target = false; });
    };
    flag(m.Fire, boolFire);
    flag(m.Back, boolBack);
    flag(m.SlowSpeed, boolSlowSpeed);
    flag(m.Pause, boolPause);
}

void InputCtrl::Update() {
    UpdateInput();
}

void InputCtrl::Destroyed() {
    if (playerInput) playerInput->Disable();
}

std::filesystem::path InputCtrl::BindingsFile() {
    return engine::Files::DataFolder() / "input_bindings.json";
}

// False means that no overrides were applied, which includes the ordinary case of no file yet;
// that case is not logged, while a read or parse failure is.
bool InputCtrl::LoadBindings() {
    if (!playerInput) return false;
    const auto file = BindingsFile();
    if (!engine::Files::Exists(file)) return false;
    std::string error;
    auto text = engine::Files::ReadWhole(file, &error);
    if (!text) {
        engine::log::Warn("Input: cannot read the key bindings ", file.string(), " (", error,
                          "); using the defaults");
        return false;
    }
    if (!playerInput->asset().LoadBindingOverridesFromJson(*text, &error)) {
        engine::log::Warn("Input: the key bindings ", file.string(), " are unusable (", error,
                          "); using the defaults and leaving the file as it is");
        return false;
    }
    return true;
}

bool InputCtrl::SaveBindings() const {
    if (!playerInput) return false;
    std::string error;
    if (!engine::Files::WriteWhole(BindingsFile(), playerInput->asset().SaveBindingOverridesAsJson(), {},
                                   &error)) {
        engine::log::Warn("Input: could not save the key bindings: ", error);
        return false;
    }
    return true;
}
