// The enemy templates the levels name: eight kinds, each with three variants that differ in trim colour, hit
// points and fire power. Their animations start the attacks at key frames.
#include <functional>
#include <map>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimProperty.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Drawables.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprites.h"
#include "engine/ui/AnimBindings.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/SFEnemyAttacks.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/content/combat/CombatArt.h"
#include "game/content/combat/CombatContent.h"
#include "game/content/combat/ContentKit.h"
#include "game/content/combat/Effects.h"
#include "game/levels/LevelTemplates.h"
#include "game/levels/SFAsteroid.h"

namespace combat::content {

using namespace engine;
using art::C;

namespace {

enum Kind { Diver, Gunship, Skimmer, Warden, Hauler, Ram, Mortar, Turret, KindCount };

struct KindInfo {
    const char* name;
    float hp;
    float size; // collider radius
    int credits;
    float creditChance;
    float ego;
    std::uint32_t trims[3];
};

const KindInfo kKinds[KindCount] = {
    {"Diver", 3, 0.7f, 1, 30, 6, {0xFF3A6A, 0xFF9A2A, 0xC04AFF}},
    {"Gunship", 16, 1.4f, 20, 70, 14, {0xFF5A2A, 0xFFB82A, 0xFF2A8A}},
    {"Skimmer", 5, 0.9f, 2, 35, 8, {0xFF4A9A, 0xFF8A3A, 0xE04AFF}},
    {"Warden", 12, 0.8f, 10, 60, 12, {0xFF6AD0, 0xFFA04A, 0xB06AFF}},
    {"Hauler", 10, 1.0f, 5, 55, 10, {0xFFA03A, 0xFF5A5A, 0xD07AFF}},
    {"Ram", 9, 1.0f, 5, 50, 12, {0xFF3A3A, 0xFF7A1A, 0xFF2AA0}},
    {"Mortar", 12, 1.1f, 10, 65, 12, {0xFF8A2A, 0xFFC83A, 0xFF4A7A}},
    {"Turret", 18, 1.0f, 20, 75, 14, {0xFF4A4A, 0xFFAA2A, 0xC85AFF}},
};

const float kVariantHP[3] = {1, 1.6f, 2.4f};
const char* const kVariantNames[3] = {"", " Mk2", " Mk3"};

std::string NameOf(int kind, int variant) {
    return std::string("Enemy/") + kKinds[kind].name + kVariantNames[variant];
}

Ref<Actor> g_rockTemplate;

// ---- animation

std::shared_ptr<const AnimatorController> DiverController() {
    static auto c = [] {
        ControllerBuilder b("Diver");
        b.Trigger("Activate").Float("IdleSpeed", 1);
        b.State("Idle", ClipBuilder("hover", 1.2f)
                            .Loop()
                            .Curve("GFX", "Transform.localPosition", {{0, Vec3{0, 0, 0}}, {0.6f, Vec3{0, 0.12f, 0}}, {1.2f, Vec3{}}}, Interp::Smooth)
                            .Build())
            .SpeedParam("IdleSpeed");
        // a short shiver and a glow before it throws itself at the player
        b.State("WindUp", ClipBuilder("windup", 0.55f)
                              .Curve("GFX", "Transform.localEulerAngles",
                                     {{0, Vec3{}}, {0.1f, Vec3{0, 0, 8}}, {0.2f, Vec3{0, 0, -8}}, {0.3f, Vec3{0, 0, 6}}, {0.4f, Vec3{0, 0, -6}}, {0.55f, Vec3{}}})
                              .Curve("GFX/Charge", "SpriteRenderer.alpha", {{0, 0}, {0.5f, 1}})
                              .Event(0.55f, "AttackPlayer")
                              .Build());
        b.State("Dive", ClipBuilder("dive", 1).Loop().Curve("GFX/Charge", "SpriteRenderer.alpha", {{0, 0.8f}, {0.5f, 0.5f}, {1, 0.8f}}).Build());
        b.Transition("Idle", "WindUp").When("Activate");
        b.Transition("WindUp", "Dive").ExitTime(1);
        return b.Build();
    }();
    return c;
}

// A shooter's animation: idle bob, an attack with a visible wind-up before the volley, optional extra
// volleys, the shield's slider and the charge.
std::shared_ptr<const AnimatorController> ShooterController(const std::string& name, int volleys, bool shield,
                                                           bool charge, bool throws, bool sweep) {
    ControllerBuilder b(name);
    b.Trigger("Activate").Trigger("Attack").Trigger("Charge").Float("IdleSpeed", 1);
    ClipBuilder idle("idle", 1.6f);
    idle.Loop().Curve("GFX", "Transform.localPosition", {{0, Vec3{}}, {0.8f, Vec3{0, 0.15f, 0}}, {1.6f, Vec3{}}}, Interp::Smooth);
    if (shield) idle.Curve("", "SFEnemy2.WidthSlider", {{0, 1}, {1.6f, 1}});
    if (sweep)
        idle.Curve("GFX/Gun", "Transform.localEulerAngles", {{0, Vec3{0, 0, -35}}, {0.8f, Vec3{0, 0, 35}}, {1.6f, Vec3{0, 0, -35}}}, Interp::Smooth);
    b.State("Idle", idle.Build()).SpeedParam("IdleSpeed");
    ClipBuilder attack("attack", 0.45f + 0.3f * volleys);
    attack.Curve("GFX/Charge", "SpriteRenderer.alpha", {{0, 0}, {0.4f, 1}, {0.45f + 0.3f * volleys, 0}});
    if (shield) // the shield closes while it fires
        attack.Curve("", "SFEnemy2.WidthSlider", {{0, 1}, {0.3f, 0.15f}, {0.45f + 0.3f * volleys - 0.2f, 0.15f}, {0.45f + 0.3f * volleys, 1}});
    if (sweep)
        attack.Curve("GFX/Gun", "Transform.localEulerAngles", {{0, Vec3{0, 0, -35}}, {0.45f + 0.3f * volleys, Vec3{0, 0, -35}}});
    for (int v = 0; v < volleys; ++v) attack.Event(0.45f + 0.3f * v, throws ? "Throw" : "SpawnBullets");
    b.State("Attack", attack.Build());
    b.Transition("Idle", "Attack").When("Attack");
    b.Transition("Attack", "Idle").ExitTime(1).Duration(0.1f);
    if (charge) {
        b.State("Rage", ClipBuilder("rage", 0.8f)
                            .Curve("GFX/Rage", "SpriteRenderer.alpha", {{0, 0}, {0.8f, 1}})
                            .Curve("GFX", "Transform.localEulerAngles", {{0, Vec3{}}, {0.2f, Vec3{0, 0, 10}}, {0.4f, Vec3{0, 0, -10}}, {0.6f, Vec3{0, 0, 6}}, {0.8f, Vec3{}}})
                            .Event(0.8f, "ChargePlayer")
                            .Build());
        b.State("Charging", ClipBuilder("charging", 0.4f).Loop().Curve("GFX/Rage", "SpriteRenderer.alpha", {{0, 1}, {0.2f, 0.6f}, {0.4f, 1}}).Build());
        b.AnyTransition("Rage").When("Charge");
        b.Transition("Rage", "Charging").ExitTime(1);
    }
    return b.Build();
}

// ---- parts

Actor* Child(World& w, Actor* parent, const char* name, Vec3 local = {}) {
    Actor* a = w.CreateActor(name, &parent->GetTransform());
    a->GetTransform().SetLocalPosition(local);
    return a;
}

Transform* Spawner(World& w, Actor* parent, Vec3 local, float degreesFromDown, bool aimed) {
    Actor* s = Child(w, parent, "Spawner", local);
    if (aimed) s->GetTransform().SetLocalRotation(kit::AimRotationDeg(degreesFromDown));
    return &s->GetTransform();
}

// Baked once into the sprite atlas; a hit flash draws the shape itself while it lasts.
SpriteRenderer* Body(World& w, Actor* gfx, ShapeRef shape, float scale, int order = 15) {
    Actor* b = Child(w, gfx, "Body");
    b->GetTransform().SetLocalScale({scale, scale, 1});
    auto* r = b->AddComponent<SpriteRenderer>();
    r->shape = std::move(shape);
    r->sortingOrder = order;
    return r;
}

Actor* Rock(World& w) {
    if (Actor* r = g_rockTemplate.Get()) return r;
    Actor* a = w.CreateTemplate("HaulerRock");
    a->SetLayer(kEnemyLayer);
    a->AddComponent<CircleCollider2D>()->SetRadius(0.75f);
    auto* rock = a->AddComponent<SFAsteroid>();
    rock->Speed = 9;
    auto* hp = a->AddComponent<SFEnemyHP>();
    hp->HP = 6;
    hp->CreditDropChance = 0;
    hp->EgoPoints = 3;
    hp->Explosion = Effects::Of(w).SmallExplosion;
    Actor* gfx = Child(w, a, "GFX");
    auto* r = gfx->AddComponent<ShapeRenderer>();
    Shape sh("Rock");
    std::vector<Vec2> pts;
    for (int i = 0; i < 9; ++i) {
        const float ang = 6.283f * static_cast<float>(i) / 9;
        const float rad = 0.8f + 0.18f * std::sin(static_cast<float>(i) * 2.7f);
        pts.push_back({std::cos(ang) * rad, std::sin(ang) * rad});
    }
    sh.Add(Shape::Part(pts, C(0x6A5A70))).Gradient({0.4f, 1}, C(0x2A2030), C(0xA89AB0)).Outline(0.05f, C(0x1A1020));
    sh.Add(Shape::Part({{-0.3f, 0.2f}, {-0.05f, 0.35f}, {0.1f, 0.1f}, {-0.2f, 0.0f}}, C(0x4A3A50)));
    r->shape = std::make_shared<const Shape>(std::move(sh));
    r->sortingOrder = 14;
    rock->GFX = &gfx->GetTransform();
    rock->Ren = r;
    hp->Ren = {r};
    g_rockTemplate = a;
    return a;
}

Actor* Build(World& w, Kind kind, int variant) {
    const KindInfo& k = kKinds[kind];
    const std::uint32_t trim = k.trims[variant];
    Effects& fx = Effects::Of(w);
    const std::string name = NameOf(kind, variant);
    Actor* a = w.CreateTemplate(name);
    a->SetLayer(kEnemyLayer);
    a->AddComponent<CircleCollider2D>()->SetRadius(k.size);
    auto* intro = a->AddComponent<SFEnemyIntro>();
    intro->DestroyOutsideForce = kind == Diver || kind == Ram;

    auto* hp = a->AddComponent<SFEnemyHP>();
    hp->HP = k.hp * kVariantHP[variant];
    hp->Credit = fx.Credit;
    hp->CreditDropChance = k.creditChance;
    // round values scatter as few large coins rather than a spray of small ones
    hp->CreditsDrop = k.credits * (variant == 0 ? 1 : (variant == 1 ? 2 : 5));
    hp->EgoPoints = k.ego * (1 + variant * 0.5f);
    hp->Drop = fx.PowerUp;
    hp->MaxDrop = fx.PowerUpMax;
    hp->Explosion = kind == Diver || kind == Skimmer ? fx.SmallExplosion : (kind == Gunship ? fx.BigExplosion : fx.Explosion);
    Actor* debris = w.Instantiate(*fx.Debris.Get(), &a->GetTransform(), false);
    debris->SetActive(false);
    if (auto* p = debris->GetComponent<ParticleSystem>()) p->startColor2 = C(trim);
    hp->DeathParts = debris;

    Actor* gfx = Child(w, a, "GFX");
    auto* charge = kit::Sprite(w, gfx, "Charge", art::SoftGlow(trim), k.size * 2.6f, 16);
    charge->color.a = 0;
    std::vector<Ref<Renderer>> ren;

    auto* anim = a->AddComponent<Animator>();
    const int volleys = variant + 1;
    switch (kind) {
    case Diver: {
        ren.emplace_back(Body(w, gfx, art::EnemyBody(0, trim), 0.8f));
        auto* d = a->AddComponent<SFEnemy1>();
        d->ActivatedSpeed = 9 + 2.5f * variant;
        d->Rig = a->AddComponent<Rigidbody2D>();
        d->Anim = anim;
        anim->SetController(DiverController());
        hp->DamageOnCollision = 1 + variant;
        break;
    }
    default: {
        auto* e = a->AddComponent<SFEnemy2>();
        e->Anim = anim;
        e->EnemyBullet = fx.EnemyShot;
        const float sizes[KindCount] = {0.8f, 0.95f, 0.85f, 0.8f, 0.9f, 0.9f, 0.85f, 0.85f};
        if (kind != Turret) ren.emplace_back(Body(w, gfx, art::EnemyBody(kind, trim), sizes[kind]));
        bool shield = false, charges = false, throws = false, sweep = false;
        int shots = volleys;
        switch (kind) {
        case Gunship:
            e->ShootDelayMin = 2.6f;
            e->ShootDelayMax = 4.4f;
            e->EnemyBullet = variant == 0 ? fx.EnemyShot : fx.EnemyAimed;
            for (float x : {-1.05f, -0.52f, 0.52f, 1.05f})
                e->BulletSpawners.emplace_back(Spawner(w, a, {x, -0.6f, 0}, x * 14, variant > 0));
            if (variant == 2) e->BulletSpawners.emplace_back(Spawner(w, a, {0, -1.1f, 0}, 0, true));
            shots = variant == 2 ? 3 : 2;
            break;
        case Skimmer:
            e->ShootDelayMin = 1.8f;
            e->ShootDelayMax = 3.4f;
            e->EnemyBullet = variant == 2 ? fx.EnemyNeedle : fx.EnemyAimed;
            for (int i = 0; i <= variant; ++i) {
                const float deg = (i - variant * 0.5f) * 16;
                e->BulletSpawners.emplace_back(Spawner(w, a, {0, -0.6f, 0}, deg, true));
            }
            shots = 1;
            break;
        case Warden: {
            shield = true;
            e->ShootDelayMin = 3;
            e->ShootDelayMax = 5;
            e->EnemyBullet = fx.EnemyShotBig;
            e->BulletSpawners.emplace_back(Spawner(w, a, {0, -0.7f, 0}, 0, false));
            e->ShieldWidth = 1.4f + 0.5f * variant;
            Actor* h1 = Child(w, a, "EmitterL", {-0.9f, -0.9f, 0});
            Actor* h2 = Child(w, a, "EmitterR", {0.9f, -0.9f, 0});
            ren.emplace_back(Body(w, h1, art::ShieldEmitter(trim), 0.9f));
            ren.emplace_back(Body(w, h2, art::ShieldEmitter(trim), 0.9f));
            e->Half1 = &h1->GetTransform();
            e->Half2 = &h2->GetTransform();
            Actor* beam = Child(w, a, "Shield");
            beam->SetLayer(kEnemyLayer);
            auto* line = beam->AddComponent<LineRenderer>();
            line->widthMultiplier = 0.32f;
            line->startColor = line->endColor = C(trim, 0.85f);
            line->blend = BlendMode::Additive;
            line->lit = false;
            line->sortingOrder = 17;
            line->SetPositionCount(2);
            e->ShieldLine = line;
            auto* box = beam->AddComponent<BoxCollider2D>();
            box->SetOffset({0, -0.9f});
            e->ShieldCollider = box;
            shots = 1;
            break;
        }
        case Hauler: {
            throws = true;
            e->ShootDelayMin = 2.5f;
            e->ShootDelayMax = 4;
            Actor* hold = Child(w, a, "Hold", {0, -1.35f, 0});
            e->ThrowableParent = &hold->GetTransform();
            e->Throwables.emplace_back(Rock(w));
            shots = 1;
            break;
        }
        case Ram: {
            charges = true;
            e->ShootDelayMin = -1;
            e->ChargePlayerOnHit = true;
            e->ChargeSpeed = 5 + 1.5f * variant;
            auto* rage = kit::Sprite(w, gfx, "Rage", art::SoftGlow(0xFF2A2A), 3.0f, 14);
            rage->color.a = 0;
            hp->DamageOnCollision = 2 + variant;
            shots = 1;
            break;
        }
        case Mortar:
            e->ShootDelayMin = 3.2f;
            e->ShootDelayMax = 5.5f;
            e->EnemyBullet = fx.MortarShell;
            e->BulletSpawners.emplace_back(Spawner(w, a, {0, 0.9f, 0}, 0, false));
            shots = 1 + (variant > 0 ? 1 : 0);
            break;
        case Turret: {
            sweep = true;
            e->ShootDelayMin = 1.6f;
            e->ShootDelayMax = 2.6f;
            e->EnemyBullet = variant == 2 ? fx.EnemyNeedle : fx.EnemyAimed;
            ren.emplace_back(Body(w, gfx, art::TurretBase(trim), 0.95f, 14));
            Actor* gun = Child(w, gfx, "Gun");
            ren.emplace_back(Body(w, gun, art::TurretGun(trim), 1.0f, 16));
            for (int i = 0; i <= variant; ++i)
                e->BulletSpawners.emplace_back(Spawner(w, gun, {(i - variant * 0.5f) * 0.36f, -1.0f, 0}, 0, true));
            shots = 3;
            break;
        }
        default: break;
        }
        anim->SetController(ShooterController(name, shots, shield, charges, throws, sweep));
        break;
    }
    }
    hp->Ren = ren;
    return a;
}

std::map<std::string, std::pair<Kind, int>>& Index() {
    static std::map<std::string, std::pair<Kind, int>> index = [] {
        std::map<std::string, std::pair<Kind, int>> m;
        for (int k = 0; k < KindCount; ++k)
            for (int v = 0; v < 3; ++v)
                m[NameOf(k, v)] = {static_cast<Kind>(k), v};
        // the first sample levels name these
        m["Enemy/Dart"] = {Diver, 0};
        m["Enemy/Dart Crimson"] = {Diver, 1};
        m["Enemy/Hornet"] = {Skimmer, 0};
        m["Enemy/Hornet Amber"] = {Gunship, 0};
        return m;
    }();
    return index;
}

} // namespace

const std::vector<std::string>& EnemyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int k = 0; k < KindCount; ++k)
            for (int v = 0; v < 3; ++v) n.push_back(NameOf(k, v));
        return n;
    }();
    return names;
}

