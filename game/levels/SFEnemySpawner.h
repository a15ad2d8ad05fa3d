#pragma once
// Launches enemies along a short two-point path from a launch point to a target; the wave's animation calls
// SpawnEnemy, SpawnEnemy2 and SpawnEnemy3 at its key frames.
#include "engine/core/Actor.h"

class SFEnemyIntro;

class SFEnemySpawner final : public engine::Component {
public:
    engine::Ref<SFEnemyIntro> EnemyToSpawn, EnemyToSpawn2, EnemyToSpawn3;
    engine::Ref<engine::Transform> EnemySpawner;    // launch point; its up direction is the start tangent
    engine::Ref<engine::Transform> EnemyMoveTarget; // where the enemy appears and heads to

    void SpawnEnemy() { Launch(EnemyToSpawn.Get()); }
    void SpawnEnemy2() { Launch(EnemyToSpawn2.Get()); }
    void SpawnEnemy3() { Launch(EnemyToSpawn3.Get()); }

private:
    void Launch(const SFEnemyIntro* tpl);
};
