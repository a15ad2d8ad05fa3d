#pragma once
// A rotating ring of gun panels on a phased boss: only the front panel fires, the ring turns to the next
// panel on a timer, and a panel whose guns are all destroyed is wrecked and turned away within a second.
#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Particles.h"

class SFBossWeapon;
class SFModularBoss;

struct RingPanel {
    bool Destroyed = false;
    engine::Ref<engine::Animator> Anim;
    std::vector<engine::Ref<SFBossWeapon>> PanelWeapons;
    engine::Ref<engine::Actor> GFX;
    engine::Ref<engine::Actor> DestroyedGFX;
    std::vector<engine::Ref<engine::Actor>> ExplosionPos;
};

class SFBossDrillRing : public engine::Component {
public:
    float PanelDuration = 5;
    engine::Ref<SFModularBoss> BossScr;
    engine::Ref<engine::Animator> Anim;
    std::vector<RingPanel> Panels;
    std::vector<engine::Ref<SFBossWeapon>> Weapons;
    engine::Ref<engine::Actor> Explosion;
    std::int32_t _panel = 0;
    float _timer = 0;
    bool _active = false;

    void ChangePanel();

    static void RegisterOps();

protected:
    void Start() override;
    void Update() override;

private:
    void AllowFront(bool allowed);
};

// The boss's drill: docked for 3 s, then it breaks off and chases the player, thrusting only while it points
// at the player and drifting while it turns.
class SFPirateBossDrill : public engine::Component {
public:
    engine::Ref<engine::Animator> Anim;
    bool _docked = true;
    engine::Vec3 _velocity{};
    float MaxSpeed = 10;
    float _speed = 0;
    float _accel = 10;
    engine::Ref<engine::Component> _player;
    engine::Ref<engine::ParticleSystem> Parts;

    void Launch();
    bool Aligned() const { return _aligned; }

    static void RegisterOps();

protected:
    void Start() override;
    void Update() override;

private:
    bool _aligned = false;
};
