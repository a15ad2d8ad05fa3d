// The boss templates as the levels use them: from the cut-scene to the boss's death, in every arena.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Resources.h"
#include "engine/ui/AnimBindings.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/SFEnemyBullet.h"
#include "game/combat/bosses/SFBoss.h"
#include "game/combat/bosses/SFModularBoss.h"
#include "game/content/bosses/BossArena.h"
#include "game/levels/cutscene/SFCutscene.h"
#include "game/levels/presentation/SFCamera.h"

namespace {

using namespace engine;

struct Arena : ::testing::TestWithParam<const char*> {
    World world;
    void SetUp() override {
        Resources::SetFolder(std::string(SKYREND_SOURCE_DIR) + "/resources");
        Audio::Get().Reset();
        ui::RegisterAnimProperties();
        GameRandom().Seed(3);
        combat::SetupLayerMatrix(Physics2D::Of(world));
        bosses::RegisterBossArenas(world);
    }
    void TearDown() override {
        Resources::SetFolder({});
        SFCamera::CamShake = 0;
    }
};

TEST_P(Arena, PlaysFromTheCutsceneToTheBossDeath) {
    const std::string name = GetParam();
    ASSERT_TRUE(world.LoadSceneNow("BossSiege" + name));
    world.Step(1.0 / 60);
    ASSERT_NE(world.FindFirst<SFCutscene>(), nullptr);
    SFCamera* rig = world.FindFirst<SFCamera>(true);
    ASSERT_NE(rig, nullptr);
    EXPECT_FALSE(rig->GetActor().ActiveSelf()); // the intro has the screen
    int maxShots = 0, frames = 0;
    bool activated = false;
    for (; frames < 60 * 240; ++frames) {
        world.Step(1.0 / 60);
        if (!activated && !world.FindFirst<SFCutscene>(true)) {
            activated = true;
            EXPECT_TRUE(rig->GetActor().ActiveSelf());
        }
        if (frames % 30 == 0) maxShots = std::max(maxShots, int(world.FindAll<SFEnemyBullet>().size()));
        if (!world.FindActor("Wave") || world.FindActor("Wave")->GetTransform().ChildCount() == 0) break;
    }
    EXPECT_TRUE(activated);
    EXPECT_GT(maxShots, 10) << name << " hardly fired";
    EXPECT_LT(frames, 60 * 240) << name << " did not die under steady fire";
}

INSTANTIATE_TEST_SUITE_P(Bosses, Arena,
                         ::testing::Values("Warden", "Harrier", "Bastion", "Hive", "Drillship", "Brood"));

} // namespace
