/*
 * Moves divers at the player, runs the shooters' volleys, shields, rocks and charges, and passes
 * hits on sub-parts to the actor with the health. Actions arrive by name, so each Created that
 * needs the names makes sure they are registered. In a shooter, Activate sets the first firing
 * time and LateUpdate raises animator triggers; key frames then call SpawnBullets, Throw or
 * ChargePlayer. A charge therefore takes two steps: lost health raises the trigger, and
 * ChargePlayer starts the movement.
 */
#include "game/combat/SFEnemyAttacks.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Drawables.h"
#include "engine/render/Particles.h"
#include "game/combat/CombatHooks.h"
#include "game/combat/CombatOps.h"
#include "game/combat/SFEnemyBullet.h"

using namespace engine;

namespace {
constexpr const char* kPlayerTag = "Player";

// A missing animator or parameter is passed over, so enemies whose animations lack a trigger can
// share this code.
void Trigger(Animator* a, const char* name) {
    if (a && a->HasParameter(name)) a->SetTrigger(name);
}

Transform* FindPlayer(World& w) {
    Actor* p = w.FindWithTag(kPlayerTag);
    return p ? &p->GetTransform() : nullptr;
}
} // namespace

// ---- diver

void SFEnemy1::Created() {
    combat::EnsureCombatOps();
}

void SFEnemy1::Activate() {
    Trigger(Anim.Get(), "Activate");
}

void SFEnemy1::AttackPlayer() {
    Rigidbody2D* rig = Rig.Get();
    if (!rig) return;
    if (Transform* p = FindPlayer(GetWorld())) {
        Vec3 d = p->Position() - GetTransform().Position();
        // A player at practically the same spot gives no direction; the zero vector then leaves
        // the diver standing instead of dividing by a length near zero.
        d = d.Length() > 1e-5f ? d.Normalized() : Vec3{};
        rig->velocity = Vec2(d.x, d.y) * ActivatedSpeed;
    } else {
        // With no player in the scene the diver goes straight down.
        rig->velocity = Vec2(0, -1) * ActivatedSpeed;
    }
}

// ---- shooter

void SFEnemy2::Created() {
    combat::EnsureCombatOps();
}

void SFEnemy2::Start() {
    World& w = GetWorld();
    if (Animator* a = Anim.Get(); a && a->HasParameter("IdleSpeed"))
        a->SetFloat("IdleSpeed", GameRandom().Range(0.8f, 1.2f));
    if (Transform* holder = ThrowableParent.Get(); holder && !Throwables.empty()) {
        const int i = GameRandom().Index(static_cast<int>(Throwables.size()));
        if (Actor* tpl = Throwables[static_cast<std::size_t>(i)].Get()) {
            Actor* rock = w.Instantiate(*tpl, holder->Position(), Quat::Identity());
            // Held still before it is parented, so the rock stays with its holder until Throw sets
            // it moving.
            combat::hooks::SetRockMoving(*rock, false, 0);
            rock->GetTransform().SetParent(holder, true);
            Throwable = rock;
        }
    }
    // LateUpdate measures the opening from these rest positions. Adding to the current positions
    // instead would push the halves further out each frame.
    if (Transform* h = Half1.Get()) _half1Rest = h->LocalPosition();
    if (Transform* h = Half2.Get()) _half2Rest = h->LocalPosition();
    if (ChargePlayerOnHit)
        if (auto hp = combat::hooks::EnemyHP(GetActor())) _maxHP = *hp;
}

void SFEnemy2::Activate() {
    _active = true;
    Trigger(Anim.Get(), "Activate");
    // The first wait may be as short as half the minimum: with the defaults it lies between 2.5
    // and 10 seconds, later ones between 5 and 10.
    _nextShoot = GetWorld().Time().GameTime + GameRandom().Range(ShootDelayMin * 0.5f, ShootDelayMax);
    // Taken again on activation, so health lost before this moment does not count as the first
    // hit.
    if (ChargePlayerOnHit)
        if (auto hp = combat::hooks::EnemyHP(GetActor())) _maxHP = *hp;
}

// A factor of 2 turns the default waits of 5 to 10 seconds into 2.5 to 5. Repeated calls compound,
// a firing time already drawn stays, and zero is ignored because it would divide by zero.
void SFEnemy2::AttacksMultiplier(float m) {
    if (m == 0) return;
    ShootDelayMin /= m;
    ShootDelayMax /= m;
}

