/*
 * Plays enemy shots, explosions, mortars and enemy attacks in a small world and checks what is
 * left after a number of steps. A test builds its actors in code, sets their fields, advances time
 * with Step and then reads components, counts survivors or looks at the damage a probe recorded.
 * Explosions and firing sounds keep static state that outlives a world, so the projectile fixture
 * resets it before its tests. The attack tests drive enemies through messages and through
 * animation events, which call back into the enemy at a set time in a clip.
 */
#include <algorithm>
#include <cmath>

#include "PlayFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Drawables.h"
#include "game/combat/SFEnemyAttacks.h"
#include "game/combat/SFEnemyBullet.h"
#include "game/combat/SFExplosion.h"
#include "game/combat/SFMortarBullet.h"

using namespace engine;

namespace {

struct ProjectileTest : PlayTest {
    void SetUp() override {
        PlayTest::SetUp();
        // These statics carry over from one test to the next. Times far in the past make the first
        // blast count as coming after a long quiet spell, and let the first shot sound at once.
        SFExplosion::_lastExplosion = -1e9;
        SFExplosion::_fudge = 0;
        SFEnemyBullet::SoundTime = -1e9f;
        Audio::Get().Reset();
    }
    SFExplosion* Blast(Vec3 at, float damage, float radius) {
        Actor* a = world.CreateActor("Blast");
        a->GetTransform().SetPosition(at);
        auto* e = a->AddComponent<SFExplosion>();
        e->Damage = damage;
        e->Radius = radius;
        e->Mask = LayerBit(combat::kEnemyLayer);
        // The glow gives the blast a drawable whose sortingOrder the tests can read back.
        e->Parts.emplace_back(a->AddComponent<Glow>());
        return e;
    }
};

TEST_F(ProjectileTest, AnExplosionDealsItsDamageInFourQuarterTicks) {
    DamageProbe* target = Target({1, 0});
    DamageProbe* far = Target({9, 0});
    Blast({0, 0, 0}, 8, 3);
    Step(60);
    // The 8 points arrive as four hits of 2, not as one of 8. The far probe, 9 units off, is
    // outside the radius of 3.
    EXPECT_EQ(target->damages, (std::vector<float>{2, 2, 2, 2}));
    EXPECT_TRUE(far->damages.empty());
}

TEST_F(ProjectileTest, NewerExplosionsDrawOverOlderOnesUntilTwoQuietSeconds) {
    std::vector<int> orders;
    for (double gap : {0.0, 1.0, 1.0, 2.5}) {
        // At 0.02 s a step, a gap of 2.5 becomes 125 steps, longer than the two quiet seconds, so
        // the last blast starts again at 0.
        Step(static_cast<int>(gap * 50), 0.02);
        SFExplosion* e = Blast({0, 0, 0}, 0, 1);
        Step(1, 0.02);
        orders.push_back(e->Parts[0]->sortingOrder);
    }
    EXPECT_EQ(orders, (std::vector<int>{0, 1, 2, 0}));

    // a long chain, each blast within two seconds of the last, starts over instead of climbing for ever
    int highest = 0;
    // Blasts come 26 steps or 0.52 s apart, so the quiet spell never resets the order. Three times
    // kMaxFudge of them would climb well past the limit if nothing held it.
    for (int i = 0; i < 3 * SFExplosion::kMaxFudge; ++i) {
        Step(25, 0.02);
        SFExplosion* e = Blast({0, 0, 0}, 0, 1);
        Step(1, 0.02);
        highest = std::max(highest, e->Parts[0]->sortingOrder);
    }
    EXPECT_EQ(highest, SFExplosion::kMaxFudge);
}

TEST_F(ProjectileTest, EnemyShotsShareOneFiringSoundASecond) {
    ClipData data;
    // At the rate where 22050 samples last half a second, 441 last a hundredth, so the clip is
    // long over before the later shots are fired.
    data.samples.assign(441, 0.1f);
    auto clip = AudioClip::Make("EnemyShot", data);
    Actor* tpl = world.CreateTemplate("Shot", false);
    auto* b = tpl->AddComponent<SFEnemyBullet>();
    b->Aud = tpl->AddComponent<AudioSource>();
    b->ShootSound = clip.get();
    b->Velocity = {0, -5, 0};
    Step(60);
    world.Instantiate(*tpl, Vec3{0, 20, 0});
    world.Instantiate(*tpl, Vec3{1, 20, 0});
    Step();
    // The third shot follows the first pair too soon and adds no sound, so the count stays at 1.
    // Only the shot fired after 40 more steps is heard.
    Step(30);
    world.Instantiate(*tpl, Vec3{2, 20, 0});
    Step();
    ASSERT_NE(Audio::Get().Null(), nullptr);
    EXPECT_EQ(Audio::Get().Null()->Count("EnemyShot"), 1u);
    Step(40);
    world.Instantiate(*tpl, Vec3{2, 20, 0});
    Step();
    EXPECT_EQ(Audio::Get().Null()->Count("EnemyShot"), 2u);
}

TEST_F(ProjectileTest, FrictionSlowsAShotFromItsFirstFrame) {
    Actor* a = world.CreateActor("Shot");
    a->GetTransform().SetPosition({0, 20, 0});
    auto* b = a->AddComponent<SFEnemyBullet>();
    b->Velocity = {0, -10, 0};
    // Equal bounds leave no room for chance, so the friction is exactly 1 and the result can be
    // computed.
    b->FrictionMin = b->FrictionMax = 1;
    const double dt = 1.0 / 60;
    Step(1, dt);
    EXPECT_NEAR(b->Velocity.Length(), 10 / (1 + dt), 1e-4);
    // The first move still uses the full speed: y drops by 10 / 60 to about 19.833, while the
    // velocity read afterwards is already down to about 9.836. Moving at the slowed speed would
    // differ by about 0.0027, more than the tolerance.
    EXPECT_NEAR(a->GetTransform().Position().y, 20 - 10 * dt, 1e-4);
}

TEST_F(ProjectileTest, ShotsLeaveBelowTheFieldAndDirectionalOnesFlyAlongTheirAim) {
    Actor* low = world.CreateActor("Shot");
    low->GetTransform().SetPosition({0, -9.9f, 0});
    low->AddComponent<SFEnemyBullet>()->Velocity = {0, -10, 0};
    // The Ref reads as null once the actor is destroyed, whereas the plain pointer could not be
    // tested after that.
    const Ref<Actor> a = low;
    Actor* d = world.CreateActor("Aimed");
    // aimed to the right: the bullet flies backwards along its forward axis
    d->GetTransform().SetRotation(Quat::LookRotation({-1, 0, 0}, {0, 0, -1}));
    auto* db = d->AddComponent<SFEnemyBullet>();
    db->Directional = true;
    db->Velocity = {0, 6, 0};
    Step(30, 1.0 / 60);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(Count<SFEnemyBullet>(), 1);
    // Speed 6 for half a second gives 3 units to the right; the upward direction of Velocity has
    // no effect on the path.
    EXPECT_NEAR(d->GetTransform().Position().x, 3, 1e-3);
    EXPECT_NEAR(d->GetTransform().Position().y, 0, 1e-3);
}

// Shots that left the picture for good are removed; any that could come back, or still have something to do,
// stay.
TEST_F(ProjectileTest, ShotsGoneFromThePictureForGoodAreRemoved) {
    // What a case adds to the plain shot: a pending explosion, a mortar component, or a child
    // actor with a component of its own. Each of them must keep a shot alive that would otherwise
    // be removed.
    enum Extra { kNone, kExplodes, kMortar, kBehind };
    struct Case {
        const char* what;
        Vec3 at, velocity;
        Extra extra;
        bool removed;
    } cases[] = {
        {"out of the right side", {21, 10, 0}, {5, 0, 0}, kNone, true},
        {"out of the left side, rising", {-21, 60, 0}, {-1, 1, 0}, kNone, true},
        {"out of the top", {0, 57, 0}, {0, 5, 0}, kNone, true},
        {"standing still beyond the top", {0, 57, 0}, {0, 0, 0}, kNone, true},
        {"beyond the side, coming back", {21, 10, 0}, {-5, 0, 0}, kNone, false},
        {"beyond the top, falling back", {0, 57, 0}, {0, -5, 0}, kNone, false},
        {"just past the picture's edge", {16, 10, 0}, {5, 0, 0}, kNone, false},
        {"due to blow up", {21, 10, 0}, {5, 0, 0}, kExplodes, false},
        {"a mortar shell still to land", {0, 57, 0}, {0, 9, 0}, kMortar, false},
        {"trailing something that acts", {21, 10, 0}, {5, 0, 0}, kBehind, false},
    };
    Actor* blast = world.CreateTemplate("Blast", false);
    blast->AddComponent<SFExplosion>()->Damage = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Actor* a = world.CreateActor("Shot");
        a->GetTransform().SetPosition(c.at);
        auto* b = a->AddComponent<SFEnemyBullet>();
        b->Velocity = c.velocity;
        if (c.extra == kExplodes) {
            b->Explosion = blast;
            // A delay of 100 is far beyond the two steps played, so the shot stays because the
            // blast is pending, not because it has happened.
            b->BlowUpAfterMin = b->BlowUpAfterMax = 100;
        } else if (c.extra == kMortar) {
            auto* m = a->AddComponent<SFMortarBullet>();
            m->SpawnDelayMin = m->SpawnDelayMax = 100;
        } else if (c.extra == kBehind) {
            world.CreateActor("Trail", &a->GetTransform())->AddComponent<DamageProbe>();
        }
        const Ref<Actor> shot = a;
        Step(2);
        EXPECT_EQ(shot.Get() == nullptr, c.removed);
        // Shots that were meant to stay are cleared here, so that they do not linger into the next
        // case.
        if (Actor* left = shot.Get()) world.Destroy(left);
        Step();
    }
}

