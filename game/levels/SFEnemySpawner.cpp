/*
 * Registers the spawn operations under the names an animation calls, and sends a copy of the
 * chosen template along a two-point curve relative to where it is placed.
 */
#include "game/levels/SFEnemySpawner.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/combat/enemies/SFEnemyIntro.h"

using namespace engine;

namespace {
const bool kOps = [] {
    Ops::Register<SFEnemySpawner>("SpawnEnemy", &SFEnemySpawner::SpawnEnemy);
    Ops::Register<SFEnemySpawner>("SpawnEnemy2", &SFEnemySpawner::SpawnEnemy2);
    Ops::Register<SFEnemySpawner>("SpawnEnemy3", &SFEnemySpawner::SpawnEnemy3);
    return true;
}();
} // namespace

void SFEnemySpawner::Launch(const SFEnemyIntro* tpl) {
    const Transform* from = EnemySpawner.Get();
    const Transform* to = EnemyMoveTarget.Get();
    if (!tpl || !from || !to) {
        log::Error("enemy spawner '", GetActor().Name(), "' lacks its template, launch point or target");
        return;
    }
    World& w = GetWorld();
    SFEnemyIntro* e = w.Instantiate(*tpl, to->Position(), tpl->GetTransform().Rotation());
    if (!e) return;
    Vec3 p = e->GetTransform().Position();
    p.z = 0;
    e->GetTransform().SetPosition(p);
    const Vec3 s = from->Position(), t = to->Position();
    // With launch point (1, 5, 0) and target (4, 2, 0) the points are (0, 0, 0) and (3, -3, 0):
    // offsets, not world positions. They are filled in before Initialize.
    e->Points = {Vec3{0, 0, s.z}, Vec3{t.x - s.x, t.y - s.y, 0}};
    e->Handles = {e->Points[0] - from->Up() * 10, e->Points[1]};
    e->Initialize();
}
