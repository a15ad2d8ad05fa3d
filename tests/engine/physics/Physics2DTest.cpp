/*
 * Runs small scenes through a World and checks what its Physics2D reports, both by contact
 * callbacks and by casts and overlap queries. Scenes are built with the fixture's helpers; each
 * Step advances one fixed physics step, and Probe components write the callbacks they hear into
 * one shared log, which Count then searches. The log lives outside the world, so it can still be
 * read after a Probe's actor is destroyed. Contacts appear only after a Step, while several tests
 * query straight after a change, with no Step between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

using namespace engine;

namespace {

// Shared by the Probes of a scene in order of delivery. SetUp empties it, since counts would
// otherwise carry over from one test to the next.
std::vector<std::string> g_log;

// Records every contact it hears as "<actor>:<kind> <other actor>"; can hide or destroy on a contact.
class Probe final : public Component, public ContactListener2D {
public:
    bool destroySelfOnEnter = false;
    bool destroyOtherOnEnter = false;
    bool hideOtherOnStay = false;
    void OnTriggerEnter2D(Collider2D& o) override {
        Log("trigger-enter", o);
        // The callback goes on after destroying its own actor: it still calls GetWorld() and reads
        // o. Destroy therefore has to leave both actors usable until the callback returns.
        if (destroySelfOnEnter) GetWorld().Destroy(&GetActor());
        if (destroyOtherOnEnter) GetWorld().Destroy(&o.GetActor());
    }
    void OnTriggerStay2D(Collider2D& o) override {
        Log("trigger-stay", o);
        if (hideOtherOnStay) o.GetActor().SetActive(false);
    }
    void OnTriggerExit2D(Collider2D& o) override { Log("trigger-exit", o); }
    // The collider in the event is the other side's, so the line names the actor holding that
    // collider, which may be a child of the body's actor.
    void OnCollisionEnter2D(const Collision2D& c) override { Log("collision-enter", *c.collider); }
    void OnCollisionExit2D(const Collision2D& c) override { Log("collision-exit", *c.collider); }

private:
    void Log(const char* what, Collider2D& other) {
        g_log.push_back(GetActor().Name() + ":" + what + " " + other.GetActor().Name());
    }
};

class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    // One frame of exactly one fixed step.
    void Step(int n = 1) {
        // With 0.02 seconds per step, a velocity of 50 moves a body 1 unit per step; the distances
        // in the tests rest on this.
        for (int i = 0; i < n; ++i)
            world.Step(0.02);
    }
    // Builds a circle without a body, so it stays put unless a test moves it or adds a
    // Rigidbody2D. Without a probe it still takes part in contacts and queries but logs nothing
    // itself. The world owns the returned actor.
    Actor* Circle(const char* name, Vec2 at, float r, int layer, bool trigger, bool probe = true) {
        Actor* a = world.CreateActor(name);
        a->SetLayer(layer);
        a->GetTransform().SetPosition(Vec3{at});
        auto* c = a->AddComponent<CircleCollider2D>();
        c->SetRadius(r);
        c->SetTrigger(trigger);
        if (probe) a->AddComponent<Probe>();
        return a;
    }
    // The size is the full width and height, centred on the position: height 0.1 at y 20 spans
    // 19.95 to 20.05. The box is left solid, so it gives collision events against other solid
    // colliders.
    Actor* Box(const char* name, Vec2 at, Vec2 size, int layer, bool probe = true) {
        Actor* a = world.CreateActor(name);
        a->SetLayer(layer);
        a->GetTransform().SetPosition(Vec3{at});
        a->AddComponent<BoxCollider2D>()->SetSize(size);
        if (probe) a->AddComponent<Probe>();
        return a;
    }
    // Compares whole lines, so the text must match Probe::Log's format exactly; a misspelt line
    // counts 0 and would let an expected 0 pass.
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(g_log.begin(), g_log.end(), line));
    }
    World world;
};

} // namespace

TEST_F(Physics2DTest, SweepFindsAFastBulletCrossingAThinTarget) {
    // 0.1 units thick, crossed in one frame by a bullet moving 30 units
    Box("Wall", {0, 20}, {4, 0.1f}, 10, false);
    Step();
    auto& physics = Physics2D::Of(world);
    RaycastHit2D hit = physics.CircleCast({0.5f, 5}, 0.2f, {0, 1}, 30, LayerBit(10));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->GetActor().Name(), "Wall");
    // The distance is how far the circle's centre travels before its edge touches: the wall's
    // lower face is at 19.95, the centre stops at 19.75, and 19.75 - 5 = 14.75.
    EXPECT_NEAR(hit.distance, 20 - 0.05f - 0.2f - 5, 1e-4f);
    // The hit point lies on the wall's face, not at the circle's centre.
    EXPECT_NEAR(hit.point.y, 19.95f, 1e-4f);
    // From y 5 a length of 14 ends at 19, short of the face at 19.95.
    EXPECT_FALSE(physics.Raycast({0.5f, 5}, {0, 1}, 14, LayerBit(10))) << "stops short";
    EXPECT_FALSE(physics.Raycast({0.5f, 5}, {0, 1}, 30, LayerBit(11))) << "another layer";
    // a target moved by its transform this frame is found where it is now
    world.FindActor("Wall")->GetTransform().SetPosition({0, 10, 0});
    Step();
    hit = physics.Raycast({0.5f, 5}, {0, 1}, 30, LayerBit(10));
    ASSERT_TRUE(hit);
    // The box centred at 10 has its lower face at 9.95, and 9.95 - 5 = 4.95.
    EXPECT_NEAR(hit.distance, 4.95f, 1e-4f);
}

TEST_F(Physics2DTest, TriggerStayFiresEveryStepWhileOverlappingThenExitOnce) {
    Actor* bullet = Circle("Bullet", {-5, 0}, 0.3f, 11, true);
    Circle("Player", {0, 0}, 0.5f, 0, false);
    Step(2);
    EXPECT_TRUE(g_log.empty());
    // The centres are now 0.2 apart, well within the radius sum of 0.8. One trigger in the pair is
    // enough to make both sides hear trigger events.
    bullet->GetTransform().SetPosition({0.2f, 0, 0});
    Step(5);
    EXPECT_EQ(Count("Bullet:trigger-enter Player"), 1);
    EXPECT_EQ(Count("Player:trigger-enter Bullet"), 1);
    // Five stays in five steps means the step that sends the enter also sends a stay.
    EXPECT_EQ(Count("Bullet:trigger-stay Player"), 5);
    EXPECT_EQ(Count("Player:trigger-stay Bullet"), 5);
    bullet->GetTransform().SetPosition({5, 0, 0});
    // Steps on past the separation, so that a repeated exit would show in the count.
    Step(3);
    EXPECT_EQ(Count("Player:trigger-exit Bullet"), 1);
    EXPECT_EQ(Count("Player:trigger-stay Bullet"), 5);
}

TEST_F(Physics2DTest, LayerMatrixDecidesWhichContactsHappen) {
    Physics2D::Of(world).IgnoreLayerCollision(11, 12);
    // All three circles overlap one another: the widest gap, Coin to Magnet, is 1 against a radius
    // sum of 2. Only the layer matrix can keep a pair silent.
    Circle("Shot", {0, 0}, 1, 11, true);
    Circle("Coin", {0.5f, 0}, 1, 12, true);
    Circle("Magnet", {-0.5f, 0}, 1, 13, true);
    Step();
    EXPECT_EQ(Count("Shot:trigger-enter Coin"), 0);
    EXPECT_EQ(Count("Coin:trigger-enter Shot"), 0);
    EXPECT_EQ(Count("Coin:trigger-enter Magnet"), 1);
    EXPECT_EQ(Count("Shot:trigger-enter Magnet"), 1);
    // Set as (11, 12) and read as (12, 11): the matrix is symmetric.
    EXPECT_TRUE(Physics2D::Of(world).GetIgnoreLayerCollision(12, 11));
}

TEST_F(Physics2DTest, ChildColliderReportsToItsActorAndToTheBodysActor) {
    Actor* player = world.CreateActor("Player");
    player->AddComponent<Rigidbody2D>();
    player->AddComponent<Probe>();
    Actor* hurt = world.CreateActor("Hurt", &player->GetTransform());
    hurt->GetTransform().SetLocalPosition({0, 1, 0});
    hurt->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    hurt->AddComponent<Probe>();
    // The box's lower face is at y 1, and the Hurt circle reaches from 0.7 to 1.3, so they
    // overlap. Player has no collider of its own and hears of this only through its body.
    Box("Enemy", {0, 1.5f}, {1, 1}, 10);
    Step();
    EXPECT_EQ(Count("Hurt:collision-enter Enemy"), 1);
    EXPECT_EQ(Count("Player:collision-enter Enemy"), 1);
    EXPECT_EQ(Count("Enemy:collision-enter Hurt"), 1);
    // the body moves the child collider: away from the enemy, the contact ends for both
    player->GetComponent<Rigidbody2D>()->velocity = {0, -100};
    Step();
    // A velocity of -100 for 0.02 seconds moves the body by -2, taking the child from y 1 to -1.
    EXPECT_NEAR(hurt->GetTransform().Position().y, -1, 1e-4f);
    EXPECT_EQ(Count("Player:collision-exit Enemy"), 1);
    EXPECT_EQ(Count("Hurt:collision-exit Enemy"), 1);
}

TEST_F(Physics2DTest, DestroyingOrHidingInsideCallbacksIsSafe) {
    // three bullets on one enemy: the first to hear of it destroys itself and the enemy
    Physics2D::Of(world).IgnoreLayerCollision(11, 11);
    Actor* enemy = Circle("Enemy", {0, 0}, 1, 10, false);
    // The bullets share one spot inside the enemy and their layer ignores itself, so the only
    // contacts are bullet to enemy. The checks below depend on B1's contact being delivered first.
    for (const char* n : {"B1", "B2", "B3"}) {
        Actor* b = Circle(n, {0.1f, 0.1f}, 0.2f, 11, true);
        b->GetComponent<Probe>()->destroySelfOnEnter = true;
        b->GetComponent<Probe>()->destroyOtherOnEnter = true;
    }
    Step(3);
    EXPECT_EQ(world.FindActor("Enemy"), nullptr);
    EXPECT_EQ(world.FindActor("B1"), nullptr);
    EXPECT_NE(world.FindActor("B2"), nullptr) << "the enemy was gone before B2 heard of it";
    // once B1 has destroyed the enemy, nothing more is heard about either of them
    EXPECT_EQ(Count("B1:trigger-enter Enemy"), 1);
    EXPECT_EQ(Count("B2:trigger-enter Enemy"), 0);
    EXPECT_EQ(Count("Enemy:trigger-stay B1"), 0);
    // B2 and B3 remain; the colliders of B1 and the enemy are gone from the count.
    EXPECT_EQ(Physics2D::Of(world).ColliderCount(), 2u);
    (void)enemy;

    // a shield that hides what stays in it: the hidden one leaves queries and gets no more contacts
    g_log.clear();
    // Placed 20 units away, out of reach of the two bullets that are left.
    Actor* shield = Circle("Shield", {20, 0}, 2, 0, true);
    shield->GetComponent<Probe>()->hideOtherOnStay = true;
    Actor* rock = Circle("Rock", {20.5f, 0}, 0.5f, 10, false);
    Step(3);
    EXPECT_FALSE(rock->ActiveSelf());
    // The shield's first stay hides the rock before the rock's own stay is delivered, so that one
    // is dropped, yet the shield still gets its exit.
    EXPECT_EQ(Count("Shield:trigger-stay Rock"), 1);
    EXPECT_EQ(Count("Rock:trigger-stay Shield"), 0);
    EXPECT_EQ(Count("Shield:trigger-exit Rock"), 1);
    EXPECT_FALSE(Physics2D::Of(world).Raycast({20.5f, -5}, {0, 1}, 10, LayerBit(10)));
    rock->SetActive(true);
    // No step runs between showing the rock and this ray, so SetActive must take effect for
    // queries at once.
    EXPECT_TRUE(Physics2D::Of(world).Raycast({20.5f, -5}, {0, 1}, 10, LayerBit(10))) << "shown again";
}

TEST_F(Physics2DTest, BodiesMoveByVelocityAndSizesChangeAtRunTime) {
    Actor* diver = Circle("Diver", {0, 10}, 0.5f, 10, false);
    diver->AddComponent<Rigidbody2D>()->velocity = {0, -50};
    Actor* player = Circle("Player", {0, 0}, 0.6f, 0, false);
    // Magnet and Coin are 5 apart: radii of 0.5 and 0.2 do not reach, but a radius of 6 does.
    Actor* magnet = Circle("Magnet", {0, -30}, 0.5f, 13, true);
    Circle("Coin", {0, -25}, 0.2f, 12, true);
    Step(8); // 8 steps of 1 unit each: the diver reaches the player
    EXPECT_NEAR(diver->GetTransform().Position().y, 2, 1e-3f);
    EXPECT_EQ(Count("Player:collision-enter Diver"), 0);
    // After eight steps the diver is at y 2, outside the radius sum of 1.1; the ninth puts it at y
    // 1 and starts the contact.
    Step(1);
    EXPECT_EQ(Count("Player:collision-enter Diver"), 1);
    EXPECT_EQ(Count("Magnet:trigger-enter Coin"), 0);
    magnet->GetComponent<CircleCollider2D>()->SetRadius(6);
    Step();
    EXPECT_EQ(Count("Magnet:trigger-enter Coin"), 1);
    (void)player;
}

TEST_F(Physics2DTest, QueriesReportEverythingAlongTheCastNearestFirst) {
    Circle("Near", {0, 5}, 0.5f, 10, false, false);
    Box("Far", {0, 9}, {2, 2}, 10, false);
    Circle("Start", {0, 0}, 1, 11, true, false);
    Circle("Aside", {3, 7}, 0.5f, 10, false, false);
    auto& physics = Physics2D::Of(world);
    std::vector<RaycastHit2D> hits;
    // Start is a trigger and is still reported, so casts do not skip triggers. Aside is 3 to the
    // side, beyond 0.25 + 0.5.
    ASSERT_EQ(physics.CircleCastAll({0, 0}, 0.25f, {0, 1}, 20, kAllLayers, hits), 3);
    EXPECT_EQ(hits[0].collider->GetActor().Name(), "Start");
    EXPECT_EQ(hits[0].distance, 0) << "a cast reports what it starts in";
    EXPECT_EQ(hits[1].collider->GetActor().Name(), "Near");
    EXPECT_EQ(hits[2].collider->GetActor().Name(), "Far");
    // Now 2.6 + 0.5 = 3.1 reaches Aside, while the layer mask drops Start.
    ASSERT_EQ(physics.CircleCastAll({0, 0}, 2.6f, {0, 1}, 20, LayerBit(10), hits), 3)
        << "wide enough for Aside";
    std::vector<Collider2D*> around;
    // Near is 2 away against 2.1 and Far's lower face is 1 away, so both count; Aside at distance
    // 3 does not.
    EXPECT_EQ(physics.OverlapCircleAll({0, 7}, 1.6f, LayerBit(10), around), 2);
    world.Destroy(world.FindActor("Near"));
    EXPECT_EQ(physics.Raycast({0, 2}, {0, 1}, 20, LayerBit(10)).collider->GetActor().Name(), "Far")
        << "what is being destroyed is no longer hit";
}

TEST_F(Physics2DTest, CollidersOfOneBodyNeverTouchEachOther) {
    Actor* player = world.CreateActor("Player");
    player->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    player->AddComponent<Probe>();
    Actor* magnet = world.CreateActor("Magnet", &player->GetTransform());
    magnet->SetLayer(13);
    auto* m = magnet->AddComponent<CircleCollider2D>();
    m->SetRadius(3);
    m->SetTrigger(true);
    magnet->AddComponent<Probe>();
    Step();
    EXPECT_EQ(Count("Player:trigger-enter Magnet"), 1) << "no body yet: two separate colliders";
    // Adding a body to the parent joins the child's collider to it at run time, which ends the
    // contact already under way between the two.
    player->AddComponent<Rigidbody2D>();
    Step();
    EXPECT_EQ(Count("Player:trigger-exit Magnet"), 1) << "one body now";
    // At distance 2 the coin is within the magnet's 3.2 but outside the player's own 0.7, so
    // Player can hear of it only through the child collider.
    Circle("Coin", {2, 0}, 0.2f, 12, true);
    Step();
    EXPECT_EQ(Count("Player:trigger-enter Coin"), 1) << "the magnet's contact reaches the body's actor";
    magnet->GetTransform().SetParent(nullptr);
    Step();
    EXPECT_EQ(Count("Player:trigger-enter Magnet"), 2) << "taken off the body, it is a stranger again";
}

TEST_F(Physics2DTest, CollidersOfOneBodyStayApartAfterReEnablingOrANewGrid) {
    Actor* player = world.CreateActor("Player");
    player->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    player->AddComponent<Rigidbody2D>();
    player->AddComponent<Probe>();
    Actor* magnet = world.CreateActor("Magnet", &player->GetTransform());
    auto* m = magnet->AddComponent<CircleCollider2D>();
    m->SetRadius(3);
    m->SetTrigger(true);
    Step();
    // A step runs between off and on, so physics works through the disabled state before the
    // collider returns and must find its body again.
    m->SetEnabled(false);
    Step();
    m->SetEnabled(true);
    Step();
    EXPECT_EQ(Count("Player:trigger-enter Magnet"), 0) << "switched off and on, still one body";
    magnet->SetActive(false);
    Step();
    magnet->SetActive(true);
    Step();
    EXPECT_EQ(Count("Player:trigger-enter Magnet"), 0) << "hidden and shown, still one body";
    Physics2D::Of(world).SetGrid(GridSpec{});
    Step();
    EXPECT_EQ(Count("Player:trigger-enter Magnet"), 0) << "moved to another grid, still one body";
}

TEST_F(Physics2DTest, AnotherGridKeepsEveryColliderAndItsContacts) {
    Circle("A", {100, 100}, 1, 0, true);
    Circle("B", {100.5f, 100}, 1, 0, false);
    Step();
    EXPECT_EQ(Count("A:trigger-enter B"), 1);
    GridSpec small;
    small.origin = {0, 0};
    small.size = {4, 4};
    small.cellSize = 1;
    Physics2D::Of(world).SetGrid(small); // both now far outside the grid, in its border cells
    Step();
    // One stay from the step before the grid change and one from the step after it.
    EXPECT_EQ(Count("A:trigger-stay B"), 2);
    EXPECT_EQ(Count("A:trigger-enter B"), 1) << "the contact carries on, it does not start again";
    EXPECT_EQ(Count("A:trigger-exit B"), 0);
    EXPECT_TRUE(Physics2D::Of(world).Raycast({90, 100}, {1, 0}, 20));
}
