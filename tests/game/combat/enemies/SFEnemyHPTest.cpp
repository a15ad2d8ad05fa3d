/*
 * Drives SFEnemyHP inside a stepped world and checks what damage, death and the first frame do to
 * the enemy, the level's score and the pickups left behind. Enemies come from the Live helper, or
 * are built by hand where other fields must be set before the first frame, because score and
 * credit value are fixed in that frame. Results are read from the level's counters, the root
 * actors, a message probe or the static hooks InitializeCredits and EnemyKilled. Tests that loop
 * over cases share one level, so counters are reset or leftovers destroyed in between.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Drawables.h"
#include "game/combat/SFItemLibrary.h"
#include "game/combat/SFPlayerShip.h"
#include "tests/game/levels/LevelFixture.h"

using namespace engine;
using levelfix::FakePlayer;
using levelfix::MessageProbe;

namespace {

class EnemyHealthTest : public levelfix::LevelTest {
protected:
    SFLevel* level = nullptr;
    void SetUp() override {
        LevelTest::SetUp();
        level = world.CreateActor("Level")->AddComponent<SFLevel>();
    }

    // HP goes in before the frame runs, since the score is taken from the hit points of the first
    // frame. The returned enemy is past that point, so changing HP afterwards alters its toughness
    // but not its score.
    SFEnemyHP* Live(float hp = 5) {
        Actor* a = world.CreateActor("Enemy");
        auto* e = a->AddComponent<SFEnemyHP>();
        e->HP = hp;
        e->CreditDropChance = 0;
        a->AddComponent<MessageProbe>();
        Frames(1);
        return e;
    }
    Actor* Pickup(const char* name) { return world.CreateTemplate(name, false); }
    // Looks at root actors only, so a child of the same name is not counted. Actors already marked
    // for destruction are left out, which lets a count follow Destroy without a frame in between.
    int CountNamed(const std::string& name) {
        int n = 0;
        for (Actor* r : world.Roots())
            if (r->Name() == name && !r->IsDestroying() && !r->IsTemplate()) ++n;
        return n;
    }
};

TEST_F(EnemyHealthTest, ScoreIsTheFirstFrameHitPointsTimesAHundredRoundedHalfToEven) {
    struct Case {
        float hp;
        std::int32_t score;
    } cases[] = {{0.125f, 12}, {0.375f, 38}, {5, 500}, {1.005f, 100}};
    for (const Case& c : cases) {
        level->Score = 0;
        level->EnemiesDestroyed = 0;
        SFEnemyHP* e = Live(c.hp);
        e->HP *= 10; // scaled after the first frame, as the level does per wave
        e->Damage(1e15f);
        EXPECT_EQ(level->Score, c.score) << c.hp;
        EXPECT_EQ(level->EnemiesDestroyed, 1);
        Frames(1);
    }
}

// HP runs 10, 8, 4, 4, -96: a hit of 4 counts as 2 under half damage, in full after FullDamage,
// and as nothing while invincible. The last hit finds the enemy dead; if it counted, HP would read
// -196.
TEST_F(EnemyHealthTest, DamageIsHalvedUntilFullDamageAndIgnoredWhenDeadOrInvincible) {
    SFEnemyHP* e = Live(10);
    e->GetActor().SendMessage("HalfDamage");
    e->GetActor().SendMessage("Damage", 4.0f);
    EXPECT_FLOAT_EQ(e->HP, 8);
    e->GetActor().SendMessage("FullDamage");
    e->GetActor().SendMessage("Row", 3);
    e->GetActor().SendMessage("Damage", 4.0f);
    EXPECT_FLOAT_EQ(e->HP, 4);
    e->invincible = true;
    e->Damage(100);
    EXPECT_FLOAT_EQ(e->HP, 4);
    e->invincible = false;
    e->Damage(100);
    e->Damage(100);
    EXPECT_FLOAT_EQ(e->HP, -96);
    EXPECT_EQ(level->EnemiesDestroyed, 1);
}

TEST_F(EnemyHealthTest, HitFlashFadesOnThePhysicsStepWhateverTheFrameTime) {
    // A frame of 1/30 s is longer than the 0.02 s physics step and one of 1/240 s is shorter, so
    // reaching zero on the same frame at both rates shows that the fade ignores frame time.
    for (double dt : {1.0 / 30, 1.0 / 240}) {
        Actor* a = world.CreateActor("Enemy");
        auto* r = a->AddComponent<ShapeRenderer>();
        r->SetColor("_Emission", Color(0.1f, 0.1f, 0.1f, 1));
        auto* e = a->AddComponent<SFEnemyHP>();
        e->HP = 100;
        e->Ren = {r};
        Frames(1, dt);
        e->Damage(1);
        Frames(1, dt);
        const Color hot = r->GetColor("_Emission");
        EXPECT_NEAR(hot.r, 2.0f, 1e-4f) << "full strength on the first frame";
        EXPECT_NEAR(hot.g, 0.4f, 1e-4f);
        e->Damage(1); // during the flash: not restarted
        Frames(2, dt); // 16 x 0.02 per frame: gone after four frames
        EXPECT_GT(e->HitGlow(), 0);
        Frames(1, dt);
        // Four frames take 4 x 0.32 = 1.28. Had the second hit restarted the flash at 1, only 0.96
        // would be gone by now and this check would fail.
        EXPECT_LE(e->HitGlow(), 0);
        EXPECT_EQ(r->GetColor("_Emission"), Color(0.1f, 0.1f, 0.1f, 1));
        world.Destroy(a);
        Frames(1, dt);
    }
}

// Amounts are split from the largest value down: 1234 becomes one 1000, two 100, three 10 and four
// 1. The vectors are compared in order, so the sequence of pickups matters as well as their sum.
TEST_F(EnemyHealthTest, CreditsScatterInDenominationsAroundTheEnemy) {
    struct Case {
        std::int32_t credits;
        std::vector<std::int32_t> pickups;
    } cases[] = {
        {1234, {1000, 100, 100, 10, 10, 10, 1, 1, 1, 1}},
        {501, {500, 1}},
        {1, {1}},
        {0, {}},
    };
    std::vector<std::int32_t> got;
    SFEnemyHP::InitializeCredits = [&](Actor&, std::int32_t v) { got.push_back(v); };
    Actor* credit = Pickup("Credit");
    for (const Case& c : cases) {
        got.clear();
        SFEnemyHP* e = Live();
        e->GetTransform().SetPosition({3, 20, 0});
        e->Credit = credit;
        e->CreditsDrop = c.credits;
        e->SpawnCredits();
        EXPECT_EQ(got, c.pickups) << c.credits;
        for (Actor* r : world.Roots())
            if (r->Name() == "Credit" && !r->IsTemplate()) {
                EXPECT_LE(Distance(r->GetTransform().Position(), Vec3{3, 20, 0}), 2.5f + 1e-4f);
                EXPECT_EQ(r->GetTransform().Position().z, 0);
                world.Destroy(r);
            }
        world.Destroy(&e->GetActor());
        Frames(1);
    }
}

// Credit stays unset while 50 credits are due; SpawnCredits must return without calling the hook.
TEST_F(EnemyHealthTest, NoCreditTemplateEndsTheScatter) {
    int made = 0;
    SFEnemyHP::InitializeCredits = [&](Actor&, std::int32_t) { ++made; };
    SFEnemyHP* e = Live();
    e->CreditsDrop = 50;
    e->SpawnCredits();
    EXPECT_EQ(made, 0);
}

TEST_F(EnemyHealthTest, CreditValueScalesWithTheLevelsCreditFactorOnTheFirstFrame) {
    level->CreditMultiplierList.Numbers = {2.5f};
    Actor* a = world.CreateActor("Enemy");
    auto* e = a->AddComponent<SFEnemyHP>();
    e->CreditsDrop = 5; // 12.5 rounds to 12
    Frames(1);
    EXPECT_EQ(e->CreditsDrop, 12);
}

TEST_F(EnemyHealthTest, DropChanceZeroStillDropsOnceInAHundredBelowTheLimit) {
    Actor* drop = Pickup("PowerUp");
    Actor* maxDrop = Pickup("MaxPowerUp");
    int drops = 0, maxDrops = 0;
    // At 1 % the count has a standard deviation of about 6.3, so the limits below leave roughly
    // four deviations either side of 40 and a failure by chance is rare.
    const int deaths = 4000;
    for (int i = 0; i < deaths; ++i) {
        Actor* a = world.CreateActor("Enemy");
        auto* e = a->AddComponent<SFEnemyHP>();
        e->Drop = drop;
        e->MaxDrop = maxDrop;
        e->CreditDropChance = 0;
        e->Explode();
        // Deaths are tallied in batches of 200 and the pickups removed after each tally, so none
        // is counted twice. 4000 divides evenly by 200, so the last batch is counted too.
        if (i % 200 == 199) {
            drops += CountNamed("PowerUp");
            maxDrops += CountNamed("MaxPowerUp");
            for (Actor* r : world.Roots())
                if (r->Name() != "Level" && !r->IsTemplate()) world.Destroy(r);
            Frames(1);
        }
    }
    // expected 40 (1 %); MaxPwrDropChance 0 passes only when the real draw is exactly 0
    EXPECT_GT(drops, 15);
    EXPECT_LT(drops, 70);
    EXPECT_EQ(maxDrops, 0);
}

// The last row expects nothing at all although DropChance is 100: at the limit the ordinary
// power-up is no fallback when the maximum one fails its draw.
TEST_F(EnemyHealthTest, AtThePowerUpLimitTheMaximumPowerUpIsTriedInstead) {
    SFItemLibrary* lib = world.CreateActor("Items")->AddComponent<SFItemLibrary>();
    SFPlayerShip* ship = lib->AddShip("Test ship", 101);
    const std::int32_t limit = ship->GetTotalUpgradePowerUp(ship->MinPowerUpUpgrade());
    Actor* pa = world.CreateActor("Player");
    pa->SetTag(SFLevelPlayer::kTag);
    auto* player = pa->AddComponent<FakePlayer>();
    player->ship = ship;
    Actor* drop = Pickup("PowerUp");
    Actor* maxDrop = Pickup("MaxPowerUp");
    struct Case {
        std::int32_t weaponLevel;
        float maxChance;
        const char* expect;
    } cases[] = {{limit - 1, 0, "PowerUp"}, {limit, 100, "MaxPowerUp"}, {limit, 0, nullptr}};
    for (const Case& c : cases) {
        player->weaponLevel = c.weaponLevel;
        Actor* a = world.CreateActor("Enemy");
        auto* e = a->AddComponent<SFEnemyHP>();
        e->Drop = drop;
        e->MaxDrop = maxDrop;
        e->DropChance = 100;
        e->MaxPwrDropChance = c.maxChance;
        e->CreditDropChance = 0;
        e->EgoPoints = 7;
        Frames(1);
        // Cleared after the first frame and just before the kill, so the 7 below comes from this
        // death alone, whatever was dropped.
        player->ego = 0;
        e->Damage(1e15f);
        EXPECT_EQ(CountNamed("PowerUp"), c.expect && std::string(c.expect) == "PowerUp" ? 1 : 0);
        EXPECT_EQ(CountNamed("MaxPowerUp"), c.expect && std::string(c.expect) == "MaxPowerUp" ? 1 : 0);
        EXPECT_FLOAT_EQ(player->ego, 7);
        for (Actor* r : world.Roots())
            if ((r->Name() == "PowerUp" || r->Name() == "MaxPowerUp") && !r->IsTemplate()) world.Destroy(r);
        Frames(1);
    }
}

// With ExplodeOnDeath off the enemy gets a Die message and stays in the world, and the level's
// destroyed count remains 0, yet EnemyKilled still fires. The null entry among the attached actors
// must be stepped over.
TEST_F(EnemyHealthTest, BossesGetDieInsteadAndAttachedActorsGoWithTheEnemy) {
    Actor* a = world.CreateActor("Boss");
    auto* e = a->AddComponent<SFEnemyHP>();
    auto* probe = a->AddComponent<MessageProbe>();
    e->ExplodeOnDeath = false;
    Actor* anchored = world.CreateActor("AnchoredShot");
    e->AttachedTransforms = {anchored, nullptr};
    int kills = 0;
    SFEnemyHP::EnemyKilled = [&] { ++kills; };
    Frames(1);
    Ref<Actor> shot = anchored;
    e->Damage(10);
    Frames(1);
    EXPECT_EQ(probe->dies, 1);
    EXPECT_FALSE(e->IsExploded());
    EXPECT_EQ(level->EnemiesDestroyed, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(shot.Get(), nullptr);
    EXPECT_FALSE(a->IsDestroying()) << "the boss removes itself";
}

// The explosions are counted among the root actors, so they must not hang under the enemy. The
// wreck begins as an inactive child and has to be moved to the enemy's parent and switched on, or
// it would be destroyed along with the enemy.
TEST_F(EnemyHealthTest, ExplosionsAndWreckOutliveTheEnemy) {
    Actor* boom = world.CreateTemplate("Boom", false);
    Actor* parent = world.CreateActor("Wave");
    Actor* a = world.CreateActor("Enemy", &parent->GetTransform());
    auto* e = a->AddComponent<SFEnemyHP>();
    e->CreditDropChance = 0;
    e->Explosion = boom;
    Actor* p1 = world.CreateActor("Left", &a->GetTransform());
    p1->GetTransform().SetLocalPosition({-1, 0, 0});
    Actor* p2 = world.CreateActor("Right", &a->GetTransform());
    p2->GetTransform().SetLocalPosition({1, 0, 0});
    e->ExplosionPosition = &p1->GetTransform();
    e->ExplosionPosition2 = &p2->GetTransform();
    Actor* wreck = world.CreateActor("Wreck", &a->GetTransform());
    wreck->SetActive(false);
    e->DestroyedVersion = wreck;
    Frames(1);
    e->Damage(100);
    Frames(1);
    EXPECT_EQ(CountNamed("Boom"), 2);
    ASSERT_EQ(parent->GetTransform().ChildCount(), 1);
    EXPECT_EQ(&parent->GetTransform().GetChild(0)->GetActor(), wreck);
    EXPECT_TRUE(wreck->ActiveSelf());
}

} // namespace
