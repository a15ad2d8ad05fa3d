#pragma once
// Vector art of play: the ships, weapon models, bullets, pickups, enemies and effects. Every shape is built
// once and shared.
#include <cstdint>
#include <string>

#include "engine/render/Shape.h"

namespace combat::art {

engine::Color C(std::uint32_t rgb, float a = 1);

// ---- ships
struct ShipLook {
    std::string name;
    int family = 0; // 0 interceptor, 1 gunship, 2 dart, 3 prototype
    std::uint32_t hull = 0x9FB4D8, hullDark = 0x26314F, trim = 0x4FE0FF, cockpit = 0x2BC8FF, wing = 0x1F5FD0;
    float span = 1.3f;   // wing half span
    float length = 1.6f; // nose height
    float sweep = 0.6f;  // how far back the wing tips sit
    int variant = 0;
};
const ShipLook& ShipLookOf(int catalogueIndex);
int ShipLookCount();
engine::ShapeRef ShipHull(int catalogueIndex);
// Engine nozzles of a ship, in its local units.
int EngineCount(int catalogueIndex);
engine::Vec2 EnginePosition(int catalogueIndex, int i);
engine::Vec2 WeaponMount(int catalogueIndex);

// ---- weapons
engine::ShapeRef WeaponBody(int family, std::uint32_t tint);
engine::ShapeRef Barrel(int family, std::uint32_t tint);
engine::ShapeRef Orb(std::uint32_t tint);

// ---- player shots (cool colours, thin; tinted by the level colour)
engine::ShapeRef PlayerBolt();
engine::ShapeRef PlayerPellet();
engine::ShapeRef PlayerRocket();
engine::ShapeRef PlayerDisc();
engine::ShapeRef LaserEnd();

// ---- enemy shots (warm, bright core, dark rim: the most readable thing on screen)
engine::ShapeRef EnemyOrb(std::uint32_t body, float radius);
engine::ShapeRef EnemyNeedle(std::uint32_t body);
engine::ShapeRef MortarShell();
engine::ShapeRef TargetMarker();
// High-contrast twins of the enemy shots: a white-hot core in a bright yellow body with a thick black rim and
// no glow, the same outline kind (round, long, diamond) and about the same size as the shot they stand for.
engine::ShapeRef ContrastOrb(float radius);
engine::ShapeRef ContrastNeedle(float halfLength);
engine::ShapeRef ContrastDiamond(float radius);

// ---- pickups
engine::ShapeRef Credit();
engine::ShapeRef PowerUp();
engine::ShapeRef PowerUpMax();
engine::ShapeRef Sparkle();

// ---- effects
engine::ShapeRef SoftGlow(std::uint32_t rgb);
engine::ShapeRef RingShape(std::uint32_t rgb, float width);
engine::ShapeRef Shard(std::uint32_t rgb, int seed);
engine::ShapeRef Shield();

// ---- enemies: the kind's shape language with its variant's trim
engine::ShapeRef EnemyBody(int kind, std::uint32_t trim);
engine::ShapeRef ShieldEmitter(std::uint32_t trim);
engine::ShapeRef TurretBase(std::uint32_t trim);
engine::ShapeRef TurretGun(std::uint32_t trim);

} // namespace combat::art
