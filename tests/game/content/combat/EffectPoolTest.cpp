// Steady play keeps spawning blasts and sparks; once their pools are warm a frame must not touch the heap.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/CombatOps.h"
#include "game/combat/SFItemLibrary.h"
#include "game/combat/SFPowerUp.h"
#include "game/content/combat/CombatContent.h"
#include "game/content/combat/Effects.h"
#include "tests/support/CountingAllocator.h"

using namespace engine;

namespace {

// The catalogue's content in a world with a camera over the field.
void Dress(World& world) {
    auto* lib = world.CreateActor("ItemLibrary")->AddComponent<SFItemLibrary>();
    ASSERT_TRUE(lib->LoadCatalogue(std::filesystem::path(SKYREND_SOURCE_DIR) / "resources"));
    combat::content::DressCatalogue(world, *lib);
    Actor* cam = world.CreateActor("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->orthographicSize = 27;
    combat::SetupLayerMatrix(Physics2D::Of(world));
}

TEST(EffectPool, SteadyBlastsAndSparksAllocateNothingOnceWarm) {
    if (!testsupport::kCountsAllocations) GTEST_SKIP() << "the sanitizer owns the allocator";
    World world;
    Dress(world);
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

// A collected pickup used to leave its effect behind and so no longer matched its template: it was thrown
// away instead of going back to its pool, and every later drop was built from scratch.
TEST(EffectPool, CollectedPickupsAndTheirEffectsGoBackToTheirPools) {
    World world;
    Dress(world);
    combat::EnsureCombatOps(); // the player's messages
    auto& fx = combat::content::Effects::Of(world);
    for (const Ref<Actor>& kind : {fx.Credit, fx.PowerUp, fx.PowerUpMax}) {
        SCOPED_TRACE(kind->Name());
        auto* p = kind->GetComponent<SFPowerUp>();
        ASSERT_TRUE(p && p->Effect.Get());
        Actor& effect = *p->Effect.Get();
        const std::size_t actors = world.ActorCount();
        for (int round = 0; round < 3; ++round) {
            Actor* item = world.Spawn(*kind.Get(), Vec3{2, 10, 0});
            world.Step(1.0 / 60);
            const Vec3 at = item->GetTransform().Position();
            item->SendMessage("PickUp"); // as the player does, then removes the item
            world.Destroy(item);
            world.Step(1.0 / 60);
            EXPECT_EQ(world.IdleCopies(*kind.Get()), 1u);
            // the effect plays where the item was collected, for two seconds
            Actor* shown = world.FindActor(effect.Name());
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->ActiveInHierarchy());
            EXPECT_LT((shown->GetTransform().Position() - at).Length(), 1e-4f);
            for (int i = 0; i < 110; ++i) world.Step(1.0 / 60);
            EXPECT_NE(world.FindActor(effect.Name()), nullptr);
            for (int i = 0; i < 20; ++i) world.Step(1.0 / 60);
            EXPECT_EQ(world.FindActor(effect.Name()), nullptr);
            EXPECT_EQ(world.IdleCopies(effect), 1u);
            EXPECT_EQ(world.ActorCount(), actors);
        }
    }
}

} // namespace
