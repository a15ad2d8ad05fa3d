/*
 * Drives a World frame by frame and checks what its actors, components, routines, scenes and
 * services do, and when. Small test components write their hooks to shared logs or count calls, so
 * order is checked as a list of strings and timing as a number of frames. Many changes, such as
 * destruction and scene loads, are only complete after the next Step, so most tests look both
 * before and after it. Handles (Ref) tell whether an object is still there, where a raw pointer
 * could dangle.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// One log for all components, so it shows order across actors too. It outlives each test and is
// cleared in SetUp.
std::vector<std::string> g_events;

struct Recorder : Component {
    // Read when a hook runs, not when the component is made. Tests that check the first hooks
    // therefore set it on a template or under an inactive parent, where no hook has run yet.
    std::string tag = "r";
    void Created() override { g_events.push_back(tag + ":created"); }
    void Enabled() override { g_events.push_back(tag + ":enabled"); }
    void Disabled() override { g_events.push_back(tag + ":disabled"); }
    void Start() override { g_events.push_back(tag + ":start"); }
    void Update() override { g_events.push_back(tag + ":update"); }
    void LateUpdate() override { g_events.push_back(tag + ":late"); }
    void Destroyed() override { g_events.push_back(tag + ":destroyed"); }
};

// Offers one handler without an argument, one with a float and one with an int, to cover the ways
// a named call can pass a value.
struct Counter : Component {
    int ticks = 0;
    float damage = 0;
    int rows = 0;
    void Tick() { ++ticks; }
    void Damage(float d) { damage += d; }
    void Row(int r) { rows = r; }
};

// Named calls look methods up by string, so these names must exist before the first test. The
// unnamed namespace keeps this type apart from others of the same name.
struct Registrations {
    Registrations() {
        Ops::Register<Counter>("Tick", &Counter::Tick);
        Ops::Register<Counter>("Damage", &Counter::Damage);
        Ops::Register<Counter>("Row", &Counter::Row);
    }
} g_registrations;

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    World world;
};

TEST_F(WorldTest, HookOrderAndFirstFrameNotInsideCopy) {
    Actor* tpl = world.CreateTemplate("Enemy");
    tpl->AddComponent<Recorder>()->tag = "a";
    EXPECT_TRUE(g_events.empty()) << "templates run no hooks";
    EXPECT_TRUE(tpl->HasComponent<Recorder>());
    EXPECT_FALSE(tpl->HasComponent<Counter>());

    Actor* copy = world.Instantiate(*tpl);
    // Created and Enabled run inside Instantiate, while Start waits for the next step and shares
    // it with the first Update.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:created", "a:enabled"}));
    g_events.clear();
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:start", "a:update", "a:late"}));
    g_events.clear();
    copy->SetActive(false);
    Frames(1);
    copy->SetActive(true);
    Frames(1);
    // The frame spent inactive adds nothing, and Start is not repeated after reactivation.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:disabled", "a:enabled", "a:update", "a:late"}));
    g_events.clear();
    world.Destroy(copy);
    EXPECT_TRUE(g_events.empty()) << "destruction is deferred";
    Frames(1);
    // An active component is disabled before it is destroyed, so cleanup in Disabled runs in both
    // cases.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:disabled", "a:destroyed"}));
}

TEST_F(WorldTest, InactiveInHierarchyGetsNoFramesAndStartsWhenActivated) {
    Actor* parent = world.CreateActor("P");
    parent->SetActive(false);
    Actor* child = world.CreateActor("C", &parent->GetTransform());
    child->AddComponent<Recorder>()->tag = "c";
    Frames(2);
    EXPECT_TRUE(g_events.empty()) << "created waits until the actor is active in hierarchy";
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    // Activating the parent runs the child's held-back hooks inside SetActive, with no step
    // needed.
    EXPECT_EQ(g_events, (std::vector<std::string>{"c:created", "c:enabled"}));
    Frames(1);
    // The log was not cleared, so indexes 0 and 1 still hold created and enabled.
    EXPECT_EQ(g_events.at(2), "c:start");
}

TEST_F(WorldTest, DeferredDestroyChildCountsAndHandles) {
    Actor* wave = world.CreateActor("Wave");
    std::vector<Ref<Actor>> refs;
    for (int i = 0; i < 3; ++i) refs.emplace_back(world.CreateActor("E", &wave->GetTransform()));
    // A handle to a part of the actor, which must go empty together with the actor itself.
    Ref<Transform> childT = &refs[1]->GetTransform();
    world.Destroy(refs[1].Get());
    EXPECT_EQ(wave->GetTransform().ChildCount(), 3) << "still counted until the end of the frame";
    EXPECT_TRUE(refs[1]);
    Frames(1);
    EXPECT_EQ(wave->GetTransform().ChildCount(), 2);
    EXPECT_FALSE(refs[1]);
    EXPECT_EQ(childT.Get(), nullptr);
    // a reused slot does not bring the old handle back
    Actor* fresh = world.CreateActor("New");
    (void)fresh;
    EXPECT_FALSE(refs[1]);
    // destroying a parent takes the children; destroy after a delay runs on game time
    world.Destroy(wave, 0.5f);
    // 0.5 s is about 30 frames: after 20 the actors are still there, after 40 they are gone.
    Frames(20);
    EXPECT_TRUE(refs[0]);
    Frames(20);
    EXPECT_FALSE(refs[0]);
    EXPECT_FALSE(refs[2]);
}

// GetLive answers from the handle table what Get plus IsDestroying answers from the object; a slip in that
// bookkeeping would let a pooled copy read as gone, or a doomed one as in play.
TEST_F(WorldTest, LiveHandlesDropWhatIsBeingDestroyedAndComeBackWithAReusedCopy) {
    Actor* parent = world.CreateActor("Parent");
    Actor* child = world.CreateActor("Child", &parent->GetTransform());
    Ref<Actor> p = parent, c = child;
    Ref<Recorder> rec = child->AddComponent<Recorder>();
    Ref<Counter> kept = parent->AddComponent<Counter>();
    Ref<Transform> ct = &child->GetTransform();
    Frames(1);
    world.Destroy(rec.Get());
    EXPECT_NE(rec.Get(), nullptr);
    // Get and GetLive differ from the Destroy call until the end of the frame: the object still
    // exists but no longer counts as in play.
    EXPECT_EQ(rec.GetLive(), nullptr);
    EXPECT_EQ(c.GetLive(), child) << "its actor stays in play";
    world.Destroy(parent);
    // Destroying the parent marks everything below it at once: the parent, its child, the child's
    // transform and the parent's component.
    for (bool gone : {p.GetLive() == nullptr, c.GetLive() == nullptr, ct.GetLive() == nullptr,
                      kept.GetLive() == nullptr})
        EXPECT_TRUE(gone);
    EXPECT_EQ(c.Get(), child) << "still there until the end of the frame";
    // a component added to an actor on its way out is on its way out too
    EXPECT_EQ(Ref<Counter>(child->AddComponent<Counter>()).GetLive(), nullptr);
    Frames(1);
    EXPECT_EQ(c.Get(), nullptr);

    // a pooled copy: destroyed, parked, spawned again under new handles
    Actor* tpl = world.CreateTemplate("Shot", false);
    tpl->AddComponent<Counter>();
    Actor* first = world.Spawn(*tpl, Vec3{});
    // Taken in the first life. The object keeps its address when reused, so only the handle's own
    // record can tell the two lives apart.
    Ref<Actor> old = first;
    Ref<Counter> oldCounter = first->GetComponent<Counter>();
    world.Destroy(first);
    Frames(1);
    Actor* again = world.Spawn(*tpl, Vec3{});
    ASSERT_EQ(again, first) << "the parked copy is reused";
    EXPECT_EQ(old.GetLive(), nullptr);
    EXPECT_EQ(Ref<Actor>(again).GetLive(), again);
    EXPECT_EQ(oldCounter.GetLive(), nullptr);
    // Same memory as oldCounter, yet this handle is live because it was made in the new life.
    EXPECT_NE(Ref<Counter>(again->GetComponent<Counter>()).GetLive(), nullptr);
}

TEST_F(WorldTest, DestroySingleComponentKeepsActor) {
    Actor* a = world.CreateActor("A");
    auto* r = a->AddComponent<Recorder>();
    a->AddComponent<Counter>();
    Ref<Recorder> ref = r;
    Frames(1);
    world.Destroy(r);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(a->GetComponent<Counter>(), nullptr);
    // Only the Counter is left, so the list does not include the transform.
    EXPECT_EQ(a->Components().size(), 1u);
}

TEST_F(WorldTest, DelayedCallsFollowGameTimeAndOutliveInactivity) {
    Actor* a = world.CreateActor("A");
    auto* c = a->AddComponent<Counter>();
    c->Invoke("Tick", 0.5f);
    c->InvokeRepeating("Damage", 0.1f, 0.1f); // registered with a float argument: called with 0
    world.Time().TimeScale = 0;
    // Two seconds of unscaled time, four times the delay of Tick, so a timer that ignored the time
    // scale would have fired.
    Frames(120);
    EXPECT_EQ(c->ticks, 0) << "time scale 0 stops delayed calls";
    world.Time().TimeScale = 1;
    a->SetActive(false);
    // 0.5 s is exactly 30 frames; one more keeps rounding in the summed time from deciding the
    // result.
    Frames(31);
    EXPECT_EQ(c->ticks, 1) << "inactive actors keep their delayed calls";
    // A one-shot call is forgotten once it has run, while a repeating one stays pending until it
    // is cancelled.
    EXPECT_FALSE(c->IsInvoking("Tick"));
    EXPECT_TRUE(c->IsInvoking("Damage"));
    c->CancelInvoke("Damage");
    // Without a name the question covers every pending call of the component.
    EXPECT_FALSE(c->IsInvoking());
    c->InvokeRepeating("Tick", 0, 0.25f);
    Frames(61);
    EXPECT_EQ(c->ticks, 1 + 5); // t = 0, .25, .5, .75, 1.0
    c->CancelInvoke();
    Frames(60);
    EXPECT_EQ(c->ticks, 6);
    // they die with the component
    c->Invoke("Tick", 0.1f);
    world.Destroy(a);
    // Goes well past the 0.1 s delay, so a call that outlived its component would run on an object
    // that is gone. The old pointer is stale after this and gets a new Counter below.
    Frames(30);
    LogCapture log;
    c = world.CreateActor("B")->AddComponent<Counter>();
    c->Invoke("NoSuchOp", 0.1f);
    // No step runs after Invoke, so an unknown name is reported when the call is made and not when
    // it falls due.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchOp"));
}

TEST_F(WorldTest, NamedMessagesReachOnlyThatActor) {
    Actor* a = world.CreateActor("A");
    Actor* child = world.CreateActor("Child", &a->GetTransform());
    auto* ca = a->AddComponent<Counter>();
    auto* cc = child->AddComponent<Counter>();
    a->AddComponent<Recorder>(); // no handler: silent
    a->SendMessage("Damage", 2.5f);
    // The fixed-width type makes the argument an integer, to match the handler's int parameter.
    a->SendMessage("Row", std::int32_t{3});
    a->SendMessage("Nobody");
    EXPECT_FLOAT_EQ(ca->damage, 2.5f);
    EXPECT_EQ(ca->rows, 3);
    // A message goes to the components of the one actor and does not travel down to its children.
    EXPECT_FLOAT_EQ(cc->damage, 0);
    a->SetActive(false);
    a->SendMessage("Damage", 1.0f);
    EXPECT_FLOAT_EQ(ca->damage, 2.5f) << "dropped for inactive actors";
}

// ---- routines

struct Flag {
    bool* alive;
    explicit Flag(bool* a) : alive(a) { *alive = true; }
    ~Flag() { *alive = false; }
};

struct Runner : Component {
    std::vector<std::string> log;
    bool ownAlive = false;
    // Points at the component's own member, which is fine only while the component lives longer
    // than the routine.
    bool* alive = &ownAlive; // tests point this outside when the component will be gone
    Routine Inner() {
        log.push_back("inner");
        co_await NextFrame{};
        log.push_back("inner-done");
    }
    // Passes through each kind of wait in turn and logs after each, so the last entry tells which
    // wait the routine is in.
    Routine Main() {
        Flag f(alive);
        log.push_back("begin");
        co_await WaitSeconds{0.5};
        log.push_back("after-game");
        // Runs Inner at once up to its first wait; Main goes on only when Inner has finished.
        co_await Inner();
        log.push_back("after-inner");
        co_await WaitRealSeconds{0.5};
        log.push_back("after-real");
        // The condition reads a member through this, so the routine must not outlive its
        // component.
        co_await WaitUntil([this] { return go; });
        log.push_back("end");
    }
    bool go = false;
};

TEST_F(WorldTest, RoutinesWaitOnGameAndRealTimeAndNest) {
    auto* r = world.CreateActor("R")->AddComponent<Runner>();
    r->StartRoutine(r->Main());
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"})) << "runs synchronously to its first wait";
    // 29 frames are about 0.483 s, just short of the 0.5 s wait.
    Frames(29);
    EXPECT_EQ(r->log.size(), 1u);
    Frames(2);
    // One resume writes both after-game and inner, because nothing between them waits.
    EXPECT_EQ(r->log.back(), "inner");
    Frames(1);
    EXPECT_EQ(r->log.back(), "after-inner");
    world.Time().TimeScale = 0;
    // 31 frames are about 0.517 s of unscaled time, while game time stands still.
    Frames(31);
    EXPECT_EQ(r->log.back(), "after-real") << "real-time waits run at time scale 0";
    // The condition is still false, so more frames alone must not move the routine on.
    Frames(5);
    EXPECT_EQ(r->log.back(), "after-real");
    r->go = true;
    Frames(1);
    EXPECT_EQ(r->log.back(), "end");
    // Main has returned, so its local Flag is destroyed.
    EXPECT_FALSE(r->ownAlive);
}

TEST_F(WorldTest, RoutinesEndWithTheirActor) {
    Actor* a = world.CreateActor("A");
    auto* r = a->AddComponent<Runner>();
    // Lives in the test because it is read after the component is gone.
    bool alive = false;
    r->alive = &alive;
    r->StartRoutine(r->Main());
    EXPECT_TRUE(alive);
    a->SetActive(false);
    EXPECT_FALSE(alive) << "deactivation stops routines";
    a->SetActive(true);
    // A stopped routine does not resume on reactivation, so a new one is started.
    r->StartRoutine(r->Main());
    Frames(40); // inside the nested routine's wait
    EXPECT_TRUE(alive);
    world.Destroy(a);
    Frames(1);
    EXPECT_FALSE(alive);
}

// ---- copies

struct Part {
    Ref<Actor> target;
    std::vector<Ref<Transform>> points;
};

// One field for each place a reference can hide from the copier. A reference into the copied
// hierarchy must lead to the copy's own part, and any other must stay as it is.
struct Wiring : Component {
    Ref<Transform> muzzle;           // inside the hierarchy
    Ref<Actor> outside;              // an outside actor
    std::vector<Ref<Actor>> list;    // a vector
    Part nested;                     // a nested record
    std::vector<Part> parts;         // records in a vector
    std::function<Actor*()> lookup;  // a closure holding a handle
    int value = 0;
};

TEST_F(WorldTest, CopiesRemapReferencesInsideAndKeepOutside) {
    Actor* outsider = world.CreateActor("Player");
    Actor* tpl = world.CreateTemplate("Ship");
    tpl->GetTransform().SetLocalPosition({1, 2, 0});
    Actor* gun = world.CreateActor("Gun", &tpl->GetTransform());
    // Inactive on purpose: the copy must keep this flag and still find references to the gun and
    // the tip below it.
    gun->SetActive(false);
    gun->SetLayer(10);
    gun->SetTag("PowerUp");
    Actor* tip = world.CreateActor("Tip", &gun->GetTransform());
    auto* w = tpl->AddComponent<Wiring>();
    w->muzzle = &tip->GetTransform();
    w->outside = outsider;
    // Mixes a child, an outsider and the root itself, so each element has to be decided by its own
    // target.
    w->list = {gun, outsider, tpl};
    w->nested = {gun, {&tip->GetTransform(), &outsider->GetTransform()}};
    w->parts = {{tip, {}}, {outsider, {}}};
    Ref<Actor> captured = tip;
    // The handle sits inside the closure, where no named field leads to it, and still has to be
    // remapped.
    w->lookup = [captured] { return captured.Get(); };
    w->value = 42;

    // Passing a component copies the whole hierarchy and returns the matching component. The
    // position applies to the root.
    auto* copy = world.Instantiate(*w, Vec3{5, 6, 0});
    ASSERT_NE(copy, nullptr);
    Actor& root = copy->GetActor();
    ASSERT_NE(&root, tpl);
    Actor& cgun = root.GetTransform().GetChild(0)->GetActor();
    Actor& ctip = cgun.GetTransform().GetChild(0)->GetActor();
    EXPECT_EQ(copy->value, 42);
    EXPECT_EQ(copy->muzzle.Get(), &ctip.GetTransform());
    EXPECT_EQ(copy->outside.Get(), outsider);
    EXPECT_EQ(copy->list[0].Get(), &cgun);
    EXPECT_EQ(copy->list[1].Get(), outsider);
    EXPECT_EQ(copy->list[2].Get(), &root);
    EXPECT_EQ(copy->nested.target.Get(), &cgun);
    EXPECT_EQ(copy->nested.points[0].Get(), &ctip.GetTransform());
    EXPECT_EQ(copy->nested.points[1].Get(), &outsider->GetTransform());
    EXPECT_EQ(copy->parts[0].target.Get(), &ctip);
    EXPECT_EQ(copy->parts[1].target.Get(), outsider);
    EXPECT_EQ(copy->lookup(), &ctip);
    EXPECT_EQ(w->muzzle.Get(), &tip->GetTransform()) << "the template is untouched";
    // fields of actors are copied too
    EXPECT_FALSE(cgun.ActiveSelf());
    EXPECT_EQ(cgun.Layer(), 10);
    EXPECT_EQ(cgun.Tag(), "PowerUp");
    EXPECT_EQ(root.GetTransform().Position(), (Vec3{5, 6, 0}));
    // The copy of a template comes out as an ordinary active actor, while its gun keeps its own
    // inactive flag.
    EXPECT_TRUE(root.ActiveInHierarchy());
    EXPECT_FALSE(root.IsTemplate());
}

TEST_F(WorldTest, CopyPlacements) {
    Actor* tpl = world.CreateTemplate("T");
    tpl->GetTransform().SetLocalPosition({1, 2, 3});
    tpl->GetTransform().SetLocalRotation(Quat::Euler(0, 0, 30));
    Actor* parent = world.CreateActor("Parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    auto near = [](Vec3 a, Vec3 b) { return (a - b).Length() < 1e-4f; };

    EXPECT_TRUE(near(world.Instantiate(*tpl)->GetTransform().Position(), {1, 2, 3}));
    Actor* p = world.Instantiate(*tpl, Vec3{4, 4, 0});
    EXPECT_TRUE(near(p->GetTransform().Position(), {4, 4, 0}));
    // Giving only a position leaves the template's rotation in place.
    EXPECT_NEAR(p->GetTransform().EulerAngles().z, 30, 1e-3);
    Actor* pr = world.Instantiate(*tpl, Vec3{0, 1, 0}, Quat::Euler(0, 0, 90));
    EXPECT_NEAR(pr->GetTransform().EulerAngles().z, 90, 1e-3);
    Actor* under = world.Instantiate(*tpl, &parent->GetTransform());
    // The local position (1, 2, 3) is kept and read under a parent at (10, 0, 0), which gives (11,
    // 2, 3).
    EXPECT_TRUE(near(under->GetTransform().Position(), {11, 2, 3})) << "local values kept under the parent";
    EXPECT_EQ(parent->GetTransform().ChildCount(), 1);
    // With true the world pose is kept instead, so the local position has to become (-9, 2, 3).
    Actor* stays = world.Instantiate(*tpl, &parent->GetTransform(), true);
    EXPECT_TRUE(near(stays->GetTransform().Position(), {1, 2, 3}));
}

// ---- transforms

TEST_F(WorldTest, ReparentKeepsWorldOrLocalPose) {
    Actor* a = world.CreateActor("A");
    a->GetTransform().SetPosition({10, 0, 0});
    a->GetTransform().SetRotation(Quat::Euler(0, 0, 90));
    a->GetTransform().SetLocalScale({2, 2, 2});
    Actor* b = world.CreateActor("B");
    b->GetTransform().SetPosition({1, 1, 0});
    b->GetTransform().SetParent(&a->GetTransform(), true);
    Vec3 p = b->GetTransform().Position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 1, 1e-4);
    Vec3 lp = b->GetTransform().LocalPosition(); // (1-10, 1) rotated by -90 and halved
    // The offset (-9, 1) turned by -90 degrees is (1, 9), and divided by the parent's scale of 2
    // it is (0.5, 4.5).
    EXPECT_NEAR(lp.x, 0.5f, 1e-4);
    EXPECT_NEAR(lp.y, 4.5f, 1e-4);
    Actor* c = world.CreateActor("C");
    c->GetTransform().SetLocalPosition({1, 0, 0});
    // Here the local values stay and the world pose moves: (1, 0, 0) is scaled to 2, turned onto
    // +y and added to (10, 0, 0), giving (10, 2, 0).
    c->GetTransform().SetParent(&a->GetTransform(), false);
    p = c->GetTransform().Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    Vec3 up = a->GetTransform().Up();
    EXPECT_NEAR(up.x, -1, 1e-5);
    // sibling order and a rotation about a local axis
    EXPECT_EQ(c->GetTransform().SiblingIndex(), 1);
    c->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(a->GetTransform().GetChild(0), &c->GetTransform());
    a->GetTransform().Rotate(Vec3::Forward(), 90);
    EXPECT_NEAR(a->GetTransform().EulerAngles().z, 180, 1e-3);
    // moving the parent moves the cached world position of the child
    a->GetTransform().SetPosition({0, 0, 0});
    // With the parent at the origin, turned by 180 degrees and scaled by 2, the local (1, 0, 0)
    // lands at (-2, 0, 0).
    EXPECT_NEAR(c->GetTransform().Position().x, -2, 1e-4);
    // no cycles
    a->GetTransform().SetParent(&c->GetTransform());
    // C is already below A, so the request is refused and A stays a root.
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);
}

// World poses are cached and only a transform that is not already stale marks its subtree: whatever mix of
// writes and partial reads came before, every read must match the pose worked out from scratch, and a version
// kept with a read must move once anything above moves.
TEST_F(WorldTest, CachedWorldPosesFollowEveryWriteWhateverWasReadBetween) {
    Actor* root = world.CreateActor("Root");
    Actor* a = world.CreateActor("A", &root->GetTransform());
    Actor* b = world.CreateActor("B", &a->GetTransform());
    Actor* c = world.CreateActor("C", &root->GetTransform());
    b->GetTransform().SetLocalPosition({1, 0, 0});
    c->GetTransform().SetLocalPosition({0, 2, 0});
    // Works the position out from local values only, climbing the parents and applying scale,
    // rotation and offset at each. It reads no cached pose, so a stale cache cannot hide in the
    // expected value.
    auto scratch = [](const Transform& t) {
        Vec3 p = t.LocalPosition();
        for (const Transform* u = t.Parent(); u; u = u->Parent())
            p = u->LocalPosition() + u->LocalRotation() * Scale(u->LocalScale(), p);
        return p;
    };
    Transform& R = root->GetTransform();
    Transform& A = a->GetTransform();
    Transform& B = b->GetTransform();
    Transform& C = c->GetTransform();
    // Each case makes one write, maybe reads one transform so that only part of the tree is fresh,
    // and then makes a last write. Cases run on the same tree and build on each other, which is
    // fine because the expected value is worked out anew.
    struct Case {
        const char* what;
        std::function<void()> writes;
        Transform* readFirst; // read before the last write, or null
        std::function<void()> last;
    };
    const Case cases[] = {
        {"parent moved twice", [&] { R.SetLocalPosition({1, 0, 0}); }, nullptr, [&] { R.SetLocalPosition({2, 0, 0}); }},
        {"child then parent", [&] { B.SetLocalPosition({0, 3, 0}); }, nullptr, [&] { A.SetLocalRotation(Quat::Euler(0, 0, 90)); }},
        {"sibling read between", [&] { A.SetLocalScale({2, 2, 2}); }, &C, [&] { R.SetLocalPosition({-1, 4, 0}); }},
        {"middle read between", [&] { R.SetLocalRotation(Quat::Euler(0, 0, 30)); }, &A, [&] { R.SetLocalPosition({5, 0, 0}); }},
        {"leaf read between", [&] { A.SetLocalPosition({0, 0, 1}); }, &B, [&] { A.SetLocalPosition({1, 1, 1}); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Clears every stale mark first, so each case starts from a known cache state.
        for (Transform* t : {&R, &A, &B, &C}) (void)t->Position(); // everything fresh
        const std::uint32_t seen = B.Version();
        k.writes();
        if (k.readFirst) (void)k.readFirst->Position();
        k.last();
        // Checked before any position is read again: the write itself must change the version, or
        // someone holding an old one would miss the move.
        EXPECT_NE(B.Version(), seen);
        // Starts with the deepest transform, which must bring its stale ancestors up to date
        // itself.
        for (Transform* t : {&B, &C, &A, &R}) {
            const Vec3 got = t->Position(), want = scratch(*t);
            EXPECT_LT((got - want).Length(), 1e-4f) << t->GetActor().Name();
        }
    }
}

// ---- finding

TEST_F(WorldTest, FindingByNameKindAndTag) {
    Actor* a = world.CreateActor("Camera");
    a->SetTag("MainCamera");
    Actor* hidden = world.CreateActor("Hidden");
    hidden->AddComponent<Counter>();
    hidden->SetActive(false);
    Actor* tplHolder = world.CreateTemplate("Tpl");
    tplHolder->AddComponent<Counter>();
    Actor* shown = world.CreateActor("Shown", &a->GetTransform());
    shown->AddComponent<Counter>();
    EXPECT_EQ(world.FindActor("Shown"), shown);
    EXPECT_EQ(world.FindActor("Hidden"), nullptr);
    EXPECT_EQ(world.FindActor("Tpl"), nullptr);
    // Found through the MainCamera tag, not through the name.
    EXPECT_EQ(world.MainCamera(), a);
    EXPECT_EQ(world.FindAll<Counter>().size(), 1u);
    // The flag adds the inactive Hidden but not the template, so the count is 2 and not 3.
    EXPECT_EQ(world.FindAll<Counter>(true).size(), 2u);
    EXPECT_EQ(world.FindFirst<Counter>()->GetActor().Name(), "Shown");
    EXPECT_EQ(a->GetComponentInChildren<Counter>(), shown->GetComponent<Counter>());
    shown->SetActive(false);
    // The search inside a hierarchy skips inactive actors in the same way unless asked for them.
    EXPECT_EQ(a->GetComponentInChildren<Counter>(), nullptr);
    EXPECT_NE(a->GetComponentInChildren<Counter>(true), nullptr);
}

// ---- execution order

std::vector<std::string> g_order;
// The constant is declared per type and puts this kind ahead of Late, which declares none.
struct Early : Component {
    static constexpr int kExecutionOrder = -10;
    void Start() override { g_order.push_back("early-start"); }
    void Update() override { g_order.push_back("early-update"); }
    void LateUpdate() override { g_order.push_back("early-late"); }
};
struct Late : Component {
    void Start() override { g_order.push_back("late-start"); }
    void Update() override { g_order.push_back("late-update"); }
    void LateUpdate() override { g_order.push_back("late-late"); }
};

TEST_F(WorldTest, ExecutionOrderPerKind) {
    g_order.clear();
    // the later kind is registered first, so only its declared order can put Early ahead
    world.CreateActor("L")->AddComponent<Late>();
    world.CreateActor("E")->AddComponent<Early>();
    // One step covers first frames, updates and late updates, so the list shows each phase
    // finishing for both kinds before the next begins.
    world.Step(0.016);
    // first frames run in creation order; updates follow the kind order
    const std::vector<std::string> want{"late-start",   "early-start", "early-update",
                                        "late-update",  "early-late",  "late-late"};
    EXPECT_EQ(g_order, want);
}

// ---- singletons and scenes

struct Manager : Component {
    static inline Ref<Manager> Instance;
    bool duplicate = false;
    void Created() override { duplicate = !BecomeSingleton(Instance, *this); }
    void Destroyed() override { g_events.push_back("manager:destroyed"); }
};

TEST_F(WorldTest, SingletonsPersistAndDuplicatesDestroyThemselves) {
    // Static state may be left over from another test, so it is cleared before the first scene
    // loads.
    Manager::Instance = nullptr;
    Actor* scene1Thing = nullptr;
    world.RegisterScene("One", [&](World& w) {
        w.CreateActor("Services")->AddComponent<Manager>();
        // Captured by reference and overwritten each time the scene is built, so the test takes
        // its own handle to the first Level before loading again.
        scene1Thing = w.CreateActor("Level");
        scene1Thing->AddComponent<Recorder>()->tag = "level";
    });
    world.RegisterScene("Two", [&](World& w) { w.CreateActor("Other"); });
    ASSERT_TRUE(world.LoadSceneNow("One"));
    Manager* first = Manager::Instance.Get();
    ASSERT_NE(first, nullptr);
    Ref<Actor> level = scene1Thing;
    std::string loaded;
    world.SceneLoaded.Add([&](const std::string& n) { loaded = n; });
    world.LoadScene("Two");
    EXPECT_EQ(world.ActiveSceneName(), "One") << "loads at the end of the frame";
    world.Step(0.016);
    EXPECT_EQ(world.ActiveSceneName(), "Two");
    EXPECT_EQ(loaded, "Two");
    // An ordinary actor goes with its scene, unlike the singleton.
    EXPECT_FALSE(level);
    EXPECT_EQ(Manager::Instance.Get(), first) << "persistent actors survive";
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "level:destroyed"), g_events.end());
    // a duplicate arriving with a scene destroys itself
    world.LoadSceneNow("One");
    // The duplicate's destruction is deferred, so it needs a step before the count below is right.
    world.Step(0.016);
    EXPECT_EQ(Manager::Instance.Get(), first);
    EXPECT_EQ(world.FindAll<Manager>().size(), 1u);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "manager:destroyed"), 1)
        << "only the duplicate's destroy hook runs; the persistent one never";
    world.ReloadScene();
    // The reload is carried out by this step, like a load by name.
    world.Step(0.016);
    EXPECT_EQ(world.ActiveSceneName(), "One");
}

TEST_F(WorldTest, BackgroundLoadReportsProgressAndWaitsForActivation) {
    int prepared = 0;
    SceneDef def;
    def.build = [](World& w) { w.CreateActor("MenuRoot"); };
    // Preparation is cut into pieces so the loader can spread them over frames.
    for (int i = 0; i < 3; ++i) def.prepare.push_back([&] { ++prepared; });
    world.RegisterScene("Menu", def);
    auto op = world.LoadSceneAsync("Menu");
    // Holds the scene back after it is prepared; without this it would become active as soon as it
    // could.
    op->AllowActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        world.Step(0.016);
        progress.push_back(op->Progress());
    }
    EXPECT_EQ(prepared, 3);
    // Each step runs one of the three pieces, and preparation fills the first 0.9 of the range:
    // 0.3, then 0.6, then 0.9. The last 0.1 belongs to activation.
    EXPECT_FLOAT_EQ(progress[0], 0.3f);
    EXPECT_FLOAT_EQ(progress[2], 0.9f);
    EXPECT_FLOAT_EQ(progress[4], 0.9f);
    EXPECT_FALSE(op->IsDone());
    // While activation is held the build function has not run, so nothing of the new scene can be
    // seen.
    EXPECT_EQ(world.FindActor("MenuRoot"), nullptr);
    op->AllowActivation = true;
    world.Step(0.016);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(world.ActiveSceneName(), "Menu");
    EXPECT_NE(world.FindActor("MenuRoot"), nullptr);
}

TEST_F(WorldTest, DigestFollowsState) {
    Actor* a = world.CreateActor("A");
    std::uint64_t d0 = world.Digest();
    a->GetTransform().SetPosition({0, 1, 0});
    std::uint64_t d1 = world.Digest();
    EXPECT_NE(d0, d1);
    a->GetTransform().SetPosition({0, 0, 0});
    // Moving back restores the first value, so the digest depends on the present state and not on
    // how many writes led there.
    EXPECT_EQ(world.Digest(), d0);
}

} // namespace

namespace {

// A service that adds itself to the fixed-step phase when made and takes itself out when
// destroyed, so the world never runs one that is gone. The static counters add up over all worlds.
struct Tracker : engine::System {
    explicit Tracker(engine::World& w) : world(w) {
        ++made;
        world.AddSystem(engine::Phase::FixedStep, this);
    }
    ~Tracker() override {
        world.RemoveSystem(this);
        ++gone;
    }
    void Run(engine::Phase, engine::World&) override { ++steps; }
    engine::World& world;
    int steps = 0;
    static inline int made = 0, gone = 0;
};

TEST(WorldServices, OnePerWorldRunInTheirPhaseAndEndWithTheWorld) {
    Tracker::made = Tracker::gone = 0;
    {
        engine::World a, b;
        Tracker& ta = a.Service<Tracker>();
        // The first request makes the service and later ones return the same object.
        EXPECT_EQ(&a.Service<Tracker>(), &ta);
        // Looking a service up does not create it, and the one in world a is not visible from b.
        EXPECT_EQ(b.FindService<Tracker>(), nullptr);
        b.Service<Tracker>();
        EXPECT_EQ(Tracker::made, 2);
        // Each step of 0.02 s gives exactly one fixed step, hence five runs. Another step length
        // could give more or fewer.
        for (int i = 0; i < 5; ++i) a.Step(0.02);
        EXPECT_EQ(ta.steps, 5);
        EXPECT_EQ(a.Digest(), engine::World().Digest()) << "services are not actors";
    }
    // Both worlds have left the scope, and each destroyed its own service.
    EXPECT_EQ(Tracker::gone, 2);
}

} // namespace
