// One fixed step of a crowded screen, done twice in the same run: through our grid collision scene and
// through Box2D's dynamic AABB trees (the peer), with the same shapes, the same exact shape tests, the same
// moves and the same queries. The peer is a competent use of the tree: one tree per layer, so pair searches
// and queries only walk the layers the matrix or the mask allows, and each tree is used as Box2D's own
// broad-phase and contact manager use it: only proxies that left their fat bounds query for new pairs, and a
// kept pair lives while the fat bounds overlap. The screen has what the game has: bullets, enemies, a boss,
// two lasers across the field, the pickup magnet, and shots that have left the grid's area. Ours rebuilds its
// grid every step and also reports enter / stay / exit, which the tree side does not.
#include <benchmark/benchmark.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/support/TimesReporter.h"
#include "engine/physics/CollisionScene2D.h"

using namespace engine;

namespace {

constexpr int kEnemyBullets = 3000, kPlayerBullets = 2000, kEnemies = 300, kPickupCount = 100, kStrays = 200;
constexpr int kCasts = 2000, kOverlaps = 50;
constexpr float kDt = 0.02f;
enum Layer { kPlayer = 0, kPlayerShots = 8, kEnemy = 10, kEnemyShots = 11, kMagnet = 13, kPickups = 12 };

LayerMatrix GameMatrix() {
    LayerMatrix m;
    m.SetAll(false);
    m.Set(kEnemyShots, kPlayer, true);
    m.Set(kPlayerShots, kEnemy, true);
    m.Set(kEnemy, kPlayer, true);
    m.Set(kMagnet, kPickups, true);
    return m;
}

struct Thing {
    Vec2 pos, vel;
    float radius = 0.2f;
    Vec2 half{};
    float angle = 0, spin = 0, phase = 0;
    int layer = 0;
    bool trigger = true, box = false, stray = false, laser = false;
    Shape2D Shape() const { return box ? Shape2D::Box(pos, half, angle) : Shape2D::Circle(pos, radius); }
};

// The moving screen: bullets streaming, enemies weaving, the player drifting. Deterministic.
struct Screen {
    std::vector<Thing> things;
    std::vector<Vec2> blasts;
    std::mt19937 rng{42};
    float time = 0;

    Screen() {
        std::uniform_real_distribution<float> ux(-11, 11), uy(-5, 50), ua(0, 6.2831853f), us(3, 8), u01(0, 1);
        for (int i = 0; i < kEnemyBullets; ++i) {
            Thing t;
            t.pos = {ux(rng), uy(rng)};
            float a = ua(rng), s = us(rng);
            t.vel = {std::cos(a) * s, std::sin(a) * s - 2};
            t.radius = 0.12f + 0.15f * u01(rng);
            t.layer = kEnemyShots;
            things.push_back(t);
        }
        for (int i = 0; i < kPlayerBullets; ++i) {
            Thing t;
            t.pos = {ux(rng) * 0.6f, uy(rng)};
            t.vel = {(u01(rng) - 0.5f) * 2, 25};
            t.radius = 0.1f;
            t.layer = kPlayerShots;
            things.push_back(t);
        }
        for (int i = 0; i < kEnemies; ++i) {
            Thing t;
            t.pos = {ux(rng), 8 + uy(rng) * 0.8f};
            t.vel = {0, -1.5f};
            t.phase = ua(rng);
            t.trigger = false;
            t.layer = kEnemy;
            t.box = i % 3 == 0;
            t.radius = 0.5f + 0.6f * u01(rng);
            t.half = {0.4f + 0.8f * u01(rng), 0.3f + 0.5f * u01(rng)};
            t.spin = t.box ? 40 * (u01(rng) - 0.5f) : 0;
            things.push_back(t);
        }
        for (int i = 0; i < kPickupCount; ++i) {
            Thing t;
            t.pos = {ux(rng), uy(rng) * 0.5f};
            t.vel = {0, -1};
            t.radius = 0.3f;
            t.layer = kPickups;
            things.push_back(t);
        }
        // shots far outside the grid's area (leaving the screen, or fired from above it)
        for (int i = 0; i < kStrays; ++i) {
            Thing t;
            t.pos = {ux(rng) * 4, 80 + uy(rng)};
            t.vel = {0, -2};
            t.radius = 0.15f;
            t.layer = kEnemyShots;
            t.stray = true;
            things.push_back(t);
        }
        Thing boss;
        boss.pos = {0, 38};
        boss.radius = 5;
        boss.trigger = false;
        boss.layer = kEnemy;
        boss.phase = 0.5f;
        things.push_back(boss);
        for (int side = -1; side <= 1; side += 2) {
            Thing laser; // from the player to the top of the field
            laser.box = true;
            laser.pos = {3.0f * float(side), 24};
            laser.half = {0.25f, 24};
            laser.layer = kPlayerShots;
            laser.laser = true;
            things.push_back(laser);
        }
        Thing player;
        player.pos = {0, 2};
        player.radius = 0.4f;
        player.trigger = false;
        player.layer = kPlayer;
        things.push_back(player);
        Thing magnet = player;
        magnet.radius = 3;
        magnet.trigger = true;
        magnet.layer = kMagnet;
        things.push_back(magnet);
    }

