// Ship and weapon models on the catalogue templates: hulls that bank, engine flames, the weapon mount, and
// for every weapon its 21 power-up levels of muzzles, its bullets, colours and sound.
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Drawables.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprites.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/SFItemLibrary.h"
#include "game/combat/SFPlayerBullet.h"
#include "game/content/combat/CombatArt.h"
#include "game/content/combat/CombatContent.h"
#include "game/content/combat/ContentKit.h"
#include "game/content/combat/Effects.h"

namespace combat::content {

using namespace engine;
using art::C;

// The hundreds of the id pick the family: 305 gives 3, while 45 gives 0 and 812 gives 8, both of
// which fall back to 1. The result is thus within 1 to 7, which Bullets relies on when it uses the
// family as an array index.
int WeaponFamily(int typeId) {
    const int f = typeId / 100;
    return f >= 1 && f <= 7 ? f : 1;
}

namespace {

// Levels run from 0 to 20. The formulas in Layout are tuned to that range, and its beam table
// would be read past its end at level 21.
constexpr int kLevels = 21;

// ---- ships

std::shared_ptr<const AnimatorController> ShipController() {
    // Built on the first call and then shared by every ship. The curve paths "Body" and
    // "Body/Flames" must match the actor names that DressShip creates.
    static auto controller = [] {
        // Both keys hold the same value, so each clip is a constant pose; movement comes from
        // blending between poses, not from playing them.
        auto bank = [](const char* name, float yaw, float roll) {
            return ClipBuilder(name, 1)
                .Loop()
                .Curve("Body", "Transform.localEulerAngles", {{0, Vec3{0, yaw, roll}}, {1, Vec3{0, yaw, roll}}})
                .Build();
        };
        // Stretches the parent of the engine emitters along its length, so one curve drives
        // however many engines the hull has.
        auto thrust = [](const char* name, float length) {
            return ClipBuilder(name, 1)
                .Loop()
                .Curve("Body/Flames", "Transform.localScale",
                       {{0, Vec3{1, length, 1}}, {1, Vec3{1, length, 1}}})
                .Build();
        };
        // The hull rises from 14 units below, overshoots by 0.6 at one second and settles on the
        // origin at 1.4.
        auto intro = ClipBuilder("intro", 1.4f)
                         .Curve("Body", "Transform.localPosition",
                                {{0, Vec3{0, -14, 0}}, {1.0f, Vec3{0, 0.6f, 0}}, {1.4f, Vec3{0, 0, 0}}},
                                Interp::Smooth)
                         .Build();
        // Holds the body at the origin once the intro is over, so the intro layer keeps writing a
        // position that agrees with the intro's last key.
        auto still = ClipBuilder("still", 1)
                         .Loop()
                         .Curve("Body", "Transform.localPosition", {{0, Vec3{}}, {1, Vec3{}}})
                         .Build();
        ControllerBuilder b("Ship");
        b.Float("Hspeed").Float("Vspeed").Trigger("SkipIntro");
        // Hspeed runs from -1 to 1 across three poses: 0.5 lies halfway between level and right, a
        // yaw of 17 and a roll of -3.5 degrees.
        b.Blend("Bank", "Hspeed", {{-1, bank("left", -34, 7)}, {0, bank("level", 0, 0)}, {1, bank("right", 34, -7)}});
        b.Layer("Thrust");
        // Vspeed works the same way on flame length, so 0.5 gives 1.3, halfway between cruise at 1
        // and boost at 1.6.
        b.Blend("Thrust", "Vspeed", {{-1, thrust("low", 0.55f)}, {0, thrust("cruise", 1)}, {1, thrust("boost", 1.6f)}});
        b.Layer("Intro");
        b.State("Intro", intro);
        b.State("Flying", still);
        b.Transition("Intro", "Flying").ExitTime(1);
        // Flying can be entered from whichever state the layer is in, so a ship that needs no
        // entrance can cut the intro short.
        b.AnyTransition("Flying").When("SkipIntro");
        return b.Build();
    }();
    return controller;
}

// Builds one engine: a short-lived particle jet with a glow sprite over its root. It hangs under
// the Flames actor, whose length the Thrust layer scales.
void EngineFlame(World& w, Actor* flames, Vec2 at, const art::ShipLook& look) {
    Actor* e = w.CreateActor("Engine", &flames->GetTransform());
    e->GetTransform().SetLocalPosition(Vec3(at.x, at.y, 0));
    e->GetTransform().SetLocalEulerAngles({0, 0, 180}); // particles leave along the emitter's up axis
    auto* p = e->AddComponent<ParticleSystem>();
    p->rateOverTime = 90;
    p->startLifetime = {0.12f, 0.24f};
    p->startSpeed = {5, 8};
    p->startSize = {0.22f, 0.34f};
    p->angle = 7;
    p->radius = 0.05f;
    p->sizeOverLifetime = Curve({{0, 1}, {1, 0.1f}});
    // Family 1 burns orange, family 3 takes the ship's own trim colour, and the others burn pale
    // cyan. The same colour tints the glow further down.
    const Color hot = C(look.family == 1 ? 0xFFB040 : (look.family == 3 ? look.trim : 0x7FE8FF));
    p->startColor = Color::White();
    p->colorOverLifetime = Gradient({{0, Color::White()}, {0.35f, hot}, {1, C(0x3040FF)}}, {{0, 0.9f}, {1, 0}});
    p->sortingOrder = 9;
    auto* glow = kit::Sprite(w, e, "Glow", art::SoftGlow(0xFFFFFF), 0.55f, 10);
    glow->color = hot.WithAlpha(0.9f);
    glow->GetTransform().SetLocalPosition({0, 0.1f, 0});
    glow->GetTransform().SetLocalScale({0.45f, 0.8f, 1});
}

// Builds the picture of a ship under its existing actor and hands the parts to the ship component.
// The index picks the look, hull, engine places and mount together, so all four must be asked with
// the same number.
void DressShip(World& w, SFPlayerShip& ship, int index) {
    Actor& t = ship.GetActor();
    const art::ShipLook& look = art::ShipLookOf(index);
    Actor* body = w.CreateActor("Body", &t.GetTransform());
    // Children inherit this scale, so engine and mount positions are in hull units: a mount at y
    // 1.0 ends up 0.85 above the ship's origin.
    body->GetTransform().SetLocalScale({0.85f, 0.85f, 1});
    auto* hull = body->AddComponent<ShapeRenderer>();
    hull->shape = art::ShipHull(index);
    hull->sortingOrder = 12;
    ship.Ren = hull;
    Actor* flames = w.CreateActor("Flames", &body->GetTransform());
    for (int i = 0; i < art::EngineCount(index); ++i) EngineFlame(w, flames, art::EnginePosition(index, i), look);
    Actor* mount = w.CreateActor("Mount", &body->GetTransform());
    const Vec2 m = art::WeaponMount(index);
    mount->GetTransform().SetLocalPosition(Vec3(m.x, m.y, 0));
    // The mount hangs under Body, so whatever is attached here follows the banking and the intro
    // flight.
    ship.WeaponParent = &mount->GetTransform();
    auto* anim = t.AddComponent<Animator>();
    anim->SetController(ShipController());
    ship.Anim = anim;
    // the garage shows the ship with a soft under-glow
    Actor* glow = w.CreateActor("Aura", &t.GetTransform());
    // Starts switched off; the ship keeps it in Effects so that other code can turn it on.
    glow->SetActive(false);
    kit::Sprite(w, glow, "Glow", art::SoftGlow(look.trim), 4.0f, 2)->color.a = 0.35f;
    ship.Effects.emplace_back(glow);
}

// ---- weapons

struct MuzzleSpec {
    float x, y, angle; // angle: degrees, counter-clockwise from straight up
    // Lightning sets this to choose a bolt length; the other families leave it 0. DressWeapon
    // clamps it to the list Bullets returned.
    int bullet = 0;    // which of the weapon's bullet templates
};

// Returns the muzzles of one weapon at level L, in the weapon's own space with y pointing forward.
// The order matters for spinners, since a muzzle's place in the list decides which drone it
// belongs to.
std::vector<MuzzleSpec> Layout(int family, int variant, int L) {
    std::vector<MuzzleSpec> m;
    switch (family) {
    case 2: { // fans widen and thicken
        // Starts at 3 muzzles and reaches 13 at level 20. Variants above 2 get one extra, which
        // the cap swallows at the top level.
        const int n = std::min(13, 3 + L / 2 + (variant > 2 ? 1 : 0));
        const float spread = std::min(72.0f, 16.0f + 2.7f * L);
        for (int i = 0; i < n; ++i) {
            // k runs from -0.5 on the left to 0.5 on the right. At level 4 of variant 1 there are
            // 5 muzzles over 26.8 degrees, so the leftmost sits at x -0.15 and leans 13.4 degrees
            // outwards. The minus sign is needed because positive angles turn left.
            const float k = n == 1 ? 0 : static_cast<float>(i) / (n - 1) - 0.5f;
            m.push_back({k * 0.3f, 0.25f, -k * spread});
        }
        break;
    }
    case 3: { // lightning: more and longer bolts
        const int n = 1 + L / 5;
        // An index into the three templates from Bullets, not a length: levels 0 to 6 use the
        // first, 7 to 13 the second and later ones the third.
        const int len = L < 7 ? 0 : (L < 14 ? 1 : 2);
        for (int i = 0; i < n; ++i) m.push_back({(i - (n - 1) * 0.5f) * 0.55f, 0.35f, 0, len});
        break;
    }
    case 4: { // rockets from side pods, alternating, splaying outwards
        const int n = 2 + L / 3;
        for (int i = 0; i < n; ++i) {
            // Even slots go left and odd ones right, and each pair forms a row further out and
            // further back. Slot 7, the last at level 20, is on the right in row 3: x 0.66, y
            // -0.26, leaning 17 degrees outwards.
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const int row = i / 2;
            m.push_back({side * (0.42f + 0.08f * row), 0.1f - 0.12f * row, -side * (2.0f + 5.0f * row)});
        }
        if (L >= 12) m.push_back({0, 0.35f, 0});
        break;
    }
    case 5: { // beams: one to three wide beams
        const int n = 1 + L / 7;
        // Row n - 1 holds the x positions for n beams, and unused places are padded with 0. Level
        // 20 gives n = 3, the last row.
        const float xs[3][3] = {{0, 0, 0}, {-0.36f, 0.36f, 0}, {-0.55f, 0, 0.55f}};
        for (int i = 0; i < n; ++i) m.push_back({xs[n - 1][i], 0.3f, 0});
        break;
    }
    case 6: { // spinners: drones orbit, their shots fan upwards
        // At least 2, so the division by n - 1 below is sound, and at most 8 at level 20, the
        // number of places DressWeapon has on the orbit.
        const int n = 2 + L / 3;
        const float spread = 12.0f + 2.4f * L;
        for (int i = 0; i < n; ++i) {
            const float k = static_cast<float>(i) / (n - 1) - 0.5f;
            // The outer shots start lower, forming a shallow arch. At level 6 there are 4 shots
            // and the leftmost is at x -0.8, y 0, leaning 13.2 degrees left.
            m.push_back({k * 1.6f, 0.2f - std::abs(k) * 0.4f, -k * spread});
        }
        break;
    }
    case 7: { // lances: thin parallel lasers
        // One lance more every 4 levels, up to 6. The row is centred, so level 8 puts three at x
        // -0.3, 0 and 0.3.
        const int n = 1 + L / 4;
        for (int i = 0; i < n; ++i) m.push_back({(i - (n - 1) * 0.5f) * 0.3f, 0.4f, 0});
        break;
    }
    default: { // parallel streams, then side guns
        // One more stream every third level, starting from 1; variants from 2 up begin one ahead.
        // The cap holds the row to 7, which a variant below 2 reaches at level 17.
        const int n = std::min(7, 1 + (L + 1) / 3 + (variant >= 2 ? 1 : 0));
        for (int i = 0; i < n; ++i) m.push_back({(i - (n - 1) * 0.5f) * 0.26f, 0.3f, 0});
        if (L >= 8) {
            // Half the width of the row plus a gap of 0.34, so the side guns stay clear however
            // wide the row is. With 4 streams this is 0.39 + 0.34 = 0.73.
            const float edge = (n - 1) * 0.13f + 0.34f;
            const float a = L >= 16 ? 9.0f : 4.0f;
            m.push_back({-edge, 0.05f, a});
            m.push_back({edge, 0.05f, -a});
        }
        if (L >= 18) {
            m.push_back({-0.2f, -0.1f, 15});
            m.push_back({0.2f, -0.1f, -15});
        }
        break;
    }
    }
    return m;
}

struct FamilyStyle {
    // from and to are the ends of the colour ramp across the power-up levels; tint colours the gun
    // body, barrels and drones.
    std::uint32_t from, to, tint;
    const char* sound;
    float volume;
};

FamilyStyle Style(int family) {
    switch (family) {
    case 2: return {0xFFF0A0, 0xFFFFFF, 0xFFE07A, "ShotHeavy", 0.28f};
    case 3: return {0x7AB8FF, 0xE8D8FF, 0x8AB0FF, "Zap", 0.45f};
    case 4: return {0xCFF4FF, 0xFFFFFF, 0x9FE0FF, "Rocket", 0.4f};
    case 5: return {0x3AF0FF, 0xE8FFFF, 0x3AF0FF, "LaserLoop", 0.45f};
    case 6: return {0x8AFFD0, 0xF0FFF8, 0x6AFFC0, "Disc", 0.3f};
    case 7: return {0xB8A8FF, 0xFFFFFF, 0xC0A8FF, "Lance", 0.4f};
    default: return {0x5FE6FF, 0xE0F8FF, 0x5FE6FF, "Shot", 0.25f};
    }
}

// Makes an inactive-use template rather than a shot in play; the layer says what the bullet is,
// and the mask limits its targets to the enemy layer.
SFPlayerBullet* NewBullet(World& w, const std::string& name) {
    Actor* a = w.CreateTemplate(name);
    a->SetLayer(kPlayerBulletLayer);
    auto* b = a->AddComponent<SFPlayerBullet>();
    b->Mask = LayerBit(kEnemyLayer);
    return b;
}

// Adds an unlit additive line as a child. Bolts and beams stack two of them, a wide coloured one
// and a core drawn one order higher.
LineRenderer* Line(World& w, Actor* parent, const char* name, float width, int order) {
    Actor* a = w.CreateActor(name, &parent->GetTransform());
    auto* l = a->AddComponent<LineRenderer>();
    l->widthMultiplier = width;
    l->blend = BlendMode::Additive;
    l->lit = false;
    l->sortingOrder = order;
    return l;
}

// The bullet templates of a weapon: one for plain families, three lengths for lightning.
std::vector<SFPlayerBullet*> Bullets(World& w, const std::string& weapon, int family) {
    Effects& fx = Effects::Of(w);
    std::vector<SFPlayerBullet*> out;
    // short names: a copy's name is copied with it, and short ones need no heap
    (void)weapon;
    // Indexed by family, so entry 0 just fills the gap: WeaponFamily yields 1 to 7.
    const char* const names[] = {"Bolt", "Bolt", "Pellet", "Arc", "Rocket", "Beam", "Disc", "Lance"};
    const std::string base = names[family];
    switch (family) {
    case 3:
        // The order is a contract with Layout, whose bullet index 0, 1 or 2 means 8, 11 or 14
        // here.
        for (int len : {8, 11, 14}) {
            SFPlayerBullet* b = NewBullet(w, base + std::to_string(len));
            b->IsElectro = true;
            b->ElectroLength = len;
            b->BulletHit = fx.LaserSpark;
            b->ElectroGFX = Line(w, &b->GetActor(), "Bolt", 0.34f, 35);
            b->ElectroGFX2 = Line(w, &b->GetActor(), "Core", 0.12f, 36);
            b->ElectroGFX2->startColor = b->ElectroGFX2->endColor = Color::White();
            // The outer line alone is listed for colouring; the core has its white set directly
            // above.
            b->ColorGFX = {b->ElectroGFX.Get()};
            out.push_back(b);
        }
        return out;
    case 5:
    case 7: {
        // Families 5 and 7 share one build and differ here in the name and the size of the end
        // glow. Their thickness range is set on the weapon, in DressWeapon.
        SFPlayerBullet* b = NewBullet(w, base);
        b->IsLaser = true;
        b->BulletHit = fx.LaserSpark;
        b->ElectroGFX = Line(w, &b->GetActor(), "Beam", 1, 35);
        b->ElectroGFX2 = Line(w, &b->GetActor(), "Core", 1, 36);
        b->ElectroGFX2->startColor = b->ElectroGFX2->endColor = Color::White().WithAlpha(0.8f);
        Actor* end = w.CreateActor("End", &b->GetTransform());
        auto* s = kit::Sprite(w, end, "Glow", art::LaserEnd(), family == 5 ? 1.5f : 0.9f, 37);
        b->LaserEnd = &end->GetTransform();
        b->ColorGFX = {s};
        out.push_back(b);
        return out;
    }
    default: break;
    }
    // Families 1, 2, 4 and 6 arrive here. They share the sprite set-up at the end and differ in
    // shape, speed, radius and effects.
    SFPlayerBullet* b = NewBullet(w, base);
    b->BulletHit = fx.HitSpark;
    ShapeRef shape = art::PlayerBolt();
    float size = 1.25f;
    switch (family) {
    case 2:
        shape = art::PlayerPellet();
        b->BulletSpeed = 24;
        b->BulletSpread = 0.4f;
        b->CollisionRadius = 0.18f;
        break;
    case 4: {
        shape = art::PlayerRocket();
        size = 0.9f;
        b->BulletSpeed = 16;
        b->Explosion = true;
        // Replaces the plain spark assigned before the switch, so a rocket ends in a blast.
        b->BulletHit = fx.RocketBlast;
        b->CollisionRadius = 0.22f;
        Actor* trail = w.CreateActor("Trail", &b->GetTransform());
        trail->GetTransform().SetLocalPosition({0, -0.35f, 0});
        auto* tr = trail->AddComponent<TrailRenderer>();
        tr->time = 0.28f;
        tr->startWidth = 0.22f;
        tr->startColor = C(0xE8FBFF, 0.8f);
        tr->endColor = C(0x3A8CFF, 0);
        tr->blend = BlendMode::Additive;
        tr->lit = false;
        tr->sortingOrder = 33;
        b->Trail = trail;
        break;
    }
    case 6:
        shape = art::PlayerDisc();
        b->BulletSpeed = 19;
        b->CollisionRadius = 0.26f;
        break;
    default:
        b->BulletSpeed = 28;
        b->CollisionRadius = 0.12f;
        break;
    }
    // the picture sits on the bullet itself: one actor a shot
    auto* s = b->GetActor().AddComponent<SpriteRenderer>();
    s->shape = shape;
    s->sortingOrder = 34;
    s->lit = false;
    s->blend = BlendMode::Additive;
    // This scales child actors too: the rocket's trail at y -0.35 ends up at -0.315 with a size of
    // 0.9.
    b->GetTransform().SetLocalScale({size, size, 1});
    b->ColorGFX = {s};
    out.push_back(b);
    return out;
}

// Fills in one weapon: style and sound, a version for play and one for the shop, then a muzzle
// list for each level. Bullet templates and muzzle actors are made once and shared between levels,
// so the level entries hold pointers to common objects.
void DressWeapon(World& w, SFWeapon& weapon) {
    Actor& t = weapon.GetActor();
    const int family = WeaponFamily(weapon.Type_Id);
    const int variant = weapon.Type_Id % 100;
    const FamilyStyle style = Style(family);
    const std::uint32_t tint = style.tint;

    weapon.IsBeam = family == 3 || family == 5 || family == 7;
    // beams are long and additive: at full strength they would wash the screen out
    const float alpha = family == 5 || family == 7 ? 0.55f : (family == 3 ? 0.85f : 1.0f);
    // Both opacity keys are equal, so the colour changes with the level while the opacity stays
    // put.
    weapon.LevelColorGradient = Gradient({{0, C(style.from)}, {1, C(style.to)}}, {{0, alpha}, {1, alpha}});
    if (family == 5) {
        weapon.ExplosionRadiusMin = 0.45f;
        weapon.ExplosionRadiusMax = 1.0f;
    } else if (family == 7) {
        weapon.ExplosionRadiusMin = 0.16f;
        weapon.ExplosionRadiusMax = 0.36f;
    }
    auto* aud = t.AddComponent<AudioSource>();
    aud->SetVolume(style.volume);
    weapon.Aud = aud;
    weapon.ShootSound = SoundBank::Get(style.sound);

    Actor* game = w.CreateActor("Game", &t.GetTransform());
    // Both versions start hidden, so whoever shows the weapon must switch on the one it wants.
    game->SetActive(false);
    weapon.GameVersion = game;
    kit::Sprite(w, game, "Body", art::WeaponBody(family, tint), 0.7f, 14);
    // Stays null except for spinners, and the loop below uses that to tell whether shots belong to
    // drones.
    Actor* spin = nullptr;
    if (family == 6) {
        spin = w.CreateActor("Spin", &game->GetTransform());
        weapon.RotateObject = &spin->GetTransform();
        weapon.RotateSpeed = 160;
        weapon.ShootReverseRot = true;
    }
    Actor* shop = w.CreateActor("Shop", &t.GetTransform());
    shop->SetActive(false);
    kit::Sprite(w, shop, "Body", art::WeaponBody(family, tint), 2.4f, 14);
    weapon.ShopVersion = shop;

    const std::vector<SFPlayerBullet*> bullets = Bullets(w, weapon.Name, family);
    std::map<std::tuple<int, int, int>, Actor*> muzzles; // shared by levels with the same gun in the same place
    std::map<int, Actor*> orbs;
    // Emptied first so that entry L of WeaponLevels is level L.
    weapon.WeaponLevels.clear();
    weapon.AllMuzzles.clear();
    for (int L = 0; L < kLevels; ++L) {
        WeaponLevel level;
        const auto specs = Layout(family, variant, L);
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const MuzzleSpec& m = specs[i];
            // Positions are rounded to hundredths and angles to tenths of a degree, which gives
            // exact keys from float results. The centre muzzle of a fan has the key (0, 25, 0) at
            // every level with an odd count, so those levels share one actor.
            const auto key = std::make_tuple(static_cast<int>(std::lround(m.x * 100)),
                                             static_cast<int>(std::lround(m.y * 100)),
                                             static_cast<int>(std::lround(m.angle * 10)));
            // A reference into the map: a missing key is inserted as null, and the actor made
            // below is stored straight into it.
            Actor*& spawner = muzzles[key];
            if (!spawner) {
                spawner = w.CreateActor("Muzzle", &game->GetTransform());
                spawner->GetTransform().SetLocalPosition({m.x, m.y, 0});
                spawner->GetTransform().SetLocalEulerAngles({0, 0, m.angle});
                // Spinners show drones instead of barrels, so their spawners stay invisible and
                // are left out of AllMuzzles.
                if (family != 6) {
                    kit::Sprite(w, spawner, "Barrel", art::Barrel(family, tint), 1, 13);
                    weapon.AllMuzzles.emplace_back(spawner);
                }
            }
            Actor* object = spawner;
            if (spin) {
                // the drone that orbits for this slot; the shot leaves from the fixed spawner
                Actor*& orb = orbs[static_cast<int>(i)];
                if (!orb) {
                    orb = w.CreateActor("Drone", &spin->GetTransform());
                    // Eight fixed places 45 degrees apart (6.283 is a full turn). A drone keeps
                    // its place at every level, so new ones fill the circle in turn: two drones
                    // sit at 0 and 45 degrees.
                    const float a = 6.283f * static_cast<float>(i) / 8.0f;
                    orb->GetTransform().SetLocalPosition({std::cos(a) * 1.05f, std::sin(a) * 1.05f, 0});
                    kit::Sprite(w, orb, "Orb", art::Orb(tint), 1, 15);
                    weapon.AllMuzzles.emplace_back(orb);
                }
                object = orb;
            }
            // Most weapons have a single template, so an index beyond the list falls back to the
            // last one.
            SFPlayerBullet* bullet = bullets[std::min<std::size_t>(static_cast<std::size_t>(m.bullet), bullets.size() - 1)];
            // The visible object and the firing point are separate: for a spinner the first is the
            // orbiting drone and the second the fixed spawner, otherwise both are the same actor.
            level.Muzzles.push_back({object, bullet, &spawner->GetTransform(), nullptr, {}});
        }
        weapon.WeaponLevels.push_back(std::move(level));
    }
}

} // namespace

void DressCatalogue(World& world, SFItemLibrary& library) {
    // The place in the library picks the look. An empty entry is skipped but still uses up its
    // index, so the ships after it keep their appearance.
    for (std::size_t i = 0; i < library.Ships.size(); ++i)
        if (SFPlayerShip* s = library.Ships[i].Get()) DressShip(world, *s, static_cast<int>(i));
    // Weapons take their look from Type_Id, so their order in the library has no influence on it.
    for (auto& ref : library.Weapons)
        if (SFWeapon* wpn = ref.Get()) DressWeapon(world, *wpn);
}

} // namespace combat::content
