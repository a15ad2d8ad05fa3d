/*
 * Checks rounding, rotations, planes, angles, noise, random draws and calendar ticks against
 * values small enough to work out by hand. The cases share no state, so they can run in any order.
 * Results that pass through floating-point steps are compared within a tolerance, while seeded
 * draws, tick counts and the rotation shortcut must match exactly. The clock case swaps the source
 * behind UtcNow for one scope and then looks for the system clock again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(Math, RoundHalfEvenAndTrunc) {
    struct Case { double in; double round; int trunc; };
    // Ties go to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. Truncation
    // drops the fraction toward zero, and 1e12, too big for an int, stops at 2147483647.
    for (auto c : {Case{0.5, 0, 0}, Case{1.5, 2, 1}, Case{2.5, 2, 2}, Case{-0.5, -0, 0}, Case{-1.5, -2, -1},
                   Case{-2.7, -3, -2}, Case{2.4999, 2, 2}, Case{1e12, 1e12, 2147483647}}) {
        EXPECT_EQ(math::RoundHalfEven(c.in), c.round) << c.in;
        EXPECT_EQ(math::TruncToInt(c.in), c.trunc) << c.in;
    }
    EXPECT_NEAR(math::LogBase(8, 2), 3, 1e-12);
    // The remainder takes the sign of the dividend: -7.5 is -3 * 2 - 1.5. A floored modulo would
    // give 0.5.
    EXPECT_DOUBLE_EQ(math::Rem(-7.5, 2), -1.5);
}

TEST(Math, EulerRoundTripsInPlatformConvention) {
    // z then x then y; angles read back in [0, 360)
    for (Vec3 e : {Vec3{0, 0, 90}, Vec3{30, 45, 60}, Vec3{0, 0, 270}, Vec3{350, 10, 200}, Vec3{0, 180, 0}}) {
        Vec3 back = Quat::Euler(e).EulerAngles();
        // Different angle triples can describe one rotation, so the rotations are compared and not
        // the angles.
        Quat a = Quat::Euler(e), b = Quat::Euler(back);
        EXPECT_LT(Angle(a, b), 0.05f) << e.x << "," << e.y << "," << e.z;
        EXPECT_GE(back.x, 0); EXPECT_LT(back.x, 360);
        EXPECT_GE(back.z, 0); EXPECT_LT(back.z, 360);
    }
    Vec3 r = Quat::Euler(0, 0, 90) * Vec3{1, 0, 0};
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
    Vec3 e = Quat::Euler(0, 0, -90).EulerAngles();
    EXPECT_NEAR(e.z, 270, 1e-3);
    // order: z first, then x
    Vec3 v = Quat::Euler(90, 0, 90) * Vec3{1, 0, 0};
    // The z turn takes +x to +y and the x turn then takes +y to +z. In the other order the result
    // would be (0, 1, 0).
    EXPECT_NEAR(v.x, 0, 1e-5); EXPECT_NEAR(v.y, 0, 1e-5); EXPECT_NEAR(v.z, 1, 1e-5);
}

TEST(Math, TurnsAboutZAloneKeepEveryBitOfTheFullProduct) {
    // replays hash rotations bit for bit: the short way for play-plane turns must give the same quaternion,
    // signed zeros included, and a -0 angle about x or y still takes the full product
    for (Vec3 e : {Vec3{0, 0, 37.5f}, Vec3{0, 0, -123.25f}, Vec3{0, 0, 0}, Vec3{0, 0, -0.0f}, Vec3{0, 0, 719},
                   Vec3{-0.0f, 0, 33}, Vec3{0, -0.0f, -33}, Vec3{12, 0, -200}}) {
        const Quat full = Quat::AngleAxis(e.y, Vec3::Up()) * Quat::AngleAxis(e.x, Vec3::Right()) *
                          Quat::AngleAxis(e.z, Vec3::Forward());
        const Quat q = Quat::Euler(e);
        // Bytes are compared because == treats 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(&q, &full, sizeof q), 0) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, LookRotationAndNlerp) {
    Quat q = Quat::LookRotation({1, 0, 0}, {0, 1, 0});
    Vec3 f = q * Vec3::Forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    Vec3 u = q * Vec3::Up();
    EXPECT_NEAR(u.y, 1, 1e-5);
    Quat half = Nlerp(Quat::Identity(), Quat::Euler(0, 0, 90), 0.5f);
    EXPECT_NEAR(half.EulerAngles().z, 45, 0.01);
    // A factor past 1 is held at 1, so 2.0 gives the normalized end rotation.
    EXPECT_EQ(Nlerp(Quat::Identity(), Quat::Euler(0, 0, 90), 2.0f), Quat::Euler(0, 0, 90).Normalized());
}

TEST(Math, RayPlane) {
    // The normal comes first, then a point on the plane: this is z = 0, ten units ahead of a ray
    // that starts at z = -10.
    Plane p({0, 0, -1}, {0, 0, 0});
    auto hit = p.Raycast({{1, 2, -10}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(*hit, 10);
    EXPECT_FALSE(p.Raycast({{1, 2, -10}, {1, 0, 0}}));  // parallel
    EXPECT_FALSE(p.Raycast({{1, 2, -10}, {0, 0, -1}})); // behind
}

TEST(Math, AnglesSmoothingNoise) {
    EXPECT_NEAR(math::Angle(Vec2{1, 0}, Vec2{0, -1}), 90, 1e-4);
    EXPECT_NEAR(math::Angle(Vec2{1, 0}, Vec2{-1, 0}), 180, 1e-3);
    // The blend takes the short way, 20 degrees up from 350, and does not wrap its result: halfway
    // is 360, not 0 or 180.
    EXPECT_NEAR(math::LerpAngle(350, 10, 0.5f), 360, 1e-4);
    float vel = 0, x = 0;
    // The velocity is carried from call to call through vel, so it must outlive the loop. 600
    // steps are ten seconds, long enough to settle.
    for (int i = 0; i < 600; ++i) x = math::SmoothDamp(x, 10, vel, 0.3f, 1 / 60.0f);
    EXPECT_NEAR(x, 10, 1e-3);
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float n = math::PerlinNoise(i * 0.137f, i * 0.071f);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 1);
    // A constant function would pass both bounds above; the spread rules it out.
    EXPECT_GT(hi - lo, 0.5f);
    EXPECT_FLOAT_EQ(math::PerlinNoise(3, 4), 0.5f);
}

TEST(Random, SeededRangesAndBounds) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        int x = a.Range(-8, 8);
        EXPECT_EQ(x, b.Range(-8, 8));
        EXPECT_GE(x, -8);
        EXPECT_LT(x, 8);
        // The |= does not short-circuit, so c draws in every round even once a difference is
        // found.
        differs |= x != c.Range(-8, 8);
        float f = a.Range(0.9f, 1.1f);
        // The results are dropped, but b and c must draw whenever a does, or the next integers
        // would come from different places in their sequences.
        b.Range(0.9f, 1.1f);
        c.Range(0.9f, 1.1f);
        EXPECT_GE(f, 0.9f);
        EXPECT_LE(f, 1.1f);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5);
    // An empty or reversed range gives its first bound.
    EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(Clock, CalendarTicks) {
    EXPECT_EQ(calendar::FromCivil(1970, 1, 1), kUnixEpochTicks);
    EXPECT_EQ(calendar::FromCivil(1, 1, 1), 0);
    Ticks t = calendar::FromCivil(2024, 2, 29, 23, 59, 59) + 1234567;
    CivilTime c = calendar::ToCivil(t);
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 2);
    EXPECT_EQ(c.day, 29);
    EXPECT_EQ(c.second, 59);
    EXPECT_EQ(c.subSecondTicks, 1234567);
    EXPECT_EQ(c.dayOfWeek, 4); // Thursday
    EXPECT_EQ(calendar::Date(t), calendar::FromCivil(2024, 2, 29));
    // 2023 is no leap year, and a date that does not exist gives -1.
    EXPECT_EQ(calendar::FromCivil(2023, 2, 29), -1);
    EXPECT_EQ(calendar::ToIso8601(calendar::FromCivil(2026, 12, 23, 8, 30, 5)), "2026-12-23T08:30:05Z");
    ManualUtcClock clock(calendar::FromCivil(2026, 5, 1));
    {
        ScopedUtcClock use(clock);
        clock.AdvanceSeconds(150);
        // 150 seconds past midnight is 00:02:30, read through the global UtcNow and not from the
        // clock object.
        EXPECT_EQ(UtcNow(), calendar::FromCivil(2026, 5, 1, 0, 2, 30));
    }
    // the scope's end puts the system clock back
    EXPECT_NE(&Utc(), static_cast<UtcClock*>(&clock));
    EXPECT_LT(std::abs(UtcNow() - SystemUtcClock().Now()), 60 * kTicksPerSecond);
}
