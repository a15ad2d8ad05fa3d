/*
 * Lets callers act on the level, enemies and rocks while holding only engine types. FindLevel
 * hands out the level as a plain component, and the level hooks cast it back on each call. When
 * the expected type is absent, queries give a fallback value and actions do nothing.
 */
#include "game/combat/CombatHooks.h"

#include "engine/core/World.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/levels/SFAsteroid.h"
#include "game/levels/SFLevel.h"

namespace combat::hooks {

namespace {
// Gives null both for a null component and for one of another type, so each caller checks the
// result.
SFLevel* Level(engine::Component* c) {
    return dynamic_cast<SFLevel*>(c);
}
// Health on the actor itself wins over a parent's.
SFEnemyHP* Health(engine::Actor& enemy) {
    if (auto* hp = enemy.GetComponent<SFEnemyHP>()) return hp;
    return enemy.GetComponentInParent<SFEnemyHP>();
}
} // namespace

engine::Component* FindLevel(engine::World& world) {
    return SFLevel::Find(world);
}
void MissedCoin() {
    SFLevel::MissedCoin = true;
}
bool InfiniteMode(engine::Component* level) {
    SFLevel* l = Level(level);
    return l && l->InfiniteMode;
}
std::int32_t WavesPerTier(engine::Component* level) {
    SFLevel* l = Level(level);
    return l ? l->WavesPerTier : 10;
}
// Waves since the tier began: wave 23 in tier 2 with 10 waves per tier gives 23 - 2 * 10 = 3.
std::int32_t WaveInTier(engine::Component* level) {
    SFLevel* l = Level(level);
    return l ? l->CurrentWave - l->GetCurrentTier() * l->WavesPerTier : 0;
}
void PauseLevel(engine::Component* level) {
    if (SFLevel* l = Level(level)) l->Pause();
}
void UnpauseLevel(engine::Component* level) {
    if (SFLevel* l = Level(level)) l->UnPause();
}
// With MaxRevives 1, the first death offers a revive and the next, once TimesRevived is 1, does
// not.
const char* DeathScreen(engine::Component* level) {
    SFLevel* l = Level(level);
    return l && l->TimesRevived < l->MaxRevives ? "ReviveScreen" : "LoseScreen";
}
// Empty means no contact damage to report. Otherwise the enemy is hit first, and its component
// must still be readable after Damage returns.
std::optional<float> BodyContact(engine::Actor& enemy) {
    SFEnemyHP* hp = Health(enemy);
    if (!hp || !hp->DieFromCollision) return std::nullopt;
    hp->Damage(1e15f);
    return static_cast<float>(hp->DamageOnCollision);
}
// Looks only at the actor itself, not its parents, unlike BodyContact.
std::optional<float> EnemyHP(engine::Actor& enemy) {
    SFEnemyHP* hp = enemy.GetComponent<SFEnemyHP>();
    if (!hp) return std::nullopt;
    return hp->HP;
}
void AttachToEnemy(engine::Actor& enemy, engine::Actor& attached) {
    if (SFEnemyHP* hp = enemy.GetComponent<SFEnemyHP>()) hp->AttachedTransforms.emplace_back(&attached);
}
// Stopping a rock ignores rotationSpeed and leaves the stored value as it was.
void SetRockMoving(engine::Actor& rock, bool moving, float rotationSpeed) {
    if (auto* a = rock.GetComponent<SFAsteroid>()) {
        a->Moving = moving;
        if (moving) a->RotationSpeed = rotationSpeed;
    }
}
bool TakeAdPlaying() {
    return false;
}

} // namespace combat::hooks