TEST_F(ProjectileTest, AShotGoneFromThePictureStaysUntilItsFiringSoundEnds) {
    ClipData data;
    data.samples.assign(22050, 0.1f); // half a second
    auto clip = AudioClip::Make("EnemyShot", data);
    Actor* a = world.CreateActor("Shot");
    a->GetTransform().SetPosition({21, 10, 0});
    auto* b = a->AddComponent<SFEnemyBullet>();
    b->Aud = a->AddComponent<AudioSource>();
    b->ShootSound = clip.get();
    b->Velocity = {5, 0, 0};
    const Ref<Actor> shot = a;
    // The same position and velocity get a silent shot removed within two steps in the test above,
    // so surviving six shows that the sound holds it back.
    Step(6);
    EXPECT_NE(shot.Get(), nullptr);
    Step(60);
    EXPECT_EQ(shot.Get(), nullptr);
}

TEST_F(ProjectileTest, AMortarMarksItsAreaAndTheMarkerExplodes) {
    Actor* blast = world.CreateTemplate("Blast", false);
    blast->AddComponent<SFExplosion>()->Damage = 0;
    Actor* marker = world.CreateTemplate("Marker", false);
    auto* m = marker->AddComponent<SFTargetExplosion>();
    m->Explosion = blast;
    m->Delay = 0.5f;
    Actor* shell = world.CreateActor("Shell");
    auto* s = shell->AddComponent<SFMortarBullet>();
    s->TargetPref = marker;
    // The area is centre x, centre y, width, height: the marker may land from -2 to 2 across and
    // from 4 to 6 up.
    s->AttackArea = {0, 5, 4, 2};
    Step(50, 0.02); // 1 s: the shell is gone, the marker waits
    ASSERT_EQ(Count<SFTargetExplosion>(), 1);
    const Vec3 p = world.FindFirst<SFTargetExplosion>()->GetTransform().Position();
    EXPECT_LE(std::abs(p.x), 2);
    EXPECT_LE(std::abs(p.y - 5), 1);
    EXPECT_EQ(Count<SFMortarBullet>(), 0);
    // Another 0.5 s is the marker's whole Delay, so one still waiting at 1 s must have gone off by
    // now and left a single blast behind.
    Step(25, 0.02);
    EXPECT_EQ(Count<SFTargetExplosion>(), 0);
    EXPECT_EQ(Count<SFExplosion>(), 1);
}

