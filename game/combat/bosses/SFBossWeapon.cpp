/*
 * Fires volleys on a timer, with Shoot sending one entry of ShotsPerAttack per call. Without an
 * interval LateUpdate fires all volleys in one frame; with one it starts a chain, in which Shoot
 * schedules its own next call and sets the attack timer again after the last volley. The owner's
 * CanShoot and the animation's AnimCanShoot must both be on for an attack to start.
 */
#include "game/combat/bosses/SFBossWeapon.h"

#include <algorithm>

#include "engine/core/Ops.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/combat/SFEnemyBullet.h"
#include "game/combat/bosses/BossMath.h"
#include "game/levels/SFLevelPlayer.h"

using namespace engine;

namespace {
// Parks the attack timer while a chain runs, and also stands in for the pause of a weapon whose
// AttackSpeed is not positive, where 1 / AttackSpeed has no use.
constexpr float kWaitForChain = 100000;
}

void SFBossWeapon::Start() {
    RegisterOps();
    const int d = bossmath::Difficulty();
    // AttackSpeed is in attacks per second, so 2 gives a pause of 0.5 s. It is scaled before the
    // first pause is computed from it.
    AttackSpeed *= RateByDifficulty[std::size_t(d)];
    _silent = d < FromDifficulty;
    _attackTimer = AttackSpeed > 0 ? 1 / AttackSpeed : kWaitForChain;
    if (Turret) _player = SFLevelPlayer::Find(GetWorld());
}

void SFBossWeapon::Fire(const char* trigger) {
    if (Animator* a = Anim.Get(); a && trigger && *trigger) a->SetTrigger(trigger);
}

void SFBossWeapon::LateUpdate() {
    Actor* collider = ColliderObj.Get();
    // The timer does not run while the weapon is held, so it continues from where it stopped.
    if (!(CanShoot && AnimCanShoot) || _silent) {
        if (collider && collider->ActiveSelf()) collider->SetActive(false);
        return;
    }
    // The collider's inactive state marks the moment of switching on, so the activation trigger
    // fires once and not on every frame.
    if (collider && !collider->ActiveSelf()) {
        Fire(AnimatorActivateTrigger.c_str());
        collider->SetActive(true);
    }
    if (Transform* turret = Turret.Get(); turret && AimPlayer > 0)
        if (SFLevelPlayer* p = _player.Get()) {
            const float a = bossmath::AimAngle(turret->Position(), p->GetTransform().Position());
            // The aim is a world angle but the turret is set locally, so the weapon's own turn is
            // taken off: an aim of 40 on a weapon turned by 30 gives 10.
            const float own = GetTransform().EulerAngles().z;
            turret->SetLocalEulerAngles({0, 0, (a - own) * AimPlayer});
        }
    _attackTimer -= float(GetWorld().Time().DeltaTime);
    if (_attackTimer > 0) return;
    _shotBullet = 0;
    if (ShotsInterval != 0) {
        // The timer must be parked before Shoot, because a chain of one volley sets it again
        // inside that call.
        _attackTimer = kWaitForChain;
        _chainStart = GetWorld().Time().GameTime;
        Fire(AnimatorTrigger.c_str());
        if (!ShootInAnim) Shoot();
    } else {
        for (std::size_t i = 0; i < ShotsPerAttack.size(); ++i) {
            Fire(AnimatorTrigger.c_str());
            Shoot();
        }
        _attackTimer = AttackSpeed > 0 ? 1 / AttackSpeed : kWaitForChain;
    }
}

void SFBossWeapon::Shoot() {
    if (ShotsPerAttack.empty() || _silent) return;
    if (_shotBullet < 0 || std::size_t(_shotBullet) >= ShotsPerAttack.size()) _shotBullet = 0;
    const Shot s = ShotsPerAttack[std::size_t(_shotBullet)];
    Actor* tpl = Bullet.Get();
    Transform* at = SpawnPoint.Get();
    Random& r = GameRandom();
    // If CanShoot goes off during a chain, no bullets appear but the volleys are still counted, so
    // the chain reaches its end and the timer is set again.
    for (int i = 0; tpl && at && i < s.Bullets && CanShoot; ++i) {
        Actor* copy = GetWorld().Instantiate(*tpl, at->Position(), at->Rotation());
        if (!copy) break;
        // the angle in the screen plane, 0 along the muzzle's downward axis
        float angle = at->EulerAngles().z;
        // An even fan is centred on the muzzle: a Spread of 40 with five bullets gives offsets of
        // -20, -10, 0, 10 and 20.
        if (s.Spread != 0) {
            // a single bullet of a fan goes straight along the muzzle
            const float f = s.Bullets > 1 ? -s.Spread / 2 + s.Spread * float(i) / float(s.Bullets - 1) : 0;
            angle = s.RandomSpead ? r.Range(-s.Spread, s.Spread) : angle + f;
        }
        bossmath::TurnShot(*copy, angle);
        if (auto* b = copy->GetComponent<SFEnemyBullet>()) {
            // Scaling after the turn changes only the speed: a SpeedVar of 0.2 gives a factor
            // between 0.8 and 1.2.
            b->Velocity = b->Velocity * (1 + r.Range(-s.SpeedVar, s.SpeedVar));
            if (b->PositionAnchor) b->PAnchor = at;
        }
    }
    _shotBullet += 1;
    if (ShotsInterval > 0) {
        // volleys keep to the chain's own clock, so frame steps do not add up
        if (std::size_t(_shotBullet) < ShotsPerAttack.size()) {
            // For a chain started at 10.0 with an interval of 0.3, the third volley is due at
            // 10.6; if the second came late at 10.34, the wait is 0.26. An overdue volley waits 0.
            const double due = _chainStart + double(ShotsInterval) * _shotBullet;
            Invoke("Shoot", float(std::max(0.0, due - GetWorld().Time().GameTime)));
        } else
            _attackTimer = AttackSpeed > 0 ? 1 / AttackSpeed : kWaitForChain;
    }
}

void SFBossWeapon::RegisterOps() {
    static const bool once = [] {
        Ops::Register<SFBossWeapon>("Shoot", &SFBossWeapon::Shoot);
        Ops::Register<SFBossWeapon>("SetAttack", &SFBossWeapon::SetAttack);
        Ops::Register<SFBossWeapon>("SetAnimCanShoot", &SFBossWeapon::SetAnimCanShoot);
        return true;
    }();
    (void)once;
}
