/*
 * Runs a boss through its list of phases by polling. Activate starts the first phase and a
 * repeating CheckPhase; once a phase's parts are gone, CheckPhase applies the scenery of the next
 * entry and schedules ChangePhase, which switches the guns and moves _phase on. After the last
 * entry it ends the boss instead. _changingPhase blocks further checks in the gap between two
 * phases. Movement is separate: the GoTo methods only set a target, and Update glides towards it.
 */
#include "game/combat/bosses/SFModularBoss.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Ops.h"
#include "engine/core/World.h"
#include "game/combat/bosses/BossMath.h"
#include "game/combat/bosses/BossProgress.h"
#include "game/combat/bosses/SFBossWeapon.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/levels/SFLevelPlayer.h"

using namespace engine;

namespace {
void AllowShooting(const std::vector<Ref<SFBossWeapon>>& guns, bool allowed) {
    for (const auto& g : guns)
        if (SFBossWeapon* w = g.Get()) w->CanShoot = allowed;
}
} // namespace

void SFModularBoss::Created() {
    BossProgress::Bosses += 1;
}

void SFModularBoss::Start() {
    RegisterOps();
    if (!_hpSrc) _hpSrc = GetComponent<SFEnemyHP>();
    // Guns stay silent until a phase allows them; if Activate ran before Start, its guns are left
    // on.
    if (!Active) AllowShooting(Weapons, false);
}

void SFModularBoss::Activate() {
    // Comes before the repeating check because it raises _phase to 1; with an empty phase list
    // _phase stays 0 and CheckPhase returns early.
    ChangePhase();
    Active = true;
    InvokeRepeating("CheckPhase", 1, 0.2f);
}

void SFModularBoss::ChangePhase() {
    log::Info("Change phase to ", _phase);
    _changingPhase = false;
    if (_phase < 0 || std::size_t(_phase) >= Phase.size()) return;
    const BossPhase& p = Phase[std::size_t(_phase)];
    if (Animator* a = Anim.Get(); a && !p.StartAnimEvent.empty()) a->SetTrigger(p.StartAnimEvent);
    if (!p.ActivateWeaponsInAnim) AllowShooting(p.StartWeaponsActivate, true);
    AllowShooting(p.StartWeaponsDeactivate, false);
    _phase += 1;
}

void SFModularBoss::ActivateWeapons() {
    if (_phase >= 1 && std::size_t(_phase - 1) < Phase.size())
        AllowShooting(Phase[std::size_t(_phase - 1)].StartWeaponsActivate, true);
}

void SFModularBoss::CheckPhase() {
    // a trace of every check helps when tuning phase lists; it is no error
    log::Info("ModBoss: Check phase!");
    if (_changingPhase || _phase < 1) return;
    const BossPhase& running = Phase[std::size_t(_phase - 1)];
    // A heart whose reference is empty counts as fallen, but a phase without hearts gives false
    // and has to lose each of its parts.
    const bool heartDown = std::any_of(running.Heart.begin(), running.Heart.end(), [](const Ref<SFEnemyHP>& h) {
        return !h.Get() || h->IsExploded();
    });
    for (const auto& hp : running.HpComponents) {
        SFEnemyHP* h = hp.Get();
        if (!h) continue;
        if (!heartDown) return;
        if (!h->IsExploded()) h->Explode();
    }
    _cleared += 1;
    BossProgress::PhasesCleared += 1;
    // _phase is the index of the next entry: with three phases it is 3 while the last one runs, so
    // 3 >= 3 ends the boss.
    if (std::size_t(_phase) >= Phase.size()) {
        BossProgress::Defeated += 1;
        if (Animator* a = Anim.Get()) a->SetTrigger("Die");
        CancelInvoke();
        GetWorld().Destroy(this);
        return;
    }
    log::Info("Ending phase ", _phase - 1);
    _changingPhase = true;
    SetUpPhase(Phase[std::size_t(_phase)]);
    Invoke("ChangePhase", 1.5f);
}

// Called at the end of the phase before, 1.5 s ahead of the guns; the first phase starts without
// it. disableObjects goes last and wins over StartEnableObjects.
void SFModularBoss::SetUpPhase(const BossPhase& p) {
    World& w = GetWorld();
    if (Actor* boom = p.Explosion.Get())
        for (const auto& at : p.ExplosionPoints)
            if (Transform* t = at.Get()) w.Instantiate(*boom, t->Position(), Quat{});
    for (const auto& a : p.StartDisableObjects)
        if (Actor* o = a.Get()) o->SetActive(false);
    for (const auto& a : p.StartEnableObjects)
        if (Actor* o = a.Get()) o->SetActive(true);
    for (const auto& a : p.disableObjects)
        if (Actor* o = a.Get()) o->SetActive(false);
}

void SFModularBoss::Update() {
    Transform& t = GetTransform();
    const Vec3 p = t.Position();
    const Vec3 np = bossmath::Glide(p, GoTo, float(GetWorld().Time().DeltaTime));
    if (!(np == p)) t.SetPosition(np);
}

void SFModularBoss::GoToRandomHor() {
    GoTo = {float(GameRandom().Range(-8, 8)), GetTransform().Position().y, 0};
}

void SFModularBoss::GoToRandomHor2() {
    const float x = bossmath::AlternatingX(_prevRandomHor, GameRandom());
    _prevRandomHor = x;
    GoTo = {x, GetTransform().Position().y, 0};
}

void SFModularBoss::GoToMidHor() {
    GoTo = {0, GetTransform().Position().y, 0};
}

// Takes the player's x once, so the boss does not follow later moves; with no player the old
// target stays.
void SFModularBoss::GoToPlayerHor() {
    if (SFLevelPlayer* p = SFLevelPlayer::Find(GetWorld()))
        GoTo = {p->GetTransform().Position().x, GetTransform().Position().y, 0};
}

void SFModularBoss::RegisterOps() {
    // The static local runs the registration once, however many bosses start.
    static const bool once = [] {
        Ops::Register<SFModularBoss>("Activate", &SFModularBoss::Activate);
        Ops::Register<SFModularBoss>("ChangePhase", &SFModularBoss::ChangePhase);
        Ops::Register<SFModularBoss>("CheckPhase", &SFModularBoss::CheckPhase);
        Ops::Register<SFModularBoss>("ActivateWeapons", &SFModularBoss::ActivateWeapons);
        Ops::Register<SFModularBoss>("GoToRandomHor", &SFModularBoss::GoToRandomHor);
        Ops::Register<SFModularBoss>("GoToRandomHor2", &SFModularBoss::GoToRandomHor2);
        Ops::Register<SFModularBoss>("GoToMidHor", &SFModularBoss::GoToMidHor);
        Ops::Register<SFModularBoss>("GoToPlayerHor", &SFModularBoss::GoToPlayerHor);
        return true;
    }();
    (void)once;
}
