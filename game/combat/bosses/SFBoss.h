#pragma once
// The classic boss: picks attacks at random (never one of the last two), plays each through its animator and
// waits for the animation to call EndAttack; glides sideways, aims a turret, and offers the spawn operations
// the attack animations call at their key frames.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Particles.h"

class SFBossWeapon;
class SFEnemyHP;
class SFEnemyIntro;
class SFLevelPlayer;

class SFBoss : public engine::Component {
public:
    engine::Ref<engine::Animator> Anim;
    float AttackDelayMin = 4, AttackDelayMax = 7;
    std::int32_t Attacks = 2;
    // By difficulty (0..2): the pause between attacks is scaled, and the attacks in play (0: all of them),
    // so the last clips of the list only come on the harder difficulties.
    std::array<float, 3> DelayByDifficulty{1, 1, 1};
    std::array<std::int32_t, 3> AttacksByDifficulty{0, 0, 0};
    // Guns that fire on their own timers between the attacks, from activation until death.
    std::vector<engine::Ref<SFBossWeapon>> Guns;
    std::int32_t TestAttack = -1;
    bool TestAllAttacks = false;
    engine::Ref<engine::Transform> Turret;
    float AimPlayer = 0;
    float PlayerOffset = 0;
    std::vector<engine::Ref<engine::ParticleSystem>> Parts;
    std::vector<engine::Ref<engine::Actor>> SpawnObjects;
    std::vector<engine::Ref<engine::Transform>> SpawnPoints;
    engine::Ref<engine::Actor> RandomObject;
    std::vector<engine::Ref<engine::Transform>> RandomSpawners;
    engine::Ref<engine::Actor> RandomBullet, RandomBullet2, RandomBullet3;
    float RandomSpread = 25;
    engine::Ref<SFEnemyIntro> EnemyToSpawn;
    engine::Ref<engine::Transform> EnemySpawner, EnemyMoveTarget;
    // Held by the cut-scene while it shows the boss.
    bool Cutscene = false;

    bool _active = false;
    std::int32_t _attack = 0;
    double _nextAttack = 0;
    float _attackRate = 1000;
    std::int32_t _lastAttack = -1, _lastLastAttack = -1;
    engine::Vec3 GoTo{};
    float _prevRandomHor = 0;
    engine::Ref<SFLevelPlayer> _player;
    engine::Ref<SFEnemyHP> _hpScr;

    void Activate();
    void Die();
    void EndAttack();
    std::int32_t DecideAttack();
    bool IsDying() const { return _dying; }

    void GoToRandomHor();
    void GoToRandomHor2();
    void GoToMidHor();
    void GoToPlayerHor();
    void SpawnRandomBullet() { SpawnRandomBulletOf(RandomBullet.Get()); }
    void SpawnRandomBullet2() { SpawnRandomBulletOf(RandomBullet2.Get()); }
    void SpawnRandomBullet3() { SpawnRandomBulletOf(RandomBullet3.Get()); }
    void SpawnObject0(std::int32_t point) { SpawnObjectAt(0, point); }
    void SpawnObject1(std::int32_t point) { SpawnObjectAt(1, point); }
    void SpawnObject2(std::int32_t point) { SpawnObjectAt(2, point); }
    void SpawnObject3(std::int32_t point) { SpawnObjectAt(3, point); }
    void SpawnObject4(std::int32_t point) { SpawnObjectAt(4, point); }
    void SpawnObject5(std::int32_t point) { SpawnObjectAt(5, point); }
    void SpawnOnPlayer(std::int32_t object);
    void SpawnRandom();
    void SpawnRandom2();
    void SpawnEnemy();
    void PlayParts(std::int32_t id);
    void CameraShake(float value);

    static void RegisterOps();

protected:
    void Created() override;
    void LateUpdate() override;

private:
    void AllowGuns(bool allowed);
    void SpawnObjectAt(std::size_t object, std::int32_t point);
    void SpawnRandomBulletOf(engine::Actor* bullet);
    void SpawnRandomAt(std::size_t spawner);
    // Ties an anchored bullet to its spawn point and to the boss's life.
    void Anchor(engine::Actor& copy, engine::Transform* at);
    SFLevelPlayer* Player();
    bool _dying = false;
};
