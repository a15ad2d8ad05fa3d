// A crowded screen must not touch the heap once it is running: contacts, listeners and queries reuse buffers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

#include "tests/support/CountingAllocator.h"

namespace {

using namespace engine;

// Moves by its transform and wraps at the edges of the field, hearing its contacts.
class Mover final : public Component, public ContactListener2D {
public:
    Vec2 velocity;
    int heard = 0;
    void Update() override {
        auto& t = GetTransform();
        // Scaled by the frame's time, so the speed is in units per second whatever the frame rate.
        Vec3 p = t.Position() + Vec3{velocity * static_cast<float>(GetWorld().Time().DeltaTime)};
        // Wrapping shifts by the field's full height of 55 instead of setting an edge value, so
        // overshoot is kept: -5.1 becomes 49.9.
        if (p.y > 50) p.y -= 55;
        if (p.y < -5) p.y += 55;
        t.SetPosition(p);
    }
    // The callbacks only count. Building a log string here could allocate and spoil the
    // measurement.
    void OnTriggerEnter2D(Collider2D&) override { ++heard; }
    void OnTriggerStay2D(Collider2D&) override { ++heard; }
    void OnTriggerExit2D(Collider2D&) override { ++heard; }
    void OnCollisionEnter2D(const Collision2D&) override { ++heard; }
};

// Sweeps and blasts like bullets and explosions do.
class Gunner final : public Component {
public:
    // The result buffers are members so that their capacity lasts from frame to frame; as locals
    // they would allocate again in each Update.
    std::vector<RaycastHit2D> hits;
    std::vector<Collider2D*> around;
    long found = 0;
    void Update() override {
        auto& physics = Physics2D::Of(GetWorld());
        for (int i = 0; i < 200; ++i) {
            // The 200 sweeps start at x from -10 to 9.9, in steps of 0.1.
            const Vec2 o{-10.0f + 0.1f * static_cast<float>(i), 0};
            if (physics.CircleCast(o, 0.2f, {0, 1}, 30, LayerBit(10))) ++found;
        }
        found += physics.CircleCastAll({0, 0}, 0.5f, {0, 1}, 40, LayerBit(10), hits);
        found += physics.OverlapCircleAll({0, 20}, 4, LayerBit(10), around);
        if (physics.OverlapCircle({3, 20}, 2, LayerBit(10))) ++found;
    }
};

} // namespace

TEST(PhysicsSteadyState, CrowdedFramesDoNotAllocate) {
    if (!testsupport::kCountsAllocations) GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    World world;
    // Bullets ignore each other, which leaves contacts between bullets and enemies and among the
    // enemies themselves.
    Physics2D::Of(world).IgnoreLayerCollision(11, 11);
    std::vector<Mover*> movers;
    for (int i = 0; i < 1500; ++i) {
        Actor* a = world.CreateActor("Bullet");
        a->SetLayer(11);
        // 23 columns and 50 rows share no factor, so positions repeat only after 1150 bullets.
        a->GetTransform().SetPosition({-11.0f + static_cast<float>(i % 23), static_cast<float>(i % 50), 0});
        auto* c = a->AddComponent<CircleCollider2D>();
        c->SetRadius(0.2f);
        c->SetTrigger(true);
        auto* m = a->AddComponent<Mover>();
        m->velocity = {0, -6.0f - static_cast<float>(i % 5)};
        movers.push_back(m);
    }
    for (int i = 0; i < 120; ++i) {
        Actor* a = world.CreateActor("Enemy");
        a->SetLayer(10);
        // Integer division gives six rows of 20, at y 5, 12 and so on up to 40.
        a->GetTransform().SetPosition(
            {-10.0f + static_cast<float>(i % 20), 5.0f + static_cast<float>(i / 20) * 7, 0});
        // Alternates boxes and circles so that both shapes are exercised.
        if (i % 2)
            a->AddComponent<BoxCollider2D>()->SetSize({1.5f, 1});
        else
            a->AddComponent<CircleCollider2D>()->SetRadius(0.8f);
        a->AddComponent<Rigidbody2D>()->velocity = {i % 3 ? 0.5f : -0.5f, 0};
        a->AddComponent<Mover>();
    }
    world.CreateActor("Gunner")->AddComponent<Gunner>();
    // One second of warm-up lets the buffers grow to their working size before counting starts.
    for (int i = 0; i < 60; ++i)
        world.Step(1.0 / 60);

    testsupport::AllocationCounter counter;
    for (int i = 0; i < 60; ++i)
        world.Step(1.0 / 60);
    // Stop comes before the lookups and checks below, so their own allocations stay out of the
    // count.
    EXPECT_EQ(counter.Stop(), 0);
    long heard = 0;
    for (Mover* m : movers)
        heard += m->heard;
    EXPECT_GT(heard, 0) << "the screen really was crowded";
    EXPECT_GT(world.FindActor("Gunner")->GetComponent<Gunner>()->found, 0);
}