    void Move() {
        time += kDt;
        for (Thing& t : things) {
            if (t.layer == kEnemy) {
                t.vel.x = 3 * std::cos(time * 1.3f + t.phase);
                t.angle += t.spin * kDt;
            } else if (t.layer == kPlayer || t.layer == kMagnet || t.laser) {
                t.vel = {4 * std::cos(time), t.laser ? 0 : 2 * std::sin(time * 0.7f)};
            }
            t.pos += t.vel * kDt;
            if (t.stray) {
                if (t.pos.y < 75) t.pos.y += 60;
                continue;
            }
            // leave the field and come back in on the other side, so the crowd stays the same size
            if (t.pos.y > 52) t.pos.y -= 60;
            if (t.pos.y < -8) t.pos.y += 60;
            if (t.pos.x > 13) t.pos.x -= 26;
            if (t.pos.x < -13) t.pos.x += 26;
        }
        std::uniform_int_distribution<int> pick(kEnemyBullets + kPlayerBullets,
                                                kEnemyBullets + kPlayerBullets + kEnemies - 1);
        blasts.clear();
        for (int i = 0; i < kOverlaps; ++i)
            blasts.push_back(things[static_cast<std::size_t>(pick(rng))].pos);
    }
};

struct StepResult {
    std::size_t pairs = 0, castHits = 0, overlapHits = 0;
};

// ---- ours

struct GridSide {
    Screen screen;
    CollisionScene2D scene;
    std::vector<ProxyId> ids;
    std::vector<ProxyId> found;

    GridSide() {
        scene.Matrix() = GameMatrix();
        for (std::size_t i = 0; i < screen.things.size(); ++i) {
            const Thing& t = screen.things[i];
            ids.push_back(scene.Add(t.Shape(), t.layer, t.trigger, i));
        }
        scene.FindContacts();
    }
    StepResult Step() {
        StepResult r;
        screen.Move();
        for (std::size_t i = 0; i < ids.size(); ++i)
            scene.SetShape(ids[i], screen.things[i].Shape());
        scene.FindContacts();
        r.pairs = scene.PairCount();
        QueryHit2D hit;
        for (int i = 0; i < kCasts; ++i) {
            const Thing& b = screen.things[static_cast<std::size_t>(kEnemyBullets + i)];
            const float speed = b.vel.Length();
            if (scene.Cast(b.pos, b.vel / speed, speed * kDt, 0.15f, LayerBit(kEnemy), hit)) ++r.castHits;
        }
        for (Vec2 c : screen.blasts) {
            scene.OverlapCircle(c, 2.5f, LayerBit(kEnemy), found);
            r.overlapHits += found.size();
        }
        return r;
    }
};

// ---- Box2D's trees, one per layer, each used the way its own broad-phase uses it

b2AABB ToB2(const Aabb2& a) {
    b2AABB b;
    b.lowerBound.Set(a.min.x, a.min.y);
    b.upperBound.Set(a.max.x, a.max.y);
    return b;
}

struct TreeSide {
    Screen screen;
    std::array<b2DynamicTree, 32> trees;
    std::uint32_t usedLayers = 0;
    LayerMatrix matrix = GameMatrix();
    std::vector<int32> ids;
    std::vector<Shape2D> shapes;
    std::vector<Aabb2> boxes;
    std::vector<Vec2> last;

