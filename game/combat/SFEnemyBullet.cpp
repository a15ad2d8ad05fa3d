#include "game/combat/SFEnemyBullet.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

#include "game/combat/CombatOps.h"

using namespace engine;

void SFEnemyBullet::Start() {
    combat::EnsureCombatOps();
    World& w = GetWorld();
    const auto now = static_cast<float>(w.Time().GameTime);
    if (!Directional) GetTransform().SetRotation(Quat::Identity());
    if (AudioSource* a = Aud.Get(); a && SoundTime < now - 1) {
        a->PlayOneShot(ShootSound.Get());
        SoundTime = now;
    }
    if (Explosion.Get()) Invoke("Explode", GameRandom().Range(BlowUpAfterMin, BlowUpAfterMax));
    Friction = GameRandom().Range(FrictionMin, FrictionMax);
}

void SFEnemyBullet::Update() {
    if (Melee) return;
    const float dt = static_cast<float>(GetWorld().Time().DeltaTime);
    Transform& t = GetTransform();
    Vec3 p = t.Position();
    if (p.z != 0) {
        p.z += (0 - p.z) * math::Clamp01(5 * dt);
        t.SetPosition(p);
    }
    if (IgnoreParentRotation) t.SetRotation(Quat::Identity());
    if (Transform* anchor = PAnchor.Get()) t.SetPosition(anchor->Position());
    const Vec3 step = Directional ? -t.Forward() * (Velocity.y * dt) : Velocity * dt;
    t.SetPosition(t.Position() + step);
    if (t.Position().y < kBottomEdge) {
        GetWorld().Destroy(&GetActor());
        return;
    }
    if (Friction > 0) Velocity = Velocity / (1 + Friction * dt);
}

void SFEnemyBullet::Explode() {
    if (Actor* tpl = Explosion.Get()) GetWorld().Spawn(*tpl, GetTransform().Position(), tpl->GetTransform().Rotation());
    GetWorld().Destroy(&GetActor());
}