namespace {
// Lives a fixed number of frames, as a bullet leaving the screen does.
class Fuse final : public Component, public ContactListener2D {
public:
    int left = 30;
    int heard = 0;
    void Update() override {
        // Destroyed in its 30th Update. A copy spawned just before a Step gets its first Update in
        // that Step, so the batch of frame f goes in frame f + 29.
        if (--left == 0) GetWorld().Destroy(&GetActor());
    }
    void OnTriggerEnter2D(Collider2D&) override { ++heard; }
};
} // namespace

TEST(PhysicsSteadyState, SpawningBulletsAmongACrowdDoesNotAllocate) {
    if (!testsupport::kCountsAllocations) GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    World world;
    Physics2D& physics = Physics2D::Of(world);
    physics.IgnoreLayerCollision(11, 11);
    for (int i = 0; i < 500; ++i) {
        Actor* a = world.CreateActor("Enemy");
        a->SetLayer(10);
        a->GetTransform().SetPosition({-11.0f + float(i % 23), float(i % 40), 0});
        a->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
        a->AddComponent<Rigidbody2D>();
    }
    // At 23 characters the name is too long for the inline buffer of the common std::string
    // implementations, so copying it into a fresh string for each spawn would show in the count.
    Actor* bullet = world.CreateTemplate("EnemyBulletRoundGlowing");
    bullet->SetLayer(11);
    auto* c = bullet->AddComponent<CircleCollider2D>();
    c->SetRadius(0.2f);
    c->SetTrigger(true);
    bullet->AddComponent<Rigidbody2D>()->velocity = {0, -8};
    bullet->AddComponent<Fuse>();
    // Spawns 40 bullets and then steps. The start height cycles from 40 down to 31, inside the
    // upper rows of the crowd.
    auto frame = [&](int f) {
        for (int i = 0; i < 40; ++i)
            world.Spawn(*bullet, Vec3{-10.0f + 0.5f * float(i), 40.0f - float(f % 10), 0});
        world.Step(1.0 / 60);
    };
    // The 90 warm-up frames cover three bullet lifetimes, so by then spawns are served from copies
    // that were destroyed earlier.
    for (int f = 0; f < 90; ++f)
        frame(f);
    testsupport::AllocationCounter counter;
    // The frame number runs on from 90, which keeps the cycle of start heights unbroken.
    for (int f = 90; f < 180; ++f)
        frame(f);
    EXPECT_EQ(counter.Stop(), 0);
    EXPECT_GT(physics.ContactCount(), 0u) << "spawned bullets meet the crowd";
    // the crowd and the bullets of the last 29 frames; waiting copies hold no collider
    EXPECT_EQ(physics.ColliderCount(), 500u + 40u * 29u);
    EXPECT_EQ(world.IdleCopies(*bullet), 40u) << "only the copies destroyed this frame wait for the next spawns";
}
