#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Particles.h"
#include "game/content/levels/LevelContent.h"
#include "game/levels/SFLevel.h"

using namespace engine;

namespace {

// The win's sparks are drawn above the interface: if they fired when the scene was built, the first seconds
// of every level would sprinkle them over the HUD and the pause screen.
TEST(LevelScene, EndSparksWaitForTheEnd) {
    World w;
    levelcontent::RegisterTemplates();
    w.LoadSceneNow("Test");
    levelcontent::BuildLevelScene(w, nullptr, "");
    for (int i = 0; i < 30; ++i) w.Step(1.0 / 60);
    SFLevel* level = nullptr;
    w.ForEach<SFLevel>([&](SFLevel& l) { level = &l; });
    ASSERT_NE(level, nullptr);
    ParticleSystem* sparks = level->Parts.Get();
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(sparks->IsPlaying());
    EXPECT_EQ(sparks->ParticleCount(), 0u);
}

} // namespace
