/*
 * Turns hits into lost hit points, a glow and finally one death with its rewards. Start records
 * the full HP and the original emission colours and scales the credit value; Damage lowers HP and
 * lights _hitGlow, which Update blends into the renderers and fades. When HP runs out, Damage
 * either calls Explode, which hands out drops, score, credits and ego before destroying the actor,
 * or sends "Die" instead. Explode can also be called directly, as SFModularBoss does, and takes
 * effect only once.
 */
#include "game/combat/enemies/SFEnemyHP.h"

#include <climits>
#include <cmath>

#include "engine/core/Hash.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/combat/SFPlayerShip.h"
#include "game/combat/SFWeapon.h"
#include "game/levels/SFAsteroid.h"
#include "game/levels/SFLevel.h"
#include "game/levels/SFLevelPlayer.h"
#include "game/shell/AccessOptions.h"
#include "game/state/SFGameData.h"

using namespace engine;

namespace {
const bool kOps = [] {
    Ops::Register<SFEnemyHP>("Damage", &SFEnemyHP::Damage);
    Ops::Register<SFEnemyHP>("Row", &SFEnemyHP::Row);
    Ops::Register<SFEnemyHP>("HalfDamage", &SFEnemyHP::HalfDamage);
    Ops::Register<SFEnemyHP>("FullDamage", &SFEnemyHP::FullDamage);
    return true;
}();
} // namespace

void SFEnemyHP::Start() {
    _maxHP = HP;
    _col.clear();
    // A missing renderer still gets an entry, which keeps _col lined up with Ren by index.
    for (const auto& r : Ren) _col.push_back(r.Get() ? r->GetColor("_Emission") : Color::Clear());
    SFLevel* level = SFLevel::Find(GetWorld());
    _player = level ? level->_player.Get() : nullptr;
    if (!_player.Get()) _player = SFLevelPlayer::Find(GetWorld());
    // The credit value grows with the weapon's coin upgrades.
    float c = 1;
    if (const SFLevelPlayer* p = _player.Get()) {
        if (const SFWeapon* w = p->StartingWeaponRecord()) {
            const std::int32_t u =
                SFGameData::WeaponsUpgrades.Get(SFGameData::ActiveWeapon, 2) + w->MinCoinMultiplierUpgrade();
            c = w->GetTotalUpgradeCoins(u);
        }
    }
    const float mult = level ? level->CreditMultiplier : 1.0f;
    // Overwrites the field, so a second run would scale it again: 10 credits with c 1.5 and mult 2
    // become 30.
    CreditsDrop = math::RoundToInt(c * (mult * static_cast<float>(CreditsDrop)));
}

void SFEnemyHP::Damage(float value) {
    // Once HP is 0 or less further hits stop here, which keeps one death from being counted twice.
    if (HP <= 0 || invincible) return;
    HP -= DamageMultiplier * value;
    // a hit during a running flash does not restart it; with flashes reduced every hit keeps a dim glow lit
    // instead, so steady fire holds it steady rather than blinking it
    const bool calm = AccessOptions::FlashScale() < 1;
    if (_hitGlow <= 0 || calm) _hitGlow = 1;
    if (HP <= 0) {
        if (!GetActor().HasComponent<SFAsteroid>() && EnemyKilled) EnemyKilled();
        if (ExplodeOnDeath) Explode();
        else GetActor().SendMessage("Die");
        // Explode has already passed the actor to Destroy, yet this loop reads its members, so it
        // relies on Destroy not freeing them at once.
        for (auto& a : AttachedTransforms)
            if (Actor* x = a.Get()) GetWorld().Destroy(x);
    }
}

void SFEnemyHP::Update() {
    if (_hitGlow <= 0) return;
    const float g = math::Clamp01(_hitGlow) * AccessOptions::FlashScale();
    for (std::size_t i = 0; i < Ren.size(); ++i) {
        Renderer* r = Ren[i].Get();
        if (!r) continue;
        const Color base = i < _col.size() ? _col[i] : Color::Clear();
        // Blends from the base to the hit colour: a base red of 0 at g 0.5 gives 1, halfway to 2.
        r->SetColor("_Emission", base + (kHitColor + base * -1) * g);
    }
    // the flash fades on the physics step, not the frame time; a reduced one fades slower, held by each hit
    const float fade = AccessOptions::FlashScale() < 1 ? 4.0f : 16.0f;
    // At a fixed step of 0.02 s the full flash loses 0.32 per frame and ends after 4 frames; the
    // reduced one loses 0.08 and takes 13.
    _hitGlow -= fade * static_cast<float>(GetWorld().Time().FixedDeltaTime);
    if (_hitGlow <= 0) RestoreColors();
}

