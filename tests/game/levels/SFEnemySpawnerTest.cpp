/*
 * Checks that SFEnemySpawner launches an initialised enemy from the launcher's position, on a
 * two-point path that starts along the launcher's up and ends on the target.
 */
#include <gtest/gtest.h>

#include "game/levels/SFEnemySpawner.h"
#include "tests/game/levels/LevelFixture.h"

using namespace engine;

namespace {

class EnemySpawnerTest : public levelfix::LevelTest {};

TEST_F(EnemySpawnerTest, LaunchedEnemyLeavesTheLauncherAlongItsUpAndEndsOnTheTarget) {
    Actor* tpl = EnemyTemplate("Launched");
    tpl->GetTransform().SetRotation(Quat::Euler(0, 0, 30));
    Actor* launcher = world.CreateActor("Launcher");
    launcher->GetTransform().SetPosition({-8, 40, 0});
    launcher->GetTransform().SetRotation(Quat::Euler(0, 0, 180)); // up points down the screen
    Actor* target = world.CreateActor("Target");
    target->GetTransform().SetPosition({2, 30, 0});
    Actor* holder = world.CreateActor("Spawner");
    auto* s = holder->AddComponent<SFEnemySpawner>();
    s->EnemyToSpawn = tpl->GetComponent<SFEnemyIntro>();
    s->EnemySpawner = &launcher->GetTransform();
    s->EnemyMoveTarget = &target->GetTransform();
    s->SpawnEnemy();
    s->SpawnEnemy2(); // no second template: logged and ignored
    SFEnemyIntro* e = nullptr;
    // The template may carry the same name as the launched copy, so templates are skipped by their
    // flag.
    for (Actor* r : world.Roots())
        if (r->Name() == "Launched" && !r->IsTemplate()) e = r->GetComponent<SFEnemyIntro>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsInitialized());
    ASSERT_EQ(e->Points.size(), 2u);
    // Path points are relative to the launcher: target (2, 30) minus launcher (-8, 40) gives (10,
    // -10). The launcher's up is (0, -1) after its half turn, so 10 units against it puts the
    // first handle at y = +10.
    EXPECT_EQ(e->Points[1], (Vec3{10, -10, 0}));
    EXPECT_NEAR(e->Handles[0].y, 10, 1e-4f) << "10 units against the launcher's up";
    EXPECT_EQ(e->Handles[1], e->Points[1]);
    const Vec3 start = e->GetTransform().Position();
    EXPECT_NEAR(start.x, -8, 1e-4f);
    EXPECT_NEAR(start.y, 40, 1e-4f);
    Run(1 + 2);
    EXPECT_NEAR(e->GetTransform().Position().x, 2, 1e-2f);
    EXPECT_NEAR(e->GetTransform().Position().y, 30, 1e-2f);
}

} // namespace