void SFEnemy2::LateUpdate() {
    World& w = GetWorld();
    const double now = w.Time().GameTime;
    const float dt = static_cast<float>(w.Time().DeltaTime);
    if (_active && now > _nextShoot && ShootDelayMin != -1) {
        Trigger(Anim.Get(), "Attack");
        _nextShoot = now + GameRandom().Range(ShootDelayMin, ShootDelayMax);
    }

    if (Transform* h1 = Half1.Get()) {
        // the halves and the collider follow the slider, which rests most of the time: written on change
        const float open = 0.5f * ShieldWidth * WidthSlider;
        // With ShieldWidth 4 and WidthSlider 0.5, open is 1, so each half sits one unit outwards
        // from its rest position.
        const Vec3 at1 = _half1Rest + Vec3(-open, 0, 0);
        if (!SameBits(h1->LocalPosition(), at1)) h1->SetLocalPosition(at1);
        Transform* h2 = Half2.Get();
        const Vec3 at2 = _half2Rest + Vec3(open, 0, 0);
        if (h2 && !SameBits(h2->LocalPosition(), at2)) h2->SetLocalPosition(at2);
        if (LineRenderer* line = ShieldLine.Get()) {
            if (line->PositionCount() < 2) line->SetPositionCount(2);
            // the beam reaches past each emitter along the carrier's own axis, so it stays whole when the
            // carrier turns along its path
            const Vec3 reach = GetTransform().TransformDirection(Vec3(0.5f, 0, 0));
            line->SetPosition(0, h1->Position() - reach);
            line->SetPosition(1, (h2 ? h2->Position() : h1->Position()) + reach);
        }
        // The same numbers give a box 4 * 0.5 + 2 = 4 wide; a closed shield still keeps a width of
        // 2.
        const Vec2 size{ShieldWidth * WidthSlider + 2, 1};
        if (BoxCollider2D* c = ShieldCollider.Get(); c && !SameBits(c->Size(), size)) c->SetSize(size);
    }

    if (ChargePlayerOnHit && _active) {
        // Raised once per shooter; the comparison is strict, so full health does not set it off.
        if (!_chargeTriggered) {
            if (auto hp = combat::hooks::EnemyHP(GetActor()); hp && *hp < _maxHP) {
                _chargeTriggered = true;
                Trigger(Anim.Get(), "Charge");
            }
        }
        if (_charging) {
            // Each frame closes a share of the gap to ChargeSpeed: at 0.02 seconds a tenth, so
            // from 0 towards 5 the speed goes 0.5, then 0.95. The clamp stops a long frame from
            // overshooting.
            _chargeSpeed += (ChargeSpeed - _chargeSpeed) * math::Clamp01(5 * dt);
            Transform& t = GetTransform();
            // Steering ends once the charger is level with the target or below it; it then keeps
            // its last tilt and runs on.
            if (Transform* target = _player.Get(); target && t.Position().y > target->Position().y) {
                const Vec3 d = target->Position() - t.Position();
                const Vec2 dxy(d.x, d.y);
                // A target straight below is 90 degrees from the left axis and gives a tilt of 0.
                // One equally far right and down gives 135 - 90 = 45, held to 30; the mirror case
                // on the left ends at -30.
                const float desired =
                    dxy.Length() > 1e-5f ? math::Clamp(math::Angle(Vec2(-1, 0), dxy) - 90, -30, 30) : -30.0f;
                const float z = t.EulerAngles().z;
                const float next = z + math::DeltaAngle(z, desired) * math::Clamp01(dt);
                t.SetEulerAngles({0, 0, next});
            }
            // the step is taken in the actor's own axes, so a tilted charger drifts twice its tilt
            t.Translate(-t.Up() * (_chargeSpeed * dt * 4), false);
        }
    }
}

void SFEnemy2::SpawnBullets() {
    if (ParticleSystem* p = ShootParts.Get()) p->Play();
    Actor* tpl = EnemyBullet.Get();
    if (!tpl) return;
    World& w = GetWorld();
    for (auto& s : BulletSpawners) {
        Transform* sp = s.Get();
        if (!sp) continue;
        Actor* b = w.Spawn(*tpl, sp->Position(), sp->Rotation());
        if (!b) continue;
        // Only bullets with an anchor are tied to the enemy's health and removed along with it.
        if (auto* eb = b->GetComponent<SFEnemyBullet>(); eb && eb->PAnchor.Get())
            combat::hooks::AttachToEnemy(GetActor(), *b);
    }
}

void SFEnemy2::Throw() {
    Actor* rock = Throwable.Get();
    if (!rock) return;
    Transform& rt = rock->GetTransform();
    // Detached before it is turned, so the heading set below is no longer carried along by the
    // enemy.
    rt.SetParent(nullptr, true);
    combat::hooks::SetRockMoving(*rock, true, 360);
    Vec3 d{};
    if (Transform* p = FindPlayer(GetWorld())) {
        d = p->Position() - GetTransform().Position();
        d = d.Length() > 1e-5f ? d.Normalized() : Vec3{};
    }
    // Without a player, or with one exactly here, there is no angle to measure and a fixed heading
    // is used.
    const float z = d == Vec3{} ? -90.0f : math::Angle(Vec2(d.x, d.y), Vec2(-1, 0)) - 90;
    // the rock's graphic keeps its world pose while the rock turns to its heading
    Transform* gfx = rt.ChildCount() > 0 ? rt.GetChild(0) : nullptr;
    const Quat gfxRot = gfx ? gfx->Rotation() : Quat::Identity();
    rt.SetRotation(Quat::Euler(0, 0, z));
    if (gfx) gfx->SetRotation(gfxRot);
    // A second Throw finds nothing held and returns at once.
    Throwable = nullptr;
}

void SFEnemy2::ChargePlayer() {
    if (Transform* p = FindPlayer(GetWorld())) {
        // The target is looked up once and kept for LateUpdate; without a player the charge does
        // not start.
        _player = p;
        _charging = true;
    }
}

// ---- parts and variations

void SFEnemyPartCollider::Created() {
    combat::EnsureCombatOps();
}

void SFEnemyPartCollider::Damage(float value) {
    if (Actor* a = HPScript.Get()) a->SendMessage("Damage", value);
}

void SFEnemyPartCollider::Row(std::int32_t row) {
    if (Actor* a = HPScript.Get()) a->SendMessage("Row", row);
}

Actor* SFEnemyVariation::GetVariation(std::int32_t index) {
    // Counting starts at 1: with three entries, index 1 gives the first, while 0 and 4 give this
    // actor.
    if (index >= 1 && index <= static_cast<std::int32_t>(enemyVariations.size()))
        return enemyVariations[static_cast<std::size_t>(index - 1)].Get();
    return &GetActor();
}
