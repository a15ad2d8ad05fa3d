/*
 * Gives the boss tests a seeded world with a countable player, a shot template falling at 5 units
 * a second, and the operations of the boss components registered. SetUp must run before a derived
 * fixture adds its boss, and time then moves only through Step or Run.
 */
#pragma once
// A small world for boss tests: a player stand-in, a bullet template and frame stepping.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/combat/SFEnemyBullet.h"
#include "game/combat/bosses/SFBoss.h"
#include "game/combat/bosses/SFBossDrillRing.h"
#include "game/combat/bosses/SFBossWeapon.h"
#include "game/combat/bosses/SFModularBoss.h"
#include "game/levels/SFLevelPlayer.h"

class TestPlayer final : public SFLevelPlayer {
public:
    int skipIntros = 0;
    void SkipIntro() override { ++skipIntros; }
};

struct BossWorld : ::testing::Test {
    engine::World world;
    TestPlayer* player = nullptr;
    engine::Actor* bullet = nullptr;

    void SetUp() override {
        engine::Audio::Get().Reset();
        engine::GameRandom().Seed(11);
        SFBoss::RegisterOps();
        SFBossWeapon::RegisterOps();
        SFModularBoss::RegisterOps();
        SFBossDrillRing::RegisterOps();
        SFPirateBossDrill::RegisterOps();
        engine::Actor* p = world.CreateActor("Player");
        p->SetTag(SFLevelPlayer::kTag);
        player = p->AddComponent<TestPlayer>();
        bullet = world.CreateTemplate("Shot", false);
        bullet->AddComponent<SFEnemyBullet>()->Velocity = {0, -5, 0};
    }
    void Step(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i)
            world.Step(dt);
    }
    // Steps until `seconds` of game time have passed.
    void Run(double seconds, double dt = 1.0 / 60) {
        // The small margin absorbs rounding in the summed frame times. Without it Run(1) could
        // take 61 steps where 60 are meant.
        const double end = world.Time().GameTime + seconds - 1e-9;
        while (world.Time().GameTime < end)
            world.Step(dt);
    }
    // The bullet templates are not part of the count, so it is 0 until something fires.
    int Shots() { return int(world.FindAll<SFEnemyBullet>().size()); }
};
