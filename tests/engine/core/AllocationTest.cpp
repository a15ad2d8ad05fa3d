// Steady-state frames must not touch the heap: thousands of bullets would otherwise churn the allocator.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"

#include "tests/support/CountingAllocator.h"

namespace {

using namespace engine;

// Stands for the work a moving bullet does in each frame: a transform change, a repeating call by
// name and a routine that never ends. The routine resumes both from a timed wait and from a
// next-frame wait, so both kinds of waiting are measured.
struct Drifter : Component {
    int pulses = 0;
    void Update() override {
        auto& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() + Vec3{0, -0.01f, 0});
    }
    void Pulse() { ++pulses; }
    Routine Blink() {
        for (;;) {
            co_await WaitSeconds{0.1};
            GetActor().GetTransform().Rotate(Vec3::Forward(), 5);
            co_await NextFrame{};
        }
    }
};

TEST(Allocation, SteadyFramesDoNotAllocate) {
    if (!testsupport::kCountsAllocations) GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    // InvokeRepeating finds the method by this name, so it is registered before any copy asks for
    // it.
    Ops::Register<Drifter>("Pulse", &Drifter::Pulse);
    World world;
    Actor* tpl = world.CreateTemplate("Bullet");
    tpl->AddComponent<Drifter>();
    world.CreateActor("Child", &tpl->GetTransform());
    for (int i = 0; i < 2000; ++i) {
        auto* d = world.Instantiate(*tpl, Vec3{float(i % 40), 40, 0})->GetComponent<Drifter>();
        // One copy in ten, 200 in all, also carries a timer and a routine.
        if (i % 10 == 0) {
            d->InvokeRepeating("Pulse", 0.05f, 0.05f);
            d->StartRoutine(d->Blink());
        }
    }
    // Half a second of frames lets the 0.05 s timers and the 0.1 s waits fire several times, so
    // their storage has grown before counting begins.
    for (int i = 0; i < 30; ++i) world.Step(1.0 / 60); // warm up
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 120; ++i) world.Step(1.0 / 60);
    EXPECT_EQ(counter.Stop(), 0);
    // Proves that the repeating calls ran, as a count of zero would mean little if they had not.
    EXPECT_GT(world.FindFirst<Drifter>()->pulses, 0);
}

struct Fuse : Component {
    int left = 20;
    void Update() override {
        // The test is for exactly zero. A reused copy that kept its spent counter would go
        // negative and never be destroyed, so each new life must start again at 20.
        if (--left == 0) GetWorld().Destroy(&GetActor());
    }
};

TEST(Allocation, SteadySpawningDoesNotAllocate) {
    // copies made and destroyed every frame, pooled and fresh, with names longer than a short-string buffer
    if (!testsupport::kCountsAllocations) GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    World world;
    Actor* tpl = world.CreateTemplate("EnemyBulletRoundGlowing");
    tpl->SetTag("EnemyBulletTagLongerThanSixteen");
    tpl->AddComponent<Fuse>();
    tpl->AddComponent<Drifter>();
    world.CreateActor("EnemyBulletGlowChild", &tpl->GetTransform());
    auto frame = [&](int f) {
        // With 30 new copies a frame and a life of 20 updates, the population levels off at
        // roughly 600. Even copies are made with Instantiate, odd ones with Spawn.
        for (int i = 0; i < 30; ++i) {
            const Vec3 at{float(i), float(f % 50), 0};
            if (i % 2)
                world.Spawn(*tpl, at);
            else
                world.Instantiate(*tpl, at);
        }
        world.Step(1.0 / 60);
    };
    for (int f = 0; f < 60; ++f) frame(f); // warm up: pools, stores and lists reach their size
    testsupport::AllocationCounter counter;
    for (int f = 60; f < 180; ++f) frame(f);
    EXPECT_EQ(counter.Stop(), 0);
    // Idle copies show that the pool was really in use.
    EXPECT_GT(world.IdleCopies(*tpl), 0u);
}

// Keeps a short trail, refilled in every life: a respawned copy must start with the template's (empty) trail.
struct Trail : Component {
    std::vector<Vec3> points;
    int frames = 3;
    static inline int staleStarts = 0;
    void Start() override {
        // Counts lives that begin with an earlier life's points or countdown.
        if (!points.empty() || frames != 3) ++staleStarts;
        // Growing an empty vector to 16 points would allocate, so a respawned copy has to lose its
        // points but keep their buffer.
        for (int i = 0; i < 16; ++i) points.push_back(GetTransform().Position());
    }
    void Update() override {
        if (--frames == 0) GetWorld().Destroy(&GetActor());
    }
};

TEST(Allocation, RespawnedCopiesKeepTheirComponentsBuffers) {
    if (!testsupport::kCountsAllocations) GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    World world;
    Actor* tpl = world.CreateTemplate("Spark");
    tpl->AddComponent<Trail>();
    // The counter is static and outlives a test run, so it is cleared before the first spawn.
    Trail::staleStarts = 0;
    auto frame = [&] {
        for (int i = 0; i < 20; ++i) world.Spawn(*tpl, Vec3{float(i), 0, 0});
        world.Step(1.0 / 60);
    };
    // Copies live for three updates, so 30 frames take the pool through about ten generations
    // before counting.
    for (int f = 0; f < 30; ++f) frame();
    testsupport::AllocationCounter counter;
    for (int f = 0; f < 60; ++f) frame();
    EXPECT_EQ(counter.Stop(), 0);
    EXPECT_EQ(Trail::staleStarts, 0) << "a reused copy starts as the template is";
    EXPECT_TRUE(tpl->GetComponent<Trail>()->points.empty());
}

} // namespace
