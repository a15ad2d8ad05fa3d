#pragma once
// A boss gun: fires volleys of enemy bullets on its own timer while it may shoot. Phases and ring panels
// switch it on and off; the animations can hold it back too.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SFLevelPlayer;

// One volley: an even fan of `Spread` degrees, or random angles within +-Spread.
struct Shot {
    std::int32_t Bullets = 1;
    float Spread = 0;
    float SpeedVar = 0;
    bool RandomSpead = false;
};

class SFBossWeapon : public engine::Component {
public:
    float AttackSpeed = 1;
    // By difficulty (0..2): the rate is scaled, and a gun of a harder difficulty than the run's stays silent.
    std::array<float, 3> RateByDifficulty{1, 1, 1};
    std::int32_t FromDifficulty = 0;
    std::vector<Shot> ShotsPerAttack{Shot{}};
    float ShotsInterval = 0;
    std::string AnimatorTrigger = "Shoot";
    std::string AnimatorActivateTrigger;
    bool CanShoot = true;
    bool AnimCanShoot = true;
    bool ShootInAnim = false;
    float AimPlayer = 0;
    engine::Ref<engine::Animator> Anim;
    engine::Ref<engine::Actor> Bullet;
    engine::Ref<engine::Transform> SpawnPoint;
    engine::Ref<engine::Actor> ColliderObj;
    engine::Ref<engine::Transform> Turret;

    float _attackTimer = 0;
    std::int32_t _shotBullet = 0;
    engine::Ref<SFLevelPlayer> _player;

    void Shoot();
    // Whether it may fire now (its tell shows only then).
    bool Armed() const { return CanShoot && AnimCanShoot && !_silent; }
    void SetAttack(float timer) { _attackTimer = timer; }
    void SetAnimCanShoot(bool v) { AnimCanShoot = v; }

    static void RegisterOps();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Fire(const char* trigger);
    double _chainStart = 0; // game time of the chain's first volley
    bool _silent = false;
};
