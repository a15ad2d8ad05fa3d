/*
 * Tests the boss's attack choice, movement, life cycle and spawned shots, then the guns that
 * bosses carry. A boss lies dormant until Activate, takes an attack when _nextAttack is reached,
 * and waits for EndAttack before another is scheduled; death stops that cycle for good. The gun
 * tests either call SetAttack and step once to get a volley, or let the gun's own timer fire, and
 * then read the live bullets' velocities, number or times of appearance.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "BossFixture.h"
#include "game/combat/enemies/SFEnemyHP.h"

namespace {

using namespace engine;

struct Boss : BossWorld {
    // The boss hangs at height 38, which the glide and aiming tests rely on. The HP component is
    // added first, and its death explosion is off so that the tests see just the shots they
    // spawned.
    SFBoss* MakeBoss(int attacks) {
        Actor* a = world.CreateActor("Boss");
        a->GetTransform().SetPosition({0, 38, 0});
        a->AddComponent<SFEnemyHP>()->ExplodeOnDeath = false;
        auto* b = a->AddComponent<SFBoss>();
        b->Attacks = attacks;
        return b;
    }
};

TEST_F(Boss, MiddleAttackIdsComeUpTwiceAsOftenAsTheEnds) {
    SFBoss* b = MakeBoss(4);
    std::array<int, 4> counts{};
    for (int i = 0; i < 40000; ++i) {
        b->_lastAttack = b->_lastLastAttack = -1; // look at the draw alone
        ++counts[std::size_t(b->DecideAttack())];
    }
    // Weights of 1, 2, 2, 1 put about 6667 of the 40000 draws on each end and 13333 on each middle
    // id. That leaves the tolerance of 0.15 well clear of chance.
    for (int mid : {1, 2})
        for (int end : {0, 3})
            EXPECT_NEAR(double(counts[std::size_t(mid)]) / counts[std::size_t(end)], 2.0, 0.15)
                << mid << " vs " << end;
}

TEST_F(Boss, ThreeAttacksCycleWithoutRepeatingTheLastTwo) {
    SFBoss* b = MakeBoss(3);
    std::vector<int> seq;
    for (int i = 0; i < 30; ++i)
        seq.push_back(b->DecideAttack());
    // With three ids and the last two barred, one choice remains, so the first two draws fix the
    // whole sequence. For example 2, 0 must go on 1, 2, 0, 1.
    for (std::size_t i = 2; i < seq.size(); ++i) {
        EXPECT_NE(seq[i], seq[i - 1]);
        EXPECT_NE(seq[i], seq[i - 2]);
        if (i >= 3) {
            EXPECT_EQ(seq[i], seq[i - 3]); // so it is a cycle of all three
        }
    }
}

TEST_F(Boss, TwoAttacksForgetTheirMemoryOnTheHundredFirstRedraw) {
    SFBoss* b = MakeBoss(2);
    const int first = b->DecideAttack();
    const int second = b->DecideAttack();
    EXPECT_NE(first, second);
    // both ids are now remembered: no draw can pass, so the memory is reset and the next draw taken
    const int third = b->DecideAttack();
    EXPECT_TRUE(third == 0 || third == 1);
    // After the reset the memory holds just the new draw. The -1 in the older slot shows that the
    // two earlier ids were forgotten and not merely shifted along.
    EXPECT_EQ(b->_lastAttack, third);
    EXPECT_EQ(b->_lastLastAttack, -1);
}

TEST_F(Boss, AlternatingGlideSwitchesSidesEveryTime) {
    SFBoss* b = MakeBoss(2);
    float prev = 0;
    for (int i = 0; i < 40; ++i) {
        b->GoToRandomHor2();
        const float x = b->GoTo.x;
        EXPECT_EQ(x, std::floor(x));
        // A previous target on the right demands a whole number from -16 to -11 now, and one on
        // the left demands 10 to 15. The first pass has no previous side, so it accepts the full
        // range.
        if (prev > 0) {
            EXPECT_GE(x, -16);
            EXPECT_LT(x, -10);
        } else if (prev < 0) {
            EXPECT_GE(x, 10);
            EXPECT_LT(x, 16);
        } else {
            EXPECT_GE(x, -16);
            EXPECT_LT(x, 16);
        }
        EXPECT_EQ(b->GoTo.y, 38);
        prev = x;
    }
}

TEST_F(Boss, LifeFromDormantToAttacksToDeath) {
    SFBoss* b = MakeBoss(3);
    auto* hp = b->GetComponent<SFEnemyHP>();
    Step();
    EXPECT_TRUE(hp->invincible);
    Run(5);
    // While dormant the next attack lies far in the future, so five seconds of stepping start
    // nothing.
    EXPECT_GT(b->_nextAttack, 900); // waits for its activation
    b->Activate();
    EXPECT_FALSE(hp->invincible);
    const double at = world.Time().GameTime;
    EXPECT_NEAR(b->_nextAttack, at + 1, 1e-9);
    Run(1.1);
    // Starting an attack pushes the next one out of reach again, which keeps a long animation from
    // being overlapped. EndAttack brings it back to 4 to 7 seconds from now.
    EXPECT_GT(b->_nextAttack, at + 100000); // the attack plays until its animation ends it
    b->EndAttack();
    const double next = b->_nextAttack - world.Time().GameTime;
    EXPECT_GE(next, 4);
    EXPECT_LE(next, 7);
    b->GetActor().SendMessage("Die");
    EXPECT_TRUE(b->IsDying());
    EXPECT_GT(b->_nextAttack, world.Time().GameTime + 100000);
    b->EndAttack(); // an attack animation ending after death starts nothing
    EXPECT_GT(b->_nextAttack, world.Time().GameTime + 100000);
}

TEST_F(Boss, GlidesTowardItsTargetAndAimsItsTurret) {
    SFBoss* b = MakeBoss(2);
    Actor* turret = world.CreateActor("Turret", &b->GetTransform());
    b->Turret = &turret->GetTransform();
    b->AimPlayer = 1;
    b->Activate();
    struct Case {
        Vec3 player;
        float z;
    } cases[] = {{{0, 10, 0}, 0}, {{20, 38, 0}, 90}, {{-20, 38, 0}, 270}};
    // The boss is at (0, 38) and the turret's zero points straight down. A player level with it on
    // the right gives 90, and one on the left gives -90, which reads back as 270.
    for (const Case& c : cases) {
        player->GetTransform().SetPosition(c.player);
        Step();
        EXPECT_NEAR(turret->GetTransform().LocalEulerAngles().z, c.z, 0.01f) << c.player.x;
    }
    b->GoTo = {6, 38, 0};
    Run(3);
    EXPECT_NEAR(b->GetTransform().Position().x, 6, 0.02f);
}

TEST_F(Boss, AnchoredShotsFollowTheirPointAndDieWithTheBoss) {
    SFBoss* b = MakeBoss(2);
    Actor* anchored = world.CreateTemplate("Beam", false);
    auto* beam = anchored->AddComponent<SFEnemyBullet>();
    beam->PositionAnchor = true;
    Actor* muzzle = world.CreateActor("Muzzle", &b->GetTransform());
    muzzle->GetTransform().SetLocalPosition({2, -3, 0});
    b->SpawnObjects = {bullet, anchored};
    b->SpawnPoints = {&muzzle->GetTransform()};
    Step();
    b->Activate();
    // The digit in the method's name picks the entry of SpawnObjects and the argument picks the
    // spawn point, so this fires the anchored beam and the next call the plain shot, both from the
    // muzzle.
    b->SpawnObject1(0);
    b->SpawnObject0(0);
    Step();
    ASSERT_EQ(Shots(), 2);
    auto* hp = b->GetComponent<SFEnemyHP>();
    // Just the anchored shot is registered with the boss's HP component. That list is what ties
    // its life to the boss.
    ASSERT_EQ(hp->AttachedTransforms.size(), 1u);
    Actor* kept = hp->AttachedTransforms[0].Get();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetComponent<SFEnemyBullet>()->PAnchor.Get(), &muzzle->GetTransform());
    b->GoTo = {-5, 38, 0};
    Run(2);
    // The muzzle sits 2 units right of the boss, so a glide to -5 takes both muzzle and beam to
    // about -3.
    EXPECT_NEAR(kept->GetTransform().Position().x, muzzle->GetTransform().Position().x,
                0.02f); // a frame behind at most
    hp->Damage(hp->HP + 1);
    Step();
    EXPECT_EQ(Shots(), 1); // the plain shot flies on
    EXPECT_TRUE(b->IsDying());
}

// ---------------------------------------------------------------- the guns

struct Gun : BossWorld {
    // Builds a gun at height 30 with the muzzle as its child, so muzzleAngle turns the fire
    // relative to the gun. The rate is in attacks per second: 0.5 means one every two seconds.
    SFBossWeapon* MakeGun(std::vector<Shot> shots, float interval, float rate, float muzzleAngle = 0) {
        Actor* a = world.CreateActor("Gun");
        a->GetTransform().SetPosition({0, 30, 0});
        Actor* m = world.CreateActor("Muzzle", &a->GetTransform());
        m->GetTransform().SetLocalEulerAngles({0, 0, muzzleAngle});
        auto* g = a->AddComponent<SFBossWeapon>();
        g->Bullet = bullet;
        g->SpawnPoint = &m->GetTransform();
        g->ShotsPerAttack = std::move(shots);
        g->ShotsInterval = interval;
        g->AttackSpeed = rate;
        return g;
    }
    // Directions of the live shots, in degrees from straight down (positive to the right).
    std::vector<float> Angles() {
        std::vector<float> out;
        for (SFEnemyBullet* b : world.FindAll<SFEnemyBullet>()) {
            const Vec3 v = b->Velocity;
            // Swapping the axes and negating y puts zero straight down: (0, -5) gives 0 and (5, 0)
            // gives 90. The list is sorted, so callers can compare by index whatever order the
            // shots were spawned in.
            out.push_back(std::atan2(v.x, -v.y) * 180 / 3.14159265f);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Gun, AFanOfFiveSpreadsEvenlyAroundTheMuzzle) {
    struct Case {
        float muzzle;
    } cases[] = {{0}, {30}};
    for (const Case& c : cases) {
        SFBossWeapon* g = MakeGun({Shot{5, 40, 0, false}}, 0, 1, c.muzzle);
        Step();
        g->SetAttack(0);
        Step();
        const auto a = Angles();
        ASSERT_EQ(a.size(), 5u);
        // Five bullets over 40 degrees leave four gaps of 10, centred on the muzzle: -20 to 20, or
        // 10 to 50 when the muzzle is turned by 30.
        const float expected[] = {-20, -10, 0, 10, 20};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(a[std::size_t(i)], expected[i] + c.muzzle, 1e-3f) << "muzzle " << c.muzzle;
        // The shots and the gun are removed before the next case, which would otherwise count ten
        // bullets instead of five.
        for (SFEnemyBullet* b : world.FindAll<SFEnemyBullet>()) {
            EXPECT_NEAR(b->Velocity.Length(), 5, 1e-4f);
            world.Destroy(&b->GetActor());
        }
        world.Destroy(&g->GetActor());
        Step();
    }
}

TEST_F(Gun, RandomSpreadsAndSpeedVariationStayInTheirRanges) {
    SFBossWeapon* g = MakeGun({Shot{40, 25, 0.2f, true}}, 0, 1);
    Step();
    g->SetAttack(0);
    Step();
    const auto a = Angles();
    ASSERT_EQ(a.size(), 40u);
    // With the random flag set, the angle may reach 25 degrees to either side of the muzzle. The
    // speed variation of 0.2 lets the template's 5 units a second range from 4 to 6.
    EXPECT_GE(a.front(), -25.001f);
    EXPECT_LE(a.back(), 25.001f);
    EXPECT_GT(a.back() - a.front(), 20); // really spread
    for (SFEnemyBullet* b : world.FindAll<SFEnemyBullet>()) {
        EXPECT_GE(b->Velocity.Length(), 5 * 0.8f - 1e-4f);
        EXPECT_LE(b->Velocity.Length(), 5 * 1.2f + 1e-4f);
    }
}

TEST_F(Gun, ThreeVolleysComeAFifthOfASecondApartThenTheGunWaits) {
    SFBossWeapon* g = MakeGun({Shot{}, Shot{}, Shot{}}, 0.2f, 0.5f);
    std::vector<double> fired;
    int seen = 0;
    for (int f = 0; f < 60 * 5; ++f) {
        Step();
        const int n = Shots();
        // Gives each newly seen shot the time of this frame. It compares totals, so it depends on
        // no shot leaving the world during the five seconds; a loss would hide a new arrival.
        for (; seen < n; ++seen)
            fired.push_back(world.Time().GameTime);
    }
    ASSERT_GE(fired.size(), 6u);
    const double t0 = fired[0];
    EXPECT_NEAR(t0, 2.0, 0.02); // 1 / AttackSpeed after its first frame
    EXPECT_NEAR(fired[1] - t0, 0.2, 0.02);
    EXPECT_NEAR(fired[2] - t0, 0.4, 0.02);
    // The wait runs from the last volley, not the first, so the shots come at about 2.0, 2.2, 2.4
    // and then 4.4 seconds.
    EXPECT_NEAR(fired[3] - fired[2], 2.0, 0.03); // then a full period after the last volley
    (void)g;
}

TEST_F(Gun, VolleysAtOnceWithoutAnIntervalAndNothingWhileHeldBack) {
    SFBossWeapon* g = MakeGun({Shot{2, 10}, Shot{3, 20}}, 0, 1);
    Actor* collider = world.CreateActor("Hitbox");
    collider->SetActive(false);
    g->ColliderObj = collider;
    g->CanShoot = false;
    Run(3);
    EXPECT_EQ(Shots(), 0);
    EXPECT_FALSE(collider->ActiveSelf());
    g->CanShoot = true;
    Step();
    EXPECT_TRUE(collider->ActiveSelf()); // shown while the gun may shoot
    g->SetAttack(0);
    Step();
    EXPECT_EQ(Shots(), 5); // both volleys in the same frame
    // The hitbox needs both CanShoot and AnimCanShoot, so clearing either one hides it.
    g->AnimCanShoot = false;
    Step();
    EXPECT_FALSE(collider->ActiveSelf());
}

TEST_F(Gun, TurretAimsAgainstTheGunsOwnAngle) {
    SFBossWeapon* g = MakeGun({Shot{}}, 0, 1);
    Actor* turret = world.CreateActor("Turret", &g->GetTransform());
    g->Turret = &turret->GetTransform();
    g->AimPlayer = 1;
    g->GetTransform().SetEulerAngles({0, 0, 30});
    player->GetTransform().SetPosition({0, 0, 0}); // straight below
    Step(2);
    // The aim is worked out in world space, where straight down is 0, so the turret must undo its
    // parent's 30 degrees. DeltaAngle is used because -30 may be read back as 330.
    EXPECT_NEAR(math::DeltaAngle(turret->GetTransform().LocalEulerAngles().z, -30), 0, 0.01f);
    EXPECT_NEAR(math::DeltaAngle(turret->GetTransform().EulerAngles().z, 0), 0, 0.01f);
}

} // namespace
