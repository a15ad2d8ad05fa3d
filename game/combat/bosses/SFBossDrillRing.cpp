/*
 * Drives two separate boss parts. The ring counts down while its boss is active, lets the guns of
 * one panel at a time fire, and moves on when the time is up or the panel has lost its guns. The
 * drill waits until Launch detaches it, and then each frame it steers, decides whether it is
 * aligned, adds thrust, limits its velocity and moves, in that order, because each step uses the
 * result of the one before.
 */
#include "game/combat/bosses/SFBossDrillRing.h"

#include <cmath>

#include "engine/core/Ops.h"
#include "engine/core/World.h"
#include "game/combat/bosses/BossMath.h"
#include "game/combat/bosses/SFBossWeapon.h"
#include "game/combat/bosses/SFModularBoss.h"
#include "game/levels/SFLevelPlayer.h"

using namespace engine;

namespace {
// A destroyed gun shows up as an empty reference. A panel listed without guns therefore counts as
// having none left and is wrecked as soon as it is in front.
bool AnyGunLeft(const RingPanel& p) {
    for (const auto& g : p.PanelWeapons)
        if (g.Get()) return true;
    return false;
}
} // namespace

void SFBossDrillRing::Start() {
    RegisterOps();
    _timer = PanelDuration;
    // The guns stay silent until Update first sees the boss active and switches on the front
    // panel.
    for (const auto& g : Weapons)
        if (SFBossWeapon* w = g.Get()) w->CanShoot = false;
}

void SFBossDrillRing::AllowFront(bool allowed) {
    if (_panel < 0 || std::size_t(_panel) >= Panels.size()) return;
    for (const auto& g : Panels[std::size_t(_panel)].PanelWeapons)
        if (SFBossWeapon* w = g.Get()) {
            w->CanShoot = allowed;
            if (allowed) w->SetAttack(1);
        }
}

void SFBossDrillRing::Update() {
    SFModularBoss* boss = BossScr.Get();
    // Returning before the countdown keeps the timer still while the boss is inactive, so the
    // first panel gets its full duration.
    if (!boss || !boss->Active || Panels.empty()) return;
    _timer -= float(GetWorld().Time().DeltaTime);
    if (!_active) {
        _active = true;
        for (const auto& g : Panels[std::size_t(_panel)].PanelWeapons)
            if (SFBossWeapon* w = g.Get()) w->CanShoot = true;
    }
    RingPanel& front = Panels[std::size_t(_panel)];
    if (!front.Destroyed) {
        if (AnyGunLeft(front)) {
            if (_timer <= 0) {
                ChangePanel();
                _timer = PanelDuration;
            }
            return;
        }
        World& w = GetWorld();
        for (const auto& at : front.ExplosionPos)
            if (Actor* a = at.Get()) {
                if (Actor* boom = Explosion.Get()) w.Instantiate(*boom, a->GetTransform().Position(), Quat{});
                a->SetActive(false);
            }
        // Marks the wreck as done so that the explosions and the swap of graphics happen once,
        // even when this panel comes round again.
        front.Destroyed = true;
        if (Actor* g = front.GFX.Get()) g->SetActive(false);
        if (Actor* g = front.DestroyedGFX.Get()) g->SetActive(true);
    }
    // a wrecked panel turns away within a second
    _timer = std::min(_timer, 1.0f);
    // The limit also applies to a panel that was wrecked on an earlier turn: its timer is set to
    // PanelDuration on arrival and cut to one second in the next Update.
    if (_timer <= 0) {
        ChangePanel();
        _timer = PanelDuration;
    }
}

void SFBossDrillRing::ChangePanel() {
    if (Animator* a = Anim.Get()) a->SetTrigger("Turn");
    if (Panels.empty()) return;
    // The outgoing guns are silenced before the index moves, since afterwards _panel no longer
    // points at them. The index wraps, so with four panels 3 is followed by 0. The timer is left
    // to Update.
    for (const auto& g : Panels[std::size_t(_panel)].PanelWeapons)
        if (SFBossWeapon* w = g.Get()) w->CanShoot = false;
    _panel = (_panel + 1) % std::int32_t(Panels.size());
    AllowFront(true);
}

void SFBossDrillRing::RegisterOps() {
    static const bool once = [] {
        Ops::Register<SFBossDrillRing>("ChangePanel", &SFBossDrillRing::ChangePanel);
        return true;
    }();
    (void)once;
}

void SFPirateBossDrill::Start() {
    RegisterOps();
    if (Animator* a = Anim.Get()) a->SetTrigger("Activate");
    Invoke("Launch", 3);
    _player = SFLevelPlayer::Find(GetWorld());
}

void SFPirateBossDrill::Launch() {
    GetTransform().SetParent(nullptr, true);
    _docked = false;
}

void SFPirateBossDrill::Update() {
    if (_docked) return;
    const float dt = float(GetWorld().Time().DeltaTime);
    Transform& t = GetTransform();
    if (!_player) _player = SFLevelPlayer::Find(GetWorld());
    _aligned = false;
    if (Component* p = _player.Get()) {
        const float desired = bossmath::AimAngle(t.Position(), p->GetTransform().Position());
        const float z = t.LocalEulerAngles().z;
        // DeltaAngle takes the short way round: from 350 to 10 degrees it is 20, not -340. With a
        // dt of 0.1 the drill turns a fifth of that, to 354.
        const float diff = math::DeltaAngle(z, desired);
        const float nz = z + diff * math::Clamp01(2 * dt);
        t.SetLocalEulerAngles({0, 0, nz});
        _aligned = std::abs(math::DeltaAngle(nz, desired)) < 15;
    }
    if (ParticleSystem* ps = Parts.Get()) ps->SetEmissionEnabled(_aligned);
    // _speed is the strength of the thrust, not the velocity. It grows even while the drill is
    // turning; with the default values it reaches its cap of 50 after five seconds.
    _speed = std::min(_speed + _accel * dt, 5 * MaxSpeed);
    // The thrust acts along the downward axis, the same one that AimAngle points at the player.
    if (_aligned) _velocity = _velocity - t.Up() * (_speed * dt);
    const float len =
        std::sqrt(_velocity.x * _velocity.x + _velocity.y * _velocity.y + _velocity.z * _velocity.z);
    // Shortens the velocity to MaxSpeed but keeps its direction.
    if (len > MaxSpeed) _velocity = _velocity * (MaxSpeed / len);
    t.SetPosition(t.Position() + _velocity * dt);
    // Out of line the drill slowly loses speed: a dt of 0.1 divides the velocity by 1.05.
    if (!_aligned) _velocity = _velocity / (1 + 0.5f * dt);
}

void SFPirateBossDrill::RegisterOps() {
    static const bool once = [] {
        Ops::Register<SFPirateBossDrill>("Launch", &SFPirateBossDrill::Launch);
        return true;
    }();
    (void)once;
}
