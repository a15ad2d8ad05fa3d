// The same crowded step as the game runs it: actors moved by their transforms, colliders synced, contacts
// delivered to listeners, sweeps and blasts asked for by components. Shows what the actor layer adds on top
// of the collision scene measured beside Box2D.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

namespace {

using namespace engine;

// Times a whole world step for a crowd of moving actors with circle colliders. One component per
// actor moves its transform and counts the trigger contacts delivered to it, while a single extra
// actor sends a sweep for each shot and a row of overlap queries through the world's physics. The
// benchmark fills the world before timing, and the actors stay in it across iterations, so each
// timed step continues from the one before.
class Drift final : public Component, public ContactListener2D {
public:
    Vec2 velocity;
    int heard = 0;
    void Update() override {
        auto& t = GetTransform();
        Vec3 p = t.Position() + Vec3{velocity * static_cast<float>(GetWorld().Time().DeltaTime)};
        // Wrapping by 60 keeps the crowd the same size: 53.9 goes to -6.1, still above the lower
        // limit of -8, so one wrap does not set off the other.
        if (p.y > 52) p.y -= 60;
        if (p.y < -8) p.y += 60;
        t.SetPosition(p);
    }
    void OnTriggerStay2D(Collider2D&) override { ++heard; }
};

class Sweeper final : public Component {
public:
    std::vector<Actor*> shots;
    std::vector<Collider2D*> around;
    int hits = 0;
    void Update() override {
        auto& physics = Physics2D::Of(GetWorld());
        const float dt = static_cast<float>(GetWorld().Time().DeltaTime);
        // With a delta of 0.02 each sweep is 25 * 0.02 = 0.5 long, the distance a shot itself
        // moves in a step.
        for (Actor* s : shots)
            if (physics.CircleCast(s->GetTransform().Position().xy(), 0.15f, {0, 1}, 25 * dt, LayerBit(10)))
                ++hits;
        for (int i = 0; i < 50; ++i)
            physics.OverlapCircleAll({-10.0f + 0.4f * static_cast<float>(i), 20}, 2.5f, LayerBit(10), around);
    }
};

void BM_WorldStepWithActors(benchmark::State& state) {
    World world;
    auto& physics = Physics2D::Of(world);
    physics.Layers().SetAll(false);
    physics.Layers().Set(11, 0, true);
    physics.Layers().Set(8, 10, true);
    physics.Layers().Set(10, 0, true);
    auto* sweeper = world.CreateActor("Sweeper")->AddComponent<Sweeper>();
    auto spawn = [&](int layer, Vec2 at, Vec2 v, float r, bool trigger) {
        Actor* a = world.CreateActor("A");
        a->SetLayer(layer);
        a->GetTransform().SetPosition(Vec3{at});
        auto* c = a->AddComponent<CircleCollider2D>();
        c->SetRadius(r);
        c->SetTrigger(trigger);
        a->AddComponent<Drift>()->velocity = v;
        return a;
    };
    for (int i = 0; i < 3000; ++i)
        spawn(11, {-11.0f + static_cast<float>(i % 221) * 0.1f, static_cast<float>(i % 55)}, {0, -5}, 0.2f,
              true);
    for (int i = 0; i < 2000; ++i)
        sweeper->shots.push_back(
            spawn(8, {-6.0f + static_cast<float>(i % 120) * 0.1f, static_cast<float>(i % 57)}, {0, 25}, 0.1f,
                  true));
    // Integer division makes rows of 22: enemy 25 stands at x -8, y 11.
    for (int i = 0; i < 300; ++i)
        spawn(10, {-11.0f + static_cast<float>(i % 22), 8.0f + static_cast<float>(i / 22) * 3}, {0, -1}, 0.8f,
              false);
    spawn(0, {0, 2}, {0, 0}, 0.4f, false);
    // Twenty untimed steps keep the first steps after adding the colliders out of the measurement.
    for (int i = 0; i < 20; ++i)
        world.Step(0.02);
    for (auto _ : state)
        world.Step(0.02);
    state.counters["contacts"] = static_cast<double>(physics.ContactCount());
}

BENCHMARK(BM_WorldStepWithActors)->Unit(benchmark::kMicrosecond);

} // namespace