void SFEnemyHP::RestoreColors() {
    for (std::size_t i = 0; i < Ren.size() && i < _col.size(); ++i)
        if (Renderer* r = Ren[i].Get()) r->SetColor("_Emission", _col[i]);
}

Vec3 SFEnemyHP::Centre() const {
    if (const Transform* e = ExplosionPosition.Get()) return e->Position();
    return GetTransform().Position();
}

void SFEnemyHP::Explode() {
    if (_exploded) return;
    _exploded = true;
    World& w = GetWorld();
    Random& rnd = GameRandom();
    RestoreColors();
    if (Animator* a = OnDeathAnim.Get()) a->SetTrigger("Hit");
    if (Actor* wreck = DestroyedVersion.Get()) {
        // The wreck moves to the enemy's parent, so it outlasts the Destroy below even if it was a
        // child of this actor.
        wreck->SetActive(true);
        wreck->GetTransform().SetParent(GetTransform().Parent(), true);
    }

    // at most one power-up
    const Vec3 here = GetTransform().Position();
    std::int32_t weaponLevel = 0, limit = INT_MAX;
    if (const SFLevelPlayer* p = _player.Get()) {
        weaponLevel = p->GetCurrentWeaponLevel();
        if (const SFPlayerShip* ship = p->StartingShipRecord())
            limit = ship->GetTotalUpgradePowerUp(SFGameData::ShipsUpgrades.Get(SFGameData::ActiveShip, 3) +
                                                 ship->MinPowerUpUpgrade());
    }
    const Actor* drop = Drop.Get();
    // DropChance 0 still passes when the draw is 0: one death in a hundred drops
    if (drop && DropChance >= static_cast<float>(rnd.Range(0, 100)) && weaponLevel < limit) {
        w.Instantiate(*drop, here);
    } else if (const Actor* max = MaxDrop.Get(); max && MaxPwrDropChance >= rnd.Range(0.0f, 100.0f)) {
        // Reached when the first drop is missing, loses its draw or is barred by the weapon level;
        // this one then gets a draw of its own.
        w.Instantiate(*max, here);
    }

    if (SFLevel* level = SFLevel::Find(w)) {
        level->EnemiesDestroyed += 1;
        // An enemy that started with 5 HP adds 500; the saturating add keeps a huge score from
        // overflowing.
        level->Score = math::SaturatingAdd(level->Score, math::RoundToInt(_maxHP * 100.0));
    }

    if (const Actor* ex = Explosion.Get()) {
        if (const Transform* p1 = ExplosionPosition.Get()) {
            w.Instantiate(*ex, p1->Position());
            if (const Transform* p2 = ExplosionPosition2.Get()) w.Instantiate(*ex, p2->Position());
        } else {
            w.Instantiate(*ex, here);
        }
    }
    // Strict, unlike the power-up test, so a chance of 0 pays nothing.
    if (CreditDropChance > static_cast<float>(rnd.Range(0, 100))) SpawnCredits();
    if (SFLevelPlayer* p = _player.Get()) p->AddEgo(EgoPoints);
    if (const Actor* parts = DeathParts.Get()) {
        const Transform& pt = parts->GetTransform();
        if (Actor* d = w.Instantiate(*parts, pt.Position(), pt.Rotation())) {
            d->SetActive(true);
            w.Destroy(d, 4);
        }
    }
    w.Destroy(&GetActor());
}

void SFEnemyHP::SpawnCredits() {
    World& w = GetWorld();
    Random& rnd = GameRandom();
    std::int32_t remaining = CreditsDrop;
    for (int made = 0; remaining > 0 && made < kMaxCreditPickups; ++made) {
        const float a = rnd.Value(), b = rnd.Value();
        const Vec3 c = Centre();
        const float dist = std::min(2.5f * a, 5.0f);
        const float angle = b * 360 * kDeg2Rad;
        const Vec3 at{c.x + dist * std::sin(angle), c.y + dist * std::cos(angle), 0};
        const Actor* tpl = Credit.Get();
        if (!tpl) return;
        Actor* pickup = w.Instantiate(*tpl, at);
        // Picks the largest denomination strictly below the rest, or 1: 25 pays 10, 10 and five
        // 1s, and exactly 10 pays ten 1s. It never exceeds the rest, so the sum comes out exact
        // unless the pickup cap cuts in.
        const std::int32_t denomination = remaining > 1000 ? 1000
                                          : remaining > 500 ? 500
                                          : remaining > 100 ? 100
                                          : remaining > 10  ? 10
                                                            : 1;
        if (pickup && InitializeCredits) InitializeCredits(*pickup, denomination);
        remaining -= denomination;
    }
}

void SFEnemyHP::Digest(Hasher& h) const {
    h.Add(HP).Add(DamageMultiplier).Add(_exploded);
}
