// Building the frame of a bullet-heavy screen: 2,000 round enemy shots (three-part vector sprites with soft
// edges) seen by one camera, tessellated every frame, drawn as baked atlas sprites (one component each, and
// one batch component holding them all), beside a plain loop that only transforms the same points into a
// vertex array. Prints microseconds per frame, the sprite/tessellated ratio, and triangles and batches.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/TimesReporter.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawables.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprites.h"

namespace {

using namespace engine;
// Three benchmarks each fill a world with a camera and the same grid of shots, then hand it to one
// shared timing routine that builds the frame over and over. The fourth skips the world and writes
// vertices straight from the shape's parts. The reporter gathers times by benchmark name, and main
// divides them once the runs are done. The worlds are not stepped, so each iteration builds its
// frame from unchanged actors.
constexpr int kShots = 2000;

// The radii shrink from 0.2 to 0.16 to 0.07, so each disc lies inside the one added before it.
// Only the outermost is left without Hard().
ShapeRef Shot() {
    auto s = std::make_shared<Shape>("Shot");
    s->Add(Shape::Part(Shape::Circle(0.2f, 24), Color::Rgb(0x2A0010)));
    s->Add(Shape::Part(Shape::Circle(0.16f, 24), Color::Rgb(0xFF2F7A)))
        .Radial(Color::Rgb(0xFF9AC0), Color::Rgb(0xFF1460))
        .Hard();
    s->Add(Shape::Part(Shape::Circle(0.07f, 16), Color::White())).Hard();
    return s;
}

// Rows of 40, with integer division picking the row: shot 41 lands at x -10.45, y 1, and the last,
// 1999, at x 10.45, y 49.
Vec3 ShotPosition(int i) {
    return {float(i % 40) * 0.55f - 11, float(i / 40) * 1.0f, 0};
}

void AddCamera(World& world) {
    Actor* cam = world.CreateActor("Camera");
    cam->GetTransform().SetPosition({0, 22, -10});
    cam->AddComponent<Camera>()->orthographicSize = 27;
}

void Measure(benchmark::State& state, World& world) {
    DrawList list;
    list.SetRecording(false);
    RenderSystem::BuildFrame(world, list); // sprites are baked on the first frame, not timed
    for (auto _ : state) {
        RenderSystem::BuildFrame(world, list);
        // Handing over the vertex pointers keeps the compiler from treating the built frame as
        // unused.
        benchmark::DoNotOptimize(list.Vertices().data());
        benchmark::DoNotOptimize(list.SpriteVertices().data());
    }
    // Read once after the loop, from the list as the last frame left it.
    state.counters["triangles"] = double(list.TriangleCount());
    state.counters["sprites"] = double(list.SpriteCount());
    state.counters["batches"] = double(list.Commands().size());
}

void BM_BuildFrame(benchmark::State& state) {
    World world;
    AddCamera(world);
    const ShapeRef shot = Shot();
    for (int i = 0; i < kShots; ++i) {
        Actor* a = world.CreateActor("Shot");
        a->GetTransform().SetPosition(ShotPosition(i));
        a->AddComponent<ShapeRenderer>()->shape = shot;
    }
    Measure(state, world);
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

void BM_BuildFrameSprites(benchmark::State& state) {
    World world;
    AddCamera(world);
    const ShapeRef shot = Shot();
    for (int i = 0; i < kShots; ++i) {
        Actor* a = world.CreateActor("Shot");
        a->GetTransform().SetPosition(ShotPosition(i));
        // Angles repeat after 360 shots, so shot 361 gets 1. The batch benchmark uses the same
        // angles, which keeps the two sprite runs comparable.
        a->GetTransform().SetEulerAngles({0, 0, float(i % 360)});
        a->AddComponent<SpriteRenderer>()->shape = shot;
    }
    Measure(state, world);
}
BENCHMARK(BM_BuildFrameSprites)->Unit(benchmark::kMicrosecond);

void BM_BuildFrameSpriteBatch(benchmark::State& state) {
    World world;
    AddCamera(world);
    auto* batch = world.CreateActor("Shots")->AddComponent<SpriteBatch>();
    batch->shape = Shot();
    for (int i = 0; i < kShots; ++i)
        batch->instances.push_back({ShotPosition(i).xy(), float(i % 360)});
    Measure(state, world);
}
BENCHMARK(BM_BuildFrameSpriteBatch)->Unit(benchmark::kMicrosecond);

void BM_PlainTransform(benchmark::State& state) {
    const ShapeRef shot = Shot();
    std::vector<Vec2> positions;
    for (int i = 0; i < kShots; ++i)
        positions.push_back({float(i % 40) * 0.55f - 11, float(i / 40) * 1.0f});
    std::vector<DrawVertex> out;
    for (auto _ : state) {
        // clear() keeps the vector's capacity, so later iterations do not pay for growing it
        // again.
        out.clear();
        // Scales by 35.5 and flips y: a point at the origin lands at (540, 1700), one a unit
        // higher at (540, 1664.5).
        for (Vec2 p : positions)
            for (const ShapePart& part : shot->Parts())
                for (std::size_t k = 0; k < part.points.size(); ++k)
                    out.push_back(
                        {{540 + (p.x + part.points[k].x) * 35.5f, 1700 - (p.y + part.points[k].y) * 35.5f},
                         part.colors[k]});
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainTransform)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& times = reporter.times;
    // These names must match the registered functions. A benchmark left out by a filter has no
    // entry, so the lookup gives 0 and the checks below skip its ratio.
    const double a = times["BM_BuildFrame"], b = times["BM_PlainTransform"];
    const double s = times["BM_BuildFrameSprites"], batch = times["BM_BuildFrameSpriteBatch"];
    if (a > 0 && b > 0)
        std::printf("frame of %d shots: %.1f us, plain transform %.1f us, ratio %.2f\n", kShots, a, b, a / b);
    if (a > 0 && s > 0)
        std::printf("frame of %d shots as sprites: %.1f us (goal <= 300), tessellated %.1f us, "
                    "ratio sprites/tessellated = %.3f\n",
                    kShots, s, a, s / a);
    if (a > 0 && batch > 0)
        std::printf("frame of %d shots in one sprite batch: %.1f us, ratio batch/tessellated = %.3f\n", kShots,
                    batch, batch / a);
    benchmark::Shutdown();
    return 0;
}
