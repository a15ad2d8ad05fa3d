// The boss templates as the levels use them: from the cut-scene to the boss's death, in every arena.
#include <gtest/gtest.h>

#include <algorithm>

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
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/content/bosses/BossArena.h"
#include "game/content/combat/CombatContent.h"
#include "game/levels/cutscene/SFCutscene.h"
#include "game/levels/presentation/SFCamera.h"

namespace {

using namespace engine;

// Builds a fresh world for each boss name and loads what the arenas depend on before a test asks
// for a scene. The resource folder, audio, random generator and camera shake live outside the
// world and would carry over between tests, so SetUp resets or seeds the first three and TearDown
// clears the folder and the shake.
struct Arena : ::testing::TestWithParam<const char*> {
    World world;
    void SetUp() override {
        Resources::SetFolder(std::string(SKYREND_SOURCE_DIR) + "/resources");
        Audio::Get().Reset();
        ui::RegisterAnimProperties();
        combat::content::RegisterTemplates(); // the enemy kinds bosses call in as escorts
        // A fixed seed makes the bosses' random choices repeat from run to run, so a failure can
        // be reproduced.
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
    // The true argument also finds inactive actors, which is needed here because the rig is
    // switched off during the intro.
    SFCamera* rig = world.FindFirst<SFCamera>(true);
    ASSERT_NE(rig, nullptr);
    EXPECT_FALSE(rig->GetActor().ActiveSelf()); // the intro has the screen
    int maxShots = 0, frames = 0;
    bool activated = false;
    // The limit is 14400 frames, four minutes of game time. Leaving the loop by the break keeps
    // frames below it, which is how the last check tells a death from a timeout.
    for (; frames < 60 * 240; ++frames) {
        world.Step(1.0 / 60);
        // The intro counts as over when no cutscene is left, not even an inactive one. The flag
        // makes the camera check run once, on that first frame.
        if (!activated && !world.FindFirst<SFCutscene>(true)) {
            activated = true;
            EXPECT_TRUE(rig->GetActor().ActiveSelf());
        }
        // Live shots are sampled twice a second, which is enough to find a peak above 10 without
        // searching the world each frame.
        if (frames % 30 == 0) maxShots = std::max(maxShots, int(world.FindAll<SFEnemyBullet>().size()));
        // The boss is taken as dead when the Wave actor is gone or has lost its last child.
        if (!world.FindActor("Wave") || world.FindActor("Wave")->GetTransform().ChildCount() == 0) break;
    }
    EXPECT_TRUE(activated);
    EXPECT_GT(maxShots, 10) << name << " hardly fired";
    EXPECT_LT(frames, 60 * 240) << name << " did not die under steady fire";
}

// The escort call: a bay glows, then escorts come out on one wing and then the other.
using Escort = Arena;
// Steps up to 30 seconds of play, compares the escorts alive in a frame with those of the frame
// before, and notes on which side of the boss each new one appears.
TEST_P(Escort, CallsAnEscortFromBothWingsAfterTheBayGlows) {
    ASSERT_TRUE(world.LoadSceneNow(std::string("BossSiege") + GetParam()));
    world.Step(1.0 / 60);
    SFBoss* boss = world.FindFirst<SFBoss>(true);
    ASSERT_NE(boss, nullptr);
    boss->TestAttack = 3;
    Transform* bay = boss->GetTransform().Find("Body")->Find("Bay");
    ASSERT_NE(bay, nullptr);
    const Glow* charge = bay->Find("Charge")->GetActor().GetComponent<Glow>();
    ASSERT_NE(charge, nullptr);
    ASSERT_NE(boss->EnemyToSpawn.Get(), nullptr);
    // Spawned escorts carry their template's name, so the name separates them from other enemies
    // that also have an intro component.
    const std::string kind = boss->EnemyToSpawn->GetActor().Name();
    bool glowedFirst = false;
    std::vector<float> sides; // each new escort's side of the boss when it shows
    std::vector<SFEnemyIntro*> last;
    for (int f = 0; f < 60 * 30 && sides.size() < 2; ++f) {
        world.Step(1.0 / 60);
        // The glow counts only while no escort has been seen, so a bay that lights up after the
        // first arrival does not pass as a warning.
        if (sides.empty() && charge->intensity > 1) glowedFirst = true;
        std::vector<SFEnemyIntro*> escorts;
        for (SFEnemyIntro* e : world.FindAll<SFEnemyIntro>())
            if (e->GetActor().Name() == kind) escorts.push_back(e);
        for (SFEnemyIntro* e : escorts)
            if (std::find(last.begin(), last.end(), e) == last.end())
                sides.push_back(e->GetTransform().Position().x - boss->GetTransform().Position().x);
        // Replacing the list, not adding to it, means pointers to escorts that have since been
        // destroyed are dropped after one frame.
        last = escorts;
    }
    ASSERT_EQ(sides.size(), 2u) << "the escort never came";
    EXPECT_TRUE(glowedFirst) << "escorts came without the bay's warning";
    // Negative is left of the boss: the first escort must show more than 2 units to the left and
    // the second more than 2 to the right.
    EXPECT_LT(sides[0], -2.0f);
    EXPECT_GT(sides[1], 2.0f);
}

// Escort is a second name for the same fixture, which lets this suite run for two bosses while the
// full fight runs for six.
INSTANTIATE_TEST_SUITE_P(Bosses, Escort, ::testing::Values("Warden", "Bastion"));

INSTANTIATE_TEST_SUITE_P(Bosses, Arena,
                         ::testing::Values("Warden", "Harrier", "Bastion", "Hive", "Drillship", "Brood"));

} // namespace
