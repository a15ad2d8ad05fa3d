#pragma once
// The boss templates the boss levels name, and the cut-scene that introduces them.
#include "engine/core/World.h"

namespace bosses {

// Classic bosses (attack director) and phased bosses (parts and phases), by template name.
constexpr const char* kWarden = "BossWarden";
constexpr const char* kHarrier = "BossHarrier";
constexpr const char* kBastion = "BossBastion";
constexpr const char* kHive = "BossHive";
constexpr const char* kDrillship = "BossDrillship";
constexpr const char* kBrood = "BossBrood"; // a lesser hive

engine::Actor* BuildWarden(engine::World& w);
engine::Actor* BuildHarrier(engine::World& w);
engine::Actor* BuildBastion(engine::World& w);
engine::Actor* BuildHive(engine::World& w);
engine::Actor* BuildDrillship(engine::World& w);
engine::Actor* BuildBrood(engine::World& w);

// The cut-scene template the level loader copies into a boss wave.
engine::Actor* BuildCutscene(engine::World& w);

// Registers the boss templates by name, the loader's boss and cut-scene hooks, and the named operations and
// animated fields the bosses use. Idempotent.
void RegisterBossContent();

} // namespace bosses
