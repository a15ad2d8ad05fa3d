// Spawning bullets into a crowded screen: 1,000 copies of a bullet template (collider, body, mover, a long
// name) among 4,000 colliders already there, made with Instantiate and with the pooled Spawn, and the same
// 1,000 spawns into an empty screen. A spawn should cost the same however many colliders are about, and a
// pooled spawn should cost no more than a fresh copy. Destroying the copies and the frame that frees them
// are not timed. Prints milliseconds per 1,000 spawns, the ratios, and heap allocations per steady spawn.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/TimesReporter.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

#include "tests/support/CountingAllocator.h"

namespace {

using namespace engine;
constexpr int kSpawns = 1000;
constexpr int kCrowd = 4000;

struct Mover final : Component {
    Vec2 velocity{0, -6};
    void Update() override {
        Transform& t = GetTransform();
        t.SetPosition(t.Position() + Vec3{velocity * static_cast<float>(GetWorld().Time().DeltaTime)});
    }
};

struct Screen {
    World world;
    Actor* bullet = nullptr;
    std::vector<Actor*> made;
    explicit Screen(int crowd) {
        Physics2D::Of(world).IgnoreLayerCollision(11, 11);
        for (int i = 0; i < crowd; ++i) {
            Actor* a = world.CreateActor("Crowd");
            a->SetLayer(i % 2 ? 11 : 10);
            a->GetTransform().SetPosition({-11.0f + float(i % 23), float(i % 50), 0});
            a->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
            a->AddComponent<Rigidbody2D>();
        }
        bullet = world.CreateTemplate("EnemyBulletRoundGlowing"); // longer than a short-string buffer
        bullet->SetLayer(11);
        auto* c = bullet->AddComponent<CircleCollider2D>();
        c->SetRadius(0.15f);
        c->SetTrigger(true);
        bullet->AddComponent<Rigidbody2D>()->velocity = {0, -6};
        bullet->AddComponent<Mover>();
        made.reserve(kSpawns);
        world.Step(0.02);
    }
    void SpawnAll(bool pooled) {
        for (int i = 0; i < kSpawns; ++i) {
            const Vec3 at{-10.0f + float(i % 40) * 0.5f, 45.0f - float(i / 40), 0};
            made.push_back(pooled ? world.Spawn(*bullet, at) : world.Instantiate(*bullet, at));
        }
    }
    void DestroyAll() {
        for (Actor* a : made)
            world.Destroy(a);
        made.clear();
        world.Step(0.02);
    }
};

void Run(benchmark::State& state, int crowd, bool pooled) {
    Screen screen(crowd);
    screen.SpawnAll(pooled); // warm the pools and stores
    screen.DestroyAll();
    for (auto _ : state) {
        screen.SpawnAll(pooled);
        state.PauseTiming();
        screen.world.Step(0.02); // the spawned bodies take part in one step
        screen.DestroyAll();
        state.ResumeTiming();
    }
}

void BM_InstantiateAmongCrowd(benchmark::State& s) { Run(s, kCrowd, false); }
void BM_SpawnAmongCrowd(benchmark::State& s) { Run(s, kCrowd, true); }
void BM_InstantiateOnEmptyScreen(benchmark::State& s) { Run(s, 0, false); }
void BM_SpawnOnEmptyScreen(benchmark::State& s) { Run(s, 0, true); }
BENCHMARK(BM_InstantiateAmongCrowd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpawnAmongCrowd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstantiateOnEmptyScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpawnOnEmptyScreen)->Unit(benchmark::kMillisecond);

// Heap allocations of 1,000 spawns in steady play (after a first round warmed everything).
long AllocationsPerRound(bool pooled) {
    Screen screen(kCrowd);
    for (int round = 0; round < 2; ++round) {
        screen.SpawnAll(pooled);
        screen.world.Step(0.02);
        screen.DestroyAll();
    }
    testsupport::AllocationCounter counter;
    screen.SpawnAll(pooled);
    screen.world.Step(0.02);
    screen.DestroyAll();
    return counter.Stop();
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    const double inst = t["BM_InstantiateAmongCrowd"], spawn = t["BM_SpawnAmongCrowd"];
    const double instEmpty = t["BM_InstantiateOnEmptyScreen"], spawnEmpty = t["BM_SpawnOnEmptyScreen"];
    if (inst > 0 && spawn > 0 && instEmpty > 0 && spawnEmpty > 0) {
        std::printf("%d spawns among %d colliders: Instantiate %.3f ms, pooled Spawn %.3f ms\n", kSpawns, kCrowd,
                    inst, spawn);
        std::printf("%d spawns on an empty screen: Instantiate %.3f ms, pooled Spawn %.3f ms\n", kSpawns,
                    instEmpty, spawnEmpty);
        std::printf("ratio crowded/empty = %.2f (Instantiate), %.2f (Spawn); ratio Spawn/Instantiate = %.2f\n",
                    inst / instEmpty, spawn / spawnEmpty, spawn / inst);
    }
    if (testsupport::kCountsAllocations)
        std::printf("heap allocations per steady spawn: Instantiate %.3f, Spawn %.3f\n",
                    double(AllocationsPerRound(false)) / kSpawns, double(AllocationsPerRound(true)) / kSpawns);
    benchmark::Shutdown();
    return 0;
}
