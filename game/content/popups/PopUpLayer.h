#pragma once
// The pop-up layer as the game shows it: its canvas, the backdrop, the five dialog panels, the
// no-advertisement notice, and the wait overlay the sign-in screens use.
#include "engine/core/World.h"
#include "game/shell/TPopUpManager.h"
#include "game/shell/WaitBGTimer.h"

namespace popup_layer {

// Builds the layer in the active scene and returns the live one: a layer built while another lives removes
// itself at the end of the frame, and the earlier one is returned.
TPopUpManager* Create(engine::World& world);

// A hidden wait overlay stretched over `parent` (an element of a canvas).
WaitBGTimer* CreateWaitOverlay(engine::World& world, engine::Actor* parent);

// A button in the dialogs' style under `parent`, centred at `centre` of it; its caption label in *caption.
engine::ui::Button* CreateButton(engine::World& world, engine::Actor* parent, const char* name,
                                 engine::Vec2 centre, engine::Vec2 size, bool primary,
                                 engine::ui::Text** caption, int fontSize = 50);

} // namespace popup_layer
