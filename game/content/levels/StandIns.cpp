/*
 * Runs a playable ship and the objects around it, all driven by per-frame updates. The ship turns
 * pointer, stick and key input into a clamped position, and while steered it clones its Bolt
 * template above itself. Bolts look for colliders on the enemy layer and pass their damage to
 * SFEnemyHP. Pickups find the ship through the player tag and write straight into its
 * CreditsCollected and PowerLevel, and PowerLevel in turn decides how many bolts the next shot
 * has. The two effect components only count time.
 */
#include "game/content/levels/StandIns.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/levels/SFLevel.h"

namespace levelcontent {

using namespace engine;

namespace {
// Bit 10 alone, so the body overlap and the bolt ray both see colliders of layer 10 and pass over
// the rest.
constexpr std::uint32_t kEnemyMask = 1u << 10;

// Depends on an actor named "Sounds" that carries an AudioSource; a scene without one simply stays
// silent. The lookup is done again on each call, so nothing is cached across scenes.
void PlayOneShot(World& w, const char* clip, float volume = 1) {
    if (Actor* m = w.FindActor("Sounds"))
        if (auto* s = m->GetComponent<AudioSource>()) s->PlayOneShot(SoundBank::Get(clip), volume);
}
} // namespace

// The flag is set before the level is told, so a call back into Pause() from there returns at
// once.
void StandInShip::Pause() {
    if (_paused) return;
    _paused = true;
    GetWorld().Time().TimeScale = 0;
    if (SFLevel* l = SFLevel::Find(GetWorld())) l->Pause();
}

// Sets the time scale to 1 rather than to a remembered value, so a slow motion running before the
// pause does not come back.
void StandInShip::Unpause() {
    _paused = false;
    GetWorld().Time().TimeScale = 1;
}

void StandInShip::Update() {
    World& w = GetWorld();
    const InputSystem& in = InputSystem::Of(w);
    // Read before the paused return below, otherwise Escape could not end a pause. _canPause gates
    // only this key; a direct call to Pause() ignores it.
    if (in.KeyPressedThisFrame(Key::Escape) && _canPause) {
        if (_paused) {
            if (SFLevel* l = SFLevel::Find(w)) l->UnPause();
        } else {
            Pause();
        }
    }
    if (_paused) return;
    const float dt = static_cast<float>(w.Time().DeltaTime);
    Transform& t = GetTransform();
    Vec3 p = t.Position();
    bool steering = false;
    // relative drag: the ship follows the pointer's movement, not the pointer
    if (in.PointerDown()) {
        steering = true;
        if (const Camera* cam = Camera::Main(w)) {
            // World height of the view divided by its pixel height: with an orthographic size of
            // 10 on 2000 pixels, one pixel is 0.01 units. The lower bound of 1 avoids a division
            // by zero.
            const float unitsPerPixel = 2 * cam->orthographicSize / std::max(cam->PixelHeight(), 1.0f);
            Vec2 d = in.MouseDelta();
            if (in.TouchCount() > 0) d = in.GetTouch(0).delta;
            p += Vec3{d.x, d.y, 0} * unitsPerPixel;
        }
    }
    Vec2 dir = in.PadStick(0, false);
    if (in.KeyHeld(Key::LeftArrow) || in.KeyHeld(Key::A)) dir.x -= 1;
    if (in.KeyHeld(Key::RightArrow) || in.KeyHeld(Key::D)) dir.x += 1;
    if (in.KeyHeld(Key::UpArrow) || in.KeyHeld(Key::W)) dir.y += 1;
    if (in.KeyHeld(Key::DownArrow) || in.KeyHeld(Key::S)) dir.y -= 1;
    if (dir.SqrLength() > 0.01f) {
        steering = true;
        p += Vec3{dir.x, dir.y, 0} * (Speed * dt);
    }
    p.x = math::Clamp(p.x, kMinX, kMaxX);
    p.y = math::Clamp(p.y, kMinY, kMaxY);
    t.SetPosition(p);
    // bank into the turn
    t.SetLocalEulerAngles({0, 0, -math::Clamp(dir.x, -1, 1) * 12});

    // Holding the pointer down counts as steering even when it does not move. The next shot is
    // timed from now, not from the last due time, so a long frame costs shots instead of causing a
    // burst.
    if ((steering || in.KeyHeld(Key::Space)) && w.Time().GameTime >= _nextShot) {
        _nextShot = w.Time().GameTime + FireInterval;
        Fire();
    }
    // a body contact destroys the enemy and flashes the ship
    if (Collider2D* hit = Physics2D::Of(w).OverlapCircle(p.xy(), 0.8f, kEnemyMask)) {
        // Enemies without DieFromCollision are left alone and cause no flash. The flash drops by 4
        // per second, so it is gone after a quarter of a second.
        if (auto* hp = hit->GetActor().GetComponentInParent<SFEnemyHP>(); hp && hp->DieFromCollision) {
            hp->Damage(1e15f);
            _flash = 1;
        }
    }
    if (ShapeRenderer* body = Body.Get()) {
        _flash = std::max(0.0f, _flash - 4 * dt);
        body->emission = Color(1, 0.3f, 0.3f, _flash);
    }
}

void StandInShip::Fire() {
    const Actor* tpl = Bolt.Get();
    if (!tpl) return;
    World& w = GetWorld();
    const Vec3 p = GetTransform().Position();
    // Levels 0, 1 and 2 give one, two and three bolts; higher levels add no more. The offsets are
    // centred on the ship: two bolts sit at -0.275 and 0.275, three at -0.55, 0 and 0.55.
    const int guns = 1 + std::min(PowerLevel, 2);
    for (int i = 0; i < guns; ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(guns - 1) / 2) * 0.55f;
        w.Instantiate(*tpl, p + Vec3{x, 1.3f, 0});
    }
    PlayOneShot(w, "Shot", 0.25f);
}

