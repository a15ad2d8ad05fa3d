// Steady-state frames must not touch the heap: thousands of bullets would otherwise churn the allocator.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/World.h"

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
} // namespace

// The sanitizer runtime owns the allocator in sanitizer builds; the count is taken in the normal build.
#if !defined(__SANITIZE_ADDRESS__)
#define SKYREND_COUNT_ALLOCATIONS 1
void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using namespace engine;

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
#if !defined(SKYREND_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocation counting is off in sanitizer builds";
#endif
    Ops::Register<Drifter>("Pulse", &Drifter::Pulse);
    World world;
    Actor* tpl = world.CreateTemplate("Bullet");
    tpl->AddComponent<Drifter>();
    world.CreateActor("Child", &tpl->GetTransform());
    for (int i = 0; i < 2000; ++i) {
        auto* d = world.Instantiate(*tpl, Vec3{float(i % 40), 40, 0})->GetComponent<Drifter>();
        if (i % 10 == 0) {
            d->InvokeRepeating("Pulse", 0.05f, 0.05f);
            d->StartRoutine(d->Blink());
        }
    }
    for (int i = 0; i < 30; ++i) world.Step(1.0 / 60); // warm up
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 120; ++i) world.Step(1.0 / 60);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GT(world.FindFirst<Drifter>()->pulses, 0);
}

} // namespace
