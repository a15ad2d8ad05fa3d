#pragma once
// An enemy's hit points: takes damage, flashes when hit and, on death, explodes: power-up and credit drops,
// explosions and debris, score and the kill count for the level, ego for the player. Bosses get "Die"
// instead of the explosion.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Actor.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/render/Renderer.h"

class SFLevelPlayer;

class SFEnemyHP final : public engine::Component {
public:
    float HP = 5;
    bool ExplodeOnDeath = true;
    bool DieFromCollision = true;
    std::int32_t DamageOnCollision = 1;
    engine::Ref<engine::Actor> Credit; // credit pickup template
    float CreditDropChance = 20;
    std::int32_t CreditsDrop = 1;
    float EgoPoints = 10;
    engine::Ref<engine::Actor> Drop, MaxDrop; // power-up templates
    float DropChance = 0;                     // percent
    float MaxPwrDropChance = 0;               // percent
    float DamageMultiplier = 1;
    std::vector<engine::Ref<engine::Actor>> AttachedTransforms;
    engine::Ref<engine::Actor> Explosion;
    engine::Ref<engine::Actor> DestroyedVersion;
    engine::Ref<engine::Actor> DeathParts;
    engine::Ref<engine::Animator> OnDeathAnim;
    std::vector<engine::Ref<engine::Renderer>> Ren;
    engine::Ref<engine::Transform> ExplosionPosition, ExplosionPosition2;
    bool invincible = false;

    // The flash colour every hit blends the emission towards.
    static constexpr engine::Color kHitColor{2, 0.4f, 0.2f, 1};
    // Pickups scattered by one death at most.
    static constexpr int kMaxCreditPickups = 1001;

    void Damage(float value);
    void Row(std::int32_t row) { (void)row; } // the volley of the hitting bullet; no effect on damage
    void HalfDamage() { DamageMultiplier = 0.5f; }
    void FullDamage() { DamageMultiplier = 1; }
    void Explode();
    void SpawnCredits();

    bool IsExploded() const { return _exploded; }
    float MaxHP() const { return _maxHP; }
    float HitGlow() const { return _hitGlow; }

    // ---- hooks filled in by the pickups and the quests
    // A credit pickup was spawned with this denomination (the pickup sets its value and shows it).
    static inline std::function<void(engine::Actor& pickup, std::int32_t credits)> InitializeCredits;
    // An enemy that is not an asteroid was killed.
    static inline std::function<void()> EnemyKilled;

    void Digest(engine::Hasher& h) const override;

protected:
    void Start() override;
    void Update() override;

private:
    void RestoreColors();
    engine::Vec3 Centre() const;

    float _hitGlow = 0;
    std::vector<engine::Color> _col;
    float _maxHP = 0;
    bool _exploded = false;
    engine::Ref<SFLevelPlayer> _player;
};
