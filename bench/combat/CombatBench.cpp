// A stress frame of play through the real components: the player, 60 enemies, 2,000 enemy bullets, 300
// player bullets, 100 pickups and 20 explosions, stepped (updates, collision, delayed calls) and drawn into a
// render list. The same work written as flat arrays runs in the same process as the baseline. Prints both
// times, the ratio (from the two run in turns), the heap allocations of a steady frame and the steady world's size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/support/TimesReporter.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/SFEnemyAttacks.h"
#include "game/combat/SFEnemyBullet.h"
#include "game/combat/SFExplosion.h"
#include "game/combat/SFItemLibrary.h"
#include "game/combat/SFPlayer.h"
#include "game/combat/SFPlayerBullet.h"
#include "game/combat/SFPowerUp.h"
#include "game/combat/enemies/SFEnemyHP.h"
#include "game/combat/enemies/SFEnemyIntro.h"
#include "game/content/combat/CombatContent.h"
#include "game/content/combat/Effects.h"
#include "tests/support/CountingAllocator.h"

using namespace engine;

namespace {

constexpr int kEnemies = 60, kEnemyShots = 2000, kPlayerShots = 300, kPickups = 100, kExplosions = 20;
constexpr double kDt = 1.0 / 60;
constexpr float kFirstRow = 24; // of the enemies, which stand in rows 3.5 apart

// Counts the copies of a crowd template in play: members report coming and going, so the crowd never polls
// thousands of handles to find the few that left.
class CrowdMember final : public Component {
public:
    int* inPlay = nullptr; // copies share their template's counter

protected:
    void Created() override { ++*inPlay; }
    void Destroyed() override { --*inPlay; }
};

// Keeps the crowd at its size: whatever left the field or was used up comes back at the edge. The first fill
// spreads each kind along its whole lane, as if the crowd had always been running; were they all to enter
// together, they would leave together and the world would pulse in waves for the rest of the run.
class Crowd final : public Component {
public:
    struct Group {
        Actor* tpl = nullptr;
        int count = 0;
        int inPlay = 0;
        bool filled = false;
    };
    Group shots, bolts, pickups, blasts;
    std::mt19937 rng{7};
    int frame = 0;

    void Join(Group& k, Actor& tpl, int count) {
        k.tpl = &tpl;
        k.count = count;
        tpl.AddComponent<CrowdMember>()->inPlay = &k.inPlay;
    }
    void Fill(Group& k, auto place) {
        for (int n = k.count - k.inPlay; n > 0; --n) GetWorld().Spawn(*k.tpl, place(!k.filled));
        k.filled = true;
    }
    void Update() override {
        std::uniform_real_distribution<float> ux(-11, 11), uy(-8, 50), u01(0, 1);
        // lanes: from where a kind enters to where it leaves the field
        auto lane = [&](bool first, float enter, float leave) {
            return first ? leave + (enter - leave) * u01(rng) : enter;
        };
        Fill(shots, [&](bool first) {
            return Vec3{ux(rng), lane(first, 50 + 2 * u01(rng), SFEnemyBullet::kBottomEdge), 0};
        });
        Fill(bolts, [&](bool first) { return Vec3{ux(rng) * 0.5f, lane(first, -4 + u01(rng), kFirstRow - 2), 0}; });
        Fill(pickups, [&](bool first) { return Vec3{ux(rng), lane(first, 48, SFPowerUp::kBottomEdge), 0}; });
        // one new blast every 12 frames; each lives 4 s, so 20 are alive
        if (frame++ % 12 == 0 && blasts.inPlay < blasts.count)
            GetWorld().Spawn(*blasts.tpl, Vec3{ux(rng), uy(rng), 0});
    }
};

struct ComponentField {
    World world;
    DrawList list;
    Crowd* crowd = nullptr;

