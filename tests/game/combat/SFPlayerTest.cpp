/*
 * Drives a live player through whole frames and checks damage, death, steering, slow motion, the
 * ego meter and pickups. Most tests create the player with Make, send input or call the player
 * directly, step the world and then read the result. Input is queued and takes effect in the next
 * step. A test that needs a weapon builds the catalogue before the player, and one that needs
 * steering or slow motion enables it first. Damage, Revive and pickups act at once, while the low
 * hit point warning and the meter are read after a frame.
 */
#include <cmath>

#include "PlayFixture.h"
#include "engine/physics/Collider2D.h"
#include "game/combat/SFItemLibrary.h"
#include "game/combat/SFPowerUp.h"
#include "game/combat/input/InputCtrl.h"

using namespace engine;

namespace {

struct PlayerTest : PlayTest {
    // Points into the world and is stale once the actor is destroyed, until the next Make.
    SFPlayer* player = nullptr;
    // The hit points are set before the first frame, and the step then runs that frame. The player
    // takes them as its maximum, which is what Revive restores.
    void Make(int hp = 10) {
        player = Player(hp);
        Step();
    }
    // The player's ship and weapon from a one-entry catalogue whose weapon has `levels` levels.
    SFItemLibrary* Catalogue(int levels) {
        auto* lib = world.CreateActor("ItemLibrary")->AddComponent<SFItemLibrary>();
        lib->AddShip("ship", 101);
        SFWeapon* w = lib->AddWeapon("gun", 101);
        AddLevels(w, levels, BulletTemplate());
        return lib;
    }
    // The tag selects what the player does on touching it. No collider is added here; the tests
    // attach one and pass it to the trigger method themselves.
    Actor* Pickup(const char* tag) {
        Actor* a = world.CreateActor(tag);
        a->SetTag(tag);
        a->SetLayer(combat::kPickupLayer);
        a->AddComponent<SFPowerUp>();
        return a;
    }
};

TEST_F(PlayerTest, DamageRoundsHalvesToEvenAndScalesByTheWaveFactor) {
    struct Case {
        float dmg, multiplier;
        // Halves go to the even neighbour: 1.5 and 2.5 both cost 2, 0.5 costs nothing and 3.5
        // costs 4. The huge last hit costs only the 10 points there are, and because it comes
        // last, the slowed time after that death affects no other case.
        int cost;
    } cases[] = {{1.5f, 1, 2}, {2.5f, 1, 2}, {0.5f, 1, 0}, {1, 2.5f, 2}, {1, 3.5f, 4}, {1e9f, 1, 10}};
    for (const Case& c : cases) {
        Make(10);
        player->DamageReceivedMultiplier = c.multiplier;
        player->Damage(c.dmg);
        EXPECT_EQ(player->HP, 10 - c.cost) << c.dmg << " x " << c.multiplier;
        // Even a hit that rounds to 0 points counts as a hit.
        EXPECT_TRUE(player->GotHit);
        // The old player is removed, with a frame to finish it, before the next one is made.
        world.Destroy(&player->GetActor());
        Step();
    }
}

TEST_F(PlayerTest, InvulnerableIgnoresDamageEntirely) {
    Make(5);
    player->isInvulnerable = true;
    player->Damage(3);
    EXPECT_EQ(player->HP, 5);
    EXPECT_FALSE(player->GotHit);
    EXPECT_EQ(player->Hits, 0);
}

TEST_F(PlayerTest, LowHitPointWarningAtAFifthOfTheMaximum) {
    struct Case {
        int maxHP, hp;
        bool low;
    } cases[] = {{9, 2, false}, {9, 1, true}, {4, 1, false}, {4, 0, true}};
    // A fifth of 9 is 1.8, so 2 is not low and 1 is. A fifth of 4 is 0.8, so only 0 is low.
    for (const Case& c : cases) {
        Make(c.maxHP);
        // Changed after Make, so the maximum stays as given. The warning is then updated by the
        // frame that follows.
        player->HP = c.hp;
        Step();
        EXPECT_EQ(player->LowHP(), c.low) << c.maxHP << " / " << c.hp;
        world.Destroy(&player->GetActor());
        Step();
    }
}

TEST_F(PlayerTest, DeathSlowsTimeAndSwitchesTheShipOff) {
    Make(3);
    player->Damage(3);
    EXPECT_EQ(player->HP, 0);
    EXPECT_FALSE(player->GetActor().ActiveSelf());
    EXPECT_FLOAT_EQ(static_cast<float>(world.Time().TimeScale), SFPlayer::kDeathScale);

    player->Revive();
    EXPECT_EQ(player->HP, 3);
    EXPECT_TRUE(player->isInvulnerable);
    Step(30, 0.1); // 3 s of real time at 0.2: 0.6 s of game time
    EXPECT_TRUE(player->GetActor().ActiveSelf());
    // Time is put back to normal by hand, so that the 4 s stepped below are 4 s of game time, long
    // enough for the invulnerability to run out.
    world.Time().TimeScale = 1;
    Input().QueueMouseButton(MouseButton::Left, true); // held, so no slow motion once pausing is allowed
    Step(40, 0.1);
    EXPECT_FALSE(player->isInvulnerable);
}

TEST_F(PlayerTest, DragMovesByTheFingersTravelNotToItsPosition) {
    Make();
    player->EnableMovement();
    // GoTo is the point the ship is heading for, so the checks do not depend on how fast it gets
    // there.
    const Vec3 start = player->GoTo();
    // touching down far from the ship does not move it
    Input().QueueMousePosition(PixelOf({8, 30, 0}));
    Input().QueueMouseButton(MouseButton::Left, true);
    Step();
    EXPECT_NEAR(player->GoTo().x, start.x, 1e-3f);
    EXPECT_NEAR(player->GoTo().y, start.y, 1e-3f);
    // moving the finger 2 right, 1 up moves the target by the same
    Input().QueueMousePosition(PixelOf({10, 31, 0}));
    Step();
    EXPECT_NEAR(player->GoTo().x, start.x + 2, 1e-3f);
    EXPECT_NEAR(player->GoTo().y, start.y + 1, 1e-3f);
    // far beyond the field: clamped
    Input().QueueMousePosition(PixelOf({60, 140, 0}));
    Step();
    EXPECT_FLOAT_EQ(player->GoTo().x, SFPlayer::kMaxX);
    EXPECT_FLOAT_EQ(player->GoTo().y, SFPlayer::kMaxY);
    Input().QueueMousePosition(PixelOf({-80, -140, 0}));
    // From the last pointer position this is a travel of 140 left and 280 down, enough to carry
    // the target from one corner of the field past the opposite one.
    Step();
    EXPECT_FLOAT_EQ(player->GoTo().x, SFPlayer::kMinX);
    EXPECT_FLOAT_EQ(player->GoTo().y, SFPlayer::kMinY);
}

TEST_F(PlayerTest, LiftingThePointerSlowsTimeUntilItReturns) {
    Make();
    player->EnableMovement();
    player->EnablePause();
    // No button is down, so the first frame after pausing is allowed already slows time.
    Step();
    EXPECT_TRUE(player->IsSemiPaused());
    EXPECT_FLOAT_EQ(static_cast<float>(world.Time().TimeScale), SFPlayer::kSemiPauseScale);
    Input().QueueMouseButton(MouseButton::Left, true);
    Step(2); // less than 0.05 s of real time: still slow
    EXPECT_TRUE(player->IsSemiPaused());
    // With the two frames before, the pointer has now been down for 5/60 s, about 0.083 s, which
    // is past the 0.05 s wait.
    Step(3);
    EXPECT_FALSE(player->IsSemiPaused());
    EXPECT_FLOAT_EQ(static_cast<float>(world.Time().TimeScale), 1.0f);
}

TEST_F(PlayerTest, HeldDirectionKeysSteerAndTheFireKeyFiresInPlace) {
    world.CreateActor("Input")->AddComponent<InputCtrl>();
    Catalogue(3);
    Make();
    player->EnableMovement();
    player->EnablePause();
    const Vec3 start = player->GoTo();
    Input().QueueKey(Key::RightArrow, true);
    Step(30);
    // Thirty frames are half a second, so the target moves by half of PlayerSpeed. The tolerance
    // leaves room for a few frames of difference.
    EXPECT_NEAR(player->GoTo().x - start.x, player->PlayerSpeed * 30 / 60.0f, 0.2f);
    EXPECT_FALSE(player->IsSemiPaused()) << "a held key steers like a held pointer";
    Input().QueueKey(Key::RightArrow, false);
    const Vec3 held = player->GoTo();
    Input().QueueKey(Key::Space, true);
    Step(30);
    // The target must not move at all, hence the exact comparison. The fire key also has to hold
    // off slow motion, just as a direction key does.
    EXPECT_EQ(player->GoTo(), held);
    EXPECT_FALSE(player->IsSemiPaused());
    EXPECT_GT(Count<SFPlayerBullet>(), 0);
}

TEST_F(PlayerTest, EgoMeterLevelsFillAndCap) {
    Make();
    player->AddEgo(250);
    Step();
    // A level takes 100 points: 250 make two full levels and half of the third.
    EXPECT_EQ(player->EgoLevel(), 2);
    EXPECT_NEAR(player->EgoFill(), 0.5f, 0.01f);
    player->AddEgo(300);
    Step();
    // 550 points would pass the fifth level, but the meter stops at 499.9 and so stays within
    // level 4.
    EXPECT_EQ(player->EgoLevel(), 4);
    EXPECT_NEAR(player->EgoValue(), 499.9f, 0.01f);
    // after a second without points it drains 5 a second
    Step(120);
    // Two seconds pass and the first is free, so about 5 points drain. Asking for more than 4
    // allows for frame rounding.
    EXPECT_LT(player->EgoValue(), 499.9f - 4);
}

TEST_F(PlayerTest, PowerUpsRaiseTheWeaponToTheShipsLimitThenVanish) {
    // Twenty-one levels are indexed 0 to 20.
    Catalogue(21);
    Make();
    SFWeapon* gun = player->CurrentWeapon();
    ASSERT_NE(gun, nullptr);
    const int limit = player->PowerUpLimit();
    ASSERT_GT(limit, 0);
    for (int i = 0; i < limit; ++i) {
        // The trigger method is called directly, so the result does not depend on the physics
        // finding an overlap.
        player->OnTriggerEnter2D(*Pickup("PowerUp")->AddComponent<CircleCollider2D>());
        Step();
    }
    EXPECT_EQ(gun->CurrentLevel, limit);
    Actor* extra = Pickup("PowerUp");
    player->OnTriggerEnter2D(*extra->AddComponent<CircleCollider2D>());
    EXPECT_TRUE(extra->IsDestroying()) << "consumed at the limit";
    EXPECT_EQ(gun->CurrentLevel, limit);
}

TEST_F(PlayerTest, MaximumPowerUpEndsAfterSixSeconds) {
    Catalogue(21);
    Make();
    SFWeapon* gun = player->CurrentWeapon();
    ASSERT_NE(gun, nullptr);
    player->OnTriggerEnter2D(*Pickup("PowerUpMax")->AddComponent<CircleCollider2D>());
    EXPECT_TRUE(gun->HasTempMaxLevel);
    // The boost switches to the last level, index 20, without touching CurrentLevel, so the weapon
    // can fall back to 0 when it ends.
    EXPECT_EQ(gun->EffectiveLevel(), 20);
    EXPECT_EQ(gun->CurrentLevel, 0);
    Step(5 * 60);
    EXPECT_TRUE(gun->HasTempMaxLevel);
    // Seven seconds have passed in all, one more than the boost lasts.
    Step(2 * 60);
    EXPECT_FALSE(gun->HasTempMaxLevel);
    EXPECT_EQ(gun->EffectiveLevel(), 0);
}

TEST_F(PlayerTest, CreditsAddUpUntilTheLevelPaysThem) {
    Make();
    Actor* c = Pickup("Credit");
    c->GetComponent<SFPowerUp>()->Credits = 25;
    player->OnTriggerEnter2D(*c->AddComponent<CircleCollider2D>());
    // The counter is static and so shared by all players; an exact 25 relies on it being zero when
    // the pickup is taken.
    EXPECT_EQ(SFPlayer::creditsGained, 25);
    EXPECT_TRUE(c->IsDestroying());
}

} // namespace
