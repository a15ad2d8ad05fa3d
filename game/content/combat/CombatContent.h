#pragma once
// The designer data of play, built in code: ship and weapon models on the catalogue templates, the player,
// the enemy templates the levels name, pickups, shots and effects.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Actor;
class World;
} // namespace engine
class SFItemLibrary;

namespace combat::content {

// Models, muzzles, bullets, animations and sounds on every ship and weapon of the catalogue.
void DressCatalogue(engine::World& world, SFItemLibrary& library);
// The player's ship at `at`: hit box, magnet, revive shield, hit and death effects, and its interface.
engine::Actor* SpawnPlayer(engine::World& world, engine::Vec3 at);
// The player's template ("Player"), as the level scenes spawn it.
engine::Actor* PlayerTemplate(engine::World& world);
// Names of the enemy templates, each "Kind" with variants "Kind2", "Kind3".
const std::vector<std::string>& EnemyNames();
// The enemy template of that name (built once per world), or nullptr.
engine::Actor* EnemyTemplate(engine::World& world, const std::string& name);
// Makes the enemy and pickup templates known to the level data by name.
void RegisterTemplates();
// The developer scene "CombatRange": every enemy kind, wave after wave, against the active ship.
void RegisterRangeScene(engine::World& world);
// Animation bindings of play (sprite colours, shield slider).
void RegisterAnimProperties();

// The weapon family of a catalogue type: 1 streams, 2 fans, 3 lightning, 4 rockets, 5 beams, 6 spinners,
// 7 lances.
int WeaponFamily(int typeId);

} // namespace combat::content
