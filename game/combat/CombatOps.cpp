/*
 * Binds names to member functions of the combat components, so that delayed calls, messages and
 * animation events, which carry only a string, can reach them. It also installs two callbacks
 * through which enemy code sets fields on pickups and shooters. Components call this from Created
 * or Start, before they depend on a name, and the work is done on the first call only.
 */
#include "game/combat/CombatOps.h"

#include "engine/core/Ops.h"
#include "game/combat/SFEnemyAttacks.h"
#include "game/combat/SFEnemyBullet.h"
#include "game/combat/SFExplosion.h"
#include "game/combat/SFMortarBullet.h"
#include "game/combat/SFPlayer.h"
#include "game/combat/SFPowerUp.h"
#include "game/combat/SFWeapon.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/combat/enemies/SFEnemyIntro.h"

namespace combat {

void EnsureCombatOps() {
    // The initialiser of a local static runs once, even when several callers arrive together, so
    // the lambda registers everything on the first call and later calls pass straight through.
    static const bool done = [] {
        using engine::Ops;
        // the player: delayed calls, the level's calls by name, and damage from explosions
        Ops::Register<SFPlayer>("EnableMovement", &SFPlayer::EnableMovement);
        Ops::Register<SFPlayer>("DisableMovement", &SFPlayer::DisableMovement);
        Ops::Register<SFPlayer>("EnablePause", &SFPlayer::EnablePause);
        Ops::Register<SFPlayer>("DisablePause", &SFPlayer::DisablePause);
        Ops::Register<SFPlayer>("DisableInvulnerable", &SFPlayer::DisableInvulnerable);
        Ops::Register<SFPlayer>("EnablePlayer", &SFPlayer::EnablePlayer);
        Ops::Register<SFPlayer>("Revive", &SFPlayer::Revive);
        Ops::Register<SFPlayer>("Unpause", &SFPlayer::Unpause);
        Ops::Register<SFPlayer>("SkipIntro", &SFPlayer::SkipIntro);
        Ops::Register<SFPlayer>("HideEgoMeter", &SFPlayer::HideEgoMeter);
        Ops::Register<SFPlayer>("ShowEgoMeter", &SFPlayer::ShowEgoMeter);
        Ops::Register<SFPlayer>("UpdatePlayerInfiniteArrow", &SFPlayer::UpdatePlayerInfiniteArrow);
        // SFExplosion::ApplyDamage sends "Damage" with a float, so both the spelling and the
        // parameter type have to match the sender.
        Ops::Register<SFPlayer>("Damage", &SFPlayer::Damage);
        Ops::Register<SFPlayer>("Shoot", &SFPlayer::Shoot);
        // weapons: animation events
        Ops::Register<SFWeapon>("ReverseRotate", &SFWeapon::ReverseRotate);
        Ops::Register<SFWeapon>("StopShooting", &SFWeapon::StopShooting);
        // pickups
        Ops::Register<SFPowerUp>("PickUp", &SFPowerUp::PickUp);
        // enemies: messages and animation key frames
        Ops::Register<SFEnemy1>("Activate", &SFEnemy1::Activate);
        Ops::Register<SFEnemy1>("AttackPlayer", &SFEnemy1::AttackPlayer);
        Ops::Register<SFEnemy1>("AttacksMultiplier", &SFEnemy1::AttacksMultiplier);
        Ops::Register<SFEnemy2>("Activate", &SFEnemy2::Activate);
        Ops::Register<SFEnemy2>("SpawnBullets", &SFEnemy2::SpawnBullets);
        Ops::Register<SFEnemy2>("Throw", &SFEnemy2::Throw);
        Ops::Register<SFEnemy2>("ChargePlayer", &SFEnemy2::ChargePlayer);
        Ops::Register<SFEnemy2>("AttacksMultiplier", &SFEnemy2::AttacksMultiplier);
        // A part takes "Damage" and "Row" under the same names it forwards them by, so a sender
        // need not know whether it hit a part or the actor with the health.
        Ops::Register<SFEnemyPartCollider>("Damage", &SFEnemyPartCollider::Damage);
        Ops::Register<SFEnemyPartCollider>("Row", &SFEnemyPartCollider::Row);
        // projectiles
        Ops::Register<SFEnemyBullet>("Explode", &SFEnemyBullet::Explode);
        Ops::Register<SFMortarBullet>("SpawnTarget", &SFMortarBullet::SpawnTarget);
        Ops::Register<SFTargetExplosion>("SpawnExplosion", &SFTargetExplosion::SpawnExplosion);
        Ops::Register<SFExplosion>("ApplyDamage", &SFExplosion::ApplyDamage);
        // credits scattered by a dying enemy take their value and size here
        SFEnemyHP::InitializeCredits = [](engine::Actor& pickup, std::int32_t credits) {
            if (auto* p = pickup.GetComponent<SFPowerUp>()) {
                // InitializeCredits takes no argument, so the amount has to be in the field before
                // the call.
                p->Credits = credits;
                p->InitializeCredits();
            }
        };
        // a wave that wants its shooters to ram after the first hit says so through their intro
        SFEnemyIntro::SetChargePlayerOnHit = [](engine::Actor& enemy) {
            // The flag has to be set before the shooter's Activate at the latest: Start and
            // Activate record the full health only when it is on. With _maxHP left at 0, no
            // remaining health would count as a loss and the charge would not begin.
            if (auto* s = enemy.GetComponent<SFEnemy2>()) s->ChargePlayerOnHit = true;
        };
        return true;
    }();
    (void)done;
}

} // namespace combat
