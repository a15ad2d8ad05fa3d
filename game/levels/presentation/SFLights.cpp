/*
 * Changes a glow's intensity every frame, either down to zero and removal or back and forth by
 * noise.
 */
#include "game/levels/presentation/SFLights.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/World.h"

void SFLightFadeout::Update() {
    engine::Glow* g = Ligh.Get();
    if (!g) return;
    g->intensity -= Fadeout * float(GetWorld().Time().DeltaTime);
    if (g->intensity <= 0) GetWorld().Destroy(&GetActor());
}

void SFLightFlicker::Start() {
    if (engine::Glow* g = Ligh.Get()) _baseIntensity = g->intensity;
}

void SFLightFlicker::Update() {
    engine::Glow* g = Ligh.Get();
    if (!g) return;
    const float b = _baseIntensity;
    const float p = engine::math::PerlinNoise(float(GetWorld().Time().GameTime) * FlickerSpeed, 0);
    // With the default limits a starting intensity of 2 moves between 1 and 4; the clamp keeps
    // stray noise values from passing either end.
    g->intensity = b * FlickerMin + std::clamp(p, 0.0f, 1.0f) * (b * FlickerMax - b * FlickerMin);
}
