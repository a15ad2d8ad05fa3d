#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Particles.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/bosses/SFBossDrillRing.h"
#include "game/combat/bosses/SFBossWeapon.h"
#include "game/combat/bosses/SFModularBoss.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/content/bosses/BossKit.h"
#include "game/content/bosses/Bosses.h"

using namespace engine;
using namespace bosses::kit;
namespace art = bosses::art;

namespace bosses {

namespace {

using Clip = std::shared_ptr<const AnimationClip>;

struct Phased {
    World& w;
    Actor* root;
    Actor* body;
    SFModularBoss* boss;
    BossShow* show;
    const Shots& shots;
};

Phased Begin(World& w, const char* name, const art::Palette& p, float halfRange) {
    auto [root, body] = NewBoss(w, name);
    auto* boss = root->AddComponent<SFModularBoss>();
    auto* show = root->AddComponent<BossShow>();
    Leash(root, boss, halfRange);
    const Shots& shots = SharedShots(w, p);
    show->SmallBlast = shots.blastSmall;
    show->LargeBlast = shots.blastLarge;
    return {w, root, body, boss, show, shots};
}

// A hit box that only appears with its phase, forwarding damage to the part's health.
Actor* LateHitbox(World& w, Actor* part, float radius) {
    Actor* hb = w.CreateActor("Hitbox", &part->GetTransform());
    MakeHittable(hb, radius, part);
    hb->SetActive(false);
    return hb;
}

// Armour over a body part: it takes the shots and none of the damage. On an actor of its own so that a phase
// can take it away when the part under it is bared.
Actor* Armour(World& w, Actor* part, Vec2 size, Actor* health) {
    Actor* a = w.CreateActor("Armour", &part->GetTransform());
    MakeHittable(a, size, health);
    return a;
}

Clip Roam(const std::string& name, float period, const char* move) {
    return ClipBuilder(name, period)
        .Loop()
        .Curve("Body", "Transform.localPosition",
               {{0, Vec3{0, 0, 0}}, {period / 2, Vec3{0, 0.4f, 0}}, {period, Vec3{0, 0, 0}}}, Interp::Smooth)
        .Event(0.05f, move)
        .Build();
}

Clip PhasedDeath(int points, float length) {
    ClipBuilder c("Death", length);
    c.Curve("Body", "Transform.localPosition",
            {{0, Vec3{0, 0, 0}}, {length * 0.6f, Vec3{0.4f, -0.5f, 0}}, {length, Vec3{0, -1.6f, 0}}},
            Interp::Smooth);
    c.Event(0.05f, "Shake", 0.6f);
    for (int i = 0; i < 10; ++i)
        c.Event(0.1f + float(i) * (length - 0.5f) / 10, "Blast", (i * 3) % points);
    c.Event(length * 0.5f, "Shake", 0.8f);
    c.Event(length - 0.2f, "BigBlast", 0);
    c.Event(length - 0.1f, "Shake", 1.0f);
    c.Event(length - 0.05f, "Explode");
    return c.Build();
}

void Animate(Phased& b, float enterFrom, const std::vector<Clip>& phases, const Clip& death) {
    auto* anim = b.root->AddComponent<Animator>();
    b.boss->Anim = anim;
    ControllerBuilder c(b.root->Name());
    c.Trigger("Die");
    for (std::size_t i = 1; i < phases.size(); ++i)
        c.Trigger("Phase" + std::to_string(i));
    c.State("Enter", Entrance(enterFrom));
    for (std::size_t i = 0; i < phases.size(); ++i)
        c.State("Phase" + std::to_string(i), phases[i]);
    c.State("Death", death);
    c.Transition("Enter", "Phase0").ExitTime(1);
    for (std::size_t i = 1; i < phases.size(); ++i)
        c.AnyTransition("Phase" + std::to_string(i)).When("Phase" + std::to_string(i)).Duration(0.2f);
    c.AnyTransition("Death").When("Die");
    anim->SetController(c.Build());
}

// Where a part stood, a wreck appears and the blasts go off once the phase that breaks it begins.
void LeaveWreck(World& w, Actor* body, Actor* part, float size, const art::Palette& p, BossPhase& phase) {
    const Vec3 at = part->GetTransform().LocalPosition();
    Actor* wreck =
        Sprite(w, body, part->Name() + "Wreck", art::Wreckage("HiveWreck", size, p), at, kOrderBoss);
    wreck->SetActive(false);
    phase.StartEnableObjects.push_back(wreck);
    phase.ExplosionPoints.push_back(&Point(w, body, "Blast", at)->GetTransform());
}

SFEnemyHP* CoreHealth(Phased& b, float hp) {
    // the boss's own health only carries the final blast, the score and the credits; the parts take the hits
    SFEnemyHP* h = Health(b.root, hp, false, b.shots.blastLarge);
    h->invincible = true;
    h->CreditsDrop = 80;
    h->EgoPoints = 250;
    b.boss->_hpSrc = h;
    return h;
}

} // namespace

// A hive carrier: two shield pods guard it, then its mandible guns open, and at last its core lies bare.
// The hive and its lesser brood share one body: the brood wears the Azure colours and has less armour.
// The brood bares its core as soon as its pods are gone: shooting the heart past the mandibles ends the fight
// early, so its few weapons (the area's first) do not drag it out.
// How often the hardest difficulty's mines (per pod) and beams come, a second.
struct HardRates {
    float mines, beams;
};

Actor* BuildHiveOf(World& w, const char* name, const art::Palette& p, float hp, bool coreBaredEarly,
                   HardRates hard) {
    Phased b = Begin(w, name, p, 3.5f);
    Actor* body = b.body;
    Actor* carapace = Sprite(
        w, body, "Carapace",
        art::Hull(
            "HiveCarapace",
            {{0, 4.6f}, {2.6f, 4.2f}, {4.6f, 2.4f}, {5.0f, -0.2f}, {3.6f, -2.6f}, {1.4f, -3.2f}, {0, -2.6f}},
            p),
        {0, 0.6f, 0}, kOrderBoss);
    Actor* armour = Armour(w, carapace, Vec2{8.5f, 6.5f}, b.root);

    // phase 0: the pods
    BossPhase p0, p1, p2;
    std::vector<Actor*> pods;
    for (float x : {-6.3f, 6.3f}) {
        Actor* pod = Sprite(w, body, x < 0 ? "PodL" : "PodR", art::Pod("HivePod", 1.6f, p), {x, -0.4f, 0},
                            kOrderBossFront);
        MakeHittable(pod, 1.6f, pod);
        AddGlow(pod, p.glow, 3, 0.6f, kOrderBossFront + 1);
        Actor* muzzle = Point(w, pod, "Muzzle", {0, -1.4f, 0});
        SFBossWeapon* g =
            Gun(pod, b.shots.orb, &muzzle->GetTransform(), Shot{5, 50, 0.05f, false}, 2, 0.22f, 0.4f);
        SFEnemyHP* h = Health(pod, 260 * hp, true, b.shots.blastLarge);
        h->CreditsDrop = 10;
        p0.StartWeaponsActivate.push_back(g);
        // on the hardest difficulty the pods also lay mines at the player between their fans
        Actor* aim = Point(w, pod, "Aim", {0, -1.0f, 0});
        SFBossWeapon* mines =
            MineLayer(pod, b.shots, &Point(w, aim, "Muzzle", {0, -0.5f, 0})->GetTransform(), &aim->GetTransform(), hard.mines);
        p0.StartWeaponsActivate.push_back(mines);
        b.boss->Weapons.push_back(mines);
        p0.HpComponents.push_back(h);
        b.boss->Weapons.push_back(g);
        pods.push_back(pod);
    }
    // phase 1: the mandibles, armoured until the pods are gone
    std::vector<Actor*> mandibles;
    for (float x : {-2.4f, 2.4f}) {
        Actor* m = Sprite(w, body, x < 0 ? "MandibleL" : "MandibleR",
                          art::Cannon("HiveMandible", 3.4f, 1.0f, p), {x, -2.4f, 0}, kOrderBossFront);
        Actor* barrel = Point(w, m, "Barrel", {0, -1.2f, 0});
        Actor* muzzle = Point(w, barrel, "Muzzle", {0, -1.6f, 0});
        SFBossWeapon* g = Gun(m, b.shots.bolt, &muzzle->GetTransform(), Shot{3, 16, 0, false}, 3, 0.12f, 0.5f,
                              &barrel->GetTransform());
        SFEnemyHP* h = Health(m, 300 * hp, true, b.shots.blastLarge);
        h->CreditsDrop = 10;
        p1.StartEnableObjects.push_back(LateHitbox(w, m, 1.1f));
        p1.StartWeaponsActivate.push_back(g);
        p1.HpComponents.push_back(h);
        b.boss->Weapons.push_back(g);
        mandibles.push_back(m);
    }
    // phase 2: the core, behind a shield until then
    Actor* core = Sprite(w, body, "Core", art::Core("HiveCore", 1.3f, p), {0, 1.0f, 0}, kOrderBossFront);
    CoreLight(core, p.glow, 3.5f);
    Actor* shield =
        Sprite(w, body, "CoreShield", art::Ring("HiveShield", 2.2f, 0.35f, Color::Rgb(0x9F7FFF, 0.8f)),
               {0, 1.0f, 0}, kOrderBossFront + 2);
    shield->GetComponent<ShapeRenderer>()->blend = BlendMode::Additive;
    AddGlow(shield, Color::Rgb(0x8F6FFF), 3.2f, 0.7f, kOrderBossFront + 1);
    SFEnemyHP* coreHp = Health(core, 700 * hp, true, b.shots.blastLarge);
    coreHp->CreditsDrop = 20;
    Actor* coreMuzzle = Point(w, core, "Muzzle", {0, 0, 0});
    SFBossWeapon* nova =
        Gun(core, b.shots.orb, &coreMuzzle->GetTransform(), Shot{18, 340, 0.04f, false}, 2, 0.35f, 0.3f);
    Actor* spinner = Point(w, core, "Spinner", {0, 0, 0});
    spinner->AddComponent<Spinner>()->DegreesPerSecond = 110;
    SFBossWeapon* spiral =
        Gun(spinner, b.shots.bigOrb, &spinner->GetTransform(), Shot{3, 240, 0, false}, 1, 0, 2.4f);
    BossPhase& bared = coreBaredEarly ? p1 : p2;
    bared.StartDisableObjects.push_back(shield);
    bared.StartDisableObjects.push_back(armour); // it would stop every shot short of the bared core
    bared.StartEnableObjects.push_back(LateHitbox(w, core, 1.4f));
    if (coreBaredEarly) p1.Heart.push_back(coreHp);
    p2.StartWeaponsActivate = {nova, spiral};
    p2.HpComponents.push_back(coreHp);
    b.boss->Weapons.push_back(nova);
    b.boss->Weapons.push_back(spiral);
    // on the hardest difficulty a beam from the maw, swept by the hive's roaming
    SFBossWeapon* maw = BeamGun(w, body, b.shots, {0, -3.2f, 0}, hard.beams, 2, 1.0f, Color::Rgb(0xFF4F9A));
    b.boss->Weapons.push_back(maw);
    for (BossPhase* ph : {&p0, &p1, &p2})
        ph->StartWeaponsActivate.push_back(maw);

    // wrecks left behind as the parts break off
    for (Actor* pod : pods)
        LeaveWreck(w, body, pod, 1.5f, p, p1);
    for (Actor* m : mandibles)
        LeaveWreck(w, body, m, 1.1f, p, p2);
    p1.Explosion = b.shots.blastLarge;
    p2.Explosion = b.shots.blastLarge;
    p1.StartAnimEvent = "Phase1";
    p2.StartAnimEvent = "Phase2";
    b.boss->Phase = {p0, p1, p2};

    for (Vec3 at : {Vec3{0, 1, 0}, Vec3{-3, 2, 0}, Vec3{3, -1, 0}, Vec3{-1.5f, -2, 0}, Vec3{4, 2.5f, 0},
                    Vec3{-4.5f, 0, 0}})
        b.show->Points.push_back(&Point(w, body, "DeathBlast", at)->GetTransform());
    for (const auto& g : b.boss->Weapons)
        if (g.Get() != maw) AddTell(w, g.Get(), Color::Rgb(0xFF6AB0));
    CoreHealth(b, 100);
    Animate(b, 16,
            {Roam("Phase0", 3.4f, "GoToRandomHor"), Roam("Phase1", 2.6f, "GoToPlayerHor"),
             Roam("Phase2", 1.9f, "GoToRandomHor")},
            PhasedDeath(6, 3.6f));
    return b.root;
}

Actor* BuildHive(World& w) {
    return BuildHiveOf(w, kHive, art::Crimson(), 1, false, {0.3f, 1 / 2.7f});
}

Actor* BuildBrood(World& w) {
    return BuildHiveOf(w, kBrood, art::Azure(), 0.6f, true, {0.2f, 1 / 3.2f});
}

// A pirate drill-ship: a ring of gun panels turns to bring a fresh gun to the front, then the drill breaks
// off and hunts the player, and at last the reactor core lies bare.
Actor* BuildDrillship(World& w) {
    const art::Palette p = art::Ember();
    Phased b = Begin(w, kDrillship, p, 4.0f);
    Actor* body = b.body;
    Actor* hull = Sprite(
        w, body, "Hull",
        art::Hull(
            "DrillshipHull",
            {{0, 5.0f}, {3.2f, 4.6f}, {5.6f, 3.0f}, {6.0f, 0.6f}, {4.6f, -0.8f}, {2.2f, -0.6f}, {0, -0.2f}},
            p),
        {0, 2.2f, 0}, kOrderBoss);
    Actor* armour = Armour(w, hull, Vec2{10.5f, 5.0f}, b.root);
    // the hull is offset upwards: the ring hangs under it
    armour->GetComponent<BoxCollider2D>()->SetOffset({0, 0.4f});

    BossPhase p0, p1, p2;
    // phase 0: the drill ring with three panels, only the front one firing
    Actor* ringA = Point(w, body, "Ring", {0, -1.0f, 0});
    Sprite(w, ringA, "Hub", art::Ring("DrillshipHub", 3.4f, 0.5f, Color::Rgb(0x5A3A2A)), {0, 0, 0},
           kOrderBossBack);
    auto* ring = ringA->AddComponent<SFBossDrillRing>();
    ring->BossScr = b.boss;
    ring->Explosion = b.shots.blastLarge;
    for (int i = 0; i < 3; ++i) {
        Actor* panel = Point(w, ringA, "Panel" + std::to_string(i), {0, 0, 0}, 120.0f * float(i));
        Actor* gfx = Sprite(w, panel, "GFX", art::RingPanel("DrillshipPanel", p), {0, 0, 0}, kOrderBossFront);
        Actor* wreck = Sprite(w, panel, "Wreck", art::RingPanelWreck("DrillshipPanelWreck", p), {0, 0, 0},
                              kOrderBossFront);
        wreck->SetActive(false);
        Actor* gun = Sprite(w, panel, "Gun", art::Turret("DrillshipPanelGun", 0.8f, p), {0, -3.6f, 0},
                            kOrderBossFront + 1);
        MakeHittable(gun, 1.0f, gun);
        Actor* muzzle = Point(w, gun, "Muzzle", {0, -1.1f, 0});
        SFBossWeapon* g =
            Gun(gun, b.shots.orb, &muzzle->GetTransform(), Shot{7, 64, 0.05f, false}, 2, 0.25f, 0.6f);
        SFEnemyHP* h = Health(gun, 220, true, b.shots.blastSmall);
        DebrisOnDeath(w, *h);
        h->CreditsDrop = 8;
        Actor* boomAt = Point(w, panel, "ExplosionPos", {0, -3.6f, 0});
        RingPanel rp;
        rp.PanelWeapons = {g};
        rp.GFX = gfx;
        rp.DestroyedGFX = wreck;
        rp.ExplosionPos = {boomAt};
        ring->Panels.push_back(rp);
        ring->Weapons.push_back(g);
        p0.HpComponents.push_back(h);
    }
    // the turn: a third of a circle each time, the next panel coming to the front
    auto* ringAnim = ringA->AddComponent<Animator>();
    ring->Anim = ringAnim;
    {
        ControllerBuilder c("DrillRing");
        c.Trigger("Turn");
        for (int k = 0; k < 3; ++k) {
            const float from = -120.0f * float(k), to = -120.0f * float(k + 1);
            c.State("Turn" + std::to_string(k),
                    ClipBuilder("Turn" + std::to_string(k), 0.7f)
                        .Curve("", "Transform.localEulerAngles",
                               {{0, Vec3{0, 0, from}}, {0.7f, Vec3{0, 0, to}}}, Interp::Smooth)
                        .Build());
        }
        c.State(
            "Front0",
            ClipBuilder("Front0", 1).Curve("", "Transform.localEulerAngles", {{0, Vec3{0, 0, 0}}}).Build());
        c.Entry("Front0");
        c.Transition("Front0", "Turn0").When("Turn");
        c.Transition("Turn0", "Turn1").When("Turn");
        c.Transition("Turn1", "Turn2").When("Turn");
        c.Transition("Turn2", "Turn0").When("Turn");
        ringAnim->SetController(c.Build());
    }
    // phase 1: the drill breaks off and hunts; side turrets cover it
    Actor* drill = Sprite(w, body, "Drill", art::Drill("Drill", p), {0, -1.2f, 0}, kOrderBossFront + 3);
    MakeHittable(drill, 1.5f, drill);
    SFEnemyHP* drillHp = Health(drill, 380, true, b.shots.blastLarge);
    DebrisOnDeath(w, *drillHp);
    drillHp->DamageOnCollision = 2;
    drillHp->CreditsDrop = 15;
    auto* chase = drill->AddComponent<SFPirateBossDrill>();
    chase->MaxSpeed = 9;
    chase->_accel = 8;
    Actor* thrust = Point(w, drill, "Thrust", {0, 2.3f, 0}, 180);
    auto* flame = thrust->AddComponent<ParticleSystem>();
    flame->rateOverTime = 90;
    flame->startLifetime = {0.2f, 0.4f};
    flame->startSpeed = {6, 9};
    flame->startSize = {0.5f, 0.8f};
    flame->angle = 8;
    flame->sizeOverLifetime = Curve{{0.0f, 1.0f}, {1.0f, 0.2f}};
    flame->colorOverLifetime = Gradient(
        {{0, Color::White()}, {0.3f, Color::Rgb(0xFFC060)}, {1, Color::Rgb(0xFF3010)}}, {{0, 1}, {1, 0}});
    flame->sortingOrder = kOrderBossFront + 2;
    flame->SetEmissionEnabled(false);
    chase->Parts = flame;
    auto* drillAnim = drill->AddComponent<Animator>();
    chase->Anim = drillAnim;
    {
        ControllerBuilder c("Drill");
        c.Trigger("Activate");
        c.State("Docked", ClipBuilder("Docked", 1)
                              .Curve("", "ShapeRenderer.emission", {{0, 0.0f, 0.0f, 0.0f, 0.0f}})
                              .Build());
        // it shudders and glows as it spins up: the player's warning that it will break off
        c.State("SpinUp", ClipBuilder("SpinUp", 0.3f)
                              .Loop()
                              .Curve("", "ShapeRenderer.emission",
                                     {{0, 1.0f, 0.4f, 0.1f, 0.2f},
                                      {0.15f, 1.0f, 0.5f, 0.1f, 0.6f},
                                      {0.3f, 1.0f, 0.4f, 0.1f, 0.2f}})
                              .Build());
        c.Transition("Docked", "SpinUp").When("Activate");
        drillAnim->SetController(c.Build());
    }
    drill->SetActive(false);
    p1.StartEnableObjects.push_back(drill);
    p1.HpComponents.push_back(drillHp);
    p1.disableObjects.push_back(ringA);
    p1.Explosion = b.shots.blastLarge;
    for (Vec3 at : {Vec3{-3.5f, -2.5f, 0}, Vec3{3.5f, -2.5f, 0}, Vec3{0, -4.6f, 0}})
        p1.ExplosionPoints.push_back(&Point(w, body, "RingBlast", at)->GetTransform());
    std::vector<SFBossWeapon*> sideGuns, hardGuns;
    for (float x : {-5.0f, 5.0f}) {
        Actor* t = Sprite(w, body, x < 0 ? "TurretL" : "TurretR", art::Turret("DrillshipTurret", 1.0f, p),
                          {x, 1.0f, 0}, kOrderBossFront);
        Actor* muzzle = Point(w, t, "Muzzle", {0, -1.3f, 0});
        SFBossWeapon* g = Gun(t, b.shots.bolt, &muzzle->GetTransform(), Shot{2, 10, 0, false}, 3, 0.15f,
                              0.45f, &t->GetTransform());
        sideGuns.push_back(g);
        b.boss->Weapons.push_back(g);
        // on the hardest difficulty they lay mines at the player through every phase
        SFBossWeapon* mines = MineLayer(t, b.shots, &muzzle->GetTransform(), &t->GetTransform(), 0.3f);
        hardGuns.push_back(mines);
        b.boss->Weapons.push_back(mines);
    }
    p1.StartWeaponsActivate = {sideGuns[0], sideGuns[1]};
    // phase 2: the reactor
    Actor* core = Sprite(w, body, "Core", art::Core("DrillshipCore", 1.3f, p), {0, 2.4f, 0}, kOrderBossFront);
    CoreLight(core, p.glow, 3.5f);
    Actor* hatch =
        Sprite(w, body, "Hatch",
               art::Plate("DrillshipHatch", {{-2.0f, 1.6f}, {2.0f, 1.6f}, {2.4f, -1.4f}, {-2.4f, -1.4f}}, p),
               {0, 2.4f, 0}, kOrderBossFront + 2);
    SFEnemyHP* coreHp = Health(core, 800, true, b.shots.blastLarge);
    coreHp->CreditsDrop = 20;
    Actor* coreMuzzle = Point(w, core, "Muzzle", {0, -1.2f, 0});
    SFBossWeapon* burst =
        Gun(core, b.shots.bigOrb, &coreMuzzle->GetTransform(), Shot{12, 300, 0.05f, false}, 3, 0.3f, 0.28f);
    Actor* spinner = Point(w, core, "Spinner", {0, -1.2f, 0});
    spinner->AddComponent<Spinner>()->DegreesPerSecond = -140;
    SFBossWeapon* spiral =
        Gun(spinner, b.shots.orb, &spinner->GetTransform(), Shot{4, 270, 0, false}, 1, 0, 3.5f);
    b.boss->Weapons.push_back(burst);
    b.boss->Weapons.push_back(spiral);
    // on the hardest difficulty beams from the hull's flanks, swept as the ship roams
    std::vector<SFBossWeapon*> beams;
    for (float x : {-3.4f, 3.4f}) {
        beams.push_back(BeamGun(w, body, b.shots, {x, -0.6f, 0}, 1 / 2.5f, 2, 1.0f, Color::Rgb(0xFF4F9A)));
        b.boss->Weapons.push_back(beams.back());
    }
    p2.StartDisableObjects.push_back(hatch);
    p2.StartDisableObjects.push_back(armour); // it would stop every shot short of the bared reactor
    p2.StartEnableObjects.push_back(LateHitbox(w, core, 1.4f));
    p2.StartWeaponsActivate = {burst, spiral};
    for (BossPhase* ph : {&p0, &p1, &p2})
        ph->StartWeaponsActivate.insert(ph->StartWeaponsActivate.end(), beams.begin(), beams.end());
    for (BossPhase* ph : {&p0, &p1, &p2})
        ph->StartWeaponsActivate.insert(ph->StartWeaponsActivate.end(), hardGuns.begin(), hardGuns.end());
    p2.HpComponents.push_back(coreHp);
    p2.Explosion = b.shots.blastLarge;
    p2.ExplosionPoints = {&Point(w, body, "HatchBlast", {0, 2.4f, 0})->GetTransform()};
    p1.StartAnimEvent = "Phase1";
    p2.StartAnimEvent = "Phase2";
    b.boss->Phase = {p0, p1, p2};

    for (Vec3 at : {Vec3{0, 2.4f, 0}, Vec3{-4, 3, 0}, Vec3{4, 1.5f, 0}, Vec3{-2, 0.5f, 0}, Vec3{2.5f, 4, 0},
                    Vec3{-5.5f, 1.5f, 0}})
        b.show->Points.push_back(&Point(w, body, "DeathBlast", at)->GetTransform());
    for (const auto& g : b.boss->Weapons)
        if (std::find(beams.begin(), beams.end(), g.Get()) == beams.end()) AddTell(w, g.Get(), Color::Rgb(0xFFB050));
    for (const auto& g : ring->Weapons)
        AddTell(w, g.Get(), Color::Rgb(0xFFB050));
    CoreHealth(b, 100);
    Animate(b, 16,
            {Roam("Phase0", 4.0f, "GoToMidHor"), Roam("Phase1", 3.0f, "GoToRandomHor"),
             Roam("Phase2", 2.2f, "GoToPlayerHor")},
            PhasedDeath(6, 3.8f));
    return b.root;
}

} // namespace bosses
