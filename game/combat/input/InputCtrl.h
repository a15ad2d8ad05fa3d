#pragma once
// The one persistent keyboard and game-pad reader: turns the "MainInput" actions into a direction and eight
// key states that any screen polls once a frame.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/combat/input/PlayerInput.h"

class InputCtrl final : public engine::Component {
public:
    enum class KeyState : std::int32_t { None = 0, Press = 1, Hold = 2, Release = 3 };

    // Key states are advanced before any other component's frame, so every screen sees this frame's states.
    static constexpr int kExecutionOrder = -1000;

    static engine::Ref<InputCtrl> Instance;

    InputCtrl() = default;
    // Copies share no actions; a copy makes its own when it is created.
    InputCtrl(const InputCtrl& o);
    InputCtrl& operator=(const InputCtrl&) = delete;

    std::unique_ptr<PlayerInput> playerInput;
    engine::Vec2 moveVec{};
    KeyState keyUp = KeyState::None, keyDown = KeyState::None, keyLeft = KeyState::None,
             keyRight = KeyState::None;
    bool boolFire = false, boolBack = false, boolSlowSpeed = false, boolPause = false;
    KeyState keyFire = KeyState::None, keyBack = KeyState::None, keySlowSpeed = KeyState::None,
             keyPause = KeyState::None;

    static KeyState GetNextState(KeyState curState, bool curPress);
    static engine::Vec2 NormalizeMoveVecSoft(engine::Vec2 vec);
    void UpdateInput();

    // The player's key bindings: only what differs from the defaults, in the data folder.
    static std::filesystem::path BindingsFile();
    // Applies the bindings file if there is one; a broken file is reported and the defaults stay.
    bool LoadBindings();
    // Writes the current bindings (after a rebinding screen changed them).
    bool SaveBindings() const;

protected:
    void Created() override;
    void Update() override;
    void Destroyed() override;

private:
    void RegisterCallbacks();
};
