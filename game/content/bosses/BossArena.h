#pragma once
// "BossArena<Name>" scenes: one boss over its area's background, with its cut-scene, for looking at the
// fights without playing up to them. A stand-in target ship takes the player's place.
#include "engine/core/World.h"

namespace bosses {
void RegisterBossArenas(engine::World& world);
}
