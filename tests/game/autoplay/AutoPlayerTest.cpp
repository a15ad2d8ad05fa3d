/*
 * Checks how the autopilot measures distance, picks a spot to fly to and agrees with warning
 * lines. ChooseTarget returns one target for a ship and a list of moving hazards; Hit then replays
 * that flight frame by frame, using AutoPlayer::Distance, so the dodging test relies on the
 * distance test holding. The last test turns a muzzle in a world and measures points against the
 * box its warning zone reports.
 */
#include "game/autoplay/AutoPlayer.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/combat/SFWarningZone.h"

using autoplay::AutoPlayer;
using engine::Shape2D;
using engine::Vec2;

namespace {
constexpr float kRadius = 0.42f;
constexpr float kSpeed = 10.0f / 60; // units a frame

// Does the ship, flying from `ship` to `target`, come within its radius of the hazard in the next `frames`?
bool Hit(Vec2 ship, Vec2 target, const AutoPlayer::Hazard& h, int frames = 40) {
    const Vec2 way = target - ship;
    const float len = way.Length();
    for (int k = 0; k <= frames; ++k) {
        // The ship flies straight at full speed, then waits at its target: one 2 units off is
        // reached at frame 12. The length test avoids dividing by zero when the target is the
        // ship's own place.
        const Vec2 s = ship + (len > 0 ? way / len : Vec2{}) * std::min(len, kSpeed * float(k));
        Shape2D moved = h.shape;
        moved.center = moved.center + h.step * float(k);
        if (AutoPlayer::Distance(moved, s) < kRadius) return true;
    }
    return false;
}
} // namespace

TEST(AutoPlayer, DistanceToCirclesAndTurnedBoxes) {
    EXPECT_NEAR(AutoPlayer::Distance(Shape2D::Circle({0, 0}, 1), {3, 0}), 2, 1e-5);
    EXPECT_NEAR(AutoPlayer::Distance(Shape2D::Circle({0, 0}, 1), {0, 0}), -1, 1e-5);
    // The second argument holds half extents: the box reaches up to y = 0.5, so the point at y =
    // 1.5 is 1 away.
    const Shape2D box = Shape2D::Box({0, 0}, {2, 0.5f});
    EXPECT_NEAR(AutoPlayer::Distance(box, {0, 1.5f}), 1, 1e-5);
    EXPECT_NEAR(AutoPlayer::Distance(box, {5, 4.5f}), 5, 1e-5); // off the corner (3, 4)
    EXPECT_LT(AutoPlayer::Distance(box, {1.9f, 0}), 0);
    // a long beam turned upright covers the point above its centre, not the one beside it
    const Shape2D beam = Shape2D::Box({0, 0}, {4, 0.3f}, 90);
    EXPECT_LT(AutoPlayer::Distance(beam, {0, 3}), 0);
    EXPECT_GT(AutoPlayer::Distance(beam, {1, 0}), 0.5f);
}

TEST(AutoPlayer, DodgesWhatComesAndOtherwiseGoesWhereItWants) {
    const Vec2 ship{0, 2};
    struct Case {
        const char* what;
        std::vector<AutoPlayer::Hazard> hazards;
        Vec2 wanted;
    };
    // The second case threatens only the goal: the ship would be at (4, 2) from frame 24, and the
    // shot, falling 5 units at 0.15 a frame, gets there at about frame 33, within the 40 frames
    // Hit looks at.
    const std::vector<Case> cases = {
        {"a shot falling straight at the ship", {{Shape2D::Circle({0, 6}, 0.3f), {0, -0.2f}}}, ship},
        {"a shot aimed where the ship wants to go", {{Shape2D::Circle({4, 7}, 0.3f), {0, -0.15f}}}, {4, 2}},
        {"a diving body from the side", {{Shape2D::Circle({-4, 4}, 0.8f), {0.15f, -0.05f}}}, ship},
        {"a beam coming down over the ship", {{Shape2D::Box({0, 7}, {3, 0.4f}, 90), {0, -0.05f}}}, ship},
        {"a row of shots with a gap to the right",
         {{Shape2D::Circle({-2, 5}, 0.3f), {0, -0.2f}},
          {Shape2D::Circle({-1, 5}, 0.3f), {0, -0.2f}},
          {Shape2D::Circle({0, 5}, 0.3f), {0, -0.2f}},
          {Shape2D::Circle({1, 5}, 0.3f), {0, -0.2f}}},
         ship},
    };
    for (const Case& c : cases) {
        const Vec2 t = AutoPlayer::ChooseTarget(ship, kRadius, kSpeed, c.hazards, c.wanted);
        for (const auto& h : c.hazards)
            EXPECT_FALSE(Hit(ship, t, h)) << c.what << ": sent to " << t.x << "," << t.y;
    }
    // nothing near: straight to where it wants, kept inside the field
    const Vec2 free = AutoPlayer::ChooseTarget(ship, kRadius, kSpeed, {}, {3, 1});
    EXPECT_NEAR(free.x, 3, 1e-5);
    EXPECT_NEAR(free.y, 1, 1e-5);
    const Vec2 edge = AutoPlayer::ChooseTarget(ship, kRadius, kSpeed, {}, {40, 1});
    EXPECT_LE(edge.x, 11);
}

// A beam's warning line marks the strip the beam will cover, however its muzzle is turned.
TEST(AutoPlayer, WarningLineCoversTheBeamsStrip) {
    engine::World world;
    engine::Actor* muzzle = world.CreateActor("Muzzle");
    muzzle->GetTransform().SetPosition({2, 20, 0});
    auto* zone = muzzle->AddComponent<SFWarningZone>();
    zone->Size = {1.2f, 56};
    // Shifting by half the length puts the strip's upper end at the muzzle, so unturned it runs
    // from 0 to 56 below it.
    zone->Offset = {0, -28};
    struct Case {
        float angle;
        Vec2 inside, outside;
    };
    // Turned by 90 the strip runs to the right from (2, 20); by -30 it leans left, and (-4.5,
    // 8.74) lies 13 units along it.
    for (const Case& c : {Case{0, {2, 1}, {3.5f, 1}}, Case{90, {30, 20}, {0, 20}}, Case{-30, {-4.5f, 8.74f}, {2, 1}}}) {
        muzzle->GetTransform().SetLocalEulerAngles({0, 0, c.angle});
        const Shape2D box = zone->WorldBox();
        EXPECT_LT(AutoPlayer::Distance(box, c.inside), 0) << "turned " << c.angle;
        EXPECT_GT(AutoPlayer::Distance(box, c.outside), 0.5f) << "turned " << c.angle;
    }
}
