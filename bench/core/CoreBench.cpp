// Copying, updating and destroying 10,000 actors with three components each, beside a plain array of structs
// doing the same field updates. Prints nanoseconds per actor for both and their ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/TimesReporter.h"
#include "engine/core/World.h"

namespace {

using namespace engine;
constexpr int kActors = 10000;
constexpr float kDt = 1.0f / 60;

// Moves through the transform's getter and setter, so the engine's cost of changing a position is
// part of the measurement; Plain adds to its field directly.
struct Mover : Component {
    Vec3 velocity{0.5f, -3, 0};
    void Update() override {
        Transform& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() + velocity * kDt);
    }
};
// Turns 90 / 60 = 1.5 degrees a step, and fmod brings the angle back round after about 240 steps.
struct Spinner : Component {
    float angle = 0, speed = 90;
    void Update() override { angle = std::fmod(angle + speed * kDt, 360.0f); }
};
// The start value is far too large for steps of 1/60 s to bring below zero, so the subtraction and
// the test are measured while hits stays 0.
struct Lifetime : Component {
    float remaining = 1e9f;
    int hits = 0;
    void Update() override {
        remaining -= kDt;
        if (remaining < 0) ++hits;
    }
};

// Holds the fields of the three components with the same starting values. A change to a component
// must be repeated here and in PlainUpdate, or the ratio compares different work.
struct Plain {
    Vec3 pos, velocity{0.5f, -3, 0};
    float angle = 0, speed = 90;
    float remaining = 1e9f;
    int hits = 0;
    bool alive = true;
};
void PlainUpdate(std::vector<Plain>& v) {
    for (auto& p : v) {
        if (!p.alive) continue;
        p.pos = p.pos + p.velocity * kDt;
        p.angle = std::fmod(p.angle + p.speed * kDt, 360.0f);
        p.remaining -= kDt;
        if (p.remaining < 0) ++p.hits;
    }
}

Actor* MakeTemplate(World& w) {
    Actor* t = w.CreateTemplate("Bullet");
    t->AddComponent<Mover>();
    t->AddComponent<Spinner>();
    t->AddComponent<Lifetime>();
    return t;
}

// Times only the copying. The clean-up, with its Destroy calls and the step after them, runs while
// the timer is paused, so each iteration starts without the previous one's copies.
void BM_EngineCopy(benchmark::State& state) {
    World w;
    Actor* tpl = MakeTemplate(w);
    std::vector<Actor*> made;
    // Reserved up front so that growing this list is never charged to the engine.
    made.reserve(kActors);
    for (auto _ : state) {
        for (int i = 0; i < kActors; ++i) made.push_back(w.Instantiate(*tpl, Vec3{float(i % 100), 50, 0}));
        state.PauseTiming();
        for (Actor* a : made) w.Destroy(a);
        made.clear();
        w.Step(kDt);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kActors);
}

void BM_PlainCopy(benchmark::State& state) {
    std::vector<Plain> v;
    Plain proto;
    for (auto _ : state) {
        v.clear();
        // clear keeps the capacity, so only the first iteration allocates; later ones measure the
        // copying alone.
        v.reserve(kActors);
        for (int i = 0; i < kActors; ++i) {
            v.push_back(proto);
            v.back().pos = {float(i % 100), 50, 0};
        }
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * kActors);
}

void BM_EngineUpdate(benchmark::State& state) {
    World w;
    Actor* tpl = MakeTemplate(w);
    for (int i = 0; i < kActors; ++i) w.Instantiate(*tpl, Vec3{float(i % 100), 50, 0});
    w.Step(kDt); // first frames
    // The whole world step is timed, not just the three Update calls, so the engine's own
    // bookkeeping for each frame counts too.
    for (auto _ : state) w.Step(kDt);
    state.SetItemsProcessed(state.iterations() * kActors);
}

// The array is built once and its values carry on from one iteration to the next, as the actors'
// do in BM_EngineUpdate.
void BM_PlainUpdate(benchmark::State& state) {
    std::vector<Plain> v(kActors);
    for (auto _ : state) {
        PlainUpdate(v);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * kActors);
}

void BM_EngineDestroy(benchmark::State& state) {
    World w;
    Actor* tpl = MakeTemplate(w);
    std::vector<Actor*> made;
    made.reserve(kActors);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kActors; ++i) made.push_back(w.Instantiate(*tpl, Vec3{float(i % 100), 50, 0}));
        // Takes the new actors through their first step untimed, so the timed part starts from
        // actors that have already run.
        w.Step(kDt);
        state.ResumeTiming();
        for (Actor* a : made) w.Destroy(a);
        // The step after the Destroy calls is inside the timing, so whatever removal work the
        // world leaves until then is included.
        w.Step(kDt);
        made.clear();
    }
    state.SetItemsProcessed(state.iterations() * kActors);
}

void BM_PlainDestroy(benchmark::State& state) {
    std::vector<Plain> v;
    for (auto _ : state) {
        state.PauseTiming();
        v.assign(kActors, Plain{});
        state.ResumeTiming();
        for (auto& p : v) p.alive = false;
        // Every element is marked, so the erase empties the vector and has no survivors to move;
        // assign refills it, untimed, in the next iteration.
        std::erase_if(v, [](const Plain& p) { return !p.alive; });
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * kActors);
}

// main pairs the results by name, BM_Engine or BM_Plain followed by Copy, Update or Destroy, so a
// renamed benchmark would silently lose its row.
BENCHMARK(BM_EngineCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineDestroy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainDestroy)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::map<std::string, double> nsPerActor;
    // Each time covers one iteration over all 10,000 actors, in microseconds: 250 us becomes 250 *
    // 1000 / 10000 = 25 ns per actor.
    for (const auto& [name, us] : reporter.times) nsPerActor[name] = us * 1000.0 / kActors;
    std::printf("\n%-10s %14s %14s %8s\n", "per actor", "engine ns", "plain ns", "ratio");
    for (const char* what : {"Copy", "Update", "Destroy"}) {
        auto e = nsPerActor.find(std::string("BM_Engine") + what);
        auto p = nsPerActor.find(std::string("BM_Plain") + what);
        // A row needs both sides, so a run filtered down to one of them prints no ratio for it.
        if (e == nsPerActor.end() || p == nsPerActor.end()) continue;
        std::printf("%-10s %14.2f %14.2f %7.1fx\n", what, e->second, p->second, e->second / p->second);
    }
    benchmark::Shutdown();
    return 0;
}
