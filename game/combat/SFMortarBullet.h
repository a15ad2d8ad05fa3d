#pragma once
// A mortar shell: after a short flight it marks a random spot of its attack area with a target and is gone.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawList.h"

class SFMortarBullet final : public engine::Component {
public:
    engine::Ref<engine::Actor> TargetPref;
    float SpawnDelayMin = 0.5f, SpawnDelayMax = 0.75f;
    // x, y: the centre; w, h: the size, in world units.
    engine::Rect AttackArea{0, 0, 0, 0};

    void SpawnTarget();

protected:
    void Start() override;
};

// The target marker: after its delay it turns into an explosion.
class SFTargetExplosion final : public engine::Component {
public:
    engine::Ref<engine::Actor> Explosion;
    float Delay = 1;

    void SpawnExplosion();

protected:
    void Start() override;
};
