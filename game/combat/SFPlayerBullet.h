#pragma once
// A projectile of the player's weapon: a plain bullet that sweeps its way and hits once, a lightning bolt or
// a laser that stays on its muzzle and hits every 0.1 s. Hits reach the target as the messages "Row" and
// "Damage".
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Color.h"

namespace engine {
class Renderer;
class ParticleSystem;
class LineRenderer;
} // namespace engine

class SFPlayerBullet final : public engine::Component, public engine::ContactListener2D {
public:
    // Hundreds fly at once: what a frame of flight reads comes first, in the lines right after the
    // component's own, and each bullet starts on a cache line.
    static constexpr std::size_t kPoolAlign = 64;
    // > 0: a circle of this radius is swept; else a ray.
    float CollisionRadius = 0;
    float BulletSpeed = 20;

private:
    engine::Vec3 _velocity{};
    bool _destroyed = false;

public:
    bool IsElectro = false, IsLaser = false;
    std::uint32_t Mask = 0;
    float DamageMultiplier = 1;
    float Damage = 1;
    engine::Color Col = engine::Color::White();
    float ExplosionRadius = 0;
    float BulletSpread = 0;
    // The hit effect carries an explosion.
    bool Explosion = false;
    // Fixed room, so that spawning a bullet copies no list onto the heap; unused places stay empty.
    std::array<engine::Ref<engine::Renderer>, 4> ColorGFX{};
    std::array<engine::Ref<engine::ParticleSystem>, 4> ColorParts{};
    engine::Ref<engine::Actor> BulletHit; // template
    engine::Ref<engine::Transform> LaserEnd;
    std::int32_t ElectroLength = 10;
    engine::Ref<engine::LineRenderer> ElectroGFX, ElectroGFX2;
    engine::Ref<engine::Actor> Trail;
    std::int32_t Row = 0;

    static constexpr float kTopEdge = 55;
    static constexpr double kGate = 0.1;

    void ChangeColor();
    void DestroyBullet();
    // A hit on `target`'s actor: the gate, the messages, the hit effect.
    void ProcessContact(engine::Collider2D& target);

    void OnTriggerStay2D(engine::Collider2D& other) override;

protected:
    void Start() override;
    void Update() override;

private:
    void DrawLaser(float length);
    void DrawLightning();
    void DrawLightningLine(engine::LineRenderer& line, bool second, float t);
    void SpawnHit(engine::Vec3 at);

    float _rnd = 0;
    float _laserlength = 80;
    float _laserWidth = 1;
    engine::Vec3 _laserHit{};
    double _lastDamage = -1e9;
};
