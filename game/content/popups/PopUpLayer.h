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

} // namespace popup_layer
