/*
 * Supplies the pieces a boss is put together from: shot templates, guns with their warnings, hit
 * areas, health, explosions, debris and basic animation clips. SharedShots builds the shots once
 * and keeps them as a service of the world; the gun helpers then fire those templates. A gun's own
 * timer drives its warning, since GunTell reads it each frame to brighten a light at the muzzle
 * and show a beam's line. BossShow offers blasts, shaking and debris under the names that
 * RegisterKitOps registers. Order matters while building: sprites come before Health, and the gun
 * before its tell.
 */
#include "game/content/bosses/BossKit.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Ops.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Particles.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/SFEnemyAttacks.h"
#include "game/combat/SFEnemyBullet.h"
#include "game/combat/SFExplosion.h"
#include "game/combat/SFWarningZone.h"
#include "game/combat/bosses/SFBoss.h"
#include "game/combat/bosses/SFModularBoss.h"
#include "game/content/combat/CombatArt.h"
#include "game/content/combat/ShotLooks.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/levels/presentation/SFCamera.h"
#include "game/levels/presentation/SFLights.h"
#include "game/levels/presentation/SFSceneHelpers.h"

using namespace engine;

namespace bosses::kit {

namespace {

// Fires its gun on its first frame (the gun's own timer would wait a full period).
class VolleyEmitter final : public Component {
public:
    // Degrees per second. The gun fires from this same actor, so turning it shifts each volley: at
    // 40, volleys half a second apart come out 20 degrees further round.
    float Spin = 0;

protected:
    void Update() override {
        // Done in the first update rather than while building, and the flag keeps it to one attack
        // per copy.
        if (!kicked_) {
            kicked_ = true;
            if (auto* gun = GetComponent<SFBossWeapon>()) gun->SetAttack(0);
        }
        if (Spin != 0) GetTransform().Rotate({0, 0, 1}, Spin * float(GetWorld().Time().DeltaTime));
    }

private:
    bool kicked_ = false;
};

// Shots that fly off the sides or the top are gone as well.
class ShotBounds final : public Component {
protected:
    void Update() override {
        const Vec3 p = GetTransform().Position();
        // Measured in world space around x 0, and the limits themselves still count as inside. The
        // lower edge is not tested here.
        if (p.x < -20 || p.x > 20 || p.y > 60) GetWorld().Destroy(&GetActor());
    }
};

// Builds a template, which the guns copy for each shot. Speed is the default flight straight down.
Actor* MakeShot(World& w, const std::string& name, ShapeRef shape, ShapeRef contrast, float speed, float radius) {
    Actor* t = w.CreateTemplate(name);
    t->SetLayer(combat::kEnemyBulletLayer);
    // the art turns to face the flight; the shot itself stays upright and flies by its velocity
    Actor* art = w.CreateActor("Art", &t->GetTransform());
    auto* sr = art->AddComponent<ShapeRenderer>();
    combat::content::ShotLooks::Of(w).Dress(*sr, std::move(shape), std::move(contrast));
    sr->sortingOrder = kOrderShots;
    // Scene lights and flashes must not tint a shot, or its colour would stop being a reliable
    // sign of danger.
    sr->lit = false;
    auto* b = t->AddComponent<SFEnemyBullet>();
    b->Velocity = {0, -speed, 0};
    auto* c = t->AddComponent<CircleCollider2D>();
    // Callers pass a radius a little below that of the art, such as 0.3 for the 0.32 orb, so a
    // shot that just brushes the player's edge does not hit.
    c->SetRadius(radius);
    c->SetTrigger(true);
    t->AddComponent<ShotBounds>();
    return t;
}

// A purely visual explosion, with its damage at zero. Size scales reach, speed, shake and particle
// counts together: 1 gives 28 sparks and 10 shards, 2.4 gives 67 and 24.
Actor* Blast(World& w, const std::string& name, float size, const art::Palette& p) {
    Actor* t = w.CreateTemplate(name);
    auto* e = t->AddComponent<SFExplosion>();
    e->Damage = 0;
    e->ShakeAmount = 0.25f * size;
    e->Radius = size;
    auto* flash = t->AddComponent<Glow>();
    flash->color = Color::Rgb(0xFFD8A0);
    flash->range = 2.8f * size;
    flash->intensity = 3;
    flash->sortingOrder = kOrderBossFront + 5;
    auto* fade = t->AddComponent<SFLightFadeout>();
    fade->Ligh = flash;
    fade->Fadeout = 6;
    auto* sparks = t->AddComponent<ParticleSystem>();
    sparks->looping = false;
    sparks->rateOverTime = 0;
    sparks->bursts = {{0, int(28 * size)}};
    sparks->shape = ParticleSystem::EmitShape::Circle;
    sparks->radius = 0.3f * size;
    sparks->startSpeed = {4 * size, 11 * size};
    sparks->startLifetime = {0.25f, 0.7f};
    sparks->startSize = {0.12f * size, 0.3f * size};
    sparks->drag = 3;
    sparks->look = ParticleSystem::Look::Spark;
    sparks->startColor = Color::Rgb(0xFFF0C0);
    sparks->colorOverLifetime =
        Gradient({{0, Color::White()}, {0.4f, Color::Rgb(0xFFA040)}, {1, p.glow}}, {{0, 1}, {1, 0}});
    sparks->sortingOrder = kOrderBossFront + 6;
    // The ring and the debris sit on child actors, so each has a particle system of its own beside
    // the sparks on the root.
    Actor* ringA = w.CreateActor("Ring", &t->GetTransform());
    auto* ring = ringA->AddComponent<ParticleSystem>();
    ring->looping = false;
    ring->rateOverTime = 0;
    ring->bursts = {{0, 1}};
    ring->startSpeed = 0;
    ring->startLifetime = 0.45f;
    ring->startSize = 1.2f * size;
    // One motionless particle makes the shock wave by growing: at size 1 it goes from 0.36 to 4.2
    // across.
    ring->sizeOverLifetime = Curve{{0.0f, 0.3f}, {1.0f, 3.5f}};
    ring->look = ParticleSystem::Look::Ring;
    ring->startColor = Color::Rgb(0xFFE0B0);
    ring->colorOverLifetime = Gradient({{0, Color::White()}, {1, p.trim}}, {{0, 0.9f}, {1, 0}});
    ring->sortingOrder = kOrderBossFront + 4;
    Actor* smokeA = w.CreateActor("Debris", &t->GetTransform());
    auto* debris = smokeA->AddComponent<ParticleSystem>();
    debris->looping = false;
    debris->rateOverTime = 0;
    debris->bursts = {{0, int(10 * size)}};
    debris->shape = ParticleSystem::EmitShape::Circle;
    debris->startSpeed = {2 * size, 6 * size};
    debris->startLifetime = {0.6f, 1.3f};
    debris->startSize = {0.15f * size, 0.35f * size};
    debris->angularVelocity = {-400, 400};
    debris->drag = 1.5f;
    debris->look = ParticleSystem::Look::Shard;
    // Hull pieces need alpha blending, because dark colours added to the background would hardly
    // show.
    debris->blend = BlendMode::Alpha;
    debris->startColor = p.hull;
    debris->colorOverLifetime = Gradient({{0, p.light}, {1, p.dark}}, {{0, 1}, {0.7f, 1}, {1, 0}});
    debris->sortingOrder = kOrderBossFront + 3;
    auto* src = t->AddComponent<AudioSource>();
    auto* snd = t->AddComponent<SFRandomSound>();
    snd->Aud = src;
    // The two sizes made by SharedShots, 1 and 2.4, fall on either side of this limit. With no
    // clip loaded the list stays empty.
    if (AudioClip* c = SoundBank::Get(size > 1.5f ? "Explosion" : "ExplosionSmall")) snd->Sounds = {c};
    snd->MinPitch = 0.85f;
    snd->MaxPitch = 1.15f;
    // Long enough for the slowest debris, which lives up to 1.3 seconds, to fade before the actor
    // goes.
    t->AddComponent<SFDestroyAfter>()->DestroyTimer = 2.5f;
    return t;
}

struct ShotCache {
    explicit ShotCache(World&) {}
    bool made = false;
    Shots shots;
};

} // namespace

// Without a parent the actor stands at the top of the world, and local is then its world position.
Actor* Sprite(World& w, Actor* parent, const std::string& name, ShapeRef shape, Vec3 local, int order) {
    Actor* a = w.CreateActor(name, parent ? &parent->GetTransform() : nullptr);
    a->GetTransform().SetLocalPosition(local);
    auto* sr = a->AddComponent<ShapeRenderer>();
    sr->shape = std::move(shape);
    sr->sortingOrder = order;
    return a;
}

Glow* AddGlow(Actor* a, Color c, float range, float intensity, int order) {
    auto* g = a->AddComponent<Glow>();
    g->color = c;
    g->range = range;
    g->intensity = intensity;
    g->sortingOrder = order;
    return g;
}

// The steady intensity of 1 is just a start inside the flicker range of 0.55 to 1.5.
Glow* CoreLight(Actor* core, Color c, float range) {
    Glow* g = AddGlow(core, c, range, 1, kOrderBossFront + 1);
    auto* f = core->AddComponent<SFLightFlicker>();
    f->Ligh = g;
    f->FlickerMin = 0.55f;
    f->FlickerMax = 1.5f;
    f->FlickerSpeed = 2.2f;
    return g;
}

void MakeHittable(Actor* a, Vec2 boxSize, Actor* health) {
    a->SetLayer(combat::kEnemyLayer);
    auto* c = a->AddComponent<BoxCollider2D>();
    c->SetSize(boxSize);
    c->SetTrigger(true);
    // A part with no health of its own passes its hits on to the given actor. When health is null
    // or the part itself, no forwarding is added.
    if (health && health != a) a->AddComponent<SFEnemyPartCollider>()->HPScript = health;
}

void MakeHittable(Actor* a, float radius, Actor* health) {
    a->SetLayer(combat::kEnemyLayer);
    auto* c = a->AddComponent<CircleCollider2D>();
    c->SetRadius(radius);
    c->SetTrigger(true);
    if (health && health != a) a->AddComponent<SFEnemyPartCollider>()->HPScript = health;
}

// Call this once the part's sprites and children exist, because the renderers are gathered here a
// single time and later ones are not picked up.
SFEnemyHP* Health(Actor* a, float hp, bool explodeOnDeath, Actor* explosion) {
    auto* h = a->AddComponent<SFEnemyHP>();
    h->HP = hp;
    h->ExplodeOnDeath = explodeOnDeath;
    h->DieFromCollision = false;
    h->DamageOnCollision = 1;
    h->CreditDropChance = 100;
    // One credit per ten points of health, rounded down but at least one: 250 gives 25, and 5
    // gives 1.
    h->CreditsDrop = std::max(1, int(hp / 10));
    h->EgoPoints = 50;
    h->Explosion = explosion;
    std::vector<Renderer*> rs;
    a->GetComponentsInChildren<Renderer>(rs, true);
    // Lights, particles and other additive layers are left out, so the list holds just the solid
    // art.
    for (Renderer* r : rs)
        if (r->blend == BlendMode::Alpha && !dynamic_cast<Glow*>(r) && !dynamic_cast<ParticleSystem*>(r))
            h->Ren.push_back(r);
    return h;
}

Actor* Point(World& w, Actor* parent, const std::string& name, Vec3 local, float zAngle) {
    Actor* a = w.CreateActor(name, &parent->GetTransform());
    a->GetTransform().SetLocalPosition(local);
    a->GetTransform().SetLocalEulerAngles({0, 0, zAngle});
    return a;
}

// The palette matters on the first call in a world, when it colours the two blasts. Later calls
// return the same templates whatever palette they pass.
const Shots& SharedShots(World& w, const art::Palette& p) {
    auto& cache = w.Service<ShotCache>();
    if (cache.made) return cache.shots;
    cache.made = true;
    Shots& s = cache.shots;
    namespace cart = combat::art;
    s.orb = MakeShot(w, "BossOrb", art::Orb("BossOrb", 0.32f, Color::Rgb(0xFF2F7A), Color::White()),
                     cart::ContrastOrb(0.32f), 9, 0.3f);
    s.bigOrb =
        MakeShot(w, "BossBigOrb", art::Orb("BossBigOrb", 0.6f, Color::Rgb(0xFF5A1E), Color::Rgb(0xFFF0C0)),
                 cart::ContrastOrb(0.6f), 5.5f, 0.55f);
    s.bolt = MakeShot(w, "BossBolt", art::Bolt("BossBolt", 0.9f, Color::Rgb(0xFF8A1A)), cart::ContrastNeedle(0.5f),
                      16, 0.22f);
    // the beam: a long anchored shot that stays for a moment and keeps hurting
    Actor* beam = w.CreateTemplate("BossBeam");
    beam->SetLayer(combat::kEnemyBulletLayer);
    auto* br = beam->AddComponent<ShapeRenderer>();
    br->shape = art::Beam("BossBeam", 56, 0.9f, Color::Rgb(0xFF3C9A));
    br->sortingOrder = kOrderShots - 1;
    br->lit = false;
    auto* bb = beam->AddComponent<SFEnemyBullet>();
    bb->Continious = true;
    bb->PositionAnchor = true;
    bb->Velocity = {0, 0, 0};
    auto* bc = beam->AddComponent<BoxCollider2D>();
    bc->SetSize({1.2f, 56});
    // The box is centred on its offset, so half the length down makes it cover 0 to -56, like the
    // art. Changing the beam's length means changing the art, the size and this offset together.
    bc->SetOffset({0, -28});
    bc->SetTrigger(true);
    beam->AddComponent<SFDestroyAfter>()->DestroyTimer = 1.6f;
    s.beam = beam;
    s.mine = MakeShot(w, "BossMine", art::Orb("BossMine", 0.5f, Color::Rgb(0xFFC020), Color::Rgb(0xFF3A3A)),
                      cart::ContrastOrb(0.5f), 7, 0.45f);
    auto* mine = s.mine->GetComponent<SFEnemyBullet>();
    // At a speed of 7 the fuse lets a mine travel about 13 to 17.5 units before it bursts.
    mine->BlowUpAfterMin = 1.9f;
    mine->BlowUpAfterMax = 2.5f;
    // Ten orbs over 324 degrees are 36 degrees apart, a full ring. With 360 the first and last
    // would fly on top of each other. The orb template has to exist by this point.
    mine->Explosion = Emitter(w, "BossMineBurst", s.orb, Shot{10, 324, 0, false}, 1, 0);
    s.blastSmall = Blast(w, "BossBlastSmall", 1, p);
    s.blastLarge = Blast(w, "BossBlastLarge", 2.4f, p);
    return s;
}

// Makes a short-lived template that fires a pattern from wherever it is placed and then removes
// itself. It can stand in for an explosion, as it does for the mine.
Actor* Emitter(World& w, const std::string& name, Actor* bullet, Shot shot, int volleys, float interval,
               bool aimed, float spin) {
    Actor* t = w.CreateTemplate(name);
    auto* gun = t->AddComponent<SFBossWeapon>();
    gun->Bullet = bullet;
    gun->SpawnPoint = &t->GetTransform();
    gun->ShotsPerAttack.assign(std::size_t(std::max(1, volleys)), shot);
    gun->ShotsInterval = interval;
    gun->AttackSpeed = 0.05f; // once: the emitter is gone before a second attack
    gun->AnimatorTrigger.clear();
    if (aimed) {
        gun->Turret = &t->GetTransform();
        gun->AimPlayer = 1;
    }
    t->AddComponent<VolleyEmitter>()->Spin = spin;
    // Lasts through all the volleys plus a small margin: three volleys 0.5 apart give 1.7 seconds,
    // and the mine's single burst gives 0.2.
    t->AddComponent<SFDestroyAfter>()->DestroyTimer = interval * float(volleys) + 0.2f;
    return t;
}

// Start has to be more than 0.05 before fireAt to keep the keys in order. With start 1 and fireAt
// 2 the light rises from 1 to 1.95 and is dark again at 2.08, so the peak comes just before the
// shot. The sound starts with the rise, not with the shot.
void WindUp(ClipBuilder& c, const std::string& glowPath, float start, float fireAt, float peak) {
    c.Curve(glowPath, "Glow.intensity",
            {{0, 0.0f}, {start, 0.0f}, {fireAt - 0.05f, peak}, {fireAt + 0.08f, 0.0f}});
    c.Event(start, "PlayRandomSound");
}

// Splits movement in two: the root is free to be steered around the arena, while clips move the
// body relative to it. The child's name must stay "Body", since Entrance and Hover find it by that
// path. Parts belong under the body to get its scale.
BossFrame NewBoss(World& w, const char* name) {
    Actor* root = w.CreateTemplate(name);
    root->SetTag("Boss");
    root->SetLayer(combat::kEnemyLayer);
    Actor* body = w.CreateActor("Body", &root->GetTransform());
    body->GetTransform().SetLocalScale({kBossScale, kBossScale, 1});
    return {root, body};
}

// Ends at the body's rest position, which is also where Hover begins, so going from one to the
// other causes no jump.
std::shared_ptr<const AnimationClip> Entrance(float enterFrom) {
    return ClipBuilder("Enter", 3.5f)
        .Curve("Body", "Transform.localPosition", {{0, Vec3{0, enterFrom, 0}}, {3.5f, Vec3{0, 0, 0}}},
               Interp::Smooth)
        .Build();
}

// The first and last keys are equal, so the loop closes without a jerk. The body moves from rest
// to amplitude and back, not to both sides of rest.
std::shared_ptr<const AnimationClip> Hover(const std::string& name, float amplitude, float period) {
    return ClipBuilder(name, period)
        .Loop()
        .Curve("Body", "Transform.localPosition",
               {{0, Vec3{0, 0, 0}}, {period / 2, Vec3{0, amplitude, 0}}, {period, Vec3{0, 0, 0}}},
               Interp::Smooth)
        .Build();
}

void Spinner::Update() {
    GetTransform().Rotate({0, 0, 1}, DegreesPerSecond * float(GetWorld().Time().DeltaTime));
}

void GunTell::Update() {
    Glow* g = Light.Get();
    if (!g) return;
    SFBossWeapon* gun = Gun.Get();
    // The gun's timer counts down to the next attack, so the warning covers the last Lead seconds.
    // A gun that is gone or not armed turns both the light and the line off.
    const bool armed = gun && gun->Armed() && gun->_attackTimer < Lead;
    // With Lead 0.8, Peak 3 and 0.2 seconds left, the intensity is 3 * (1 - 0.25) = 2.25. A timer
    // below zero is held at full Peak. Lead divides here, so it must be above zero.
    g->intensity = armed ? Peak * (1 - std::max(0.0f, gun->_attackTimer) / Lead) : 0;
    // Switches the line only when its state changes, not on every frame.
    if (Actor* line = Line.Get(); line && line->ActiveSelf() != armed) line->SetActive(armed);
}

// Returns null when there is no gun or it has no spawn point, so callers that use the result must
// make sure of both. The light is a child of the muzzle and therefore follows a turning turret.
GunTell* AddTell(World& w, SFBossWeapon* gun, Color c, Actor* line) {
    Transform* muzzle = gun ? gun->SpawnPoint.Get() : nullptr;
    if (!muzzle) return nullptr;
    Actor* a = w.CreateActor("Tell", muzzle);
    auto* tell = a->AddComponent<GunTell>();
    tell->Gun = gun;
    tell->Light = AddGlow(a, c, 1.6f, 0, kOrderBossFront + 2);
    tell->Line = line;
    return tell;
}

// Volleys must not be negative, because the cast would turn it into a huge count. Without a turret
// the gun keeps the direction of its muzzle; with one it turns towards the player.
SFBossWeapon* Gun(Actor* part, Actor* bullet, Transform* muzzle, Shot shot, int volleys, float interval,
                  float rate, Transform* turret) {
    auto* g = part->AddComponent<SFBossWeapon>();
    g->Bullet = bullet;
    g->SpawnPoint = muzzle;
    g->ShotsPerAttack.assign(std::size_t(volleys), shot);
    g->ShotsInterval = interval;
    g->AttackSpeed = rate;
    // Raises the rate with difficulty: 0.4 becomes 0.5 on the middle step and 0.64 on the highest.
    g->RateByDifficulty = {1, 1.25f, 1.6f};
    g->AnimatorTrigger.clear();
    if (turret) {
        g->Turret = turret;
        g->AimPlayer = 1;
    }
    return g;
}

SFBossWeapon* MineLayer(Actor* part, const Shots& shots, Transform* muzzle, Transform* turret, float rate) {
    SFBossWeapon* g = Gun(part, shots.mine, muzzle, Shot{3, 50, 0.1f, false}, 1, 0, rate, turret);
    g->RateByDifficulty = {1, 1, 1};
    // Mines come in at the last of the three difficulty steps, which is why their rate needs no
    // scaling of its own.
    g->FromDifficulty = 2;
    return g;
}

// Starts hidden; the GunTell that receives it as its line shows it while the gun is about to fire.
Actor* BeamWarning(World& w, Actor* muzzle, Color c) {
    Actor* warn = Sprite(w, muzzle, "Warning", art::WarningLine("BeamWarning", 54, c), {0, 0, 0}, kOrderShots - 2);
    auto* zone = warn->AddComponent<SFWarningZone>();
    zone->Size = {kBeamWidth, kBeamLength};
    // The zone is centred on its offset, so half the length down makes it start at the muzzle.
    zone->Offset = {0, -kBeamLength / 2};
    warn->SetActive(false);
    return warn;
}

SFBossWeapon* BeamGun(World& w, Actor* parent, const Shots& shots, Vec3 local, float rate, int fromDifficulty,
                      float lead, Color c) {
    Actor* muzzle = Point(w, parent, "BeamMuzzle", local);
    SFBossWeapon* g = Gun(muzzle, shots.beam, &muzzle->GetTransform(), Shot{}, 1, 0, rate);
    g->RateByDifficulty = {1, 1, 1};
    g->FromDifficulty = fromDifficulty;
    // The muzzle was set just above, so AddTell cannot return null here. Lead sets how long the
    // line shows before the beam.
    AddTell(w, g, c, BeamWarning(w, muzzle, c))->Lead = lead;
    return g;
}

// The director should be an SFBoss or an SFModularBoss; the leash has no effect on other types.
void Leash(Actor* root, Component* director, float halfRange) {
    auto* leash = root->AddComponent<BossLeash>();
    leash->HalfRange = halfRange;
    leash->Director = director;
}

void BossLeash::Update() {
    // Limits the target, not the boss itself, so it glides to the edge instead of being stopped
    // there. With a HalfRange of 6, a target at x 9 becomes 6 and one at -2 stays. Height is left
    // alone, and HalfRange must not be negative. It runs each frame because the director can pick
    // a new target at any time.
    auto hold = [&](Vec3& to) {
        if (to.x == 0 && to.y == 0 && to.z == 0) return;
        to.x = std::clamp(to.x, -HalfRange, HalfRange);
    };
    if (auto* b = dynamic_cast<SFBoss*>(Director.Get()))
        hold(b->GoTo);
    else if (auto* m = dynamic_cast<SFModularBoss*>(Director.Get()))
        hold(m->GoTo);
}

// Called by name with an index, so a number outside Points is ignored, as is a point or blast that
// no longer exists.
void BossShow::Blast(std::int32_t point) {
    if (point < 0 || std::size_t(point) >= Points.size()) return;
    if (Transform* t = Points[std::size_t(point)].Get())
        if (Actor* b = SmallBlast.Get()) GetWorld().Instantiate(*b, t->Position());
}

void BossShow::BigBlast(std::int32_t point) {
    if (point < 0 || std::size_t(point) >= Points.size()) return;
    if (Transform* t = Points[std::size_t(point)].Get())
        if (Actor* b = LargeBlast.Get()) GetWorld().Instantiate(*b, t->Position());
}

// Throws off a falling copy and leaves the part itself as it is; hiding the part is up to the
// caller.
void BossShow::Debris(std::int32_t part) {
    if (part < 0 || std::size_t(part) >= BreakingParts.size()) return;
    if (Actor* a = BreakingParts[std::size_t(part)].Get()) SpawnDebris(GetWorld(), *a);
}

void FallingDebris::Update() {
    const float dt = float(GetWorld().Time().DeltaTime);
    age_ += dt;
    Transform& t = GetTransform();
    t.SetPosition(t.Position() + Velocity * dt);
    Velocity.y -= 6 * dt;
    t.Rotate({0, 0, 1}, Spin * dt);
    // Runs from 1 down to 0 over Life, which must be above zero. It darkens and fades the piece
    // together: halfway through, red is 0.55 and alpha 0.5.
    const float k = std::max(0.0f, 1 - age_ / Life);
    if (auto* r = GetComponent<ShapeRenderer>())
        r->color = Color(0.35f + 0.4f * k, 0.3f + 0.35f * k, 0.3f + 0.35f * k, k);
    if (age_ >= Life) GetWorld().Destroy(&GetActor());
}

// Copies just the part's own shape, not those of its children, and returns null if it has none.
Actor* SpawnDebris(World& w, Actor& part) {
    auto* src = part.GetComponent<ShapeRenderer>();
    if (!src || !src->shape) return nullptr;
    Transform& pt = part.GetTransform();
    Actor* d = w.CreateActor(part.Name() + "Debris");
    d->GetTransform().SetPositionAndRotation(pt.Position(), pt.Rotation());
    // The piece has no parent, so it takes the part's full world scale; the local one would lose
    // the scale of the boss body.
    d->GetTransform().SetLocalScale(pt.LossyScale());
    auto* r = d->AddComponent<ShapeRenderer>();
    r->shape = src->shape;
    r->sortingOrder = src->sortingOrder;
    auto* fall = d->AddComponent<FallingDebris>();
    Random& rnd = GameRandom();
    fall->Velocity = {rnd.Range(-3.0f, 3.0f), rnd.Range(-1.0f, 2.0f), 0};
    fall->Spin = rnd.Range(-160.0f, 160.0f);
    return d;
}

// Prepares the piece ahead of time, while SpawnDebris drops one at once. Call it after the part is
// in place, because the side it flies to is read from its position now, not at death: a part at x
// -3 is thrown left.
void DebrisOnDeath(World& w, SFEnemyHP& hp) {
    auto* src = hp.GetActor().GetComponent<ShapeRenderer>();
    if (!src || !src->shape) return;
    // the health copies this hidden piece out where the part was when it explodes
    Actor* d = w.CreateActor("Debris", &hp.GetTransform());
    auto* r = d->AddComponent<ShapeRenderer>();
    r->shape = src->shape;
    r->sortingOrder = src->sortingOrder;
    auto* fall = d->AddComponent<FallingDebris>();
    fall->Velocity = {hp.GetTransform().Position().x < 0 ? -2.5f : 2.5f, 1.0f, 0};
    fall->Spin = hp.GetTransform().Position().x < 0 ? 140.0f : -140.0f;
    // Kept inactive so that it neither shows nor starts falling and ageing while the part is
    // alive.
    d->SetActive(false);
    hp.DeathParts = d;
}

void BossShow::Shake(float amount) {
    // Replaces the camera's current shake rather than adding to it, so a weak call can cut a
    // strong one short.
    SFCamera::CamShake = amount;
}

void RegisterKitOps() {
    // The static makes repeated calls harmless: registration runs on the first one. The strings
    // are what clips and events refer to, so renaming one here breaks those that use it.
    static const bool once = [] {
        Ops::Register<SFEnemyHP>("Explode", &SFEnemyHP::Explode);
        Ops::Register<BossShow>("Blast", &BossShow::Blast);
        Ops::Register<BossShow>("BigBlast", &BossShow::BigBlast);
        Ops::Register<BossShow>("Shake", &BossShow::Shake);
        Ops::Register<BossShow>("Debris", &BossShow::Debris);
        return true;
    }();
    (void)once;
}

} // namespace bosses::kit