    ComponentField() {
        GameRandom().Seed(3);
        auto* lib = world.CreateActor("ItemLibrary")->AddComponent<SFItemLibrary>();
        lib->LoadCatalogue(std::filesystem::path(SKYREND_SOURCE_DIR) / "resources");
        combat::content::DressCatalogue(world, *lib);
        combat::content::RegisterTemplates();
        Actor* cam = world.CreateActor("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform().SetPosition({0, 22, -10});
        cam->AddComponent<Camera>()->orthographicSize = 27;
        combat::SetupLayerMatrix(Physics2D::Of(world));

        Actor* player = combat::content::SpawnPlayer(world, {0, 2, 0});
        player->GetComponent<SFPlayer>()->isInvulnerable = true;
        const auto& names = combat::content::EnemyNames();
        for (int i = 0; i < kEnemies; ++i) {
            Actor* tpl = combat::content::EnemyTemplate(world, names[static_cast<std::size_t>(i * 7) % names.size()]);
            const Vec3 slot{-10 + 2.2f * static_cast<float>(i % 10), kFirstRow + 3.5f * static_cast<float>(i / 10), 0};
            Actor* e = world.Instantiate(*tpl, slot);
            if (auto* intro = e->GetComponent<SFEnemyIntro>()) {
                intro->Points = {{0, 0, 0}, {0, 0, 0}};
                intro->Handles = {{0, 0, 0}, {0, 0, 0}};
                intro->MoveSpeed = 100;
                intro->Initialize();
            }
            if (auto* s = e->GetComponent<SFEnemy2>()) s->ShootDelayMin = -1; // the crowd supplies the shots
            if (auto* d = e->GetComponent<SFEnemy1>()) d->ActivatedSpeed = 0;
            if (auto* hp = e->GetComponent<SFEnemyHP>()) hp->HP = 1e12f;
        }
        combat::content::Effects& fx = combat::content::Effects::Of(world);
        Actor* c = world.CreateActor("Crowd");
        crowd = c->AddComponent<Crowd>();
        crowd->Join(crowd->shots, *fx.EnemyShot.Get(), kEnemyShots);
        crowd->Join(crowd->pickups, *fx.Credit.Get(), kPickups);
        crowd->Join(crowd->blasts, *fx.Explosion.Get(), kExplosions);
        // the player's shots: the first weapon's bolt
        SFWeapon* gun = lib->Weapons[0].Get();
        crowd->Join(crowd->bolts, gun->WeaponLevels[0].Muzzles[0].Bullet->GetActor(), kPlayerShots);
        list.SetRecording(false);
        // the effects play sets off at random, each several times as many at once as are ever alive together:
        // their pools and particle buffers are grown before anything is measured, as a level's loading would
        Rehearse(player->GetComponent<SFPlayer>()->SmallExplosion.Get(), 100);
        Rehearse(crowd->bolts.tpl->GetComponent<SFPlayerBullet>()->BulletHit.Get(), 100);
        Rehearse(crowd->pickups.tpl->GetComponent<SFPowerUp>()->Effect.Get(), 20);
        // fill up, bake the sprites, and settle for longer than anything in the crowd lives (a credit drifts
        // 16 s), so that pools and buffers have met the crowd at its fullest before anything is measured
        for (int i = 0; i < 1000; ++i) Frame();
    }
    void Rehearse(Actor* tpl, int copies) {
        std::vector<Actor*> made;
        for (int i = 0; i < copies; ++i) made.push_back(world.Spawn(*tpl, Vec3{0, 60, 0}));
        for (int i = 0; i < 3; ++i) Frame();
        for (Actor* a : made) world.Destroy(a);
        Frame();
    }
    void Frame() {
        world.Step(kDt);
        RenderSystem::BuildFrame(world, list);
        benchmark::DoNotOptimize(list.SpriteVertices().data());
    }
};

// ---- the same work as flat arrays

struct FlatField {
    struct Body {
        Vec2 pos, vel;
        float radius;
        float t = 0;
    };
    std::vector<Body> shots, bolts, pickups, enemies, blasts;
    Vec2 player{0, 2};
    std::vector<float> quads; // x, y, u, v, rgba per vertex, four vertices a sprite
    std::mt19937 rng{7};
    int hits = 0;

