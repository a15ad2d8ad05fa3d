#pragma once
// A boss made of destructible parts, run as a sequence of phases: each phase switches guns on and off and
// names the parts that must all be destroyed to end it; between phases come explosions and scenery changes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SFBossWeapon;
class SFEnemyHP;
class SFLevelPlayer;

struct BossPhase {
    std::string StartAnimEvent;
    bool ActivateWeaponsInAnim = false;
    std::vector<engine::Ref<SFBossWeapon>> StartWeaponsActivate;
    std::vector<engine::Ref<SFBossWeapon>> StartWeaponsDeactivate;
    engine::Ref<engine::Actor> Explosion;
    std::vector<engine::Ref<engine::Transform>> ExplosionPoints;
    std::vector<engine::Ref<engine::Actor>> StartDisableObjects;
    std::vector<engine::Ref<engine::Actor>> StartEnableObjects;
    std::vector<engine::Ref<engine::Actor>> disableObjects;
    std::vector<engine::Ref<SFEnemyHP>> HpComponents;
    // Parts whose fall ends the phase at once and brings its other parts down with them (a core bared early).
    std::vector<engine::Ref<SFEnemyHP>> Heart;
};

class SFModularBoss : public engine::Component {
public:
    std::vector<BossPhase> Phase;
    std::vector<engine::Ref<SFBossWeapon>> Weapons;
    engine::Ref<engine::Animator> Anim;
    engine::Ref<SFEnemyHP> _hpSrc;
    std::int32_t _phase = 0; // the next phase to start; the running one is _phase - 1
    bool _changingPhase = false;
    engine::Vec3 GoTo{};
    float _prevRandomHor = 0;
    bool Active = false;

    void Activate();
    void ChangePhase();
    void CheckPhase();
    void ActivateWeapons();
    void GoToRandomHor();
    void GoToRandomHor2();
    void GoToMidHor();
    void GoToPlayerHor();

    // Phases whose parts have all been destroyed so far (the run report counts them).
    std::int32_t PhasesCleared() const { return _cleared; }

    static void RegisterOps();

protected:
    void Created() override;
    void Start() override;
    void Update() override;

private:
    void SetUpPhase(const BossPhase& p);
    std::int32_t _cleared = 0;
};
