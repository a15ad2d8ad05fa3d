/*
 * Flies an enemy bullet from its first frame until it leaves the field or blows up. Start settles
 * its rotation, sound, friction and optional fuse; Update then moves it, tests the new position
 * and slows it for the next frame. Bullets share the time of the last firing sound, so a volley
 * does not play one sound per bullet.
 */
#include "game/combat/SFEnemyBullet.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Renderer.h"

#include "game/combat/CombatOps.h"

using namespace engine;

void SFEnemyBullet::Start() {
    combat::EnsureCombatOps();
    World& w = GetWorld();
    const auto now = static_cast<float>(w.Time().GameTime);
    if (!Directional) GetTransform().SetRotation(Quat::Identity());
    // At least a second of game time lies between two sounds: after one at 10.0, a bullet starting
    // at 10.5 stays silent and one at 11.1 is heard.
    if (AudioSource* a = Aud.Get(); a && SoundTime < now - 1) {
        a->PlayOneShot(ShootSound.Get());
        SoundTime = now;
    }
    if (Explosion.Get()) Invoke("Explode", GameRandom().Range(BlowUpAfterMin, BlowUpAfterMax));
    Friction = GameRandom().Range(FrictionMin, FrictionMax);
}

void SFEnemyBullet::Update() {
    if (Melee) return;
    Actor& actor = GetActor();
    World& w = actor.GetWorld();
    const float dt = static_cast<float>(w.Time().DeltaTime);
    Transform& t = actor.GetTransform();
    Vec3 step, at;
    if (!t.Parent() && !Directional && !IgnoreParentRotation && !PositionAnchor) {
        // most shots: at the root, so the world position is the local one, and one write a frame
        Vec3 p = t.LocalPosition();
        // Depth eases back to 0, where play takes place; the clamp keeps a long frame from
        // carrying it past.
        if (p.z != 0) p.z += (0 - p.z) * math::Clamp01(5 * dt);
        step = Velocity * dt;
        at = p + step;
        t.SetLocalPosition(at);
    } else {
        Vec3 p = t.Position();
        if (p.z != 0) {
            p.z += (0 - p.z) * math::Clamp01(5 * dt);
            t.SetPosition(p);
        }
        if (IgnoreParentRotation) t.SetRotation(Quat::Identity());
        if (Transform* anchor = PositionAnchor ? PAnchor.Get() : nullptr) t.SetPosition(anchor->Position());
        // A directional shot reads Velocity.y alone, as a speed along its own axis. For an
        // anchored shot the step is added to the anchor's position afresh each frame, so it does
        // not build up.
        step = Directional ? -t.Forward() * (Velocity.y * dt) : Velocity * dt;
        t.SetPosition(t.Position() + step);
        at = t.Position();
    }
    // Falling below the bottom edge removes any moving bullet, but leaving by a side or the top
    // does so only if nothing would be lost with it.
    if (at.y < kBottomEdge || (Gone(at, step) && Droppable())) {
        w.Destroy(&actor);
        return;
    }
    // Dividing slows the bullet without ever reversing it, however long the frame: Friction 1 at
    // 0.02 seconds divides by 1.02.
    if (Friction > 0) Velocity = Velocity / (1 + Friction * dt);
}

bool SFEnemyBullet::Gone(Vec3 p, Vec3 step) {
    // A bullet at x = 25 still heading left is kept, since it can re-enter; one standing still
    // there counts as gone.
    return (p.x > kGoneX && step.x >= 0) || (p.x < -kGoneX && step.x <= 0) || (p.y > kGoneY && step.y >= 0);
}

namespace {
// Pictures and hit boxes only: removing such an actor changes nothing but what nobody can see.
bool Passive(const Actor& a, const Component* self) {
    for (const Component* c : a.Components())
        if (c != self && !dynamic_cast<const Renderer*>(c) && !dynamic_cast<const Collider2D*>(c) &&
            !dynamic_cast<const AudioSource*>(c))
            return false;
    // The bullet component is excused on the root only, so children are checked with no exception.
    for (const Transform* child : a.GetTransform().Children())
        if (!Passive(child->GetActor(), nullptr)) return false;
    return true;
}
} // namespace

bool SFEnemyBullet::Droppable() {
    // only a bullet that nothing but its own velocity moves, that holds nothing timed and whose shot is no
    // longer heard
    if (PositionAnchor || PAnchor.Get() || Explosion.Get() || GetTransform().Parent()) return false;
    // The walk over the whole hierarchy is done once and remembered, which relies on the kinds of
    // components staying the same afterwards.
    if (!_passive) _passive = Passive(GetActor(), this);
    if (!*_passive) return false;
    const AudioSource* a = GetActor().GetComponent<AudioSource>();
    return !a || (!a->IsPlaying() && a->OneShotsPlaying() == 0);
}

void SFEnemyBullet::Explode() {
    if (Actor* tpl = Explosion.Get()) GetWorld().Spawn(*tpl, GetTransform().Position(), tpl->GetTransform().Rotation());
    GetWorld().Destroy(&GetActor());
}