void StandInBolt::Update() {
    World& w = GetWorld();
    Transform& t = GetTransform();
    const float dt = static_cast<float>(w.Time().DeltaTime);
    const Vec3 from = t.Position();
    const Vec3 to = from + Vec3{0, Speed * dt, 0};
    t.SetPosition(to);
    // swept along the frame's travel so fast shots do not pass through
    const RaycastHit2D hit = Physics2D::Of(w).Raycast(from.xy(), {0, 1}, Speed * dt + 0.3f, kEnemyMask);
    if (hit.collider) {
        // The message goes to the collider's own actor. The direct call below is only for health
        // found on a different actor up the hierarchy, so one hit is not counted twice.
        hit.collider->GetActor().SendMessage("Damage", Damage);
        if (auto* hp = hit.collider->GetActor().GetComponentInParent<SFEnemyHP>();
            hp && &hp->GetActor() != &hit.collider->GetActor())
            hp->Damage(Damage);
        PlayOneShot(w, "Hit", 0.2f);
        w.Destroy(&GetActor());
        return;
    }
    // The ship stops at 49 and fires from 1.3 above itself, so new bolts start well below this
    // limit.
    if (to.y > 55) w.Destroy(&GetActor());
}

void SamplePickup::Start() {
    Random& r = GameRandom();
    _drift = {r.Range(-1.0f, 1.0f), r.Range(1.5f, 3.0f), 0};
    if (kind == Kind::Credit) {
        // bigger coins for bigger denominations
        const float s = Credits >= 1000 ? 1.6f : Credits >= 500 ? 1.4f : Credits >= 100 ? 1.2f : Credits >= 10 ? 1.0f : 0.8f;
        GetTransform().SetLocalScale({s, s, 1});
    }
}

void SamplePickup::Update() {
    World& w = GetWorld();
    const float dt = static_cast<float>(w.Time().DeltaTime);
    _age += dt;
    Transform& t = GetTransform();
    // a small pop upwards first, then a steady fall
    _drift.y = std::max(_drift.y - 6 * dt, -Fall);
    // The factor is held at zero or more, so a frame longer than half a second stops the sideways
    // drift instead of reversing it.
    _drift.x *= std::max(0.0f, 1 - 2 * dt);
    Vec3 p = t.Position() + _drift * dt;
    p.x = math::Clamp(p.x, -11, 11);
    if (kind != Kind::Credit) t.SetLocalEulerAngles({0, 0, std::sin(_age * 3) * 15});
    else t.Rotate(Vec3::Forward(), 90 * dt);
    if (Actor* player = w.FindWithTag(SFLevelPlayer::kTag)) {
        const Vec3 d = player->GetTransform().Position() - p;
        const float dist = d.Length();
        // The step is capped at the remaining distance, so the pull cannot overshoot the ship. The
        // collection test below still uses the distance measured before the pull.
        if (dist < 4) p += d.Normalized() * (std::min(dist, 14 * dt)); // the magnet
        if (dist < 1.0f) {
            if (auto* ship = player->GetComponent<StandInShip>()) {
                // A power-up adds one level, a MaxPowerUp two, up to 20: level 19 plus 2 ends at
                // 20.
                if (kind == Kind::Credit) ship->CreditsCollected += Credits;
                else ship->PowerLevel = std::min(ship->PowerLevel + (kind == Kind::MaxPowerUp ? 2 : 1), 20);
            }
            PlayOneShot(w, kind == Kind::Credit ? "Pickup" : "PowerUp", 0.5f);
            w.Destroy(&GetActor());
            return;
        }
    }
    t.SetPosition(p);
    if (p.y < -15) {
        if (kind == Kind::Credit) SFLevel::MissedCoin = true;
        w.Destroy(&GetActor());
    }
}

void TimedRemove::Start() {
    if (!Sound.empty()) PlayOneShot(GetWorld(), Sound.c_str(), 0.6f);
    GetWorld().Destroy(&GetActor(), Seconds);
}

void FlashFade::Update() {
    _t += static_cast<float>(GetWorld().Time().DeltaTime);
    // k runs from 1 down to 0 over Life. Halfway, at 0.5, the glow is at 0.4 because it falls with
    // the square, the ring has grown from 0.6 to 2.2, and its alpha is 0.5.
    const float k = math::Clamp01(1 - _t / Life);
    if (Glow* g = Light.Get()) g->intensity = 1.6f * k * k;
    if (ShapeRenderer* r = Ring.Get()) {
        const float s = 0.6f + 3.2f * (1 - k);
        r->GetTransform().SetLocalScale({s, s, 1});
        r->color.a = k;
    }
}

} // namespace levelcontent