    FlatField() {
        std::uniform_real_distribution<float> ux(-11, 11), uy(-8, 50);
        for (int i = 0; i < kEnemyShots; ++i) shots.push_back({{ux(rng), uy(rng)}, {0, -8}, 0.2f});
        for (int i = 0; i < kPlayerShots; ++i) bolts.push_back({{ux(rng) * 0.5f, uy(rng)}, {0, 28}, 0.12f});
        for (int i = 0; i < kPickups; ++i) pickups.push_back({{ux(rng), uy(rng)}, {0, -4}, 0.45f});
        for (int i = 0; i < kEnemies; ++i)
            enemies.push_back({{-10 + 2.2f * float(i % 10), 24 + 3.5f * float(i / 10)}, {0, 0}, 1.0f});
        for (int i = 0; i < kExplosions; ++i) blasts.push_back({{ux(rng), uy(rng)}, {0, 0}, 2.0f, float(i) * 0.2f});
        quads.reserve(std::size_t(kEnemyShots + kPlayerShots + kPickups + kEnemies + kExplosions * 4) * 4 * 5);
    }
    void Quad(Vec2 p, float s) {
        const float xs[4] = {-s, s, s, -s}, ys[4] = {-s, -s, s, s};
        for (int k = 0; k < 4; ++k) {
            quads.push_back(p.x + xs[k]);
            quads.push_back(p.y + ys[k]);
            quads.push_back(float(k & 1));
            quads.push_back(float(k >> 1));
            quads.push_back(1);
        }
    }
    void Frame() {
        const float dt = float(kDt);
        std::uniform_real_distribution<float> ux(-11, 11);
        for (Body& b : shots) {
            b.pos += b.vel * dt;
            if (b.pos.y < -10) b.pos = {ux(rng), 50};
            if ((b.pos - player).SqrLength() < (b.radius + 0.42f) * (b.radius + 0.42f)) ++hits;
        }
        for (Body& b : bolts) {
            const Vec2 next = b.pos + b.vel * dt;
            bool hit = false;
            for (const Body& e : enemies) {
                // the swept segment against the enemy's circle
                const Vec2 d = next - b.pos, f = b.pos - e.pos;
                const float r = e.radius + b.radius;
                const float a = Dot(d, d), bb = 2 * Dot(f, d), c = Dot(f, f) - r * r;
                const float disc = bb * bb - 4 * a * c;
                if (disc >= 0 && a > 0) {
                    const float t = (-bb - std::sqrt(disc)) / (2 * a);
                    if (t >= 0 && t <= 1) hit = true;
                }
                if (hit) break;
            }
            b.pos = hit || next.y > 55 ? Vec2{ux(rng) * 0.5f, -4} : next;
            hits += hit;
        }
        for (Body& b : pickups) {
            const Vec2 to = player - b.pos;
            if (to.SqrLength() < 9) b.pos += to.Normalized() * (b.t += dt * 10) * dt;
            else b.pos += b.vel * dt;
            if (b.pos.y < -15 || to.SqrLength() < 0.8f) b = {{ux(rng), 48}, {0, -4}, 0.45f};
        }
        for (Body& x : blasts) {
            x.t += dt;
            if (x.t > 4) x = {{ux(rng), 20}, {0, 0}, 2.0f, 0};
            for (const Body& e : enemies)
                if ((e.pos - x.pos).SqrLength() < x.radius * x.radius) ++hits;
        }
        quads.clear();
        for (const Body& b : enemies) Quad(b.pos, 1);
        for (const Body& b : pickups) Quad(b.pos, 0.5f);
        for (const Body& b : bolts) Quad(b.pos, 0.3f);
        for (const Body& b : shots) Quad(b.pos, 0.25f);
        for (const Body& x : blasts)
            for (int k = 0; k < 4; ++k) Quad(x.pos, x.radius * (0.5f + 0.2f * k));
        Quad(player, 1.2f);
        benchmark::DoNotOptimize(quads.data());
        benchmark::DoNotOptimize(hits);
    }
};

ComponentField* g_field = nullptr;
double g_allocsPerFrame = -1;
// the world's size over the frames after the timed ones: it should hold still whatever the iteration count
struct Range {
    std::size_t lo = SIZE_MAX, hi = 0;
    void Add(std::size_t v) { lo = std::min(lo, v), hi = std::max(hi, v); }
};
Range g_actors, g_sprites;

void BM_ComponentFrame(benchmark::State& state) {
    if (!g_field) g_field = new ComponentField();
    for (auto _ : state) g_field->Frame();
    {
        constexpr int kFrames = 120;
        testsupport::AllocationCounter count;
        for (int i = 0; i < kFrames; ++i) {
            g_field->Frame();
            g_actors.Add(g_field->world.ActorCount());
            g_sprites.Add(g_field->list.SpriteCount());
        }
        g_allocsPerFrame = double(count.Stop()) / kFrames;
    }
    state.counters["actors"] = double(g_field->world.ActorCount());
    state.counters["sprites"] = double(g_field->list.SpriteCount());
    state.counters["allocs/frame"] = g_allocsPerFrame;
}
BENCHMARK(BM_ComponentFrame)->Unit(benchmark::kMicrosecond);

// The render list alone, built again from the same world: the drawing side of the component frame.
void BM_ComponentRenderList(benchmark::State& state) {
    if (!g_field) g_field = new ComponentField();
    for (auto _ : state) {
        RenderSystem::BuildFrame(g_field->world, g_field->list);
        benchmark::DoNotOptimize(g_field->list.SpriteVertices().data());
    }
}
BENCHMARK(BM_ComponentRenderList)->Unit(benchmark::kMicrosecond);

void BM_FlatArrayFrame(benchmark::State& state) {
    FlatField field;
    for (int i = 0; i < 60; ++i) field.Frame();
    for (auto _ : state) field.Frame();
}
BENCHMARK(BM_FlatArrayFrame)->Unit(benchmark::kMicrosecond);

// Both frames in turns, timed in blocks: whatever else the machine is doing slows both sides of a block alike,
// so the median of the blocks' ratios is far steadier than two runs minutes apart. Each side gets one untimed
// frame first, so neither is timed with the other's data in its caches.
struct PairedTimes {
    std::vector<double> components, flat, ratios; // microseconds a frame, per block
};
PairedTimes g_paired;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void BM_PairedFrames(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBlock = 8;
    if (!g_field) g_field = new ComponentField();
    FlatField flat;
    for (int i = 0; i < 60; ++i) flat.Frame();
    g_paired = {};
    auto perFrame = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::micro>(b - a).count() / kBlock;
    };
    for (auto _ : state) {
        g_field->Frame();
        const auto c0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) g_field->Frame();
        const auto c1 = Clock::now();
        flat.Frame();
        const auto f0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) flat.Frame();
        const auto f1 = Clock::now();
        const double c = perFrame(c0, c1), f = perFrame(f0, f1);
        g_paired.components.push_back(c);
        g_paired.flat.push_back(f);
        g_paired.ratios.push_back(c / f);
    }
    state.counters["components us"] = Median(g_paired.components);
    state.counters["flat us"] = Median(g_paired.flat);
    state.counters["ratio"] = Median(g_paired.ratios);
}
BENCHMARK(BM_PairedFrames)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double c = reporter.times["BM_ComponentFrame"], f = reporter.times["BM_FlatArrayFrame"];
    if (c > 0 && f > 0)
        std::printf("separate runs: components %.1f us, flat arrays %.1f us (%.2f)\n", c, f, c / f);
    if (!g_paired.ratios.empty()) {
        std::printf("stress frame (%d enemies, %d enemy bullets, %d player bullets, %d pickups, %d explosions), "
                    "%zu paired blocks: components %.1f us, flat arrays %.1f us (medians)\n",
                    kEnemies, kEnemyShots, kPlayerShots, kPickups, kExplosions, g_paired.ratios.size(),
                    Median(g_paired.components), Median(g_paired.flat));
        std::printf("ratio components/flat arrays = %.2f (goal <= 3)\n", Median(g_paired.ratios));
    }
    std::printf("allocations per steady frame = %.2f (goal 0)\n", g_allocsPerFrame);
    if (g_actors.hi > 0)
        std::printf("steady world: %zu..%zu actors, %zu..%zu sprites a frame\n", g_actors.lo, g_actors.hi,
                    g_sprites.lo, g_sprites.hi);
    benchmark::Shutdown();
    delete g_field;
    return 0;
}