Actor* EnemyTemplate(World& w, const std::string& name) {
    auto it = Index().find(name);
    if (it == Index().end()) return nullptr;
    return Build(w, it->second.first, it->second.second);
}

void RegisterTemplates() {
    static const bool once = [] {
        RegisterAnimProperties();
        for (const auto& [n, kv] : Index()) LevelTemplates::Register(n, [n](World& w) { return EnemyTemplate(w, n); });
        LevelTemplates::Register("Pickup/Credit", [](World& w) { return Effects::Of(w).Credit.Get(); });
        LevelTemplates::Register("Pickup/PowerUp", [](World& w) { return Effects::Of(w).PowerUp.Get(); });
        LevelTemplates::Register("Pickup/MaxPowerUp", [](World& w) { return Effects::Of(w).PowerUpMax.Get(); });
        LevelTemplates::Register("Effect/Explosion", [](World& w) { return Effects::Of(w).Explosion.Get(); });
        LevelTemplates::Register("Effect/Explosion Big", [](World& w) { return Effects::Of(w).BigExplosion.Get(); });
        LevelTemplates::Register("Player", [](World& w) { return PlayerTemplate(w); });
        return true;
    }();
    (void)once;
}

void RegisterAnimProperties() {
    static const bool once = [] {
        ui::RegisterAnimProperties();
        AnimProperties::Register<SpriteRenderer>(
            "SpriteRenderer", "alpha", 1, [](const SpriteRenderer& s, float* v) { v[0] = s.color.a; },
            [](SpriteRenderer& s, const float* v) { s.color.a = v[0]; });
        AnimProperties::Field<SFEnemy2>("SFEnemy2", "WidthSlider", &SFEnemy2::WidthSlider);
        return true;
    }();
    (void)once;
}

} // namespace combat::content
