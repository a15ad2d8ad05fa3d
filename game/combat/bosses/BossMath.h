#pragma once
// Aiming and side-to-side targets shared by the classic and the phased bosses.
#include "engine/core/Actor.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace bossmath {

// The z angle that points a part's downward axis at `target`: 0 straight below, 90 to the right, +-180 above.
float AimAngle(engine::Vec3 from, engine::Vec3 target);

// x for the alternating glide: the first time from [a, b) with a in -16..-10 and b in 10..16, then always
// the side opposite to the previous choice. Integer ranges exclude their upper end.
float AlternatingX(float previousX, engine::Random& r);

// Sends a freshly spawned shot off at `angle` degrees in the screen plane (0: straight down, positive turns
// towards the right). Shots are flat art: a directional shot is turned so that its backward axis leads, any
// other keeps its look and has its velocity turned, and its "Art" child, if any, faces the flight.
void TurnShot(engine::Actor& shot, float angle);

// The run's difficulty, 0..2: bosses fight harder on the harder ones.
int Difficulty();

// Glides `position` toward `goTo` (none when it is (0, 0, 0) or already there).
engine::Vec3 Glide(engine::Vec3 position, engine::Vec3 goTo, float dt);

} // namespace bossmath
