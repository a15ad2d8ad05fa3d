// Pooled copies: a spawned copy that is destroyed waits in its pool and comes back reset to its template, with
// new ids, so nothing of its earlier life (handles, delayed calls, routines, state) leaks into the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Holds one kind of state for each thing a reset must handle: plain counters, a heap-backed list,
// a reference inside the copy and one outside it. The hook counters are reset too, so they count
// the current life only.
struct Shot : Component {
    int hits = 0;
    int created = 0, started = 0, destroyed = 0;
    int pulses = 0;
    Ref<Actor> glow;  // points into the copied hierarchy
    Ref<Actor> owner; // points outside it
    std::vector<int> trail;
    void Created() override { ++created; }
    void Start() override { ++started; }
    void Destroyed() override { ++destroyed; }
    void Pulse() { ++pulses; }
    // Never ends by itself, so only the end of its component's life can stop it. One that survived
    // would add about ten hits per second.
    Routine Blink() {
        for (;;) {
            co_await WaitSeconds{0.1};
            ++hits;
        }
    }
};

struct Registrations {
    // Invoke finds the method by this name, so it has to be registered before a test runs; the
    // namespace-scope object below does that during static initialization.
    Registrations() { Ops::Register<Shot>("Pulse", &Shot::Pulse); }
} g_registrations;

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = world.CreateActor("Turret");
        tpl = world.CreateTemplate("EnemyBulletRoundGlowing");
        tpl->SetTag("EnemyBullet");
        Actor* glow = world.CreateActor("Glow", &tpl->GetTransform());
        glow->GetTransform().SetLocalPosition({0, 0.5f, 0});
        shot = tpl->AddComponent<Shot>();
        // Set on the template, so each copy has to turn this into a reference to its own Glow,
        // while owner must still point at the one Turret.
        shot->glow = glow;
        shot->owner = owner;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0 / 60);
    }
    World world;
    Actor* owner = nullptr;
    Actor* tpl = nullptr;
    Shot* shot = nullptr;
};

TEST_F(PoolTest, ADestroyedCopyComesBackResetWithNewIds) {
    // Spawning through a component copies its whole actor and returns the matching component of
    // the copy.
    Shot* first = world.Spawn(*shot, Vec3{1, 2, 0});
    ASSERT_NE(first, nullptr);
    Frames(1);
    // its first life leaves marks everywhere
    Actor& body = first->GetActor();
    first->hits = 7;
    first->trail.assign(50, 1);
    body.SetName("Renamed");
    first->glow->GetTransform().SetLocalPosition({3, 3, 0});
    first->glow->SetActive(false);
    // Still pending when the body is destroyed, since only one more frame runs before the copy is
    // parked.
    first->Invoke("Pulse", 0.5f);
    first->StartRoutine(first->Blink());
    const Ref<Actor> oldBody = &body;
    const Ref<Shot> oldShot = first;
    const Ref<Actor> oldGlow = first->glow;
    world.Destroy(&body);
    Frames(1);
    // Reading through the raw pointer works only because the object is parked and not freed.
    EXPECT_EQ(first->destroyed, 1) << "destroyed as any copy is (the object now waits in the pool)";
    EXPECT_EQ(world.IdleCopies(*tpl), 1u);
    EXPECT_FALSE(oldBody) << "handles to the earlier life read as gone";
    EXPECT_FALSE(oldShot);
    EXPECT_FALSE(oldGlow);
    EXPECT_EQ(world.FindActor("Renamed"), nullptr) << "a waiting copy is never found";
    // Even with inactive actors included, neither the parked copy nor the template's own Shot
    // turns up.
    EXPECT_EQ(world.FindFirst<Shot>(true), nullptr);

    Shot* again = world.Spawn(*shot, Vec3{-4, 5, 0}, Quat::Euler(0, 0, 90));
    ASSERT_EQ(again, first) << "the same object, reused";
    EXPECT_EQ(world.IdleCopies(*tpl), 0u);
    EXPECT_FALSE(oldBody) << "the new life does not revive old handles";
    EXPECT_FALSE(oldShot);
    EXPECT_EQ(again->hits, 0);
    EXPECT_TRUE(again->trail.empty());
    // One and not two: the count went back to 0 before the hook ran again.
    EXPECT_EQ(again->created, 1) << "hooks run again as for a new copy";
    EXPECT_EQ(again->destroyed, 0);
    EXPECT_EQ(again->GetActor().Name(), "EnemyBulletRoundGlowing");
    EXPECT_EQ(again->GetActor().Tag(), "EnemyBullet");
    EXPECT_EQ(again->GetTransform().Position(), (Vec3{-4, 5, 0}));
    ASSERT_TRUE(again->glow);
    EXPECT_EQ(&again->glow->GetTransform(), again->GetTransform().GetChild(0))
        << "the reference inside the copy points at the copy's own child";
    EXPECT_TRUE(again->glow->ActiveSelf());
    EXPECT_EQ(again->glow->GetTransform().LocalPosition(), (Vec3{0, 0.5f, 0}));
    EXPECT_EQ(again->owner.Get(), owner) << "references outside the copy are kept";
    // One second is past the 0.5 s delay and about ten rounds of the routine, so a leftover of
    // either would show below.
    Frames(60);
    EXPECT_EQ(again->started, 1);
    EXPECT_EQ(again->pulses, 0) << "a delayed call of the earlier life does not run";
    EXPECT_EQ(again->hits, 0) << "nor does its routine";
}

