#pragma once
// Menu actions: the map "Ctrl" with its one action "Click". Defined for menus; the game's own code does not
// read it.
#include <memory>
#include <string_view>

#include "engine/input/InputAction.h"

class MenuInput {
public:
    struct CtrlActions {
        engine::InputActionMap* map = nullptr;
        engine::InputAction* Click = nullptr;
        void Enable(engine::InputSystem& input) { map->Enable(input); }
        void Disable() { map->Disable(); }
    };

    MenuInput();
    explicit MenuInput(std::string_view json);
    MenuInput(const MenuInput&) = delete;
    MenuInput& operator=(const MenuInput&) = delete;

    void Enable(engine::InputSystem& input) { asset_->Enable(input); }
    void Disable() { asset_->Disable(); }
    engine::InputActionAsset& asset() { return *asset_; }

    CtrlActions Ctrl;

    static std::string_view EmbeddedJson();

private:
    std::unique_ptr<engine::InputActionAsset> asset_;
};
