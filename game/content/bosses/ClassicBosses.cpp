/*
 * Assembles three bosses as templates whose behaviour lives in animation clips. Begin sets up the
 * root, the scaled body and the attack director; each builder then hangs art, hit boxes and points
 * on the body, fills the director's lists, and writes one clip per attack plus a death clip. The
 * clips' events drive the fight by name and number: the digit in SpawnObject0 to SpawnObject5
 * picks an entry of SpawnObjects and its argument an entry of SpawnPoints, so reordering either
 * list changes what the clips fire. Finish comes last, because it turns the finished clips into
 * the states of the animator.
 */
#include <cmath>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/render/Particles.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/SFEnemyBullet.h"
#include "game/combat/SFExplosion.h"
#include "game/combat/bosses/SFBoss.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/content/bosses/BossKit.h"
#include "game/content/bosses/Bosses.h"
#include "game/levels/LevelTemplates.h"
#include "game/levels/presentation/SFLights.h"
#include "game/levels/presentation/SFSceneHelpers.h"

using namespace engine;
using namespace bosses::kit;
namespace art = bosses::art;

namespace bosses {

namespace {

using Clip = std::shared_ptr<const AnimationClip>;

// What every classic boss shares: the director, its health, the charge sound, the animator.
struct Classic {
    World& w;
    Actor* root;
    // Child of the root that carries art, parts and points, so clip paths such as
    // "Body/Nose/Charge" start here.
    Actor* body;
    SFBoss* boss;
    // A reference to the world's shared set, not a copy; bosses of one world fire the same shot
    // templates.
    const Shots& shots;
};

// Gives a boss its common parts but no health and no animator, which Finish adds. The delays set
// here are defaults that a builder may overwrite afterwards, as the Bastion does.
Classic Begin(World& w, const char* name, const art::Palette& p, float halfRange) {
    auto [root, body] = NewBoss(w, name);
    auto* boss = root->AddComponent<SFBoss>();
    Leash(root, boss, halfRange);
    boss->AttackDelayMin = 2.0f;
    boss->AttackDelayMax = 3.4f;
    boss->DelayByDifficulty = {1, 0.8f, 0.6f};
    auto* src = root->AddComponent<AudioSource>();
    auto* snd = root->AddComponent<SFPlaySound>();
    snd->Aud = src;
    // Without the clip the sound list stays empty, and the boss is still built.
    if (AudioClip* c = SoundBank::Get("BossCharge")) snd->RandomSound = {c};
    return {w, root, body, boss, SharedShots(w, p)};
}

// A charge glow at a point: the wind-up telegraph of the gun there.
Actor* ChargePoint(Classic& b, Actor* parent, const std::string& name, Vec3 local, Color c,
                   float range = 1.8f) {
    Actor* pt = Point(b.w, parent, name, local);
    // The child must be called "Charge": the attack clips find the glow by that path below the
    // point.
    Actor* ch = b.w.CreateActor("Charge", &pt->GetTransform());
    // Intensity starts at 0, so the glow stays dark until a clip raises it.
    AddGlow(ch, c, range, 0, kOrderBossFront + 2);
    // Returns the point and not the glow, since callers use it as a spawn point or a muzzle.
    return pt;
}

// The hardest difficulty's mine layer, firing between the attacks, with its tell; it turns `turret` (none:
// the boss's own turret aims it).
void HardMines(Classic& b, Actor* part, Actor* muzzle, float rate, Actor* turret = nullptr) {
    // A null turret means the mine layer turns nothing itself. `rate` is per second, so the
    // Warden's 0.3 gives one fan of mines about every 3.3 seconds.
    SFBossWeapon* g = MineLayer(part, b.shots, &muzzle->GetTransform(), turret ? &turret->GetTransform() : nullptr,
                                rate);
    b.boss->Guns.push_back(g);
    AddTell(b.w, g, Color::Rgb(0xFFC020));
}

// Turns the clips into a state machine: Enter plays once, Idle hovers, an attack runs and falls
// back to Idle, and Death can cut in anywhere. The position of a clip in `attacks` becomes its
// AttackId, so the order matters wherever attacks are limited by difficulty.
void Finish(Classic& b, float hp, const std::vector<Clip>& attacks, const Clip& death, float enterFrom) {
    // The false keeps the boss from exploding the moment its health runs out; the Death clip has
    // its own Explode event near its end.
    SFEnemyHP* h = Health(b.root, hp, false, b.shots.blastLarge);
    h->CreditsDrop = 60;
    h->EgoPoints = 200;
    // Taken from the list itself, so the count cannot drift from the states built below.
    b.boss->Attacks = std::int32_t(attacks.size());
    auto* anim = b.root->AddComponent<Animator>();
    b.boss->Anim = anim;
    ControllerBuilder c(b.root->Name());
    c.Trigger("Activate").Trigger("Attack").Trigger("Die").Int("AttackId");
    c.State("Enter", Entrance(enterFrom));
    c.State("Idle", Hover("Idle", 0.35f, 2.4f));
    for (std::size_t i = 0; i < attacks.size(); ++i)
        c.State("Attack" + std::to_string(i), attacks[i]);
    c.State("Death", death);
    c.Transition("Enter", "Idle").ExitTime(1);
    for (std::size_t i = 0; i < attacks.size(); ++i) {
        const std::string s = "Attack" + std::to_string(i);
        // Both conditions must hold, so a trigger starts just the state whose number was chosen:
        // for the Warden, AttackId 2 enters "Attack2", which plays the CoreNova clip.
        c.Transition("Idle", s).When("Attack").When("AttackId == " + std::to_string(i)).Duration(0.1f);
        // ExitTime(1) lets the attack play to its end before it blends back, so the next attack
        // always starts from Idle.
        c.Transition(s, "Idle").ExitTime(1).Duration(0.2f);
    }
    // Works from every state, so a boss can die in the middle of an attack or its entrance. Death
    // has no transition of its own leading out.
    c.AnyTransition("Death").When("Die");
    anim->SetController(c.Build());
}

// The death: blasts spreading over the hull, parts breaking off, one last big blast and the wreck is gone.
Clip Death(const std::vector<std::pair<std::string, float>>& breakOff, int blastPoints, int firstBlastPoint,
           float length) {
    ClipBuilder c("Death", length);
    c.Curve("Body", "Transform.localPosition",
            {{0, Vec3{0, 0, 0}}, {length * 0.5f, Vec3{0.3f, -0.4f, 0}}, {length, Vec3{-0.2f, -1.4f, 0}}},
            Interp::Smooth);
    c.Event(0.05f, "CameraShake", 0.5f);
    // Starts entry 0 of the director's Parts, the particle system each builder creates with
    // playOnAwake off.
    c.Event(0.1f, "PlayParts", 0);
    // Nine small blasts from slot 3, evenly spaced from 0.15 seconds on. For the Harrier (length
    // 3.2, 5 points from index 4) the gap is about 0.29, the last falls near 2.46, and the points
    // run 4, 7, 5, 8, 6 and then repeat.
    for (int i = 0; i < 9; ++i)
        c.Event(0.15f + float(i) * (length - 0.6f) / 9, "SpawnObject3",
                firstBlastPoint + (i * 3) % blastPoints);
    // Counts up with the list, so `breakOff` must name the parts in the same order as the boss's
    // BreakingParts.
    int part = 0;
    for (const auto& [path, at] : breakOff) {
        c.Active(path, {{0, 1.0f}, {at, 0.0f}});
        // Fires 0.02 seconds before the part is switched off, so the tumbling copy is taken while
        // the part is still showing and the swap leaves no gap.
        c.Event(at - 0.02f, "Debris", part++);
        c.Event(at, "CameraShake", 0.7f);
    }
    // Slot 4 must hold the large blast, as slot 3 must hold the small one; all three bosses keep
    // those two places.
    c.Event(length - 0.15f, "SpawnObject4", firstBlastPoint);
    c.Event(length - 0.05f, "Explode");
    return c.Build();
}

// The escort call: a bay on the left wing glows and launches an enemy of `kind` to a station below the
// wing, then bay and station swap to the right wing for the second launch. `bay` and `station` are the
// left-wing points in body space.
Clip EscortCall(Classic& b, const char* kind, Vec3 bay, Vec3 station, Color glow) {
    Actor* bayA = ChargePoint(b, b.body, "Bay", bay, glow, 2.4f);
    Actor* stationA = Point(b.w, b.body, "EscortStation", station);
    // If the level has no template of that kind, EnemyToSpawn is left as it was.
    if (Actor* tpl = LevelTemplates::Get(b.w, kind)) b.boss->EnemyToSpawn = tpl->GetComponent<SFEnemyIntro>();
    // The director has one spawner and one target, which is why the clip moves these two points
    // across instead of using a second pair.
    b.boss->EnemySpawner = &bayA->GetTransform();
    b.boss->EnemyMoveTarget = &stationA->GetTransform();
    ClipBuilder c("CallEscort", 3.0f);
    c.Event(0, "GoToMidHor");
    // between the launches the point swaps to the other wing, and is back for the next call
    for (const auto& [path, left] : {std::pair{"Body/Bay", bay}, std::pair{"Body/EscortStation", station}}) {
        // Only x changes sign: the Warden's bay at -5.4, -1.4 moves to 5.4, -1.4.
        const Vec3 right{-left.x, left.y, left.z};
        // Holds the left wing past the launch at 1.0, jumps across between 1.3 and 1.35, and stays
        // right for the launch at 2.2.
        c.Curve(path, "Transform.localPosition",
                {{0, left}, {1.3f, left}, {1.35f, right}, {2.95f, right}, {3.0f, left}});
    }
    // Each glow peaks 0.15 seconds before its launch and is dark at the launch. It is also dark
    // during both jumps, so the light, a child of the bay, is never seen sliding across the hull.
    c.Curve("Body/Bay/Charge", "Glow.intensity",
            {{0, 0.0f}, {0.85f, 4.0f}, {1.0f, 0.0f}, {1.35f, 0.0f}, {2.05f, 4.0f}, {2.2f, 0.0f}});
    c.Event(0.1f, "PlayRandomSound");
    c.Event(1.0f, "SpawnEnemy").Event(2.2f, "SpawnEnemy");
    c.Event(2.95f, "EndAttack");
    return c.Build();
}

// The hardest difficulty's beam: warning lines under the guns at `guns` (paths of points with a "Warning"
// and a "Charge" child) while the boss glides over the player, then beams (SpawnObject5 at the spawn points
// from `firstPoint` on) that the boss keeps dragging after the player while `volley` (an operation and its
// spawn point) fires twice into the lanes beside them.
Clip FollowingBeam(const char* name, const std::vector<std::string>& guns, int firstPoint,
                   std::pair<const char*, int> volley) {
    ClipBuilder c(name, 3.4f);
    c.Event(0, "GoToPlayerHor");
    // Gun i fires from spawn point firstPoint + i, so the paths must be listed in the order of
    // consecutive spawn points.
    for (std::size_t i = 0; i < guns.size(); ++i) {
        // The line goes out at 1.15, the moment the beam appears in its place, after one second of
        // warning.
        c.Active(guns[i] + "/Warning", {{0, 0.0f}, {0.15f, 1.0f}, {1.15f, 0.0f}});
        WindUp(c, guns[i] + "/Charge", 0.1f, 1.15f, 4);
        // The slot is fixed at 5, so a boss that uses this clip needs the beam sixth in its
        // SpawnObjects.
        c.Event(1.15f, "SpawnObject5", firstPoint + int(i));
    }
    c.Event(1.2f, "CameraShake", 0.3f);
    // The target is taken afresh at 1.5 and 2.1; without these the boss would keep gliding to
    // where the player stood at the start.
    c.Event(1.5f, "GoToPlayerHor").Event(2.1f, "GoToPlayerHor");
    c.Event(1.6f, volley.first, volley.second).Event(2.3f, volley.first, volley.second);
    c.Event(3.35f, "EndAttack");
    return c.Build();
}

// Works on its own copy, so the right wing's outline stays unchanged. The points keep their order,
// which makes the mirrored outline run the other way round.
std::vector<Vec2> Mirror(std::vector<Vec2> v) {
    for (auto& p : v)
        p.x = -p.x;
    return v;
}

} // namespace

// The gatekeeper of the first area: a broad cruiser with a core in its heart, a chin turret and wing guns.
Actor* BuildWarden(World& w) {
    const art::Palette p = art::Azure();
    Classic b = Begin(w, kWarden, p, 4.5f);
    Actor* body = b.body;
    const std::vector<Vec2> wing{{-1.5f, 1.6f}, {2.2f, 0.4f}, {2.6f, -1.2f}, {1.6f, -1.9f}, {-1.8f, -0.6f}};
    Actor* wingR =
        Sprite(w, body, "WingR", art::Plate("WardenWingR", wing, p), {5.0f, 0.6f, 0}, kOrderBossBack);
    Actor* wingL = Sprite(w, body, "WingL", art::Plate("WardenWingL", Mirror(wing), p), {-5.0f, 0.6f, 0},
                          kOrderBossBack);
    // Every part passes its damage to the root, so the boss has a single pool of health. Parts
    // can't be shot off; they break away in the death clip.
    MakeHittable(wingR, Vec2{4.5f, 2.6f}, b.root);
    MakeHittable(wingL, Vec2{4.5f, 2.6f}, b.root);
    Actor* hull = Sprite(
        w, body, "Hull",
        art::Hull(
            "WardenHull",
            {{0, 3.8f}, {1.7f, 3.3f}, {3.3f, 1.6f}, {3.7f, -0.6f}, {2.5f, -2.7f}, {1.0f, -3.5f}, {0, -3.1f}},
            p),
        {0, 0, 0}, kOrderBoss);
    MakeHittable(hull, Vec2{6.8f, 6.6f}, b.root);
    Actor* core = Sprite(w, body, "Core", art::Core("WardenCore", 1.0f, p), {0, 0.7f, 0}, kOrderBossFront);
    CoreLight(core, p.glow, 2.8f);
    // A second light beside the core's own, dark until CoreNova winds it up through
    // "Body/Core/Charge".
    Actor* coreCharge = w.CreateActor("Charge", &core->GetTransform());
    AddGlow(coreCharge, p.glow, 4.5f, 0, kOrderBossFront + 2);
    Actor* turret =
        Sprite(w, body, "Turret", art::Turret("WardenTurret", 1.1f, p), {0, -2.7f, 0}, kOrderBossFront);
    // The director turns this part towards the player, which is why HardMines is given no turret
    // for the Warden.
    b.boss->Turret = &turret->GetTransform();
    b.boss->AimPlayer = 1;

    Actor* nose = ChargePoint(b, body, "Nose", {0, -3.4f, 0}, Color::Rgb(0xFF6AA0));
    // Hangs from the turret, so bolts and mines leave from wherever the barrel points.
    Actor* muzzle = ChargePoint(b, turret, "Muzzle", {0, -1.5f, 0}, Color::Rgb(0xFFB050), 1.2f);
    Actor* gunL = ChargePoint(b, body, "WingGunL", {-6.2f, -0.9f, 0}, p.trim);
    Actor* gunR = ChargePoint(b, body, "WingGunR", {6.2f, -0.9f, 0}, p.trim);
    // Indexes used by the clips: 0 nose, 1 turret muzzle, 2 and 3 wing guns, 4 core.
    b.boss->SpawnPoints = {&nose->GetTransform(), &muzzle->GetTransform(), &gunL->GetTransform(),
                           &gunR->GetTransform(), &core->GetTransform()};
    // on the hardest difficulty the turret lays mines at the player between the attacks
    HardMines(b, turret, muzzle, 0.3f);
    // These six follow at 5 to 10, which is what the 6 and 5 passed to Death refer to. A new gun
    // point added before them shifts that first index.
    for (Vec3 at : {Vec3{-2, 2, 0}, Vec3{2.5f, -1, 0}, Vec3{-5, 0, 0}, Vec3{5, 1, 0}, Vec3{0, -2, 0},
                    Vec3{1.5f, 2.5f, 0}})
        b.boss->SpawnPoints.push_back(&Point(w, body, "Blast", at)->GetTransform());
    // The nova's 18 shots over 340 degrees leave 17 gaps of 20, and 20 more between the last and
    // the first, so the ring is even. Slots 3 and 4 serve Death, and slot 5 serves FollowingBeam.
    b.boss->SpawnObjects = {
        Emitter(w, "WardenFan", b.shots.orb, Shot{7, 70, 0.05f, false}, 1, 0),
        Emitter(w, "WardenBolts", b.shots.bolt, Shot{3, 14, 0, false}, 3, 0.12f, true),
        Emitter(w, "WardenNova", b.shots.orb, Shot{18, 340, 0.04f, false}, 2, 0.35f, false, 14),
        b.shots.blastSmall,
        b.shots.blastLarge,
        b.shots.beam,
    };
    b.boss->RandomBullet = b.shots.bigOrb;
    b.boss->RandomSpread = 30;
    // Adds the "Warning" child that the NoseBeam clip switches on below "Body/Nose".
    BeamWarning(w, nose, Color::Rgb(0xFF4F9A));
    auto* smoke = body->AddComponent<ParticleSystem>();
    smoke->playOnAwake = false;
    smoke->rateOverTime = 40;
    smoke->shape = ParticleSystem::EmitShape::Circle;
    smoke->radius = 3;
    smoke->startSpeed = {1, 3};
    smoke->startLifetime = {0.5f, 1.0f};
    smoke->startSize = {0.4f, 1.0f};
    smoke->startColor = Color::Rgb(0xFFA040);
    smoke->colorOverLifetime =
        Gradient({{0, Color::Rgb(0xFFE0A0)}, {1, Color::Rgb(0xFF3010)}}, {{0, 0.8f}, {1, 0}});
    smoke->sortingOrder = kOrderBossFront + 3;
    b.boss->Parts = {smoke};

    ClipBuilder fan("FanSweep", 2.6f);
    fan.Event(0, "GoToRandomHor");
    WindUp(fan, "Body/Nose/Charge", 0, 0.7f);
    // The wing glows peak at 1.1, just before both wing guns fire at 1.15, so the second salvo has
    // its own warning apart from the nose's.
    fan.Curve("Body/WingGunL/Charge", "Glow.intensity",
              {{0, 0.0f}, {0.5f, 0.0f}, {1.1f, 2.5f}, {1.2f, 0.0f}});
    fan.Curve("Body/WingGunR/Charge", "Glow.intensity",
              {{0, 0.0f}, {0.5f, 0.0f}, {1.1f, 2.5f}, {1.2f, 0.0f}});
    fan.Event(0.75f, "SpawnObject0", 0)
        .Event(1.15f, "SpawnObject0", 2)
        .Event(1.15f, "SpawnObject0", 3)
        .Event(1.6f, "SpawnObject0", 0);
    // Ends 0.05 seconds before the clip does, as in the other attacks, so the event is reached
    // before the exit transition leads back to Idle.
    fan.Event(2.55f, "EndAttack");
    ClipBuilder bolts("AimedBolts", 2.6f);
    bolts.Event(0, "GoToPlayerHor");
    WindUp(bolts, "Body/Turret/Muzzle/Charge", 0, 0.6f, 4);
    // Each event makes a new emitter that aims afresh, so the three bursts track a moving player.
    // One burst is three volleys 0.12 apart: 0.65, 0.77 and 0.89 for the first.
    bolts.Event(0.65f, "SpawnObject1", 1).Event(1.25f, "SpawnObject1", 1).Event(1.85f, "SpawnObject1", 1);
    bolts.Event(2.55f, "EndAttack");
    ClipBuilder nova("CoreNova", 3.2f);
    nova.Event(0, "GoToMidHor");
    WindUp(nova, "Body/Core/Charge", 0, 1.0f, 4);
    nova.Event(1.0f, "SpawnObject2", 4).Event(1.0f, "CameraShake", 0.3f);
    // Six heavy shots from 1.3 to 2.3 fall around and after the nova's second ring at 1.35,
    // filling the time while the rings spread.
    for (int i = 0; i < 6; ++i)
        nova.Event(1.3f + 0.2f * float(i), "SpawnRandomBullet");
    nova.Event(3.15f, "EndAttack");
    Clip escort = EscortCall(b, "Enemy/Dart", {-5.4f, -1.4f, 0}, {-4.6f, -6.0f, 0}, Color::Rgb(0x7CFFB0));
    Clip beam = FollowingBeam("NoseBeam", {"Body/Nose"}, 0, {"SpawnObject1", 1});
    // Same order as the list given to Death below: left wing first, then right.
    b.root->AddComponent<BossShow>()->BreakingParts = {wingL, wingR};
    // How many attacks, counted from the front of the list, each difficulty may use. The beam is
    // fifth, so it must stay last to be kept for the hardest.
    b.boss->AttacksByDifficulty = {4, 4, 5};
    Finish(b, 1100, {fan.Build(), bolts.Build(), nova.Build(), escort, beam},
           Death({{"Body/WingL", 1.3f}, {"Body/WingR", 2.1f}}, 6, 5, 3.4f), 16);
    return b.root;
}

// The second area's hunter: a swept-wing interceptor that strafes, fires twin beams and spins a spiral.
Actor* BuildHarrier(World& w) {
    const art::Palette p = art::Crimson();
    Classic b = Begin(w, kHarrier, p, 5.0f);
    Actor* body = b.body;
    const std::vector<Vec2> wing{{-1.2f, 1.4f}, {3.4f, -1.6f}, {4.2f, -3.4f}, {2.4f, -2.6f}, {-1.4f, -0.9f}};
    Actor* wingR =
        Sprite(w, body, "WingR", art::Plate("HarrierWingR", wing, p), {3.6f, 1.2f, 0}, kOrderBossBack);
    Actor* wingL = Sprite(w, body, "WingL", art::Plate("HarrierWingL", Mirror(wing), p), {-3.6f, 1.2f, 0},
                          kOrderBossBack);
    MakeHittable(wingR, Vec2{4.5f, 3.0f}, b.root);
    MakeHittable(wingL, Vec2{4.5f, 3.0f}, b.root);
    Actor* hull = Sprite(
        w, body, "Hull",
        art::Hull(
            "HarrierHull",
            {{0, 4.2f}, {1.0f, 3.6f}, {2.0f, 1.2f}, {2.3f, -1.4f}, {1.4f, -3.4f}, {0.5f, -4.4f}, {0, -4.0f}},
            p),
        {0, 0, 0}, kOrderBoss);
    MakeHittable(hull, Vec2{4.2f, 8.0f}, b.root);
    Actor* cannonL = Sprite(w, body, "CannonL", art::Cannon("HarrierCannon", 3.2f, 0.8f, p),
                            {-2.6f, -0.6f, 0}, kOrderBossFront);
    Actor* cannonR = Sprite(w, body, "CannonR", art::Cannon("HarrierCannon", 3.2f, 0.8f, p), {2.6f, -0.6f, 0},
                            kOrderBossFront);
    MakeHittable(cannonL, Vec2{1.0f, 3.2f}, b.root);
    MakeHittable(cannonR, Vec2{1.0f, 3.2f}, b.root);
    Actor* core = Sprite(w, body, "Core", art::Core("HarrierCore", 0.8f, p), {0, 0.4f, 0}, kOrderBossFront);
    // Lights the core all the time; the charge below is separate, so the Spiral wind-up can flare
    // without disturbing it.
    CoreLight(core, p.glow, 2.2f);
    Actor* coreCharge = w.CreateActor("Charge", &core->GetTransform());
    AddGlow(coreCharge, p.glow, 4.0f, 0, kOrderBossFront + 2);
    // Both muzzles share a name; the cannon's name in the path tells them apart.
    Actor* muzzleL = ChargePoint(b, cannonL, "Muzzle", {0, -2.9f, 0}, Color::Rgb(0xFF5FB0));
    Actor* muzzleR = ChargePoint(b, cannonR, "Muzzle", {0, -2.9f, 0}, Color::Rgb(0xFF5FB0));
    // the beams' warning lines, shown while the cannons charge
    for (Actor* m : {muzzleL, muzzleR})
        BeamWarning(w, m, Color::Rgb(0xFF4F9A));
    Actor* nose = ChargePoint(b, body, "Nose", {0, -4.4f, 0}, Color::Rgb(0xFFC040));
    // Indexes: 0 nose, 1 and 2 the cannons, 3 core. The five blast points that follow take 4 to 8,
    // matching the 5 and 4 passed to Death.
    b.boss->SpawnPoints = {&nose->GetTransform(), &muzzleL->GetTransform(), &muzzleR->GetTransform(),
                           &core->GetTransform()};
    for (Vec3 at :
         {Vec3{-1, 2, 0}, Vec3{3, 0, 0}, Vec3{-3.5f, -0.5f, 0}, Vec3{0.5f, -2.5f, 0}, Vec3{1.5f, 3, 0}})
        b.boss->SpawnPoints.push_back(&Point(w, body, "Blast", at)->GetTransform());
    // The beam sits in slot 0 here, since this boss doesn't use FollowingBeam; the blasts keep
    // slots 3 and 4 for Death. The spiral's 4 shots over 270 degrees stand 90 apart, giving four
    // even arms.
    b.boss->SpawnObjects = {
        b.shots.beam,
        Emitter(w, "HarrierSpiral", b.shots.orb, Shot{4, 270, 0, false}, 20, 0.11f, false, 120),
        Emitter(w, "HarrierFan", b.shots.orb, Shot{5, 40, 0.05f, false}, 2, 0.25f, true),
        b.shots.blastSmall,
        b.shots.blastLarge,
    };
    b.boss->RandomBullet = b.shots.bolt;
    b.boss->RandomSpread = 12;
    // Random bullets leave from the wing tips, so the strafe rakes two lanes instead of coming
    // from the nose.
    b.boss->RandomSpawners = {&Point(w, wingL, "Tip", {-4.0f, -3.2f, 0})->GetTransform(),
                              &Point(w, wingR, "Tip", {4.0f, -3.2f, 0})->GetTransform()};
    // Inside the loop `wing` is the wing's actor and hides the outline of the same name above.
    for (auto [wing, x] : {std::pair{wingL, -3.6f}, std::pair{wingR, 3.6f}}) {
        Actor* aim = Point(w, wing, "MineLayer", {x, -2.8f, 0});
        // The small point is passed as the turret, so the mine layer aims while the wing itself
        // stays still. At 0.5 a second each side fires every 2 seconds.
        HardMines(b, wing, Point(w, aim, "Muzzle", {0, -0.6f, 0}), 0.5f, aim);
    }
    b.boss->RandomObject = b.shots.bigOrb;
    auto* fire = body->AddComponent<ParticleSystem>();
    fire->playOnAwake = false;
    fire->rateOverTime = 40;
    fire->shape = ParticleSystem::EmitShape::Circle;
    fire->radius = 2.5f;
    fire->startSpeed = {1, 3};
    fire->startLifetime = {0.5f, 1.0f};
    fire->startSize = {0.4f, 0.9f};
    fire->startColor = Color::Rgb(0xFF70C0);
    fire->colorOverLifetime =
        Gradient({{0, Color::Rgb(0xFFE0F0)}, {1, Color::Rgb(0xC02080)}}, {{0, 0.8f}, {1, 0}});
    fire->sortingOrder = kOrderBossFront + 3;
    b.boss->Parts = {fire};

    ClipBuilder strafe("Strafe", 2.4f);
    strafe.Event(0, "GoToRandomHor");
    WindUp(strafe, "Body/Nose/Charge", 0, 0.5f, 3);
    for (int i = 0; i < 10; ++i)
        strafe.Event(0.55f + 0.13f * float(i), "SpawnRandomBullet");
    strafe.Event(1.2f, "SpawnRandom2");
    strafe.Event(2.35f, "EndAttack");
    ClipBuilder beams("TwinBeams", 3.4f);
    beams.Event(0, "GoToPlayerHor");
    beams.Active("Body/CannonL/Muzzle/Warning", {{0, 0.0f}, {0.15f, 1.0f}, {1.15f, 0.0f}});
    beams.Active("Body/CannonR/Muzzle/Warning", {{0, 0.0f}, {0.15f, 1.0f}, {1.15f, 0.0f}});
    WindUp(beams, "Body/CannonL/Muzzle/Charge", 0.1f, 1.15f, 4);
    // Keyed by hand with the same start and peak as the left cannon's wind-up; change the two
    // together or the beams' warnings fall out of step.
    beams.Curve("Body/CannonR/Muzzle/Charge", "Glow.intensity",
                {{0, 0.0f}, {0.1f, 0.0f}, {1.1f, 4.0f}, {1.23f, 0.0f}});
    beams.Event(1.15f, "SpawnObject0", 1).Event(1.15f, "SpawnObject0", 2).Event(1.2f, "CameraShake", 0.35f);
    beams.Event(3.35f, "EndAttack");
    ClipBuilder spiral("Spiral", 3.6f);
    spiral.Event(0, "GoToMidHor");
    WindUp(spiral, "Body/Core/Charge", 0, 0.9f, 4);
    // The spiral's 20 volleys, 0.11 apart, last from 0.9 to about 3.0, so both aimed fans from the
    // nose arrive while it is still turning.
    spiral.Event(0.9f, "SpawnObject1", 3).Event(2.0f, "SpawnObject2", 0).Event(2.6f, "SpawnObject2", 0);
    spiral.Event(3.55f, "EndAttack");
    // Left cannon, right wing, left wing: the order of the Death list below.
    b.root->AddComponent<BossShow>()->BreakingParts = {cannonL, wingR, wingL};
    Finish(b, 1400, {strafe.Build(), beams.Build(), spiral.Build()},
           Death({{"Body/CannonL", 0.9f}, {"Body/WingR", 1.6f}, {"Body/WingL", 2.3f}}, 5, 4, 3.2f), 16);
    return b.root;
}

// The third area's fortress: slow and armoured, it shells where the player is, fires broadsides and heavy
// rings.
Actor* BuildBastion(World& w) {
    const art::Palette p = art::Ember();
    // The tightest leash of the three, for the widest body: the armour plates reach 8.0 body units
    // to each side.
    Classic b = Begin(w, kBastion, p, 3.5f);
    // Replaces the shorter 2.0 to 3.4 that Begin set.
    b.boss->AttackDelayMin = 2.4f;
    b.boss->AttackDelayMax = 3.6f;
    Actor* body = b.body;
    Actor* hull = Sprite(
        w, body, "Hull",
        art::Hull(
            "BastionHull",
            {{0, 4.0f}, {2.8f, 3.8f}, {5.2f, 2.2f}, {5.6f, -1.0f}, {4.2f, -2.8f}, {1.6f, -3.6f}, {0, -3.4f}},
            p),
        {0, 0, 0}, kOrderBoss);
    MakeHittable(hull, Vec2{10.5f, 7.0f}, b.root);
    std::vector<Actor*> guns;
    // Left to right, so guns[0] and guns[3] are the outer pair and guns[1] and guns[2] the inner;
    // the code below relies on these places.
    for (float x : {-4.2f, -2.0f, 2.0f, 4.2f}) {
        Actor* t = Sprite(w, body, x < 0 ? "GunL" : "GunR", art::Turret("BastionGun", 0.9f, p), {x, -2.4f, 0},
                          kOrderBossFront);
        MakeHittable(t, 1.0f, b.root);
        guns.push_back(t);
    }
    // The loop names two guns "GunL" and two "GunR". Clips find their targets by path, so the
    // outer pair needs names of its own, and needs them before gunPaths is built from the names.
    guns[0]->SetName("GunOuterL");
    guns[3]->SetName("GunOuterR");
    Actor* armourL =
        Sprite(w, body, "ArmourL",
               art::Plate("BastionArmour", {{-1.6f, 1.6f}, {1.4f, 1.8f}, {1.8f, -1.2f}, {-1.2f, -1.8f}}, p),
               {-6.4f, 0.8f, 0}, kOrderBossFront);
    Actor* armourR =
        Sprite(w, body, "ArmourR",
               art::Plate("BastionArmour", {{-1.4f, 1.8f}, {1.6f, 1.6f}, {1.2f, -1.8f}, {-1.8f, -1.2f}}, p),
               {6.4f, 0.8f, 0}, kOrderBossFront);
    MakeHittable(armourL, Vec2{3.2f, 3.4f}, b.root);
    MakeHittable(armourR, Vec2{3.2f, 3.4f}, b.root);
    Actor* core = Sprite(w, body, "Core", art::Core("BastionCore", 1.2f, p), {0, 0.9f, 0}, kOrderBossFront);
    CoreLight(core, p.glow, 3.2f);
    Actor* coreCharge = w.CreateActor("Charge", &core->GetTransform());
    AddGlow(coreCharge, p.glow, 5.0f, 0, kOrderBossFront + 2);
    // The core takes index 0, so the muzzles added next get 1 to 4 from left to right.
    b.boss->SpawnPoints = {&core->GetTransform()};
    std::vector<std::string> gunPaths;
    for (Actor* g : guns) {
        Actor* m = ChargePoint(b, g, "Muzzle", {0, -1.3f, 0}, Color::Rgb(0xFFB050), 1.3f);
        b.boss->SpawnPoints.push_back(&m->GetTransform());
        gunPaths.push_back("Body/" + g->Name() + "/Muzzle/Charge");
    }
    for (Vec3 at : {Vec3{-3, 2, 0}, Vec3{3, 1.5f, 0}, Vec3{-5.5f, -0.5f, 0}, Vec3{5.5f, 0.5f, 0},
                    Vec3{0, -2.5f, 0}, Vec3{1, 3, 0}})
        b.boss->SpawnPoints.push_back(&Point(w, body, "Blast", at)->GetTransform());

    // a shell that marks where the player was, then bursts there
    Actor* shellBlast = w.CreateTemplate("BastionShellBlast");
    {
        auto* e = shellBlast->AddComponent<SFExplosion>();
        e->Damage = 4;
        e->Radius = 2.2f;
        e->DamagePlayer = true;
        // A bit mask with the player's layer alone set, so the shell does no harm to the boss or
        // its escorts.
        e->Mask = 1u << combat::kPlayerLayer;
        e->ShakeAmount = 0.3f;
        auto* g = AddGlow(shellBlast, Color::Rgb(0xFF8A30), 3.5f, 3, kOrderShots);
        auto* fade = shellBlast->AddComponent<SFLightFadeout>();
        fade->Ligh = g;
        fade->Fadeout = 6;
        // A child of the blast, so it is removed along with it after 2.5 seconds.
        Actor* burst = w.Instantiate(*b.shots.blastSmall, &shellBlast->GetTransform());
        burst->SetName("Burst");
        shellBlast->AddComponent<SFDestroyAfter>()->DestroyTimer = 2.5f;
    }
    Actor* marker = w.CreateTemplate("BastionMarker");
    {
        Actor* ring = Sprite(w, marker, "Ring", art::Ring("BastionMarker", 2.1f, 0.12f, Color::Rgb(0xFF5A2A)),
                             {0, 0, 0}, kOrderShots - 3);
        ring->GetComponent<ShapeRenderer>()->blend = BlendMode::Additive;
        Sprite(w, marker, "Cross", art::Ring("BastionMarkerCore", 0.5f, 0.1f, Color::Rgb(0xFFC080)),
               {0, 0, 0}, kOrderShots - 3);
        auto* g = AddGlow(marker, Color::Rgb(0xFF4A1A), 2.4f, 0.8f, kOrderShots - 4);
        (void)g;
        auto* bullet = marker->AddComponent<SFEnemyBullet>();
        // A bullet that stands still serves as the fuse: it waits where it was placed and leaves
        // the blast behind when its time is up.
        bullet->Velocity = {0, 0, 0};
        // Minimum and maximum are equal, so the player always has the same 1.1 seconds to get
        // clear.
        bullet->BlowUpAfterMin = bullet->BlowUpAfterMax = 1.1f;
        bullet->Explosion = shellBlast;
    }
    // Slot 1 is the marker that Shelling places on the player; slots 3, 4 and 5 are the ones Death
    // and FollowingBeam expect. The ring's 14 shots over 334 degrees leave gaps of about 25.7, and
    // 26 at the seam.
    b.boss->SpawnObjects = {
        Emitter(w, "BastionBroadside", b.shots.orb, Shot{5, 44, 0.05f, false}, 2, 0.3f),
        marker,
        Emitter(w, "BastionRing", b.shots.bigOrb, Shot{14, 334, 0.03f, false}, 2, 0.5f, false, 12),
        b.shots.blastSmall,
        b.shots.blastLarge,
        b.shots.beam,
    };
    // The inner guns carry the Rake beams and the outer ones the mines. The muzzles are looked up
    // by name, so this must come after the loop that creates them.
    for (Actor* g : {guns[1], guns[2]})
        BeamWarning(w, &g->GetTransform().Find("Muzzle")->GetActor(), Color::Rgb(0xFF6A3A));
    for (Actor* g : {guns[0], guns[3]})
        HardMines(b, g, &g->GetTransform().Find("Muzzle")->GetActor(), 0.55f, g);
    b.boss->RandomBullet = b.shots.orb;
    b.boss->RandomSpread = 40;
    auto* fire = body->AddComponent<ParticleSystem>();
    fire->playOnAwake = false;
    fire->rateOverTime = 50;
    fire->shape = ParticleSystem::EmitShape::Circle;
    fire->radius = 4;
    fire->startSpeed = {1, 3};
    fire->startLifetime = {0.5f, 1.1f};
    fire->startSize = {0.5f, 1.1f};
    fire->startColor = Color::Rgb(0xFFA040);
    fire->colorOverLifetime =
        Gradient({{0, Color::Rgb(0xFFF0B0)}, {1, Color::Rgb(0xFF2000)}}, {{0, 0.8f}, {1, 0}});
    fire->sortingOrder = kOrderBossFront + 3;
    b.boss->Parts = {fire};

    ClipBuilder shells("Shelling", 3.4f);
    shells.Event(0, "GoToPlayerHor");
    // One gun after another, 0.45 seconds apart. For i = 2 the glow rises from 1.0 to 1.4, the
    // shell is placed at 1.45 and the light is out at 1.5.
    for (int i = 0; i < 4; ++i) {
        shells.Curve(gunPaths[std::size_t(i)], "Glow.intensity",
                     {{0, 0.0f},
                      {0.1f + 0.45f * float(i), 0.0f},
                      {0.5f + 0.45f * float(i), 3.0f},
                      {0.6f + 0.45f * float(i), 0.0f}});
        // The argument picks the object, here the marker in slot 1, and not a spawn point. The
        // last one is placed at 1.9 and bursts at 3.0, still within the clip.
        shells.Event(0.55f + 0.45f * float(i), "SpawnOnPlayer", 1);
    }
    shells.Event(0.1f, "PlayRandomSound");
    shells.Event(3.35f, "EndAttack");
    ClipBuilder broadside("Broadside", 2.8f);
    broadside.Event(0, "GoToRandomHor");
    for (int i = 0; i < 4; ++i)
        broadside.Curve(gunPaths[std::size_t(i)], "Glow.intensity",
                        {{0, 0.0f}, {0.2f, 0.0f}, {0.8f, 3.0f}, {0.9f, 0.0f}});
    broadside.Event(0.2f, "PlayRandomSound");
    // The outer pair fires first, at 0.85 and 1.15, then the inner pair at 1.35 and 1.65, each
    // emitter giving two volleys 0.3 apart.
    broadside.Event(0.85f, "SpawnObject0", 1)
        .Event(0.85f, "SpawnObject0", 4)
        .Event(1.35f, "SpawnObject0", 2)
        .Event(1.35f, "SpawnObject0", 3);
    broadside.Event(2.75f, "EndAttack");
    ClipBuilder ring("HeavyRing", 3.4f);
    ring.Event(0, "GoToMidHor");
    WindUp(ring, "Body/Core/Charge", 0, 1.0f, 4);
    ring.Event(1.0f, "SpawnObject2", 0).Event(1.0f, "CameraShake", 0.4f);
    // Starts at 1.6, just after the second ring leaves at 1.5, and ends at 2.6.
    for (int i = 0; i < 5; ++i)
        ring.Event(1.6f + 0.25f * float(i), "SpawnRandomBullet");
    ring.Event(3.35f, "EndAttack");
    Clip escort = EscortCall(b, "Enemy/Hornet", {-6.4f, -1.2f, 0}, {-5.0f, -6.5f, 0}, Color::Rgb(0xFFD060));
    // The 2 is the spawn point of the inner left gun, so the two beams use 2 and 3; the broadside
    // volleys come from point 1, the outer left gun.
    Clip rake = FollowingBeam("Rake", {"Body/GunL/Muzzle", "Body/GunR/Muzzle"}, 2, {"SpawnObject0", 1});
    // Must match the Death list below entry by entry; guns[3] is "GunOuterR" there and guns[0]
    // "GunOuterL".
    b.root->AddComponent<BossShow>()->BreakingParts = {armourL, guns[3], armourR, guns[0]};
    b.boss->AttacksByDifficulty = {4, 4, 5};
    Finish(b, 1800, {shells.Build(), broadside.Build(), ring.Build(), escort, rake},
           Death({{"Body/ArmourL", 0.9f},
                  {"Body/GunOuterR", 1.5f},
                  {"Body/ArmourR", 2.1f},
                  {"Body/GunOuterL", 2.6f}},
                 6, 5, 3.6f),
           16);
    return b.root;
}

} // namespace bosses
