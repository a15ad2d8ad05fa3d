/*
 * Builds the typed input wrappers from their embedded JSON. Each constructor parses the
 * description into an asset it owns, finds its action map, then looks up the actions by name and
 * stores plain pointers to them. Those pointers are non-owning and depend on the asset staying
 * alive. A parse error or a missing name is logged and thrown, so a constructed wrapper has no
 * null action.
 */
#include "game/combat/input/PlayerInput.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "game/combat/input/EmbeddedMaps.h"
#include "game/combat/input/MenuInput.h"

namespace {

// A wrapper without its actions is a build fault, not a player's problem: stop at once and say why.
[[noreturn]] void Fail(const std::string& why) {
    engine::log::Error("Input: ", why);
    throw std::logic_error(why);
}

// Fail does not return, so the caller may dereference the result without a check. The wrapper name
// serves only the error message.
std::unique_ptr<engine::InputActionAsset> Load(std::string_view json, const char* wrapper) {
    std::string error;
    auto asset = engine::InputActionAsset::FromJson(json, &error);
    if (!asset) Fail(std::string(wrapper) + ": the action description is unreadable: " + error);
    return asset;
}

engine::InputActionMap* Map(engine::InputActionAsset& asset, const char* name, const char* wrapper) {
    engine::InputActionMap* m = asset.FindActionMap(name);
    if (!m) Fail(std::string(wrapper) + ": no action map \"" + name + "\"");
    return m;
}

// The message names wrapper, map and action, so a renamed entry in the description can be traced
// from the log alone.
engine::InputAction* Action(engine::InputActionMap& map, const char* name, const char* wrapper) {
    engine::InputAction* a = map.FindAction(name);
    if (!a) Fail(std::string(wrapper) + ": map \"" + map.Name() + "\" has no action \"" + name + "\"");
    return a;
}

} // namespace

std::string_view PlayerInput::EmbeddedJson() {
    return embedded_maps::kMainInput;
}

PlayerInput::PlayerInput()
    : PlayerInput(EmbeddedJson()) {}

// asset_ is filled in the initialiser list because the lookups below dereference it. The names
// must match the JSON exactly, and a new action needs a field in the header as well as a lookup
// here.
PlayerInput::PlayerInput(std::string_view json)
    : asset_(Load(json, "PlayerInput")) {
    MainInput.map = Map(*asset_, "MainInput", "PlayerInput");
    MainInput.Move = Action(*MainInput.map, "Move", "PlayerInput");
    MainInput.Fire = Action(*MainInput.map, "Fire", "PlayerInput");
    MainInput.Back = Action(*MainInput.map, "Back", "PlayerInput");
    MainInput.SlowSpeed = Action(*MainInput.map, "SlowSpeed", "PlayerInput");
    MainInput.Pause = Action(*MainInput.map, "Pause", "PlayerInput");
    MainInput.MousePress = Action(*MainInput.map, "MousePress", "PlayerInput");
    MainInput.MousePos = Action(*MainInput.map, "MousePos", "PlayerInput");
}

std::string_view MenuInput::EmbeddedJson() {
    return embedded_maps::kMenuInput;
}

MenuInput::MenuInput()
    : MenuInput(EmbeddedJson()) {}

MenuInput::MenuInput(std::string_view json)
    : asset_(Load(json, "MenuInput")) {
    Ctrl.map = Map(*asset_, "Ctrl", "MenuInput");
    Ctrl.Click = Action(*Ctrl.map, "Click", "MenuInput");
}
