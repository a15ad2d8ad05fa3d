#pragma once
// What play needs from the level runtime and the enemies' health, in one place.
#include <cstdint>
#include <optional>

namespace engine {
class Actor;
class Component;
class World;
} // namespace engine

namespace combat::hooks {

// The scene's level controller, or nullptr.
engine::Component* FindLevel(engine::World& world);
void MissedCoin();
bool InfiniteMode(engine::Component* level);
std::int32_t WavesPerTier(engine::Component* level);
// The current wave's place within its tier (endless mode).
std::int32_t WaveInTier(engine::Component* level);
void PauseLevel(engine::Component* level);
void UnpauseLevel(engine::Component* level);
// "ReviveScreen" while revives are left, else "LoseScreen".
const char* DeathScreen(engine::Component* level);
// A body contact with an enemy: the damage the player takes, after the enemy dies of it; nothing when the
// enemy does not die from contacts.
std::optional<float> BodyContact(engine::Actor& enemy);
// A damaged enemy's health as it is now, for the charge after the first hit; nothing without health.
std::optional<float> EnemyHP(engine::Actor& enemy);
// The enemy's health keeps this actor and removes it with the enemy.
void AttachToEnemy(engine::Actor& enemy, engine::Actor& attached);
// A held rock: still while carried, tumbling once thrown.
void SetRockMoving(engine::Actor& rock, bool moving, float rotationSpeed);
// No advertisement is playing (a lost focus then pauses the level); clears the flag afterwards.
bool TakeAdPlaying();

} // namespace combat::hooks
