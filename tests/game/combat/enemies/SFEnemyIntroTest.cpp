/*
 * Flies enemies along Bezier paths and checks where they are, which way they face, when they take
 * full damage and when the level counts them as missed. A path is a list of points with one handle
 * per point, given relative to a base position, which is the enemy's slot or, for a second path,
 * the place where the first one left it. Enemies come from the Enemy helper, or are built by hand
 * where settings must be in place before the first frame. Frames then steps single frames and Run
 * steps seconds, after which the transform, message probe or level counter is read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/levels/LevelFixture.h"

using namespace engine;
using levelfix::MessageProbe;

namespace {

class EnemyFlightTest : public levelfix::LevelTest {
protected:
    SFLevel* level = nullptr;
    void SetUp() override {
        LevelTest::SetUp();
        level = world.CreateActor("Level")->AddComponent<SFLevel>();
    }
};

void ExpectNear(Vec3 a, Vec3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The path is shifted so that its last point lands on the slot. Here slot - p1 is (1, 30, 0),
// which is therefore where the enemy starts although p0 is the origin.
TEST_F(EnemyFlightTest, TwoPointLaunchPathStartsOffsetAndEndsExactlyOnTheSlot) {
    // the launcher's path: from the spawner straight to the target, leaving along the spawner's down
    const Vec3 p0{0, 0, 0}, p1{-4, -12, 0};
    const Vec3 slot{-3, 18, 0};
    SFEnemyIntro* e = Enemy({p0, p1}, {p0 + Vec3{0, -1, 0} * 10, p1}, slot);
    ExpectNear(e->GetTransform().Position(), p0 + (slot - p1), 1e-5f);
    Run(1.0 + 2.5); // the path, then long enough for the smoothing to settle
    ExpectNear(e->GetTransform().Position(), slot, 1e-3f);
    EXPECT_TRUE(e->IsFinished());
}

TEST_F(EnemyFlightTest, DefaultGroupFliesStraightDownFromFortyToZero) {
    SFE_LevelEditorEnemyGroup g;
    std::vector<Vec3> handles;
    for (int i = 0; i < 2; ++i) handles.push_back(g.BezierCurveGlobal(i));
    SFEnemyIntro* e = Enemy(g.bezierPoints, handles, {0, 0, 0});
    ExpectNear(e->GetTransform().Position(), {0, 40, 0}, 1e-5f);
    // One above the path's start at 40, so the first comparison holds. The small slack below lets
    // the enemy rest but not climb.
    float lastY = 41;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const Vec3 p = e->GetTransform().Position();
        EXPECT_NEAR(p.x, 0, 1e-4f);
        EXPECT_LT(p.y, lastY + 1e-4f);
        lastY = p.y;
    }
}

// Angle 0 points along negative y and angles grow counter-clockwise, so right is 90, up 180 and
// left 270. Adding 360 before fmod turns a result such as -90 into 270.
TEST_F(EnemyFlightTest, FacingFollowsTheDirectionOfTravel) {
    struct Case {
        Vec3 to;
        float zAngle; // degrees, in [0, 360)
    } cases[] = {{{0, -10, 0}, 0}, {{10, 0, 0}, 90}, {{-10, 0, 0}, 270}, {{0, 10, 0}, 180}};
    for (const Case& c : cases) {
        SFEnemyIntro* e = Enemy({{0, 0, 0}, c.to}, {{0, 0, 0}, c.to}, c.to);
        e->BezierPlace(0.5f, 0);
        const float z = e->BezierRotation.EulerAngles().z;
        EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), c.zAngle, 0.05f) << "towards " << c.to.x << "," << c.to.y;
        // at the end of a segment the probe looks back, still along the direction of travel
        e->BezierPlace(1.0f, 0);
        EXPECT_NEAR(std::fmod(e->BezierRotation.EulerAngles().z + 360.0f, 360.0f), c.zAngle, 0.05f);
    }
}

// Two points make one segment, index 0, so index 1 asks for a curve that does not exist.
// BezierPlace must log this and return without touching BezierPosition.
TEST_F(EnemyFlightTest, PathIndexPastTheEndLeavesThePlacementAlone) {
    SFEnemyIntro* e = Enemy({{0, 0, 0}, {0, -5, 0}}, {{0, 0, 0}, {0, -5, 0}}, {0, 0, 0});
    const Vec3 before = e->BezierPosition;
    std::vector<std::string> lines;
    log::SetLevel(LogLevel::Info);
    auto old = log::SetSink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
    e->BezierPlace(0.5f, 1);
    // The old sink goes back before lines leaves scope, because the lambda holds it by reference.
    log::SetSink(old);
    EXPECT_EQ(e->BezierPosition, before);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("bezier + 1 more than Points.Length"), std::string::npos);
}

// The Activate counts are running totals, so 1 followed by 2 means one more message at the end. A
// looping path has no end, so crossing the loop point takes its place, except for an enemy
// activated on start: that one gets no second message and stays at half damage.
TEST_F(EnemyFlightTest, HalfDamageUntilThePathEndsAndActivateIsSentAgainThere) {
    struct Case {
        bool activateOnStart;
        std::int32_t loopAt;
        int activatesAfterStart, activatesAtEnd;
        float damageAtEnd; // DamageMultiplier once the path is over (or looping for long)
    } cases[] = {
        {false, -1, 0, 1, 1},
        {true, -1, 1, 2, 1},  // "Activate" again at the end, even though sent on the first frame
        {true, 0, 1, 1, 0.5f}, // looping and activated on start: never full damage
        {false, 0, 0, 1, 1},  // looping: activated and full damage on crossing the loop point
    };
    for (const Case& c : cases) {
        Actor* a = world.CreateActor("Enemy");
        auto* intro = a->AddComponent<SFEnemyIntro>();
        auto* hp = a->AddComponent<SFEnemyHP>();
        auto* probe = a->AddComponent<MessageProbe>();
        intro->ActivateonStart = c.activateOnStart;
        intro->LoopAtPoint = c.loopAt;
        intro->Points = {{0, 10, 0}, {0, 0, 0}, {5, 0, 0}};
        intro->Handles = intro->Points;
        Frames(1); // first frame: initialised, activated on start, half damage
        EXPECT_EQ(probe->activates, c.activatesAfterStart);
        EXPECT_FLOAT_EQ(hp->DamageMultiplier, 0.5f);
        Run(4);
        EXPECT_EQ(probe->activates, c.activatesAtEnd) << "loop " << c.loopAt << " start " << c.activateOnStart;
        EXPECT_FLOAT_EQ(hp->DamageMultiplier, c.damageAtEnd);
        world.Destroy(a);
        Frames(1);
    }
}

// The two delays add up to 1.5 s. The path starts at the slot (2, 5) plus (0, 10), so the enemy
// waits at (2, 15); after 1.4 s it is still there, and after 1.7 s it has begun to descend.
TEST_F(EnemyFlightTest, DelaysHoldTheEnemyAtThePathStart) {
    Actor* a = world.CreateActor("Enemy");
    a->GetTransform().SetPosition({2, 5, 0});
    auto* intro = a->AddComponent<SFEnemyIntro>();
    intro->DelayTime = 1;
    intro->DelayOffset = 0.5f;
    intro->Points = {{0, 10, 0}, {0, 0, 0}};
    intro->Handles = intro->Points;
    // Called by hand so that StartTime can be read before a frame has run.
    intro->Initialize();
    EXPECT_DOUBLE_EQ(intro->StartTime(), world.Time().GameTime + 1.5);
    Run(1.4);
    ExpectNear(a->GetTransform().Position(), {2, 15, 0}, 1e-4f);
    Run(0.3);
    EXPECT_LT(a->GetTransform().Position().y, 15 - 1e-3f);
}

// The slot is where the path ends, so its coordinates decide whether the enemy ends up outside the
// field. Removal and the miss count must agree: an enemy that is counted is gone, and one that is
// not counted is still there.
TEST_F(EnemyFlightTest, RemovedEnemiesCountAsMissedOnce) {
    struct Case {
        bool onFinish, outside, force;
        Vec3 slot;
        int missed;
    } cases[] = {
        {true, true, false, {20, 0, 0}, 1}, // both rules at once, outside the field: one miss
        {true, false, false, {0, 10, 0}, 1},
        {false, true, false, {0, 60, 0}, 1},
        {false, false, true, {-20, 0, 0}, 1},
        {false, true, false, {0, 10, 0}, 0}, // inside the field: stays
        {false, false, false, {30, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        level->EnemiesMissed = 0;
        Actor* a = world.CreateActor("Enemy");
        a->GetTransform().SetPosition(c.slot);
        auto* intro = a->AddComponent<SFEnemyIntro>();
        intro->DestroyOnFinish = c.onFinish;
        intro->DestroyOutsideScreen = c.outside;
        intro->DestroyOutsideForce = c.force;
        intro->Points = {{0, 1, 0}, {0, 0, 0}};
        intro->Handles = intro->Points;
        Ref<Actor> ref = a;
        Run(1 + 1.5 + 0.5);
        EXPECT_EQ(level->EnemiesMissed, c.missed) << c.slot.x << "," << c.slot.y;
        EXPECT_EQ(ref.Get() == nullptr, c.missed == 1);
        // Goes through the Ref, since the raw pointer may no longer be valid once the enemy has
        // removed itself.
        if (Actor* left = ref.Get()) world.Destroy(left);
        Frames(1);
    }
}

// DestroyOutsideForce is true on the template and false on the carrier, so the check below can
// tell a kept value from a copied one. It also shows that the child left under the wave is the
// spawned enemy and not the carrier.
TEST_F(EnemyFlightTest, CarrierHandsItsPathAndSettingsToTheSpawnedEnemy) {
    Actor* tpl = EnemyTemplate();
    tpl->GetComponent<SFEnemyIntro>()->DestroyOutsideForce = true;
    Actor* wave = world.CreateActor("Wave");
    Actor* carrierA = world.CreateActor("Carrier", &wave->GetTransform());
    carrierA->GetTransform().SetPosition({4, 30, 0});
    auto* carrier = carrierA->AddComponent<SFEnemyIntro>();
    carrier->EnemyToSpawn = tpl;
    carrier->MoveSpeed = 2.5f;
    carrier->DelayOffset = 1.25f;
    carrier->DestroyOnFinish = true;
    carrier->DestroyOutsideForce = false;
    carrier->Points = {{0, 40, 0}, {0, 0, 0}};
    carrier->Handles = carrier->Points;
    carrier->Initialize();
    Frames(1);
    // The spawned enemy takes the carrier's place under the same parent within one frame, hence
    // one child and not two.
    ASSERT_EQ(wave->GetTransform().ChildCount(), 1);
    Actor& spawned = wave->GetTransform().GetChild(0)->GetActor();
    auto* e = spawned.GetComponent<SFEnemyIntro>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsInitialized());
    EXPECT_FLOAT_EQ(e->MoveSpeed, 2.5f);
    EXPECT_FLOAT_EQ(e->DelayOffset, 1.25f);
    EXPECT_TRUE(e->DestroyOnFinish);
    EXPECT_TRUE(e->DestroyOutsideForce) << "not handed over: the template's value stays";
    EXPECT_EQ(e->Points.size(), 2u);
    ExpectNear(e->BasePosition(), {4, 30, 0}, 1e-5f);
}

// When the first path is over, the enemy takes over the template's points and settings, and its
// own position at that moment becomes the new base. SecondIntro is cleared in the process, so the
// hand-over happens once.
TEST_F(EnemyFlightTest, SecondPathStartsWhereTheEnemyIs) {
    Actor* second = world.CreateTemplate("Second", false);
    auto* s = second->AddComponent<SFEnemyIntro>();
    s->Points = {{0, 0, 0}, {10, 0, 0}};
    s->Handles = s->Points;
    s->DestroyOnFinish = true;
    SFEnemyIntro* e = Enemy({{0, 5, 0}, {0, 0, 0}}, {{0, 5, 0}, {0, 0, 0}}, {1, 20, 0});
    e->SecondIntro = s;
    Run(1 + 1.5 + 0.05);
    EXPECT_FALSE(e->IsFinished()) << "the second path runs";
    // The second path's first point is the origin, so base and position nearly coincide just after
    // the switch; the tolerance covers the distance flown since.
    ExpectNear(e->BasePosition(), e->GetTransform().Position() - Vec3{0, 0, 0}, 0.05f);
    EXPECT_TRUE(e->DestroyOnFinish);
    EXPECT_EQ(e->SecondIntro.Get(), nullptr);
}

} // namespace
