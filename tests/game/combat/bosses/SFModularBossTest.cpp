/*
 * Tests bosses that fight in phases, the rotating ring of gun panels and the drill that leaves its
 * boss. A phase ends when a periodic check finds its HP components gone; the next phase's
 * explosions and object switches follow at once, and its guns 1.5 seconds later. _phase counts the
 * phases started, so a value of 1 means that Phase[0] is running. The tests destroy parts and then
 * step just short of and just past the expected moments.
 */
#include <cmath>

#include "BossFixture.h"
#include "engine/anim/Animator.h"
#include "game/combat/enemies/SFEnemyHP.h"

namespace {

using namespace engine;

struct Phases : BossWorld {
    Actor* root = nullptr;
    SFModularBoss* boss = nullptr;
    Actor* boom = nullptr;

    void SetUp() override {
        BossWorld::SetUp();
        root = world.CreateActor("Boss");
        root->GetTransform().SetPosition({0, 38, 0});
        boss = root->AddComponent<SFModularBoss>();
        boom = world.CreateTemplate("Boom", false);
        boom->AddComponent<SFEnemyBullet>(); // any marker we can count
    }
    SFEnemyHP* Part(const char* name) {
        Actor* a = world.CreateActor(name, &root->GetTransform());
        return a->AddComponent<SFEnemyHP>();
    }
    // A gun has to be listed in Weapons as well as in its phase: the boss uses the full list to
    // silence guns whose phase has not come.
    SFBossWeapon* GunOn(Actor* a) {
        auto* g = a->AddComponent<SFBossWeapon>();
        g->Bullet = bullet;
        g->SpawnPoint = &a->GetTransform();
        boss->Weapons.push_back(g);
        return g;
    }
    int Booms() {
        int n = 0;
        // Gun shots and explosions carry the same component here, so the actor's name tells them
        // apart.
        world.ForEach<SFEnemyBullet>([&](SFEnemyBullet& b) { n += b.GetActor().Name() == "Boom"; });
        return n;
    }
};

TEST_F(Phases, AnEmptyPhaseEndsAtTheFirstCheck) {
    boss->Phase.resize(2);
    boss->Phase[1].HpComponents.push_back(Part("Core"));
    Step();
    boss->Activate();
    EXPECT_EQ(boss->_phase, 1);
    // 0.98 s falls just before the first check and the 0.05 s that follows just after it. Phase[0]
    // has no parts to wait for, so that check ends it.
    Run(0.98);
    EXPECT_FALSE(boss->_changingPhase);
    Run(0.05);
    EXPECT_TRUE(boss->_changingPhase); // first check, 1 s after activation
    EXPECT_EQ(boss->PhasesCleared(), 1);
    // The change takes 1.5 s from the check at 1 s, so it is finished at 2.5 s and the clock now
    // stands at about 2.53.
    Run(1.5);
    EXPECT_EQ(boss->_phase, 2);
    EXPECT_FALSE(boss->_changingPhase);
}

TEST_F(Phases, ThePhaseAfterExplodesAtOnceAndArmsItsGunsLater) {
    boss->Phase.resize(3);
    SFEnemyHP* a = Part("A");
    SFEnemyHP* b = Part("B");
    SFEnemyHP* core = Part("Core");
    SFBossWeapon* gunA = GunOn(&a->GetActor());
    SFBossWeapon* gunCore = GunOn(&core->GetActor());
    Actor* cover = world.CreateActor("Cover", &root->GetTransform());
    Actor* wreck = world.CreateActor("Wreck", &root->GetTransform());
    wreck->SetActive(false);
    boss->Phase[0].HpComponents = {a};
    boss->Phase[0].StartWeaponsActivate = {gunA};
    boss->Phase[1].HpComponents = {b};
    boss->Phase[2].HpComponents = {core};
    boss->Phase[2].StartWeaponsActivate = {gunCore};
    // These effects belong to the third phase but play when the second one ends, while its guns
    // still wait for the change to finish.
    boss->Phase[2].Explosion = boom;
    for (int i = 0; i < 2; ++i)
        boss->Phase[2].ExplosionPoints.push_back(
            &world.CreateActor("P", &root->GetTransform())->GetTransform());
    // The null entry checks that an empty slot in the list is skipped.
    boss->Phase[2].StartDisableObjects = {cover, nullptr};
    boss->Phase[2].StartEnableObjects = {wreck};
    Step();
    EXPECT_FALSE(gunA->CanShoot); // silent until its phase
    EXPECT_FALSE(gunCore->CanShoot);
    boss->Activate();
    EXPECT_TRUE(gunA->CanShoot);
    world.Destroy(&a->GetActor());
    Run(2.8); // phase 0 over at the first check, phase 1 armed 1.5 s later
    EXPECT_EQ(boss->_phase, 2);
    world.Destroy(&b->GetActor());
    Step();
    // -1 means not seen yet. Both explosion points must have fired within half a second of the
    // part's removal, and the moment is found by stepping, since the check does not fall on a
    // known frame.
    double ended = -1;
    for (int f = 0; f < 30 && ended < 0; ++f) {
        Step();
        if (Booms() == 2) ended = world.Time().GameTime;
    }
    ASSERT_GT(ended, 0) << "no explosions when phase 1 ended";
    EXPECT_FALSE(cover->ActiveSelf());
    EXPECT_TRUE(wreck->ActiveSelf());
    EXPECT_FALSE(gunCore->CanShoot);
    // 1.45 s is just short of the 1.5 s change and the next 0.1 s passes it, so the guns are
    // caught both silent and armed.
    Run(1.45);
    EXPECT_FALSE(gunCore->CanShoot);
    Run(0.1);
    EXPECT_TRUE(gunCore->CanShoot); // 1.5 s after the part went
    EXPECT_EQ(boss->_phase, 3);
    // the last phase's part gone: the boss dies and its director leaves
    world.Destroy(&core->GetActor());
    // The reference outlives the component, so a null shows that the boss's script was removed
    // while the actor itself remained.
    const Ref<SFModularBoss> ref = boss;
    Run(0.5);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_NE(world.FindActor("Boss"), nullptr); // the actor stays for its death animation
}

struct Ring : BossWorld {
    SFModularBoss* boss = nullptr;
    SFBossDrillRing* ring = nullptr;
    std::vector<SFBossWeapon*> guns;