    TreeSide() {
        for (std::size_t i = 0; i < screen.things.size(); ++i) {
            shapes.push_back(screen.things[i].Shape());
            boxes.push_back(shapes.back().Bounds());
            last.push_back(screen.things[i].pos);
            const int layer = screen.things[i].layer;
            usedLayers |= LayerBit(layer);
            ids.push_back(trees[layer].CreateProxy(ToB2(boxes.back()), reinterpret_cast<void*>(i)));
        }
        // start the peer from its best trees, outside the timing (an empty tree cannot be rebuilt)
        for (std::uint32_t m = usedLayers; m != 0; m &= m - 1)
            trees[std::countr_zero(m)].RebuildBottomUp();
        edges.resize(ids.size());
        moved.assign(ids.size(), 1);
        for (std::uint32_t i = 0; i < ids.size(); ++i)
            moveBuffer.push_back(i);
        FindNewPairs();
    }
    void FindNewPairs() {
        for (std::uint32_t i : moveBuffer) {
            const int layer = screen.things[i].layer;
            const b2AABB fat = trees[layer].GetFatAABB(ids[i]);
            // only the trees of the layers this one meets
            for (std::uint32_t m = matrix.Row(layer) & usedLayers; m != 0; m &= m - 1) {
                const int other = std::countr_zero(m);
                PairQuery q{this, &trees[other], i};
                trees[other].Query(&q, fat);
            }
        }
        for (std::uint32_t i : moveBuffer)
            moved[i] = 0;
        moveBuffer.clear();
    }
    // Drops pairs whose fat bounds parted and counts the ones that overlap now.
    std::size_t Collide() {
        std::size_t count = 0;
        for (std::size_t k = 0; k < pairs.size();) {
            const Pair p = pairs[k];
            if (!b2TestOverlap(Fat(p.a), Fat(p.b))) {
                Unlink(p.a, p.b);
                Unlink(p.b, p.a);
                pairs[k] = pairs.back();
                pairs.pop_back();
                continue;
            }
            if (boxes[p.a].Overlaps(boxes[p.b]) && Overlaps(shapes[p.a], shapes[p.b])) ++count;
            ++k;
        }
        return count;
    }
    const b2AABB& Fat(std::uint32_t i) const { return trees[screen.things[i].layer].GetFatAABB(ids[i]); }
    static std::size_t Index(const b2DynamicTree& t, int32 id) {
        return reinterpret_cast<std::size_t>(t.GetUserData(id));
    }

    // Persistent pairs with per-proxy edges for the duplicate check, like Box2D's contact list.
    struct Pair {
        std::uint32_t a, b;
    };
    std::vector<Pair> pairs;
    std::vector<std::vector<std::uint32_t>> edges;
    std::vector<char> moved;
    std::vector<std::uint32_t> moveBuffer;

    bool Paired(std::uint32_t a, std::uint32_t b) const {
        for (std::uint32_t o : edges[a])
            if (o == b) return true;
        return false;
    }
    void Unlink(std::uint32_t a, std::uint32_t b) {
        auto& e = edges[a];
        for (std::size_t k = 0; k < e.size(); ++k)
            if (e[k] == b) {
                e[k] = e.back();
                e.pop_back();
                return;
            }
    }
    struct PairQuery {
        TreeSide* side;
        const b2DynamicTree* tree;
        std::uint32_t self;
        bool QueryCallback(int32 id) {
            const auto other = static_cast<std::uint32_t>(Index(*tree, id));
            if (other == self) return true;
            if (side->moved[other] && other > self) return true; // both moved: the higher one adds it
            if (side->Paired(self, other)) return true;
            side->pairs.push_back({self, other});
            side->edges[self].push_back(other);
            side->edges[other].push_back(self);
            return true;
        }
    };
    struct CastQuery {
        TreeSide* side;
        const b2DynamicTree* tree;
        Vec2 o, d;
        float len, r;
        bool found = false;
        float best = 0;
        bool QueryCallback(int32 id) {
            std::size_t i = Index(*tree, id);
            CastHit2D h;
            if (CastAgainst(side->shapes[i], o, d, found ? best : len, r, h) &&
                (!found || h.distance < best)) {
                found = true;
                best = h.distance;
            }
            return true;
        }
    };
    struct OverlapQuery {
        TreeSide* side;
        const b2DynamicTree* tree;
        Vec2 c;
        float r;
        std::size_t count = 0;
        bool QueryCallback(int32 id) {
            if (OverlapsCircle(side->shapes[Index(*tree, id)], c, r)) ++count;
            return true;
        }
    };

