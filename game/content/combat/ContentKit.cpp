/*
 * Builds the child sprites, spark bursts, sounds and rotations that effects and shots are put
 * together from, and animates the sprites with one small component. The animation helpers all go
 * through `Motion`, which adds an `EffectMotion` and sets its mode, length and range. `Start` then
 * records each sprite's scale and alpha, and `Update` writes multiples of those recorded values.
 * The order in which sprites are found matters, because pops and twinkles treat the first one
 * differently.
 */
#include "game/content/combat/ContentKit.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprites.h"
#include "game/content/combat/CombatArt.h"
#include "game/shell/AccessOptions.h"

namespace combat::content::kit {

using namespace engine;

SpriteRenderer* Sprite(World& w, Actor* parent, const char* name, ShapeRef shape, float size, int order) {
    Actor* a = w.CreateActor(name, &parent->GetTransform());
    a->GetTransform().SetLocalScale({size, size, 1});
    auto* s = a->AddComponent<SpriteRenderer>();
    s->shape = std::move(shape);
    s->sortingOrder = order;
    s->lit = false;
    return s;
}

ParticleSystem* Sparks(World& w, Actor* parent, std::uint32_t rgb, int count, float life, float speed) {
    Actor* a = w.CreateActor("Sparks", &parent->GetTransform());
    auto* p = a->AddComponent<ParticleSystem>();
    p->looping = false;
    p->duration = life * 2;
    p->rateOverTime = 0;
    p->bursts = {{0, count}};
    p->startLifetime = {life * 0.5f, life};
    p->startSpeed = {speed * 0.4f, speed};
    p->startSize = {0.08f, 0.18f};
    p->shape = ParticleSystem::EmitShape::Circle;
    p->angle = 180;
    p->radius = 0.1f;
    p->drag = 2.5f;
    p->look = ParticleSystem::Look::Spark;
    p->startColor = art::C(rgb);
    p->colorOverLifetime = Gradient({{0, Color::White()}, {1, art::C(rgb)}}, {{0, 1}, {1, 0}});
    p->sortingOrder = 46;
    return p;
}

AudioSource* OneShotSound(Actor* a, const char* clip, float volume) {
    auto* s = a->AddComponent<AudioSource>();
    s->SetClip(SoundBank::Get(clip));
    s->SetVolume(volume);
    s->playOnEnable = true;
    return s;
}

Quat AimRotation(Vec2 dir) {
    const Vec2 d = dir.Normalized();
    return Quat::LookRotation(Vec3(-d.x, -d.y, 0), {0, 0, -1});
}

// Undoes the aim for straight up, so a picture drawn pointing along +y and turned by
// `AimRotation(dir) * PlaneFromAim()` points along `dir`.
Quat PlaneFromAim() {
    return AimRotation({0, 1}).Inverse();
}

// 0 degrees gives (0, -1), straight down; 90 gives (1, 0), towards +x.
Quat AimRotationDeg(float degreesFromDown) {
    const float r = degreesFromDown * kDeg2Rad;
    return AimRotation({std::sin(r), -std::cos(r)});
}

namespace {
// `duration` is the full length of a pop but the period of one cycle for the other modes, where it
// is a divisor and must not be zero.
EffectMotion* Motion(Actor* a, EffectMotion::Mode mode, float duration, float from, float to) {
    auto* m = a->AddComponent<EffectMotion>();
    m->mode = mode;
    m->duration = duration;
    m->from = from;
    m->to = to;
    return m;
}
} // namespace

void PopAnimation(Actor* a, float duration, float from, float to) {
    Motion(a, EffectMotion::Mode::Pop, duration, from, to);
}
void PulseAnimation(Actor* a, float period, float lo, float hi) {
    Motion(a, EffectMotion::Mode::Pulse, period, lo, hi);
}
void TwinkleAnimation(Actor* a, float period) {
    Motion(a, EffectMotion::Mode::Twinkle, period, 0.6f, 1.0f);
}

// Runs before the first `Update` and takes the current scales and alphas as the base, so sprites
// must already be in place and at their resting size.
void EffectMotion::Start() {
    static std::vector<SpriteRenderer*> sprites; // scratch, main thread only
    sprites.clear();
    GetActor().GetComponentsInChildren<SpriteRenderer>(sprites, true);
    items_.clear();
    for (SpriteRenderer* s : sprites)
        items_.push_back({s, s->GetTransform().LocalScale(), s->color.a, s->GetActor().Name() == "Flash"});
    // A random start within one turn keeps copies that appear together from pulsing in step.
    phase_ = GameRandom().Range(0.0f, 6.283f);
    t_ = 0;
    settled_ = false;
}

void EffectMotion::Update() {
    if (settled_) return;
    const float dt = static_cast<float>(GetWorld().Time().DeltaTime);
    t_ += dt;
    // Read every frame, so a changed setting also reaches a pop that is already running.
    const float flash = mode == Mode::Pop ? AccessOptions::FlashScale() : 1.0f;
    // the frame a pop reaches its end writes its final values once more; they hold from then on
    if (mode == Mode::Pop && !(duration > 0 && t_ < duration)) settled_ = true;
    // pulses and twinkles: one wave for all their pictures
    const float w = mode == Mode::Pop ? 0 : 0.5f + 0.5f * std::sin((t_ / duration) * 6.283f + phase_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        SpriteRenderer* s = items_[i].sprite.Get();
        if (!s) continue;
        Transform& t = s->GetTransform();
        switch (mode) {
        case Mode::Pop: {
            const float k = duration > 0 ? math::Clamp01(t_ / duration) : 1;
            const float ease = 1 - (1 - k) * (1 - k);
            // the first picture is the flash: it grows and is gone first
            const float grow = from + (to - from) * ease * (i == 0 ? 1.2f : 1.0f);
            // Popping from 1 to 3 at half time, `ease` is 0.75: the first sprite is at 2.8 times
            // its size, the others at 2.5.
            t.SetLocalScale(items_[i].scale * grow);
            s->color.a = items_[i].alpha * (1 - k) * (1 - k * (i == 0 ? 0.5f : 0.0f)) * (items_[i].flash ? flash : 1.0f);
            break;
        }
        case Mode::Pulse: {
            t.SetLocalScale(items_[i].scale * (from + (to - from) * w));
            break;
        }
        case Mode::Twinkle: {
            if (i == 0) {
                t.SetLocalScale(items_[i].scale * (0.92f + 0.12f * w));
            } else {
                t.SetLocalEulerAngles({0, 0, t_ * 90});
                // `w` counts twice, so the glint vanishes fully at the bottom of the wave: with
                // 0.6 to 1.0, `w` 0.5 gives 0.4 of the alpha and `w` 0 gives none.
                s->color.a = items_[i].alpha * (from + (to - from) * w) * w;
            }
            break;
        }
        }
    }
}

} // namespace combat::content::kit
