#pragma once
// A rock that tumbles and falls down the play field. Enemies can hold one (not moving) and throw it.
#include <vector>

#include "engine/core/Actor.h"
#include "engine/core/Math.h"
#include "engine/render/Drawables.h"

class SFAsteroid final : public engine::Component {
public:
    float Speed = 2;
    engine::Ref<engine::Transform> GFX;       // the tumbling graphic
    engine::Ref<engine::ShapeRenderer> MFilter; // receives one of Meshes
    engine::Ref<engine::Renderer> Ren;
    std::vector<engine::ShapeRef> Meshes;
    bool Moving = true;
    float RotationSpeed = 0;
    float _maxRot = 360;

    static constexpr float kRemoveBelowY = -12;

    engine::Vec3 TumbleAxis() const { return _rot; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Vec3 _rot{};
    engine::Vec3 _euler{};
};
