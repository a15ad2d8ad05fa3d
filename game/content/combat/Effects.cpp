#include "game/content/combat/Effects.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Drawables.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprites.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/SFEnemyBullet.h"
#include "game/combat/SFExplosion.h"
#include "game/combat/SFMortarBullet.h"
#include "game/combat/SFPowerUp.h"
#include "game/content/combat/CombatArt.h"
#include "game/content/combat/ContentKit.h"
#include "game/content/combat/ShotLooks.h"

namespace combat::content {

using namespace engine;
using art::C;

Effects::Effects(World& world)
    : world_(world) {
    // hits: a quick white pop, tinted by the bullet's level colour through its glow
    {
        Actor* a = world.CreateTemplate("HitSpark");
        kit::Sprite(world, a, "Flash", art::SoftGlow(0xE8FBFF), 0.9f, 40);
        kit::Sprite(world, a, "Cross", art::Sparkle(), 0.7f, 41);
        HitSpark = a;
    }
    {
        Actor* a = world.CreateTemplate("LaserSpark");
        kit::Sprite(world, a, "Flash", art::SoftGlow(0xE8FBFF), 1.3f, 40);
        auto* p = kit::Sparks(world, a, 0xCFF8FF, 10, 0.25f, 7);
        p->looping = true;
        p->rateOverTime = 60;
        LaserSpark = a;
    }
    {
        // a rocket's blast: area damage to enemies, drawn at a third of its damage radius
        Actor* a = world.CreateTemplate("RocketBlast");
        auto* e = a->AddComponent<SFExplosion>();
        e->ShakeAmount = 0.12f;
        e->Mask = LayerBit(kEnemyLayer);
        Actor* gfx = world.CreateActor("GFX", &a->GetTransform());
        gfx->GetTransform().SetLocalScale({0.33f, 0.33f, 1});
        e->Parts.emplace_back(kit::Sprite(world, gfx, "Flash", art::SoftGlow(0xFFFFFF), 2.2f, 42));
        e->Parts.emplace_back(kit::Sprite(world, gfx, "Ring", art::RingShape(0xBFEFFF, 0.08f), 1.6f, 43));
        auto* sparks = kit::Sparks(world, gfx, 0xD8F6FF, 14, 0.35f, 9);
        e->ColorParts.emplace_back(sparks);
        e->Parts.emplace_back(sparks);
        kit::PopAnimation(gfx, 0.35f, 0.4f, 1.6f);
        kit::OneShotSound(a, "ExplosionSmall", 0.35f);
        RocketBlast = a;
    }
    SmallExplosion = MakeExplosion("SmallExplosion", 1.2f, 0xFF9A3A, 0.15f, true);
    Explosion = MakeExplosion("Explosion", 2.4f, 0xFF6A2A, 0.35f, true);
    BigExplosion = MakeExplosion("BigExplosion", 4.5f, 0xFF5A1A, 0.8f, true);
    PlayerExplosion = MakeExplosion("PlayerExplosion", 5.0f, 0x6FE6FF, 1.0f, true);
    {
        Actor* a = world.CreateTemplate("Debris");
        auto* p = a->AddComponent<ParticleSystem>();
        p->looping = false;
        p->rateOverTime = 0;
        p->bursts = {{0, 16}};
        p->duration = 2;
        p->startLifetime = {0.8f, 1.6f};
        p->startSpeed = {2, 7};
        p->startSize = {0.18f, 0.42f};
        p->angularVelocity = {-400, 400};
        p->shape = ParticleSystem::EmitShape::Circle;
        p->radius = 0.5f;
        p->angle = 180;
        p->drag = 1.2f;
        p->look = ParticleSystem::Look::Shard;
        p->blend = BlendMode::Alpha;
        p->startColor = C(0x8A7A9A);
        p->startColor2 = C(0xFF8A4A);
        p->randomColor = true;
        p->colorOverLifetime = Gradient({{0, C(0xFFFFFF)}, {1, C(0x6A5A7A)}}, {{0, 1}, {0.7f, 1}, {1, 0}});
        p->sortingOrder = 18;
        Debris = a;
    }
    Credit = MakePickup("Credit", "Credit");
    PowerUp = MakePickup("PowerUp", "PowerUp");
    PowerUpMax = MakePickup("PowerUpMax", "PowerUpMax");

    EnemyShot = MakeEnemyShot("EnemyShot", false, 0xFF2F7A, 0.27f, false);
    EnemyShotBig = MakeEnemyShot("EnemyShotBig", false, 0xFF7A1A, 0.4f, false);
    EnemyAimed = MakeEnemyShot("EnemyAimed", false, 0xFF3A3A, 0.3f, true);
    EnemyNeedle = MakeEnemyShot("EnemyNeedle", true, 0xFF6A1A, 0.3f, true);
    {
        Actor* a = world.CreateTemplate("MortarBlast");
        auto* e = a->AddComponent<SFExplosion>();
        e->ShakeAmount = 0.3f;
        e->Damage = 4;
        e->Radius = 1.7f;
        e->DamagePlayer = true;
        e->Mask = LayerBit(kPlayerLayer);
        e->Parts.emplace_back(kit::Sprite(world, a, "Flash", art::SoftGlow(0xFFB060), 4.2f, 42));
        e->Parts.emplace_back(kit::Sprite(world, a, "Ring", art::RingShape(0xFF7A3A, 0.07f), 3.4f, 43));
        e->Parts.emplace_back(kit::Sparks(world, a, 0xFFC080, 22, 0.5f, 11));
        kit::PopAnimation(a, 0.5f, 0.3f, 1.0f);
        kit::OneShotSound(a, "Explosion", 0.6f);
        MortarBlast = a;
    }
    {
        Actor* a = world.CreateTemplate("MortarMarker");
        auto* t = a->AddComponent<SFTargetExplosion>();
        t->Explosion = MortarBlast;
        t->Delay = 1.4f;
        kit::Sprite(world, a, "Ring", art::TargetMarker(), 3.4f, 8);
        kit::PulseAnimation(a, 0.35f, 0.85f, 1.05f);
        kit::OneShotSound(a, "Warning", 0.25f);
        MortarMarker = a;
    }
    {
        Actor* a = world.CreateTemplate("MortarShell");
        auto* m = a->AddComponent<SFMortarBullet>();
        m->TargetPref = MortarMarker;
        m->AttackArea = {0, 8, 18, 12};
        m->SpawnDelayMin = 0.55f;
        m->SpawnDelayMax = 0.8f;
        a->AddComponent<SFEnemyBullet>()->Velocity = {0, 9, 0}; // it rises out of the tube, harmless
        SpriteRenderer* shell = kit::Sprite(world, a, "GFX", art::MortarShell(), 1.2f, 30);
        ShotLooks::Of(world).Dress(*shell, art::MortarShell(), art::ContrastDiamond(0.34f));
        kit::OneShotSound(a, "Mortar", 0.5f);
        MortarShell = a;
    }
}

Actor* Effects::MakeExplosion(const char* name, float size, std::uint32_t rgb, float shake, bool sound) {
    World& w = world_;
    Actor* a = w.CreateTemplate(name);
    auto* e = a->AddComponent<SFExplosion>();
    e->ShakeAmount = shake;
    e->Damage = 0;
    e->Parts.emplace_back(kit::Sprite(w, a, "Flash", art::SoftGlow(0xFFF2D0), size * 1.6f, 44));
    e->Parts.emplace_back(kit::Sprite(w, a, "Fire", art::SoftGlow(rgb), size * 1.1f, 43));
    e->Parts.emplace_back(kit::Sprite(w, a, "Ring", art::RingShape(0xFFD0A0, 0.06f), size * 1.3f, 45));
    auto* sparks = kit::Sparks(w, a, 0xFFE0B0, static_cast<int>(10 + size * 8), 0.55f, 6 + size * 3);
    e->Parts.emplace_back(sparks);
    e->ColorParts.emplace_back(sparks);
    auto* light = a->AddComponent<Glow>();
    light->range = size * 2.2f;
    light->color = C(rgb, 0.5f);
    light->sortingOrder = 2;
    e->ColorLight = light;
    kit::PopAnimation(a, 0.55f, 0.25f, 1.25f);
    if (sound) kit::OneShotSound(a, size > 3 ? "Explosion" : "ExplosionSmall", size > 3 ? 0.8f : 0.5f);
    return a;
}

Actor* Effects::MakePickup(const char* name, const char* tag) {
    World& w = world_;
    Actor* a = w.CreateTemplate(name);
    a->SetTag(tag);
    a->SetLayer(kPickupLayer);
    auto* col = a->AddComponent<CircleCollider2D>();
    col->SetTrigger(true);
    auto* p = a->AddComponent<SFPowerUp>();
    const bool credit = std::string_view(tag) == "Credit";
    col->SetRadius(credit ? 0.45f : 0.7f);
    p->MoveSpeed = credit ? 4 : 3;
    Actor* gfx = w.CreateActor("GFX", &a->GetTransform());
    ShapeRef shape = credit ? art::Credit() : (std::string_view(tag) == "PowerUp" ? art::PowerUp() : art::PowerUpMax());
    auto* icon = gfx->AddComponent<SpriteRenderer>();
    icon->shape = shape;
    icon->sortingOrder = 25;
    icon->lit = false;
    if (!credit) gfx->GetTransform().SetLocalScale({1.5f, 1.5f, 1});
    kit::Sprite(w, gfx, "Glint", art::Sparkle(), 0.6f, 26);
    kit::TwinkleAnimation(gfx, credit ? 0.9f : 0.6f);
    p->CreditsGFX = &gfx->GetTransform();
    // the pickup effect: a ring of light and a chime where it was collected; a template of its own, so that
    // both the pickup and its effect go back to their pools whole
    Actor* fx = w.CreateTemplate("PickupFX");
    kit::Sprite(w, fx, "Ring", art::RingShape(credit ? 0xFFE08A : 0x9AFFC0, 0.1f), 1.6f, 27);
    kit::Sparks(w, fx, credit ? 0xFFE9A0 : 0xB0FFD0, credit ? 6 : 14, 0.35f, credit ? 4 : 7);
    kit::PopAnimation(fx, 0.3f, 0.4f, 1.8f);
    kit::OneShotSound(fx, credit ? "Pickup" : "PowerUp", credit ? 0.35f : 0.7f);
    p->Effect = fx;
    return a;
}

Actor* Effects::MakeEnemyShot(const char* name, bool needle, std::uint32_t rgb, float radius, bool aimed) {
    World& w = world_;
    Actor* a = w.CreateTemplate(name);
    a->SetLayer(kEnemyBulletLayer);
    auto* col = a->AddComponent<CircleCollider2D>();
    col->SetTrigger(true);
    col->SetRadius(radius * 0.75f); // a little inside the picture: a graze is not a hit
    auto* b = a->AddComponent<SFEnemyBullet>();
    b->Directional = aimed;
    b->Velocity = aimed ? Vec3{0, needle ? 11.0f : 8.0f, 0} : Vec3{0, -8, 0};
    b->Aud = a->AddComponent<AudioSource>();
    b->Aud->SetVolume(0.4f);
    b->ShootSound = SoundBank::Get("EnemyShot");
    ShapeRef shape = needle ? art::EnemyNeedle(rgb) : art::EnemyOrb(rgb, radius);
    ShapeRef contrast = needle ? art::ContrastNeedle(0.42f) : art::ContrastOrb(radius);
    SpriteRenderer* s = nullptr;
    if (aimed) {
        // aimed shots fly along their own backward axis; the picture is turned back into the play plane
        Actor* gfx = w.CreateActor("GFX", &a->GetTransform());
        gfx->GetTransform().SetLocalRotation(kit::PlaneFromAim());
        gfx->GetTransform().SetLocalScale(needle ? Vec3{1.4f, 1.4f, 1} : Vec3{1, 1, 1});
        s = gfx->AddComponent<SpriteRenderer>();
    } else {
        // one actor a shot: there are thousands
        s = a->AddComponent<SpriteRenderer>();
    }
    s->sortingOrder = 50;
    ShotLooks::Of(w).Dress(*s, std::move(shape), std::move(contrast));
    return a;
}

} // namespace combat::content