    StepResult Step() {
        StepResult r;
        screen.Move();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Thing& t = screen.things[i];
            shapes[i] = t.Shape();
            boxes[i] = shapes[i].Bounds();
            // the motion of this step; a wrap to the other edge is a teleport, not a move
            Vec2 disp = t.pos - last[i];
            if (disp.SqrLength() > 4) disp = {};
            last[i] = t.pos;
            if (trees[t.layer].MoveProxy(ids[i], ToB2(boxes[i]), b2Vec2(disp.x, disp.y))) {
                moved[i] = 1;
                moveBuffer.push_back(static_cast<std::uint32_t>(i));
            }
        }
        FindNewPairs();
        r.pairs = Collide();
        for (int i = 0; i < kCasts; ++i) {
            const Thing& b = screen.things[static_cast<std::size_t>(kEnemyBullets + i)];
            const float speed = b.vel.Length();
            const Vec2 d = b.vel / speed;
            const float len = speed * kDt, rad = 0.15f;
            const Vec2 e = b.pos + d * len;
            Aabb2 sweep{{std::min(b.pos.x, e.x) - rad, std::min(b.pos.y, e.y) - rad},
                        {std::max(b.pos.x, e.x) + rad, std::max(b.pos.y, e.y) + rad}};
            // the mask names one layer: one tree
            CastQuery q{this, &trees[kEnemy], b.pos, d, len, rad};
            trees[kEnemy].Query(&q, ToB2(sweep));
            if (q.found) ++r.castHits;
        }
        for (Vec2 c : screen.blasts) {
            OverlapQuery q{this, &trees[kEnemy], c, 2.5f};
            trees[kEnemy].Query(&q, ToB2(Aabb2{c, c}.Expanded(2.5f)));
            r.overlapHits += q.count;
        }
        return r;
    }
};

void BM_GridStep(benchmark::State& state) {
    GridSide side;
    StepResult last;
    for (auto _ : state) {
        last = side.Step();
        benchmark::DoNotOptimize(last);
    }
    state.counters["pairs"] = static_cast<double>(last.pairs);
    state.counters["castHits"] = static_cast<double>(last.castHits);
}

void BM_Box2DTreeStep(benchmark::State& state) {
    TreeSide side;
    StepResult last;
    for (auto _ : state) {
        last = side.Step();
        benchmark::DoNotOptimize(last);
    }
    state.counters["pairs"] = static_cast<double>(last.pairs);
    state.counters["castHits"] = static_cast<double>(last.castHits);
}

BENCHMARK(BM_GridStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DTreeStep)->Unit(benchmark::kMicrosecond);

// Both sides must see the same world before their times mean anything.
bool SameAnswers() {
    GridSide grid;
    TreeSide tree;
    for (int step = 0; step < 30; ++step) {
        StepResult a = grid.Step(), b = tree.Step();
        if (a.pairs != b.pairs || a.castHits != b.castHits || a.overlapHits != b.overlapHits) {
            std::fprintf(stderr, "step %d differs: pairs %zu/%zu casts %zu/%zu overlaps %zu/%zu\n", step,
                         a.pairs, b.pairs, a.castHits, b.castHits, a.overlapHits, b.overlapHits);
            return false;
        }
        if (step == 29)
            std::printf("checked 30 steps: %zu pairs, %zu cast hits, %zu overlap hits in the last\n", a.pairs,
                        a.castHits, a.overlapHits);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!SameAnswers()) return 1;
    benchmark::Initialize(&argc, argv);
    benchsupport::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto grid = reporter.times.find("BM_GridStep"), tree = reporter.times.find("BM_Box2DTreeStep");
    if (grid != reporter.times.end() && tree != reporter.times.end() && tree->second > 0)
        std::printf("grid step %.1f us, Box2D trees (one per layer) step %.1f us, ratio grid/Box2D = %.3f "
                    "(goal <= 0.5)\n",
                    grid->second, tree->second, grid->second / tree->second);
    benchmark::Shutdown();
    return 0;
}