// ---- enemy attacks

struct AttackTest : PlayTest {
    // A shooter whose animation reaches "Shoot" on the "Attack" trigger and calls SpawnBullets there.
    SFEnemy2* Shooter(float delayMin, float delayMax) {
        Actor* shot = world.CreateTemplate("Shot", false);
        shot->AddComponent<SFEnemyBullet>()->Velocity = {0, -5, 0};
        Actor* a = world.CreateActor("Shooter");
        a->GetTransform().SetPosition({0, 30, 0});
        auto* e = a->AddComponent<SFEnemy2>();
        e->ShootDelayMin = delayMin;
        e->ShootDelayMax = delayMax;
        e->EnemyBullet = shot;
        // With a single spawner, each SpawnBullets call is expected to add one shot, which lets
        // the tests count volleys by counting bullets.
        e->BulletSpawners.emplace_back(&a->GetTransform());
        ControllerBuilder b("Shooter");
        b.Trigger("Activate").Trigger("Attack");
        b.State("Idle", ClipBuilder("idle", 1).Loop().Build());
        // The event fires halfway through the 0.2 s clip. Without it the state would play but no
        // shot would appear.
        b.State("Shoot", ClipBuilder("shoot", 0.2f).Event(0.1f, "SpawnBullets").Build());
        b.Transition("Idle", "Shoot").When("Attack");
        // Going back to Idle at the end of the clip is what lets the next Attack trigger start
        // another volley.
        b.Transition("Shoot", "Idle").ExitTime(1);
        auto* anim = a->AddComponent<Animator>();
        anim->SetController(b.Build());
        e->Anim = anim;
        return e;
    }
};

