#pragma once
// Templates of shots, pickups and effects, made once per world.
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace combat::content {

class Effects {
public:
    explicit Effects(engine::World& world);
    static Effects& Of(engine::World& world) { return world.Service<Effects>(); }

    engine::Ref<engine::Actor> HitSpark, RocketBlast, LaserSpark;
    engine::Ref<engine::Actor> SmallExplosion, Explosion, BigExplosion, PlayerExplosion, Debris;
    engine::Ref<engine::Actor> Credit, PowerUp, PowerUpMax;
    engine::Ref<engine::Actor> EnemyShot, EnemyShotBig, EnemyNeedle, EnemyAimed, MortarShell, MortarMarker,
        MortarBlast, ChargerMelee;

private:
    engine::Actor* MakeExplosion(const char* name, float size, std::uint32_t rgb, float shake, bool sound);
    engine::Actor* MakePickup(const char* name, const char* tag);
    engine::Actor* MakeEnemyShot(const char* name, bool needle, std::uint32_t rgb, float radius, bool aimed);
    engine::World& world_;
};

} // namespace combat::content
