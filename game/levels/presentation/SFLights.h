#pragma once
// Light behaviours. Our lights are glows (additive soft discs), so these drive a glow's intensity.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Drawables.h"

// Dims its light and removes its actor once dark (muzzle flashes, explosion light).
class SFLightFadeout : public engine::Component {
public:
    engine::Ref<engine::Glow> Ligh;
    float Fadeout = 10;

protected:
    void Update() override;
};

// Flickers its light around its starting intensity, smoothly, by noise.
class SFLightFlicker : public engine::Component {
public:
    engine::Ref<engine::Glow> Ligh;
    float FlickerMax = 2;
    float FlickerMin = 0.5f;
    float FlickerSpeed = 1;
    float _baseIntensity = 0;

protected:
    void Start() override;
    void Update() override;
};
