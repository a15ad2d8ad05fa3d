#pragma once
// Building blocks of the boss templates: sprites, damageable parts, health, shots, blasts, volley emitters
// and the pieces of their animations.
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/World.h"
#include "engine/render/Drawables.h"
#include "game/combat/bosses/SFBossWeapon.h"
#include "game/content/bosses/BossArt.h"

class SFEnemyHP;

namespace bosses::kit {

// Sorting orders: bosses under the shots, shots on top of everything that plays.
constexpr int kOrderBossBack = 20;
constexpr int kOrderBoss = 30;
constexpr int kOrderBossFront = 40;
constexpr int kOrderShots = 70;
// Bosses are drawn in units of their own and shown larger, so they fill the top of the field.
constexpr float kBossScale = 1.3f;

engine::Actor* Sprite(engine::World& w, engine::Actor* parent, const std::string& name,
                      engine::ShapeRef shape, engine::Vec3 local, int order);
engine::Glow* AddGlow(engine::Actor* a, engine::Color c, float range, float intensity, int order);
// A weak point's light, breathing unevenly so the eye finds it.
engine::Glow* CoreLight(engine::Actor* core, engine::Color c, float range);
// A part the player's shots can hit: a collider on the enemy layer whose damage goes to `health`.
void MakeHittable(engine::Actor* a, engine::Vec2 boxSize, engine::Actor* health);
void MakeHittable(engine::Actor* a, float radius, engine::Actor* health);
// Health on an actor; its renderers flash when hit.
SFEnemyHP* Health(engine::Actor* a, float hp, bool explodeOnDeath, engine::Actor* explosion);
engine::Actor* Point(engine::World& w, engine::Actor* parent, const std::string& name, engine::Vec3 local,
                     float zAngle = 0);

// A boss template's root on the enemy layer, and the scaled body its art and parts hang from.
struct BossFrame {
    engine::Actor* root;
    engine::Actor* body;
};
BossFrame NewBoss(engine::World& w, const char* name);

// Shared templates of one world (built once).
struct Shots {
    engine::Actor* orb = nullptr;    // the common round shot
    engine::Actor* bigOrb = nullptr; // slow and heavy
    engine::Actor* bolt = nullptr;   // fast and long
    engine::Actor* beam = nullptr;   // anchored to its gun for a moment
    engine::Actor* mine = nullptr;   // drifts on, then bursts into a ring of orbs
    engine::Actor* blastSmall = nullptr;
    engine::Actor* blastLarge = nullptr;
};
const Shots& SharedShots(engine::World& w, const art::Palette& p);

// A template that fires `volleys` volleys of `shot` at once when it appears and then removes itself.
// Aimed emitters turn to the player first; spinning ones turn while they fire.
engine::Actor* Emitter(engine::World& w, const std::string& name, engine::Actor* bullet, Shot shot,
                       int volleys, float interval, bool aimed = false, float spin = 0);

// Clip pieces.
using Keys = std::vector<engine::ClipBuilder::Key>;
// The wind-up: the glow at `path` swells for `seconds`, then snaps off at `fireAt`.
void WindUp(engine::ClipBuilder& c, const std::string& glowPath, float start, float fireAt, float peak = 3);
// The entrance: the body glides down from `enterFrom` above its place.
std::shared_ptr<const engine::AnimationClip> Entrance(float enterFrom);
// A gentle hover of the whole boss while idle.
std::shared_ptr<const engine::AnimationClip> Hover(const std::string& name, float amplitude, float period);

// Turns its actor steadily (spinning guns and rings).
class Spinner final : public engine::Component {
public:
    float DegreesPerSecond = 60;

protected:
    void Update() override;
};

// Keeps a wide boss's glide targets within reach of the screen edges, so no part leaves the view.
class BossLeash final : public engine::Component {
public:
    float HalfRange = 6;                     // furthest x the boss's centre may glide to
    engine::Ref<engine::Component> Director; // the SFBoss or SFModularBoss whose target it holds

protected:
    void Update() override;
};

// Adds a leash holding `director`'s glide targets within `halfRange` of the centre.
void Leash(engine::Actor* root, engine::Component* director, float halfRange);

// The tell of a gun that fires on its own timer: its muzzle glows up in the moment before each volley.
class GunTell final : public engine::Component {
public:
    engine::Ref<SFBossWeapon> Gun;
    engine::Ref<engine::Glow> Light;
    engine::Ref<engine::Actor> Line; // shown while armed
    float Lead = 0.6f; // seconds of warning
    float Peak = 3;

protected:
    void Update() override;
};
// A gun on its own part, firing `volleys` of `shot` `interval` apart, `rate` times a second (faster on the
// harder difficulties); with `turret`, that turns to the player. Destroying the part silences the gun.
SFBossWeapon* Gun(engine::Actor* part, engine::Actor* bullet, engine::Transform* muzzle, Shot shot, int volleys,
                  float interval, float rate, engine::Transform* turret = nullptr);

// The hardest difficulty's mine layer on `part`: every 1/`rate` seconds three mines fanned out at the player
// (turning `turret`), each bursting into a ring a couple of seconds later.
SFBossWeapon* MineLayer(engine::Actor* part, const Shots& shots, engine::Transform* muzzle,
                        engine::Transform* turret, float rate);

// Puts a tell on the gun's muzzle; with `line`, that is shown as well while the gun is about to fire.
GunTell* AddTell(engine::World& w, SFBossWeapon* gun, engine::Color c, engine::Actor* line = nullptr);

// The shared beam's size (Shots::beam): a strip hanging down from its muzzle.
constexpr float kBeamLength = 56, kBeamWidth = 1.2f;
// A beam's warning line under `muzzle`, hidden until an attack shows it; it marks the beam's strip.
engine::Actor* BeamWarning(engine::World& w, engine::Actor* muzzle, engine::Color c);
// A beam gun on the body that fires only from difficulty `fromDifficulty` on, every 1/`rate` seconds, its
// warning line shown for `lead` seconds first. The boss's glide sweeps the beam.
SFBossWeapon* BeamGun(engine::World& w, engine::Actor* parent, const Shots& shots, engine::Vec3 local,
                      float rate, int fromDifficulty, float lead, engine::Color c);

// The blasts and shakes of a phased boss's death animation, which outlives the phase director.
class BossShow final : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> Points;
    engine::Ref<engine::Actor> SmallBlast, LargeBlast;
    // Parts that break off in the death animation, by index.
    std::vector<engine::Ref<engine::Actor>> BreakingParts;
    void Blast(std::int32_t point);
    void BigBlast(std::int32_t point);
    void Shake(float amount);
    // The part tears loose: a darkened copy of it tumbles away.
    void Debris(std::int32_t part);
};

// A torn-off piece: falls, spins, darkens and is gone.
class FallingDebris final : public engine::Component {
public:
    engine::Vec3 Velocity{0, -4, 0};
    float Spin = 90;
    float Life = 2.5f;

protected:
    void Update() override;

private:
    float age_ = 0;
};
// A tumbling copy of `part`'s art at its place (for parts that break off).
engine::Actor* SpawnDebris(engine::World& w, engine::Actor& part);
// Leaves a tumbling copy of the part behind when its health explodes.
void DebrisOnDeath(engine::World& w, SFEnemyHP& hp);

void RegisterKitOps();

} // namespace bosses::kit
