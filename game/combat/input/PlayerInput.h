#pragma once
// The game's keyboard and game-pad actions: the map "MainInput" built from the embedded description.
#include <memory>
#include <string_view>

#include "engine/input/InputAction.h"

class PlayerInput {
public:
    // The seven actions of "MainInput"; construction fails (throws) when the description lacks one.
    struct MainInputActions {
        engine::InputActionMap* map = nullptr;
        engine::InputAction* Move = nullptr;
        engine::InputAction* Fire = nullptr;
        engine::InputAction* Back = nullptr;
        engine::InputAction* SlowSpeed = nullptr;
        engine::InputAction* Pause = nullptr;
        engine::InputAction* MousePress = nullptr;
        engine::InputAction* MousePos = nullptr;
        void Enable(engine::InputSystem& input) { map->Enable(input); }
        void Disable() { map->Disable(); }
    };

    // The embedded description, unless another is given (tests).
    PlayerInput();
    explicit PlayerInput(std::string_view json);
    PlayerInput(const PlayerInput&) = delete;
    PlayerInput& operator=(const PlayerInput&) = delete;

    void Enable(engine::InputSystem& input) { asset_->Enable(input); }
    void Disable() { asset_->Disable(); }
    engine::InputActionAsset& asset() { return *asset_; }

    MainInputActions MainInput;

    static std::string_view EmbeddedJson();

private:
    std::unique_ptr<engine::InputActionAsset> asset_;
};