TEST_F(AttackTest, AShooterVolleysOnItsScheduleOnceActive) {
    SFEnemy2* e = Shooter(0.5f, 1);
    Step(120);
    EXPECT_EQ(Count<SFEnemyBullet>(), 0) << "not before Activate";
    e->GetActor().SendMessage("Activate");
    Step(180);
    // The delay is drawn between 0.5 and 1, so only a lower bound on the shots can be expected.
    EXPECT_GE(Count<SFEnemyBullet>(), 2);
}

TEST_F(AttackTest, AShooterWithoutADelayNeverAttacks) {
    // A negative minimum switches shooting off even though the maximum is 2 and the enemy is
    // active. Later tests use the same setting to keep shots out of the way.
    SFEnemy2* e = Shooter(-1, 2);
    e->GetActor().SendMessage("Activate");
    Step(600);
    EXPECT_EQ(Count<SFEnemyBullet>(), 0);
}

TEST_F(AttackTest, ADiverThrowsItselfAtThePlayer) {
    Actor* player = world.CreateActor("Player");
    player->SetTag("Player");
    player->GetTransform().SetPosition({3, 0, 0});
    Actor* a = world.CreateActor("Diver");
    a->GetTransform().SetPosition({3, 20, 0});
    auto* d = a->AddComponent<SFEnemy1>();
    d->Rig = a->AddComponent<Rigidbody2D>();
    d->ActivatedSpeed = 8;
    Step();
    // The velocity is read with no step in between, so AttackPlayer must set it itself. The player
    // is straight below, so all of ActivatedSpeed goes into y: (0, -8).
    d->AttackPlayer();
    EXPECT_NEAR(d->Rig->velocity.x, 0, 1e-4);
    EXPECT_NEAR(d->Rig->velocity.y, -8, 1e-4);
}