TEST_F(PoolTest, PooledAndFreshCopiesPlayTheSameRun) {
    // the same waves of shots, made and destroyed, once pooled and once copied fresh: the same game state
    auto run = [](bool pooled) {
        World w;
        Actor* t = w.CreateTemplate("EnemyBulletRoundGlowing");
        w.CreateActor("Glow", &t->GetTransform());
        t->AddComponent<Shot>();
        std::vector<Actor*> live;
        for (int wave = 0; wave < 6; ++wave) {
            for (int i = 0; i < 20; ++i) {
                const Vec3 at{float(i), float(wave), 0};
                live.push_back(pooled ? w.Spawn(*t, at) : w.Instantiate(*t, at, Quat::Identity()));
            }
            // Every second entry goes, so survivors mix with new copies. After each wave 10, 15,
            // 17, 18, 19 and 20 stay alive, and from the second wave on the pooled run has parked
            // copies to reuse.
            for (std::size_t i = 0; i < live.size(); i += 2)
                w.Destroy(live[i]);
            // Destroy marks an actor at once, so the list can drop it before the step. After the
            // step its pointer could lead to freed memory or to a parked copy that a later wave
            // reuses.
            std::erase_if(live, [](Actor* a) { return a->IsDestroying(); });
            w.Step(1.0 / 60);
        }
        return std::pair{w.Digest(), w.ActorCount()};
    };
    const auto pooled = run(true), fresh = run(false);
    EXPECT_EQ(pooled.first, fresh.first);
    EXPECT_EQ(pooled.second, fresh.second) << "waiting copies are not counted";
}

TEST_F(PoolTest, CopiesThatChangedShapeOrWhoseTemplateIsGoneAreFreed) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get the world as an
        // argument.
        void (*change)(World&, Actor&);
    } cases[] = {
        {"a component added", [](World&, Actor& a) { a.AddComponent<Shot>(); }},
        {"a child added", [](World& w, Actor& a) { w.CreateActor("Spark", &a.GetTransform()); }},
        {"a child destroyed", [](World& w, Actor& a) { w.Destroy(&a.GetTransform().GetChild(0)->GetActor()); }},
    };
    for (const auto& c : cases) {
        Actor* a = world.Spawn(*tpl, Vec3{});
        c.change(world, *a);
        // Destruction waits for the end of a frame, so this step lets a destroyed child really
        // leave before its parent is destroyed.
        Frames(1);
        world.Destroy(a);
        Frames(1);
        EXPECT_EQ(world.IdleCopies(*tpl), 0u) << c.what;
    }
    // a spawned copy destroyed together with its template is freed, and so are the copies waiting for it
    world.Prewarm(*tpl, 5);
    EXPECT_EQ(world.IdleCopies(*tpl), 5u);
    EXPECT_EQ(shot->created, 0) << "waiting copies run no hooks";
    // Taken before the spawn, so the copy and its Glow must cancel out. Since idle copies are not
    // counted, the difference of 2 is the template and its own child.
    const std::size_t before = world.ActorCount();
    Actor* live = world.Spawn(*tpl, Vec3{});
    EXPECT_EQ(world.IdleCopies(*tpl), 4u) << "a prepared copy is used first";
    world.Destroy(live);
    world.Destroy(tpl);
    Frames(1);
    EXPECT_EQ(world.ActorCount(), before - 2) << "the template and its child went; nothing waits";
    // a new template may reuse the pool's slot
    Actor* other = world.CreateTemplate("Pickup");
    other->AddComponent<Shot>();
    Actor* p = world.Spawn(*other, Vec3{});
    world.Destroy(p);
    Frames(1);
    // The earlier template's end must not stop a later one from pooling its copies as usual.
    EXPECT_EQ(world.IdleCopies(*other), 1u);
}

} // namespace
