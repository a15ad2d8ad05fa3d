/*
 * Runs both stages of a mortar attack on timers: each component waits, spawns its template if it
 * has one, and destroys its own actor either way.
 */
#include "game/combat/SFMortarBullet.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"

#include "game/combat/CombatOps.h"

using namespace engine;

void SFMortarBullet::Start() {
    combat::EnsureCombatOps();
    Invoke("SpawnTarget", GameRandom().Range(SpawnDelayMin, SpawnDelayMax));
}

void SFMortarBullet::SpawnTarget() {
    World& w = GetWorld();
    if (Actor* tpl = TargetPref.Get()) {
        // Rolls up to half the size either side of the centre: with x 2 and w 6 the spot's x runs
        // from -1 to 5.
        const float u = GameRandom().Range(-AttackArea.w / 2, AttackArea.w / 2);
        const float v = GameRandom().Range(-AttackArea.h / 2, AttackArea.h / 2);
        w.Spawn(*tpl, Vec3(AttackArea.x + u, AttackArea.y + v, 0), tpl->GetTransform().Rotation());
    }
    w.Destroy(&GetActor());
}

void SFTargetExplosion::Start() {
    combat::EnsureCombatOps();
    Invoke("SpawnExplosion", Delay);
}

void SFTargetExplosion::SpawnExplosion() {
    World& w = GetWorld();
    if (Actor* tpl = Explosion.Get()) w.Spawn(*tpl, GetTransform().Position(), tpl->GetTransform().Rotation());
    w.Destroy(&GetActor());
}