    // Builds three panels around one ring, each with a gun, an intact model, a hidden wreck and an
    // explosion marker. The guns are listed in their panel and in the ring, and the test keeps its
    // own pointers to ask who is firing.
    void SetUp() override {
        BossWorld::SetUp();
        Actor* root = world.CreateActor("Boss");
        boss = root->AddComponent<SFModularBoss>();
        boss->Phase.resize(1);
        boss->Phase[0].HpComponents.push_back(root->AddComponent<SFEnemyHP>());
        Actor* r = world.CreateActor("Ring", &root->GetTransform());
        ring = r->AddComponent<SFBossDrillRing>();
        ring->BossScr = boss;
        for (int i = 0; i < 3; ++i) {
            Actor* panel = world.CreateActor("Panel", &r->GetTransform());
            Actor* gun = world.CreateActor("Gun", &panel->GetTransform());
            auto* g = gun->AddComponent<SFBossWeapon>();
            g->Bullet = bullet;
            g->SpawnPoint = &gun->GetTransform();
            RingPanel p;
            p.PanelWeapons = {g};
            p.GFX = world.CreateActor("GFX", &panel->GetTransform());
            p.DestroyedGFX = world.CreateActor("Wreck", &panel->GetTransform());
            p.DestroyedGFX->SetActive(false);
            p.ExplosionPos = {world.CreateActor("Boom", &panel->GetTransform())};
            ring->Panels.push_back(p);
            ring->Weapons.push_back(g);
            guns.push_back(g);
        }
    }
    // Returns the index of the panel whose gun may fire, or -1 when none may, and fails the test
    // if two may at once. Null entries stand for guns a test has destroyed.
    int ShootingPanel() {
        int front = -1;
        for (int i = 0; i < 3; ++i)
            if (guns[std::size_t(i)] && guns[std::size_t(i)]->CanShoot) {
                EXPECT_EQ(front, -1) << "two panels fire";
                front = i;
            }
        return front;
    }
};

TEST_F(Ring, ThreePanelsTurnEveryFiveSecondsOnlyTheFrontOneFiring) {
    Step();
    boss->Activate();
    Step();
    std::vector<int> fronts;
    // Entry s is taken about s seconds after activation. Entries 4 and 6 lie on either side of the
    // first turn at 5 s, 9 and 11 on either side of the second, and 15 shows the wrap from panel 2
    // to panel 0.
    for (int s = 0; s < 16; ++s) {
        fronts.push_back(ShootingPanel());
        Run(1);
    }
    // 0 for five seconds, then 1, then 2, then 0 again
    EXPECT_EQ(fronts[0], 0);
    EXPECT_EQ(fronts[4], 0);
    EXPECT_EQ(fronts[6], 1);
    EXPECT_EQ(fronts[9], 1);
    EXPECT_EQ(fronts[11], 2);
    EXPECT_EQ(fronts[14], 2);
    EXPECT_EQ(fronts[15], 0);
    EXPECT_EQ(ring->_panel, 0);
}

TEST_F(Ring, AWreckedPanelLeavesTheFrontWithinASecond) {
    Step();
    boss->Activate();
    Step();
    world.Destroy(&guns[1]->GetActor());
    // The pointer is cleared because the component goes with its actor, and ShootingPanel would
    // otherwise read a destroyed gun.
    guns[1] = nullptr;
    Run(5.2); // panel 1 comes to the front, wrecked
    ASSERT_EQ(ring->_panel, 1);
    EXPECT_TRUE(ring->Panels[1].Destroyed);
    EXPECT_FALSE(ring->Panels[1].GFX->ActiveSelf());
    EXPECT_TRUE(ring->Panels[1].DestroyedGFX->ActiveSelf());
    EXPECT_FALSE(ring->Panels[1].ExplosionPos[0]->ActiveSelf());
    // About 6.15 s after activation, panel 1 has held the front for little more than a second
    // instead of five.
    Run(0.95);
    EXPECT_EQ(ring->_panel, 2);
    // and panel 2 then keeps the front its full time
    Run(4.5);
    // The time is now about 10.65 s. Had the early turn kept the old schedule, the ring would have
    // moved on at 10 s, so staying on panel 2 shows that the five seconds start afresh.
    EXPECT_EQ(ring->_panel, 2);
}

struct Drill : BossWorld {};

// Puts the player below and then above a drill that points down, lets it undock after about three
// seconds, and compares its speed one second later. Starting from 2 units a second, a thrusting
// drill must pass 4 and a turning one must fall below 2.
TEST_F(Drill, ChasesOnlyWhenPointingAtThePlayer) {
    struct Case {
        Vec3 player;
        bool aligned;
    } cases[] = {{{0, 0, 0}, true}, {{0, 60, 0}, false}};
    for (const Case& c : cases) {
        player->GetTransform().SetPosition(c.player);
        Actor* boss = world.CreateActor("Boss");
        boss->GetTransform().SetPosition({0, 30, 0});
        Actor* d = world.CreateActor("Drill", &boss->GetTransform());
        auto* drill = d->AddComponent<SFPirateBossDrill>();
        drill->_velocity = {0, -2, 0}; // coming down already
        Run(2.9);
        EXPECT_TRUE(drill->_docked);
        // While docked the drill stays at its boss's height even though it already has a velocity.
        EXPECT_EQ(d->GetTransform().Position().y, 30);
        Run(0.2);
        EXPECT_FALSE(drill->_docked);
        EXPECT_EQ(d->GetTransform().Parent(), nullptr);
        Run(0.9);
        EXPECT_EQ(drill->Aligned(), c.aligned) << c.player.y;
        const float speed = drill->_velocity.Length();
        if (c.aligned) {
            EXPECT_GT(speed, 4) << "it should thrust at the player";
        } else {
            EXPECT_LT(speed, 2) << "it should only coast and slow while it turns";
        }
        world.Destroy(boss);
        // Undocking took the drill out of the boss's hierarchy, so destroying the boss does not
        // remove it and the next case would start with a stray drill.
        world.Destroy(d);
        Step();
    }
}

} // namespace
