/*
 * Runs asteroid fields and single rocks in the level fixture's world and counts what they leave
 * behind. SetUp makes a small and a big rock template and an empty wave actor; Field hangs a
 * spawner under that wave, and the rocks it makes become children of the same wave, where Rocks
 * finds them. Spawners and rocks remove themselves, so tests hold a Ref where they expect that and
 * check that it has turned null.
 */
#include <gtest/gtest.h>

#include "game/levels/SFAsteroid.h"
#include "game/levels/SFAsteroidSpawner.h"
#include "tests/game/levels/LevelFixture.h"

using namespace engine;

namespace {

class AsteroidTest : public levelfix::LevelTest {
protected:
    Actor* small = nullptr;
    Actor* big = nullptr;
    Actor* wave = nullptr;
    void SetUp() override {
        LevelTest::SetUp();
        small = Rock("Small");
        big = Rock("Big");
        wave = world.CreateActor("Wave");
    }
    Actor* Rock(const char* name) {
        Actor* t = world.CreateTemplate(name, false);
        auto* a = t->AddComponent<SFAsteroid>();
        Actor* gfx = world.CreateActor("GFX", &t->GetTransform());
        a->GFX = &gfx->GetTransform();
        t->AddComponent<SFEnemyHP>();
        return t;
    }
    SFAsteroidSpawner* Field(std::int32_t number, float delay) {
        Actor* a = world.CreateActor("Field", &wave->GetTransform());
        // Rocks do not start at this height: the first test finds them at y 50.
        a->GetTransform().SetPosition({3, 10, 0});
        auto* f = a->AddComponent<SFAsteroidSpawner>();
        f->Asteroids = {small};
        f->BigAsteroids = {big};
        f->SpawnNumber = number;
        f->SpawnDelay = delay;
        f->AsteroidSpeed = 0; // rocks stay where they appear, so the test can count them
        return f;
    }
    struct Counts {
        int small = 0, big = 0;
        std::vector<SFEnemyHP*> all;
    };
    Counts Rocks() {
        Counts c;
        for (Transform* t : wave->GetTransform().Children()) {
            Actor& a = t->GetActor();
            // The wave also holds the spawner and, in one test, an enemy, so children without
            // SFAsteroid are passed over. Actors already marked for destruction can still be
            // listed and must not count.
            if (a.IsDestroying() || !a.HasComponent<SFAsteroid>()) continue;
            (a.Name() == "Big" ? c.big : c.small) += 1;
            c.all.push_back(a.GetComponent<SFEnemyHP>());
        }
        return c;
    }
};

TEST_F(AsteroidTest, FieldRemovesItselfOnceBigRocksCountingTwoReachTheNumber) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        GameRandom().Seed(seed);
        // Destroy only marks the actors, so the child list can be walked meanwhile. The frame
        // after it clears them out before the next seed's field starts.
        for (Transform* t : wave->GetTransform().Children()) world.Destroy(&t->GetActor());
        Frames(1);
        Ref<SFAsteroidSpawner> f = Field(10, 0.5f);
        // Even ten small rocks at 0.5 s apart need only about 5 s, so 20 s is ample for the field
        // to finish and go.
        Run(20);
        EXPECT_EQ(f.Get(), nullptr) << "seed " << seed;
        const Counts c = Rocks();
        const int counted = c.small + 2 * c.big;
        // it stops at the first rock that reaches the number: only big rocks make 5, only small ones 10
        EXPECT_GE(counted, 10);
        // The highest total comes from a big rock landing on 9, which makes 11.
        EXPECT_LE(counted, 11);
        EXPECT_GE(c.small + c.big, 5);
        for (SFEnemyHP* hp : c.all) {
            EXPECT_EQ(hp->GetTransform().Position().y, 50) << "rocks start at the top";
            EXPECT_LE(std::abs(hp->GetTransform().Position().x), 11);
        }
    }
}

TEST_F(AsteroidTest, BonusFieldSpawnsEveryFiveSecondsOnNormalAndEveryFifthCountHoldsASuperPowerUp) {
    SFLevel::Difficulty = 1;
    SFAsteroidSpawner* f = Field(30, 1);
    f->powerupOnAll = true;
    // The first rock appears at once and the second after the field's own 1 s. From then on the
    // gap is 5 s, so the third is due at 6 s: the checks at 5.9 s and 6.1 s sit on either side of
    // it.
    Run(0.5);
    EXPECT_EQ(Rocks().all.size(), 1u);
    Run(1); // the first interval is the field's own
    EXPECT_EQ(Rocks().all.size(), 2u);
    Run(4.4);
    EXPECT_EQ(Rocks().all.size(), 2u);
    Run(0.2);
    EXPECT_EQ(Rocks().all.size(), 3u);
    Run(60);
    int supers = 0;
    std::int32_t counted = 0;
    // The count relies on children being listed in spawn order. About 15 rocks exist by now, which
    // covers counts 4, 9 and 14.
    for (SFEnemyHP* hp : Rocks().all) {
        EXPECT_EQ(hp->DamageOnCollision, 0);
        EXPECT_GE(hp->DropChance, 100000);
        counted += 1; // bonus rocks count one each, big or small
        if (hp->MaxPwrDropChance == 1000) {
            ++supers;
            EXPECT_EQ(counted % 5, 4) << "counts 4, 9, 14, ...";
        }
    }
    EXPECT_GE(supers, 2);
}

TEST_F(AsteroidTest, PassiveFieldStaysWhileRealEnemiesRemainAndTheWaveThenClears) {
    SFWave* w = wave->AddComponent<SFWave>();
    Actor* enemy = world.CreateActor("Enemy", &wave->GetTransform());
    enemy->AddComponent<SFEnemyHP>();
    // Three rocks at 0.25 s would end an ordinary field within the 3 s run below, so its survival
    // shows that the passive flag overrides the number.
    Ref<SFAsteroidSpawner> f = Field(3, 0.25f);
    f->passiveSpawner = true;
    f->AsteroidSpeed = 20;
    Run(3);
    ASSERT_NE(f.Get(), nullptr);
    EXPECT_EQ(f->SpawnNumber, SFAsteroidSpawner::kPassiveSpawnNumber) << "it never runs out by count";
    world.Destroy(enemy);
    Run(1.05);
    EXPECT_EQ(f.Get(), nullptr) << "gone within a second of the last real enemy";
    Run(5); // the rocks fall out of the field
    EXPECT_TRUE(w->IsCleared());
}

TEST_F(AsteroidTest, HeldRockTumblesWithoutFalling) {
    Actor* a = world.Instantiate(*small, Vec3{2, 20, 0});
    auto* rock = a->GetComponent<SFAsteroid>();
    rock->Moving = false;
    rock->RotationSpeed = 360;
    Frames(1);
    EXPECT_NEAR(rock->TumbleAxis().Length(), 1, 1e-4f);
    const Quat before = rock->GFX->LocalRotation();
    Run(0.5);
    EXPECT_EQ(a->GetTransform().Position(), (Vec3{2, 20, 0}));
    EXPECT_GT(Angle(before, rock->GFX->LocalRotation()), 1);
    rock->Moving = true;
    rock->Speed = 10;
    // Falling from y 20 at speed 10 for one second leaves the rock near y 10. Another 2.5 s would
    // take it to about -15, past the point where it is removed.
    Run(1);
    EXPECT_NEAR(a->GetTransform().Position().y, 10, 0.2f);
    Ref<Actor> ref = a;
    Run(2.5);
    EXPECT_EQ(ref.Get(), nullptr) << "removed below the field";
}

} // namespace
