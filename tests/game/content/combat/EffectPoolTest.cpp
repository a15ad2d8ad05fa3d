// Steady play keeps spawning blasts and sparks; once their pools are warm a frame must not touch the heap.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/SFItemLibrary.h"
#include "game/content/combat/CombatContent.h"
#include "game/content/combat/Effects.h"
#include "tests/support/CountingAllocator.h"

using namespace engine;

namespace {

TEST(EffectPool, SteadyBlastsAndSparksAllocateNothingOnceWarm) {
    if (!testsupport::kCountsAllocations) GTEST_SKIP() << "the sanitizer owns the allocator";
    World world;
    auto* lib = world.CreateActor("ItemLibrary")->AddComponent<SFItemLibrary>();
    ASSERT_TRUE(lib->LoadCatalogue(std::filesystem::path(SKYREND_SOURCE_DIR) / "resources"));
    combat::content::DressCatalogue(world, *lib);
    Actor* cam = world.CreateActor("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->orthographicSize = 27;
    combat::SetupLayerMatrix(Physics2D::Of(world));
    auto& fx = combat::content::Effects::Of(world);
    const Ref<Actor> kinds[] = {fx.SmallExplosion, fx.Explosion, fx.BigExplosion, fx.PlayerExplosion, fx.HitSpark};
    for (const Ref<Actor>& k : kinds) ASSERT_NE(k.Get(), nullptr);

    DrawList list;
    list.SetRecording(false);
    int frame = 0;
    auto step = [&] {
        // a few blasts a second of each kind, each living its full time
        if (frame % 7 == 0)
            for (std::size_t i = 0; i < std::size(kinds); ++i) {
                Actor* a = world.Spawn(*kinds[i].Get(), Vec3{float(i) * 3 - 6, float(frame % 40), 0});
                if (kinds[i] == fx.HitSpark) world.Destroy(a, 0.1f); // as a bullet's hit does; blasts end themselves
            }
        ++frame;
        world.Step(1.0 / 60);
        RenderSystem::BuildFrame(world, list);
    };
    for (int i = 0; i < 60 * 10; ++i) step(); // longer than any effect lives, so every pool is full
    testsupport::AllocationCounter count;
    for (int i = 0; i < 60 * 5; ++i) step();
    EXPECT_EQ(count.Stop(), 0);
}

} // namespace
