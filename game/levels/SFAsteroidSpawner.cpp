/*
 * Drops rocks one at a time through a call that reschedules itself. SpawnAsteroid adds to a
 * running total and either invokes itself again or, once the total reaches SpawnNumber, destroys
 * the field. A passive field also checks its siblings once a second and ends when no enemy other
 * than rocks is left.
 */
#include "game/levels/SFAsteroidSpawner.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/levels/SFAsteroid.h"
#include "game/levels/SFLevel.h"

using namespace engine;

namespace {
// Invoke and InvokeRepeating below pass these names as strings, so both places must change
// together.
const bool kOps = [] {
    Ops::Register<SFAsteroidSpawner>("SpawnAsteroid", &SFAsteroidSpawner::SpawnAsteroid);
    Ops::Register<SFAsteroidSpawner>("CheckDestroyNoEnemies", &SFAsteroidSpawner::CheckDestroyNoEnemies);
    return true;
}();

const Actor* PickOne(const std::vector<Ref<Actor>>& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<std::size_t>(GameRandom().Index(static_cast<int>(list.size())))].Get();
}
} // namespace

void SFAsteroidSpawner::Start() {
    Transform& t = GetTransform();
    t.SetPosition({t.Position().x, kTopY, 0});
    SpawnAsteroid();
    CheckDestroyNoEnemies();
    if (passiveSpawner) InvokeRepeating("CheckDestroyNoEnemies", 1, 1);
}

void SFAsteroidSpawner::SpawnAsteroid() {
    if (IsDestroying()) return;
    World& w = GetWorld();
    Random& rnd = GameRandom();
    const bool big = rnd.Value() > 0.7f;
    const Actor* tpl = PickOne(big ? BigAsteroids : Asteroids);
    _spawned += big ? 2 : 1;
    const float nextDelay = big ? 2 * SpawnDelay : SpawnDelay;
    if (!tpl) {
        log::Error("asteroid field '", GetActor().Name(), "' has no ", big ? "big" : "small", " rock template");
        w.Destroy(&GetActor());
        return;
    }
    Transform& t = GetTransform();
    Actor* rock = w.Instantiate(*tpl, Vec3{rnd.Range(-kHalfWidth, kHalfWidth), t.Position().y, 0}, t.Rotation());
    if (powerupOnAll) {
        // Integer division: difficulty 0, 1 and 2 give 10, 5 and 3. Above 9 it gives 0, which the
        // test below must exclude before taking a remainder. The delay set here counts from the
        // next rock on, since nextDelay is already computed.
        const std::int32_t k = 10 / (SFLevel::Difficulty + 1);
        SpawnDelay = static_cast<float>(k);
        if (big) _spawned -= 1; // a big bonus rock counts once
        if (SFEnemyHP* hp = rock ? rock->GetComponent<SFEnemyHP>() : nullptr) {
            hp->DamageOnCollision = 0;
            hp->DropChance = 100000;
            // With k = 5 this holds at totals 4, 9, 14 and so on.
            if (k > 0 && _spawned % k == k - 1) {
                hp->MaxPwrDropChance = 1000;
                hp->Drop = hp->MaxDrop;
            }
        }
    }
    if (rock) {
        // Parented beside the field, not under it, so rocks still falling outlive it.
        rock->GetTransform().SetParent(t.Parent(), true);
        if (SFAsteroid* a = rock->GetComponent<SFAsteroid>()) a->Speed = AsteroidSpeed;
    }
    if (_spawned < SpawnNumber) Invoke("SpawnAsteroid", nextDelay);
    else w.Destroy(&GetActor());
}

void SFAsteroidSpawner::CheckDestroyNoEnemies() {
    if (!passiveSpawner || IsDestroying()) return;
    Transform* parent = GetTransform().Parent();
    if (!parent) return;
    SpawnNumber = kPassiveSpawnNumber;
    for (Transform* c : parent->Children()) {
        const Actor& a = c->GetActor();
        if (a.IsDestroying()) continue;
        // Rocks can carry SFEnemyHP too; without the second test the field's own rocks would keep
        // it alive.
        if (a.HasComponent<SFEnemyHP>() && !a.HasComponent<SFAsteroid>()) return;
    }
    GetWorld().Destroy(&GetActor());
}