TEST_F(AttackTest, ShieldEmittersOpenWithTheSlider) {
    Actor* a = world.CreateActor("Carrier");
    auto* e = a->AddComponent<SFEnemy2>();
    e->ShootDelayMin = -1;
    Actor* h1 = world.CreateActor("L", &a->GetTransform());
    Actor* h2 = world.CreateActor("R", &a->GetTransform());
    e->Half1 = &h1->GetTransform();
    e->Half2 = &h2->GetTransform();
    e->ShieldWidth = 4;
    e->ShieldLine = a->AddComponent<LineRenderer>();
    e->ShieldCollider = a->AddComponent<BoxCollider2D>();
    // Half of the width of 4 puts the emitters 2 apart, at -1 and 1. The line goes half a unit
    // past the right one, to 1.5.
    e->WidthSlider = 0.5f;
    Step();
    Step();
    EXPECT_FLOAT_EQ(h1->GetTransform().LocalPosition().x, -1);
    EXPECT_FLOAT_EQ(h2->GetTransform().LocalPosition().x, 1);
    EXPECT_FLOAT_EQ(e->ShieldCollider->Size().x, 4);
    EXPECT_FLOAT_EQ(e->ShieldLine->GetPosition(1).x, 1.5f);

    // turned along its path, the beam still runs through both emitters and half a unit past each
    a->GetTransform().SetPosition({2, 10, 0});
    // The emitters now stand at (2, 9) and (2, 11), so the line must run from (2, 8.5) to (2,
    // 11.5). Its points are compared in world space, which the first half cannot tell from local
    // space because the carrier stood unturned at the origin.
    a->GetTransform().SetLocalEulerAngles({0, 0, 90});
    Step();
    const Vec3 l = h1->GetTransform().Position(), r = h2->GetTransform().Position();
    const Vec3 along = (r - l).Normalized();
    EXPECT_NEAR(Distance(e->ShieldLine->GetPosition(0), l - along * 0.5f), 0, 1e-4);
    EXPECT_NEAR(Distance(e->ShieldLine->GetPosition(1), r + along * 0.5f), 0, 1e-4);
}

TEST_F(PlayTest, VariationsAreCountedFromOne) {
    Actor* a = world.CreateActor("Base");
    auto* v = a->AddComponent<SFEnemyVariation>();
    Actor* alt = world.CreateTemplate("Alt", false);
    v->enemyVariations.emplace_back(alt);
    // Number 0 is the actor itself and 1 is the first list entry. Number 2 is past the end of the
    // list and falls back to the actor.
    EXPECT_EQ(v->GetVariation(0), a);
    EXPECT_EQ(v->GetVariation(1), alt);
    EXPECT_EQ(v->GetVariation(2), a);
}

} // namespace

#include "game/combat/enemies/SFEnemyHP.h"

namespace {

TEST_F(AttackTest, AChargerRamsOnlyAfterItsFirstHit) {
    Actor* player = world.CreateActor("Player");
    player->SetTag("Player");
    player->GetTransform().SetPosition({0, 0, 0});
    Actor* a = world.CreateActor("Ram");
    a->GetTransform().SetPosition({0, 30, 0});
    auto* hp = a->AddComponent<SFEnemyHP>();
    hp->HP = 10;
    auto* e = a->AddComponent<SFEnemy2>();
    e->ShootDelayMin = -1;
    e->ChargePlayerOnHit = true;
    ControllerBuilder b("Ram");
    b.Trigger("Activate").Trigger("Attack").Trigger("Charge");
    b.State("Idle", ClipBuilder("idle", 1).Loop().Build());
    // The charge begins only when the event at the end of the 0.3 s clip calls ChargePlayer, so
    // being hit leads to the ram by way of the animation.
    b.State("Rage", ClipBuilder("rage", 0.3f).Event(0.3f, "ChargePlayer").Build());
    b.AnyTransition("Rage").When("Charge");
    auto* anim = a->AddComponent<Animator>();
    anim->SetController(b.Build());
    e->Anim = anim;
    Step();
    a->SendMessage("Activate");
    // Being active is not enough: with no hit taken, the enemy must hold its height at 30.
    Step(60);
    EXPECT_FALSE(e->ChargeTriggered());
    EXPECT_NEAR(a->GetTransform().Position().y, 30, 1e-3);
    // One point out of 10 HP leaves the enemy alive, so the hit can set off the charge.
    hp->Damage(1);
    Step(60);
    EXPECT_TRUE(e->ChargeTriggered());
    EXPECT_TRUE(e->IsCharging());
    EXPECT_LT(a->GetTransform().Position().y, 29) << "it comes down at the player";
}

} // namespace
