#pragma once
// Physics layers of play. Enemies, enemy bullets, pickups and the magnet are fixed by the level scenes; the
// player's hit box and the player's bullets sit on two layers of their own.
#include <cstdint>

#include "engine/physics/LayerMatrix.h"

namespace engine {
class Physics2D;
}

namespace combat {

constexpr int kPlayerLayer = 8;
constexpr int kPlayerBulletLayer = 9;
constexpr int kEnemyLayer = 10;
constexpr int kEnemyBulletLayer = 11;
constexpr int kPickupLayer = 12;
constexpr int kMagnetLayer = 13;

// Who makes contacts with whom: the player's hit box with enemies, their bullets and pickups; the magnet with
// pickups only; the player's bullets (beams with colliders) with enemies. Everything else among these layers
// stays apart, so thousands of bullets never pair with each other.
void SetupLayerMatrix(engine::Physics2D& physics);

} // namespace combat
