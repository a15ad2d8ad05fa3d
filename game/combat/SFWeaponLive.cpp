// The weapon in play: power-up levels of muzzles, firing bullets and holding beams, and the spinning part.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "game/combat/SFPlayerBullet.h"
#include "game/combat/SFWeapon.h"
#include "game/state/SFGameData.h"

using namespace engine;

// ResetAll runs first because ChangeLevel then builds on the state it leaves. A beam gets its
// looping clip once here; Shoot and StopShooting later only start and stop it.
void SFWeapon::Start() {
    ResetAll();
    if (IsBeam) {
        if (AudioSource* a = Aud.Get()) {
            a->SetClip(ShootSound.Get());
            a->SetLoop(true);
        }
    }
    ChangeLevel(CurrentLevel);
}

// The stored upgrade count of the active weapon is raised by MinDamageUpgrade before it is turned
// into damage, and Shoot splits the result between the muzzles.
std::int32_t SFWeapon::TotalDamage() const {
    const std::int32_t u = SFGameData::WeaponsUpgrades.Get(SFGameData::ActiveWeapon, 0) + MinDamageUpgrade();
    return GetTotalUpgradeDamage(u);
}

// The level index is divided by the number of levels, so a valid level stays below 1: with four
// levels, index 3 gives 0.75. An empty list gives 0 instead of dividing by zero.
float SFWeapon::LevelFraction() const {
    const auto n = static_cast<float>(WeaponLevels.size());
    return n > 0 ? math::Clamp01(static_cast<float>(EffectiveLevel()) / n) : 0.0f;
}

void SFWeapon::RestMuzzles(std::int32_t level) {
    if (level < 0 || level >= static_cast<std::int32_t>(WeaponLevels.size())) return;
    for (WeaponMuzzle& m : WeaponLevels[static_cast<std::size_t>(level)].Muzzles) {
        Actor* o = m.Object.Get();
        if (!o) continue;
        // A zero BasePos means the rest position has not been recorded yet, so the first visit
        // stores it and later visits move the muzzle back to it.
        if (m.BasePos == Vec3{}) m.BasePos = o->GetTransform().LocalPosition();
        else o->GetTransform().SetLocalPosition(m.BasePos);
    }
}

void SFWeapon::ShowMuzzles(std::int32_t level) {
    // Every muzzle is hidden before the range check, so a level outside the list leaves none
    // visible.
    for (auto& a : AllMuzzles)
        if (Actor* o = a.Get()) o->SetActive(false);
    if (level < 0 || level >= static_cast<std::int32_t>(WeaponLevels.size())) return;
    for (WeaponMuzzle& m : WeaponLevels[static_cast<std::size_t>(level)].Muzzles) {
        if (Actor* o = m.Object.Get()) {
            o->SetActive(true);
            // A BasePos still at zero is skipped, otherwise a muzzle without a recorded rest
            // position would jump to its parent's origin.
            if (m.BasePos != Vec3{}) o->GetTransform().SetLocalPosition(m.BasePos);
        }
    }
}

void SFWeapon::ChangeLevel(std::int32_t lvl) {
    const bool known = lvl >= 0 && lvl < static_cast<std::int32_t>(WeaponLevels.size());
    // While the temporary maximum is on, a new level is only remembered; DisableTempMaxLevel
    // applies it later by calling this method again.
    if (HasTempMaxLevel) {
        if (known) CurrentLevel = lvl;
        return;
    }
    // StopShooting destroys the beams of the level in effect at that moment, so it must run before
    // CurrentLevel changes. An unknown level still ends the shooting but keeps the old muzzles.
    StopShooting();
    if (!known) return;
    RestMuzzles(CurrentLevel);
    CurrentLevel = lvl;
    ShowMuzzles(lvl);
}

void SFWeapon::EnableTempMaxLevel() {
    StopShooting();
    HasTempMaxLevel = true;
    RestMuzzles(TempMaxLevel);
    ShowMuzzles(TempMaxLevel);
}

void SFWeapon::DisableTempMaxLevel() {
    StopShooting();
    // The flag has to be cleared before ChangeLevel, which would otherwise return early and leave
    // the temporary muzzles showing.
    HasTempMaxLevel = false;
    ChangeLevel(CurrentLevel);
}

