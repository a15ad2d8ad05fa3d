/*
 * Fires a real weapon in a stepped world and checks what its shots do, then does the same for the
 * credits a player picks up. The weapon tests share one flow: Make builds the gun and steps once,
 * ChangeLevel or a field sets the case, Shoot spawns the volley, and Bullets() reads back what is
 * alive. Level numbers start at 0 and level n has n + 1 muzzles. The pickup tests need no gun and
 * watch position, target and count over a number of frames.
 */
#include <cmath>

#include "PlayFixture.h"
#include "engine/render/Drawables.h"
#include "game/combat/SFPowerUp.h"

using namespace engine;

namespace {

struct LiveWeaponTest : PlayTest {
    SFWeapon* gun = nullptr;
    void Make(int levels = 4, float speed = 20) {
        gun = Weapon(levels, BulletTemplate(speed));
        Step();
    }
    std::vector<SFPlayerBullet*> Bullets() { return world.FindAll<SFPlayerBullet>(); }
};

TEST_F(LiveWeaponTest, DamageIsSplitBetweenTheMuzzlesOfTheLevel) {
    Make();
    gun->ChangeLevel(2);
    gun->Shoot();
    const auto bullets = Bullets();
    ASSERT_EQ(bullets.size(), 3u);
    // ChangeLevel(2) gives three muzzles, so a volley carries the weapon's whole damage once and
    // each bullet holds a third of it. More muzzles widen the fire without multiplying the damage.
    const float whole = static_cast<float>(gun->TotalDamage()) * gun->GetWeaponPowerUpDamageMultiplier();
    for (SFPlayerBullet* b : bullets) EXPECT_FLOAT_EQ(b->Damage, whole / 3);
}

TEST_F(LiveWeaponTest, BulletRowCountsVolleysAndWrapsAfterAHundred) {
    Make(1);
    std::vector<int> rows;
    for (int i = 0; i < 103; ++i) {
        // The row is read before the shot because a volley carries the counter's value from before
        // its own increment. The values run from 0 to 100, so shot 101 has row 100, shot 102 row 0
        // and shot 103 row 1.
        rows.push_back(gun->bulletRow);
        gun->Shoot();
    }
    EXPECT_EQ(rows[100], 100);
    EXPECT_EQ(rows[101], 0);
    EXPECT_EQ(rows[102], 1);
    EXPECT_EQ(Bullets().back()->Row, 1);
}

TEST_F(LiveWeaponTest, ALevelPastTheLastIsIgnoredAndOnlyTheLevelsMuzzlesShow) {
    Make(3);
    gun->ChangeLevel(1);
    // Three levels are numbered 0 to 2, so 3 is out of range and level 1 stays, with its two
    // muzzles showing.
    gun->ChangeLevel(3);
    EXPECT_EQ(gun->CurrentLevel, 1);
    int shown = 0;
    for (auto& m : gun->AllMuzzles) shown += m->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 2);
}

TEST_F(LiveWeaponTest, TheTemporaryMaximumKeepsItsMuzzlesWhileTheLevelRises) {
    Make(21);
    gun->TempMaxLevel = 20;
    gun->EnableTempMaxLevel();
    gun->ChangeLevel(3);
    EXPECT_EQ(gun->CurrentLevel, 3);
    gun->Shoot();
    // The 21 bullets come from temporary level 20, although CurrentLevel is already 3. Dropping
    // the temporary level then uncovers the 3 that was set meanwhile.
    EXPECT_EQ(Bullets().size(), 21u);
    gun->DisableTempMaxLevel();
    EXPECT_EQ(gun->EffectiveLevel(), 3);
}

TEST_F(LiveWeaponTest, BurstsReverseTheSpinOncePerBurst) {
    Make(1);
    gun->RotateSpeed = 90;
    gun->ShootReverseRot = true;
    gun->Shoot();
    // The second shot belongs to the same burst and must not flip the sign again. StopShooting
    // ends the burst, so the next shot turns -90 back to 90.
    gun->Shoot();
    EXPECT_FLOAT_EQ(gun->RotateSpeed, -90);
    gun->StopShooting();
    gun->Shoot();
    EXPECT_FLOAT_EQ(gun->RotateSpeed, 90);
}

TEST_F(LiveWeaponTest, AFastBulletStillHitsAThinTarget) {
    DamageProbe* target = Target({0, 10}, {4, 0.1f});
    Make(1, 3000); // 50 units a frame
    gun->Shoot();
    Step(2);
    ASSERT_EQ(target->damages.size(), 1u);
    EXPECT_TRUE(Bullets().empty());
}

