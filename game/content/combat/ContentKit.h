#pragma once
// Small building blocks of the combat content: sprites, spark bursts, sounds, aimed rotations and the
// effect motion that pops, pulses or twinkles a few pictures without an animator per copy.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FixedList.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Shape.h"

namespace engine {
class Actor;
class World;
class SpriteRenderer;
class ParticleSystem;
class AudioSource;
} // namespace engine

namespace combat::content::kit {

// A child sprite of `size` world units per shape unit.
engine::SpriteRenderer* Sprite(engine::World& w, engine::Actor* parent, const char* name, engine::ShapeRef shape,
                               float size, int order);
// A one-shot burst of additive sparks.
engine::ParticleSystem* Sparks(engine::World& w, engine::Actor* parent, std::uint32_t rgb, int count, float life,
                               float speed);
// Plays the named synthesized sound once whenever the actor appears.
engine::AudioSource* OneShotSound(engine::Actor* a, const char* clip, float volume);

// Rotation of an aimed (directional) enemy shot flying along `dir`, and the local rotation that turns its
// picture back into the play plane.
engine::Quat AimRotation(engine::Vec2 dir);
engine::Quat PlaneFromAim();
engine::Quat AimRotationDeg(float degreesFromDown);

// Pops the sprites below the actor from `from` to `to` times their size over `duration`, fading out.
void PopAnimation(engine::Actor* a, float duration, float from, float to);
// Scales the sprites between lo and hi, `period` seconds a cycle.
void PulseAnimation(engine::Actor* a, float period, float lo, float hi);
// Turns the glint and breathes the glow of a pickup.
void TwinkleAnimation(engine::Actor* a, float period);

class EffectMotion final : public engine::Component {
public:
    // Hundreds wait in pools or have settled: a frame of one that has settled reads only its first line, so
    // what every frame reads comes first and each starts on a cache line.
    static constexpr std::size_t kPoolAlign = 64;
    enum class Mode : std::uint8_t { Pop, Pulse, Twinkle };
    Mode mode = Mode::Pop;

private:
    bool settled_ = false; // a pop that has ended: its last values stay as written

public:
    float duration = 0.5f, from = 1, to = 1;

protected:
    void Start() override;
    void Update() override;

private:
    struct Item {
        engine::Ref<engine::SpriteRenderer> sprite;
        engine::Vec3 scale;
        float alpha;
        bool flash; // the blast's flash, toned down with the other flashes
    };
    // inline: pooled effects copy it on every reuse
    float t_ = 0;
    float phase_ = 0;
    engine::FixedList<Item, 8> items_;
};

} // namespace combat::content::kit
