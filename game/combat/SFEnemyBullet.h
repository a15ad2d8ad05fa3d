#pragma once
// An enemy projectile: a plain or directional shot, a beam that survives hitting the player, a melee hit box
// carried by its parent, an anchored shot, slowed by friction or blown up after a while. The player decides
// the hit (and removes the bullet); the bullet only moves.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class AudioClip;
} // namespace engine

class SFEnemyBullet final : public engine::Component {
public:
    // Thousands fly at once: what a frame of flight reads shares one cache line with the component's own
    // flags, so the fields come in this order and each bullet starts on a line.
    static constexpr std::size_t kPoolAlign = 64;
    engine::Vec3 Velocity{};
    float Friction = 0;
    bool Melee = false;
    bool Directional = false;
    bool IgnoreParentRotation = false;
    bool PositionAnchor = false; // follows PAnchor
    bool Continious = false;
    std::int32_t Damage = 1;
    float FrictionMin = 0, FrictionMax = 0;
    float BlowUpAfterMin = 0, BlowUpAfterMax = 0;
    engine::Ref<engine::Actor> Explosion;
    engine::Ref<engine::AudioSource> Aud;
    engine::Ref<engine::AudioClip> ShootSound;
    engine::Ref<engine::Transform> PAnchor; // followed by a PositionAnchor shot
    float NextDmg = 0;

    // Game time of the last enemy firing sound, shared by every enemy bullet.
    static inline float SoundTime = 0;
    static constexpr float kBottomEdge = -10;

    // Well past the picture's sides and top (it shows x -15.2 .. 15.2, y -5 .. 49, and shakes), with room for
    // the largest shot.
    static constexpr float kGoneX = 20, kGoneY = 56;
    // Past a side or the top of the picture and still moving outwards (`step`): it can never come back.
    static bool Gone(engine::Vec3 position, engine::Vec3 step);

    void Explode();

protected:
    void Start() override;
    void Update() override;

private:
    // Whether removing it once it is gone changes nothing anyone can see or hear.
    bool Droppable();
    std::optional<bool> _passive; // holds pictures and hit boxes only; looked at the first time
};