TEST_F(LiveWeaponTest, BulletsLeaveAboveTheField) {
    Make(1, 40);
    gun->GetTransform().SetPosition({0, 50, 0});
    gun->Shoot();
    // 30 frames at 40 units a second carry the bullet 20 units up from about 50, which has to be
    // past the upper limit.
    Step(30);
    EXPECT_TRUE(Bullets().empty());
}

TEST_F(LiveWeaponTest, ALaserHitsEveryTargetItTouchesThenWaitsForItsGate) {
    DamageProbe* a = Target({-0.3f, 8}, {0.4f, 1});
    DamageProbe* b = Target({0.3f, 8.2f}, {0.4f, 1});
    Actor* tpl = world.CreateTemplate("Laser", false);
    auto* laser = tpl->AddComponent<SFPlayerBullet>();
    laser->IsLaser = true;
    laser->Mask = LayerBit(combat::kEnemyLayer);
    laser->ElectroGFX = tpl->AddComponent<LineRenderer>();
    gun = Weapon(1, laser);
    gun->IsBeam = true;
    gun->ExplosionRadiusMin = gun->ExplosionRadiusMax = 1.2f;
    Step();
    gun->Shoot();
    Step();
    EXPECT_EQ(a->damages.size(), 1u);
    EXPECT_EQ(b->damages.size(), 1u);
    Step(3); // 0.05 s: still gated
    EXPECT_EQ(a->damages.size(), 1u);
    EXPECT_EQ(b->damages.size(), 1u);
    // Eight frames after the first hit, about 0.13 s, the gate has opened once, so a second hit is
    // due but not a third.
    Step(5);
    EXPECT_EQ(a->damages.size(), 2u);
    EXPECT_EQ(b->damages.size(), 2u);
    gun->StopShooting();
    Step();
    EXPECT_TRUE(Bullets().empty());
}

// ---- pickups

TEST_F(PlayTest, CreditSizesGrowWithTheirValue) {
    // Between 100 and 1000 the size follows the logarithm of the value: 500 gives 2.5 + log10(5) =
    // 3.199.
    struct Case {
        int credits;
        float size;
    } cases[] = {{1, 0.75f}, {10, 1.5f}, {100, 2.5f}, {500, 3.199f}, {1000, 3.5f}};
    for (const Case& c : cases) {
        auto* p = world.CreateActor("Credit")->AddComponent<SFPowerUp>();
        p->Credits = c.credits;
        p->InitializeCredits();
        EXPECT_NEAR(p->Size(), c.size, 0.001f) << c.credits;
    }
}

TEST_F(PlayTest, AnAttractedCreditDriftsAgainWhenThePlayerDies) {
    Actor* player = world.CreateActor("Player");
    player->SetTag("Player");
    player->GetTransform().SetPosition({0, 0, 0});
    Actor* c = world.CreateActor("Credit");
    c->SetTag("Credit");
    c->GetTransform().SetPosition({0, 10, 0});
    auto* p = c->AddComponent<SFPowerUp>();
    Step();
    p->Attract(*player);
    Step(10);
    const float pulled = c->GetTransform().Position().y;
    // Drifting alone would cover 5 * 10 / 60 = 0.83 units in ten frames, so a height under 9.17
    // proves the pull.
    EXPECT_LT(pulled, 10 - 5 * 10 / 60.0f) << "faster than the drift";
    player->SetActive(false);
    Step();
    EXPECT_FALSE(p->HasTarget());
    const float y = c->GetTransform().Position().y;
    Step(60);
    EXPECT_NEAR(c->GetTransform().Position().y, y - 5, 0.1f);
}

TEST_F(PlayTest, PickupsAreKeptInsideTheFieldAndLostBelowIt) {
    Actor* c = world.CreateActor("Credit");
    c->SetTag("Credit");
    c->GetTransform().SetPosition({14, 0, 0});
    c->AddComponent<SFPowerUp>();
    Step(60);
    EXPECT_NEAR(c->GetTransform().Position().x, SFPowerUp::kSideEdge, 0.1f);
    // At 5 units a second the credit is at about -14.2 after 170 frames and still alive, and at
    // about -15.8 after 190, when it must be gone.
    Step(110);
    EXPECT_EQ(Count<SFPowerUp>(), 1);
    Step(20);
    EXPECT_EQ(Count<SFPowerUp>(), 0);
}

} // namespace
