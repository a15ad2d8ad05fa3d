#pragma once
// An area blast: shakes the camera, keeps newer blasts drawn over older ones and deals its damage in four
// ticks, a tenth of a second apart, to whatever is inside its radius at each tick.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/FixedList.h"
#include "engine/core/Ref.h"

namespace engine {
class Renderer;
class ParticleSystem;
class Glow;
} // namespace engine

class SFExplosion final : public engine::Component {
public:
    float ShakeAmount = 1;
    float Damage = 20; // over the four ticks; 0 = none
    float Radius = 5;
    // Damage goes to the parent of each collider hit (the player's hit box sits on a child).
    bool DamagePlayer = false;
    std::uint32_t Mask = 0;
    // inline, so the many pooled copies of a blast reset without allocating
    engine::FixedList<engine::Ref<engine::Renderer>, 8> Parts;
    engine::FixedList<engine::Ref<engine::ParticleSystem>, 4> ColorParts;
    engine::Ref<engine::Glow> ColorLight;

    static inline double _lastExplosion = -1e9;
    static inline std::int32_t _fudge = 0;
    // A steady chain of blasts starts its offsets over past this, so blasts never climb to the enemy shots'
    // order (blast parts sit at 18 and below, shots at 50): the shots stay on top in the heaviest fights.
    static constexpr std::int32_t kMaxFudge = 30;

    void ChangeColor(float r, float g, float b, float a);
    void ApplyDamage();
    std::int32_t DamageTicks() const { return _damages; }

protected:
    void Start() override;

private:
    std::int32_t _damages = 0;
};