void SFWeapon::ReverseRotate() {
    if (ShootReverseRot) RotateSpeed = -RotateSpeed;
}

void SFWeapon::Shoot() {
    const std::int32_t L = EffectiveLevel();
    if (L < 0 || L >= static_cast<std::int32_t>(WeaponLevels.size())) return;
    WeaponLevel& level = WeaponLevels[static_cast<std::size_t>(L)];
    const float t = LevelFraction();
    const auto D = static_cast<float>(TotalDamage());
    // Damage is shared between the muzzles: a total of 90 over three muzzles gives 30 each when
    // the multipliers are 1.
    const float n = level.Muzzles.empty() ? 1.0f : static_cast<float>(level.Muzzles.size());
    const Color col = LevelColorGradient.Evaluate(t);
    World& w = GetWorld();
    const float dmgPowerUp = GetWeaponPowerUpDamageMultiplier();

    for (WeaponMuzzle& m : level.Muzzles) {
        SFPlayerBullet* tpl = m.Bullet.Get();
        Transform* spawner = m.Spawner.Get();
        if (!tpl || !spawner) continue;
        const Quat rot = Quat::Euler(0, 0, spawner->EulerAngles().z);
        if (!IsBeam) {
            SFPlayerBullet* b = w.Spawn(*tpl, spawner->Position(), rot);
            if (!b) continue;
            b->Row = bulletRow;
            b->ExplosionRadius = Radius() + (MaxRadius() - Radius()) * t;
            b->Col = col;
            b->ChangeColor();
            b->Damage = DamageMultiplier * D * b->DamageMultiplier * dmgPowerUp / n;
        } else if (!m.Beam.Get()) {
            // A beam is created once and kept in the muzzle, so its colour, radius and damage stay
            // those of the first call until StopShooting removes it.
            SFPlayerBullet* b = w.Instantiate(*tpl, spawner->Position(), rot);
            if (!b) continue;
            b->GetTransform().SetParent(spawner, true);
            m.Beam = b;
            b->ExplosionRadius = ExplosionRadiusMin + t * (ExplosionRadiusMax - ExplosionRadiusMin);
            b->Col = col;
            b->ChangeColor();
            // Attack speed enters a beam's damage as a factor: with damage 100, AttackSpeed 5, one
            // muzzle and multipliers of 1, the beam gets 50.
            b->Damage = GetWeaponPowerUpAttackSpeedMultiplier() * dmgPowerUp * DamageMultiplier * D *
                        b->DamageMultiplier * AttackSpeed() * 0.1f / n;
        }
    }
    if (!IsBeam)
        if (Animator* a = Anim.Get(); a && a->HasParameter("Fire")) a->SetTrigger("Fire");

    // The spin direction flips once when shooting begins, not on each shot; StopShooting arms it
    // again.
    if (!_shooting) {
        ReverseRotate();
        _shooting = true;
    }
    if (AudioSource* a = Aud.Get()) {
        if (!IsBeam) a->PlayOneShot(ShootSound.Get());
        else if (!a->IsPlaying()) a->Play();
    }
    // The row runs from 0 to kMaxBulletRow inclusive and then wraps; bullets fired by one call
    // share the same row.
    bulletRow = bulletRow + 1 > kMaxBulletRow ? 0 : bulletRow + 1;
}

void SFWeapon::StopShooting() {
    _shooting = false;
    if (!IsBeam) return;
    const std::int32_t L = EffectiveLevel();
    if (L >= 0 && L < static_cast<std::int32_t>(WeaponLevels.size())) {
        for (WeaponMuzzle& m : WeaponLevels[static_cast<std::size_t>(L)].Muzzles) {
            if (SFPlayerBullet* b = m.Beam.Get()) b->DestroyBullet();
            // Clearing the reference lets the next Shoot create a new beam for this muzzle.
            m.Beam = nullptr;
        }
    }
    if (AudioSource* a = Aud.Get()) a->Stop();
}

void SFWeapon::LateUpdate() {
    if (Transform* r = RotateObject.Get())
        r->Rotate(Vec3::Forward(), RotateSpeed * static_cast<float>(GetWorld().Time().DeltaTime));
}
