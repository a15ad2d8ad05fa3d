// The templates the level data names. Combat content registers richer ones under the same names later.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Drawables.h"
#include "engine/render/Particles.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/content/levels/LevelArt.h"
#include "game/content/levels/LevelContent.h"
#include "game/content/levels/StandIns.h"
#include "game/content/style/ShapeKit.h"
#include "game/levels/LevelTemplates.h"
#include "game/levels/SFAsteroid.h"
#include "game/levels/SFAsteroidSpawner.h"
#include "game/levels/SFWave.h"

namespace levelcontent {

using namespace engine;

namespace {

// Enemies and rocks share one layer, pickups have another, so whatever filters by layer treats a
// rock like an enemy.
constexpr int kEnemyLayer = 10;
constexpr int kPickupLayer = 12;

using shapekit::C;

// Creates the actor already parented, so the positions and scales that callers set afterwards are
// relative to the template's root.
Actor* Child(World& w, Actor* parent, const char* name) {
    return w.CreateActor(name, &parent->GetTransform());
}

// An engine flame trailing behind an enemy (its tail is up: enemies fly nose down).
void Flame(World& w, Actor* parent, Vec2 at, std::uint32_t rgb, float size) {
    Actor* e = Child(w, parent, "Engine");
    // A small step in depth from the body at 0; the aura sits further off at 0.1.
    e->GetTransform().SetLocalPosition({at.x, at.y, 0.05f});
    auto* ps = e->AddComponent<ParticleSystem>();
    ps->rateOverTime = 50;
    ps->startLifetime = {0.15f, 0.28f};
    ps->startSpeed = {3, 5};
    // The size scales the particles only. The caller has to scale the position itself, as
    // BuildEnemy does.
    ps->startSize = {0.3f * size, 0.45f * size};
    ps->angle = 8;
    ps->radius = 0.03f;
    // Particles live in the enemy's own space, so the flame turns and moves with it and leaves no
    // trail along the path.
    ps->simulationSpace = ParticleSystem::Space::Local;
    ps->sizeOverLifetime = Curve{{0.0f, 1.0f}, {1.0f, 0.1f}};
    ps->colorOverLifetime = Gradient({{0, C(0xFFFFFF)}, {0.35f, C(rgb)}, {1, C(rgb)}}, {{0, 1}, {0.6f, 0.6f}, {1, 0}});
    ps->blend = BlendMode::Additive;
    // Drawn above the aura at 15 and below the body at 20, so the flame seems to come out from
    // under the hull.
    ps->sortingOrder = 18;
}

// Filled by position in RegisterTemplates, so the order of the fields matters: hp, radius and
// scale are neighbours of one type, and swapping them would still compile. The radius is the final
// collider size, whereas the engine points are in the drawing's units before scaling.
struct EnemySpec {
    const char* name;
    ShapeRef art;
    std::uint32_t glow;
    float hp, radius, scale;
    std::int32_t credits;
    std::vector<Vec2> engines;
};

// Assembles an enemy from its parts: movement and health on the root, the drawing, aura and flames
// as children. Drops and explosions are fetched by name, so a template registered under such a
// name is the one used.
Actor* BuildEnemy(World& w, const EnemySpec& s) {
    Actor* t = w.CreateTemplate(s.name);
    t->SetLayer(kEnemyLayer);
    t->AddComponent<SFEnemyIntro>();
    auto* hp = t->AddComponent<SFEnemyHP>();
    hp->HP = s.hp;
    hp->CreditsDrop = s.credits;
    hp->CreditDropChance = 40;
    hp->EgoPoints = 10;
    hp->Credit = LevelTemplates::Get(w, "Pickup/Credit");
    hp->Drop = LevelTemplates::Get(w, "Pickup/PowerUp");
    hp->MaxDrop = LevelTemplates::Get(w, "Pickup/MaxPowerUp");
    // Strictly greater: the Hornet with radius 1.2 gets the small explosion, the Hornet Amber with
    // 1.25 the big one.
    hp->Explosion = LevelTemplates::Get(w, s.radius > 1.2f ? "Effect/Explosion Big" : "Effect/Explosion");
    auto* col = t->AddComponent<CircleCollider2D>();
    col->SetRadius(s.radius);
    col->SetTrigger(true);
    Actor* gfx = Child(w, t, "GFX");
    // Only the drawing is scaled, not the root, so collider and aura keep the radius as given in
    // the spec.
    gfx->GetTransform().SetLocalScale({s.scale, s.scale, 1});
    auto* r = gfx->AddComponent<ShapeRenderer>();
    r->shape = s.art;
    r->sortingOrder = 20;
    // Only the hull is handed to the health component; aura and flames are not in its list.
    hp->Ren = {r};
    Actor* aura = Child(w, t, "Aura");
    aura->GetTransform().SetLocalPosition({0, 0, 0.1f});
    auto* g = aura->AddComponent<Glow>();
    g->color = C(s.glow);
    // The glow follows the collider and not the drawing: a radius of 0.9 gives a range of 1.62.
    g->range = s.radius * 1.8f;
    g->intensity = 0.35f;
    g->sortingOrder = 15;
    // Moves the engine points along with the scaled drawing. For the Hornet Amber at scale 1.1,
    // (-0.5, 0.75) becomes (-0.55, 0.825). An empty list gives an enemy without flames.
    for (Vec2 e : s.engines) Flame(w, t, e * s.scale, s.glow, s.scale);
    return t;
}

// A rock takes damage and drops things through the same health component as an enemy, but has
// SFAsteroid in place of an entry path. Big or small decides health, credits, collider, explosion,
// shapes and spin together.
Actor* BuildRock(World& w, const char* name, bool big) {
    Actor* t = w.CreateTemplate(name);
    t->SetLayer(kEnemyLayer);
    auto* rock = t->AddComponent<SFAsteroid>();
    auto* hp = t->AddComponent<SFEnemyHP>();
    hp->HP = big ? 8 : 3;
    hp->CreditsDrop = big ? 6 : 2;
    hp->CreditDropChance = 30;
    hp->EgoPoints = 3;
    hp->Credit = LevelTemplates::Get(w, "Pickup/Credit");
    hp->Drop = LevelTemplates::Get(w, "Pickup/PowerUp");
    hp->MaxDrop = LevelTemplates::Get(w, "Pickup/MaxPowerUp");
    hp->Explosion = LevelTemplates::Get(w, big ? "Effect/Explosion Big" : "Effect/Explosion");
    auto* col = t->AddComponent<CircleCollider2D>();
    col->SetRadius(big ? 1.4f : 0.75f);
    col->SetTrigger(true);
    Actor* gfx = Child(w, t, "GFX");
    auto* r = gfx->AddComponent<ShapeRenderer>();
    r->sortingOrder = 19;
    // The asteroid component wants the transform, the holder of the shape and the renderer
    // separately. Here the last two are the same ShapeRenderer, so a change of shape shows at
    // once.
    rock->GFX = &gfx->GetTransform();
    rock->MFilter = r;
    rock->Ren = r;
    // Three variants of the rock for the component to hold. The list must be filled before the
    // next line takes its front, which is undefined on an empty vector.
    for (int v = 0; v < 3; ++v) rock->Meshes.push_back(levelart::Rock(v, big));
    r->shape = rock->Meshes.front();
    // Big rocks turn more slowly, 35 against 60.
    rock->RotationSpeed = big ? 35 : 60;
    hp->Ren = {r};
    return t;
}

// The three asteroid fields differ only in the two flags and throw the same rocks. The rocks are
// found under the names given to them in RegisterTemplates, so renaming one there means renaming
// it here.
Actor* BuildField(World& w, const char* name, bool bonus, bool passive) {
    Actor* t = w.CreateTemplate(name);
    auto* f = t->AddComponent<SFAsteroidSpawner>();
    f->Asteroids = {LevelTemplates::Get(w, "Hazard/Rock")};
    f->BigAsteroids = {LevelTemplates::Get(w, "Hazard/Rock Big")};
    f->powerupOnAll = bonus;
    f->passiveSpawner = passive;
    return t;
}

// A pickup has no child for its drawing, so the size scales the root and with it everything
// attached to the actor.
Actor* BuildPickup(World& w, const char* name, SamplePickup::Kind kind, ShapeRef art, float size) {
    Actor* t = w.CreateTemplate(name);
    t->SetLayer(kPickupLayer);
    auto* p = t->AddComponent<SamplePickup>();
    p->kind = kind;
    auto* r = t->AddComponent<ShapeRenderer>();
    r->shape = std::move(art);
    r->sortingOrder = 30;
    t->GetTransform().SetLocalScale({size, size, 1});
    return t;
}

// A one-shot effect of sparks, smoke, a ring and a flash of light, created together and removed as
// one. The size stretches distances and speeds and also raises the particle count, so a bigger
// blast doesn't look thinner.
Actor* BuildExplosion(World& w, const char* name, float size, const char* sound) {
    Actor* t = w.CreateTemplate(name);
    auto* rm = t->AddComponent<TimedRemove>();
    // Longer than the smoke's longest life of 1.0 second, so the actor isn't removed while
    // particles are still visible.
    rm->Seconds = 1.2f;
    rm->Sound = sound;
    auto* sparks = t->AddComponent<ParticleSystem>();
    // No steady emission and no looping: the burst at time 0 is all that comes out.
    sparks->rateOverTime = 0;
    sparks->looping = false;
    sparks->duration = 0.1f;
    // The cast cuts off the fraction: at size 1.8, 28 * 1.8 = 50.4 gives 50 sparks.
    sparks->bursts = {{0, static_cast<int>(28 * size)}};
    sparks->shape = ParticleSystem::EmitShape::Circle;
    sparks->radius = 0.3f * size;
    sparks->startSpeed = {4 * size, 11 * size};
    sparks->startLifetime = {0.25f, 0.6f};
    sparks->startSize = {0.12f, 0.26f};
    sparks->drag = 3;
    sparks->look = ParticleSystem::Look::Spark;
    sparks->startColor = C(0xFFE6B0);
    sparks->colorOverLifetime = Gradient({{0, C(0xFFFFFF)}, {0.4f, C(0xFFB040)}, {1, C(0xFF3D2A)}}, {{0, 1}, {1, 0}});
    sparks->blend = BlendMode::Additive;
    sparks->sortingOrder = 40;
    Actor* smokeA = Child(w, t, "Smoke");
    auto* smoke = smokeA->AddComponent<ParticleSystem>();
    smoke->rateOverTime = 0;
    smoke->looping = false;
    smoke->duration = 0.1f;
    smoke->bursts = {{0, static_cast<int>(10 * size)}};
    smoke->shape = ParticleSystem::EmitShape::Circle;
    smoke->radius = 0.4f * size;
    smoke->startSpeed = {0.5f, 2.0f * size};
    smoke->startLifetime = {0.5f, 1.0f};
    smoke->startSize = {0.8f * size, 1.5f * size};
    smoke->drag = 2;
    // The smoke grows from 0.6 to 1.4 of its size while its alpha falls to 0, so it spreads and
    // thins out instead of vanishing at full strength.
    smoke->sizeOverLifetime = Curve{{0.0f, 0.6f}, {1.0f, 1.4f}};
    smoke->startColor = C(0xFF8A3A);
    smoke->colorOverLifetime = Gradient({{0, C(0xFFC070)}, {1, C(0x402060)}}, {{0, 0.7f}, {1, 0}});
    smoke->blend = BlendMode::Additive;
    // Within the explosion the flash lies lowest at 37, then smoke at 38, sparks at 40 and the
    // ring at 41.
    smoke->sortingOrder = 38;
    Actor* ringA = Child(w, t, "Ring");
    auto* ring = ringA->AddComponent<ShapeRenderer>();
    ring->shape = levelart::WireCircle(0.5f * size, 0.08f);
    ring->color = C(0xFFD08A);
    ring->blend = BlendMode::Additive;
    ring->sortingOrder = 41;
    Actor* lightA = Child(w, t, "Flash");
    auto* light = lightA->AddComponent<Glow>();
    light->color = C(0xFF9A40);
    light->range = 2.6f * size;
    light->sortingOrder = 37;
    // Added last, since it needs the light and the ring that were made on the child actors above.
    auto* fade = t->AddComponent<FlashFade>();
    fade->Light = light;
    fade->Ring = ring;
    return t;
}

// A path preset. For entry paths the handles are relative to their points (as in level files); for a second
// path (`absolute`) they are positions, as the enemy holds them.
Actor* BuildPath(World& w, const char* name, std::vector<Vec3> points, std::vector<Vec3> handles, bool absolute,
                 float speed = 1, bool destroyOutside = false, float hold = 0) {
    // The template is only a carrier of path data: an SFEnemyIntro without health, collider or
    // drawing.
    Actor* t = w.CreateTemplate(name);
    auto* i = t->AddComponent<SFEnemyIntro>();
    // Turns relative handles into positions by adding each one's point. The last of Exit Side,
    // point (30, -4) with handle (6, 2), becomes (36, -2). It has to happen before the points are
    // moved out below; handles beyond the last point stay as they are.
    if (absolute)
        for (std::size_t k = 0; k < handles.size() && k < points.size(); ++k) handles[k] += points[k];
    i->Points = std::move(points);
    i->Handles = std::move(handles);
    i->MoveSpeed = speed;
    i->DestroyOutsideScreen = destroyOutside;
    i->DelayOffset = hold; // a second path waits this long in the slot
    return t;
}

} // namespace

// Only files builders under names; each template is built when its function is called with a
// world. The name filed and the name given to the template itself are written twice and have to
// agree.
void RegisterTemplates() {
    // The initialiser of a static local runs once per process, so calling RegisterScenes for
    // another world doesn't register the names again.
    static const bool once = [] {
        LevelTemplates::RegisterDefault("Enemy/Dart", [](World& w) {
            // In the order of EnemySpec: 3 health, collider 0.9, drawing scale 0.95, 5 credits and
            // one engine at (0, 0.6). The colour appears twice because the drawing and the glow
            // take it separately.
            return BuildEnemy(w, {"Enemy/Dart", levelart::Dart(0xFF3D9A), 0xFF3D9A, 3, 0.9f, 0.95f, 5, {{0, 0.6f}}});
        });
        LevelTemplates::RegisterDefault("Enemy/Dart Crimson", [](World& w) {
            return BuildEnemy(w, {"Enemy/Dart Crimson", levelart::Dart(0xFF4A2A), 0xFF5A30, 5, 0.9f, 1.05f, 7, {{0, 0.6f}}});
        });
        LevelTemplates::RegisterDefault("Enemy/Hornet", [](World& w) {
            return BuildEnemy(w, {"Enemy/Hornet", levelart::Hornet(0xFFA030), 0xFF9A30, 8, 1.2f, 1.0f, 10,
                                  {{-0.5f, 0.75f}, {0.5f, 0.75f}}});
        });
        LevelTemplates::RegisterDefault("Enemy/Hornet Amber", [](World& w) {
            return BuildEnemy(w, {"Enemy/Hornet Amber", levelart::Hornet(0xFFE040), 0xFFD040, 12, 1.25f, 1.1f, 14,
                                  {{-0.5f, 0.75f}, {0.5f, 0.75f}}});
        });
        LevelTemplates::RegisterDefault("Enemy/Warden", [](World& w) {
            // No engines, so Flame is never called for it, and the radius of 1.5 selects the big
            // explosion.
            return BuildEnemy(w, {"Enemy/Warden", levelart::Warden(0xA070FF), 0x8A5CFF, 20, 1.5f, 1.1f, 25, {}});
        });
        LevelTemplates::RegisterDefault("Hazard/Rock", [](World& w) { return BuildRock(w, "Hazard/Rock", false); });
        LevelTemplates::RegisterDefault("Hazard/Rock Big", [](World& w) { return BuildRock(w, "Hazard/Rock Big", true); });
        LevelTemplates::RegisterDefault("Hazard/Asteroid Field",
                                 [](World& w) { return BuildField(w, "Hazard/Asteroid Field", false, false); });
        LevelTemplates::RegisterDefault("Hazard/Bonus Field",
                                 [](World& w) { return BuildField(w, "Hazard/Bonus Field", true, false); });
        LevelTemplates::RegisterDefault("Hazard/Passive Field",
                                 [](World& w) { return BuildField(w, "Hazard/Passive Field", false, true); });
        LevelTemplates::RegisterDefault("Pickup/Credit", [](World& w) {
            return BuildPickup(w, "Pickup/Credit", SamplePickup::Kind::Credit, levelart::Credit(), 0.8f);
        });
        LevelTemplates::RegisterDefault("Pickup/PowerUp", [](World& w) {
            return BuildPickup(w, "Pickup/PowerUp", SamplePickup::Kind::PowerUp, levelart::PowerUp(), 1.0f);
        });
        LevelTemplates::RegisterDefault("Pickup/MaxPowerUp", [](World& w) {
            return BuildPickup(w, "Pickup/MaxPowerUp", SamplePickup::Kind::MaxPowerUp, levelart::MaxPowerUp(), 1.0f);
        });
        LevelTemplates::RegisterDefault("Effect/Explosion",
                                 [](World& w) { return BuildExplosion(w, "Effect/Explosion", 1.0f, "ExplosionSmall"); });
        LevelTemplates::RegisterDefault("Effect/Explosion Big",
                                 [](World& w) { return BuildExplosion(w, "Effect/Explosion Big", 1.8f, "Explosion"); });
        // Can follow a path but has no health, collider or drawing, so by itself it is neither
        // seen nor hit.
        LevelTemplates::RegisterDefault(kCarrier, [](World& w) {
            Actor* t = w.CreateTemplate(kCarrier);
            t->AddComponent<SFEnemyIntro>();
            return t;
        });
        LevelTemplates::RegisterDefault(kWave, [](World& w) {
            Actor* t = w.CreateTemplate(kWave);
            t->AddComponent<SFWave>();
            return t;
        });
        // entry paths, in path space: they end at (0, 0), where the enemy's slot is
        LevelTemplates::RegisterDefault("Path/Sweep Left", [](World& w) {
            // Comes in from the upper right and passes (6, 8) on its way to the slot. Handles are
            // offsets here: the first, (-6, -4) at (16, 30), lies at (10, 26).
            return BuildPath(w, "Path/Sweep Left", {{16, 30, 0}, {6, 8, 0}, {0, 0, 0}},
                             {{-6, -4, 0}, {-3, -4, 0}, {-2, 0, 0}}, false);
        });
        LevelTemplates::RegisterDefault("Path/Sweep Right", [](World& w) {
            // The mirror image of Sweep Left, with each x negated in points and handles; change
            // the two together to keep them symmetrical.
            return BuildPath(w, "Path/Sweep Right", {{-16, 30, 0}, {-6, 8, 0}, {0, 0, 0}},
                             {{6, -4, 0}, {3, -4, 0}, {2, 0, 0}}, false);
        });
        LevelTemplates::RegisterDefault("Path/Loop", [](World& w) {
            // Drops from the upper left to (0, 4), just above the slot, swings up to (6, 12) on
            // the right and only then settles at (0, 0).
            return BuildPath(w, "Path/Loop", {{-14, 26, 0}, {0, 4, 0}, {6, 12, 0}, {0, 0, 0}},
                             {{6, -6, 0}, {5, -2, 0}, {0, 5, 0}, {-3, -1, 0}}, false);
        });
        LevelTemplates::RegisterDefault("Path/Dive", [](World& w) {
            // With x at 0 in both points and both handles, the curve is a straight line down from
            // 34 above the slot.
            return BuildPath(w, "Path/Dive", {{0, 34, 0}, {0, 0, 0}}, {{0, -14, 0}, {0, -3, 0}}, false);
        });
        // second paths start where the enemy is
        LevelTemplates::RegisterDefault("Path/Exit Down", [](World& w) {
            // Waits 2.5 in the slot, then leaves at speed 0.35. The first handle points up, so the
            // enemy rises slightly before it drops; the second ends at (0, -80) once its point is
            // added.
            return BuildPath(w, "Path/Exit Down", {{0, 0, 0}, {0, -70, 0}}, {{0, 4, 0}, {0, -10, 0}}, true, 0.35f, true, 2.5f);
        });
        LevelTemplates::RegisterDefault("Path/Exit Side", [](World& w) {
            return BuildPath(w, "Path/Exit Side", {{0, 0, 0}, {8, -6, 0}, {30, -4, 0}},
                             {{0, -4, 0}, {4, 0, 0}, {6, 2, 0}}, true, 0.6f, true, 3.0f);
        });
        LevelTemplates::RegisterDefault(kPlayer, [](World& w) {
            // The bolt is made inside the player's builder and isn't registered under a name of
            // its own, so the ship's Bolt field is how it is reached. It must exist before that
            // field is set.
            Actor* bolt = w.CreateTemplate("Player/Bolt");
            bolt->AddComponent<StandInBolt>();
            auto* br = bolt->AddComponent<ShapeRenderer>();
            br->shape = levelart::Bolt();
            br->sortingOrder = 25;
            Actor* t = w.CreateTemplate(kPlayer);
            t->SetTag(SFLevelPlayer::kTag);
            auto* ship = t->AddComponent<StandInShip>();
            ship->Bolt = bolt;
            Actor* gfx = Child(w, t, "GFX");
            auto* r = gfx->AddComponent<ShapeRenderer>();
            r->shape = levelart::StandInShip();
            r->sortingOrder = 26;
            ship->Body = r;
            Actor* glow = Child(w, t, "Glow");
            glow->GetTransform().SetLocalPosition({0, -0.3f, 0.1f});
            auto* g = glow->AddComponent<Glow>();
            g->color = C(0x2F7BFF);
            g->range = 2.2f;
            g->intensity = 0.5f;
            g->sortingOrder = 22;
            // Two engines, mirrored about the ship's middle.
            for (float x : {-0.3f, 0.3f}) {
                Actor* e = Child(w, t, "Engine");
                e->GetTransform().SetLocalPosition({x, -1.1f, 0.05f});
                // An unturned flame streams upwards, as on the enemies. The player's ship points
                // the other way, so its engines are turned by half a circle to stream down.
                e->GetTransform().SetLocalEulerAngles({0, 0, 180});
                auto* ps = e->AddComponent<ParticleSystem>();
                ps->rateOverTime = 70;
                ps->startLifetime = {0.18f, 0.3f};
                ps->startSpeed = {6, 8};
                ps->startSize = {0.35f, 0.5f};
                ps->angle = 6;
                ps->radius = 0.04f;
                ps->sizeOverLifetime = Curve{{0.0f, 1.0f}, {1.0f, 0.15f}};
                ps->colorOverLifetime = Gradient({{0, C(0xFFFFFF)}, {0.3f, C(0x7FEFFF)}, {1, C(0x2050FF)}},
                                                 {{0, 1}, {0.6f, 0.7f}, {1, 0}});
                ps->blend = BlendMode::Additive;
                // Just below the ship's 26 and the bolt's 25, but above its own glow at 22 and the
                // enemies at 20.
                ps->sortingOrder = 24;
            }
            return t;
        });
        RegisterPathPresets();
        // The value means nothing by itself; it gives the static something to hold, so that the
        // block above runs a single time.
        return true;
    }();
    (void)once;
}

} // namespace levelcontent
