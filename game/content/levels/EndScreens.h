#pragma once
// The level's end screens in the interface: the revive offer, the credit payout with its doubling offer and
// the result screen with the seven objectives, plus the animator states that bring them in.
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/content/levels/LevelUi.h"

class SFLevel;

namespace levelcontent {

class LevelHud;

// Reference canvas units (origin bottom-left) of the end screens' buttons, for tests that click them.
namespace endscreen {
// With two revive options the first sits above the second; a single option sits between the two.
constexpr engine::Vec2 kReviveFirst{540, 850};
constexpr engine::Vec2 kReviveSecond{540, 710};
constexpr engine::Vec2 kReviveSkip{540, 560};
constexpr engine::Vec2 kDouble{540, 850};
constexpr engine::Vec2 kPayoutClose{540, 690};
constexpr engine::Vec2 kContinue{750, 330};
constexpr engine::Vec2 kRestart{330, 330};
} // namespace endscreen

// Builds the three screens under the interface's root and wires them to the level.
void BuildEndScreens(ui::Builder& b, engine::Camera* cam, SFLevel& level, LevelHud& hud, bool endless);

// The "End" layer: Hidden, and the "Revive", "LevelEnd" and "Lose" clips with their star and particle events.
void AddEndLayer(engine::ControllerBuilder& b);

} // namespace levelcontent
