#pragma once
// The attack behaviours of ordinary enemies. Their animations start most actions at key frames:
// AttackPlayer (diver), SpawnBullets, Throw and ChargePlayer (shooter).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Rigidbody2D;
class ParticleSystem;
class LineRenderer;
class BoxCollider2D;
} // namespace engine
class SFEnemyBullet;

// A diver: once activated its animation throws it at the player.
class SFEnemy1 final : public engine::Component {
public:
    float ActivatedSpeed = 5;
    float StartSpeed = 10; // not read
    engine::Ref<engine::Rigidbody2D> Rig;
    engine::Ref<engine::Animator> Anim;

    void Activate();
    void AttackPlayer();
    void AttacksMultiplier(float) {}

protected:
    void Created() override;
};

// A shooter: volleys on a random schedule, and optionally a shield between two emitters, a rock held and
// thrown, and a charge at the player after the first hit.
class SFEnemy2 final : public engine::Component {
public:
    engine::Ref<engine::Animator> Anim;
    float ShootDelayMin = 5, ShootDelayMax = 10; // ShootDelayMin = -1: never attacks
    engine::Ref<engine::Actor> EnemyBullet;      // template
    std::vector<engine::Ref<engine::Transform>> BulletSpawners;
    engine::Ref<engine::ParticleSystem> ShootParts;
    engine::Ref<engine::Transform> Half1, Half2;
    float ShieldWidth = 1;
    engine::Ref<engine::LineRenderer> ShieldLine;
    engine::Ref<engine::BoxCollider2D> ShieldCollider;
    float WidthSlider = 0; // 0..1, driven by the animation
    std::vector<engine::Ref<engine::Actor>> Throwables;
    engine::Ref<engine::Transform> ThrowableParent;
    bool ChargePlayerOnHit = false;
    float ChargeSpeed = 5;
    engine::Ref<engine::Actor> Throwable;

    void Activate();
    void SpawnBullets();
    void Throw();
    void ChargePlayer();
    void AttacksMultiplier(float m);

    bool IsActive() const { return _active; }
    bool IsCharging() const { return _charging; }
    bool ChargeTriggered() const { return _chargeTriggered; }
    double NextShoot() const { return _nextShoot; }

protected:
    void Created() override;
    void Start() override;
    void LateUpdate() override;

private:
    engine::Vec3 PlayerPosition(bool& found) const;

    double _nextShoot = 0;
    bool _active = false;
    float _chargeSpeed = 0;
    bool _chargeTriggered = false, _charging = false;
    float _maxHP = 0;
    engine::Ref<engine::Transform> _player;
    // Rest positions of the shield emitters, which open outwards from there.
    engine::Vec3 _half1Rest{}, _half2Rest{};
};

// On a sub-part with its own collider: forwards hits to the enemy's health.
class SFEnemyPartCollider final : public engine::Component {
public:
    engine::Ref<engine::Actor> HPScript; // the actor carrying the health

    void Damage(float value);
    void Row(std::int32_t row);

protected:
    void Created() override;
};

// Alternative templates of one enemy.
class SFEnemyVariation final : public engine::Component {
public:
    std::vector<engine::Ref<engine::Actor>> enemyVariations;
    // Entry index - 1 for 1 <= index <= the count; otherwise this actor.
    engine::Actor* GetVariation(std::int32_t index);
};
