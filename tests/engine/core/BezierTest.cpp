#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Bezier.h"

using engine::BezierPath2;
using engine::BezierPath3;
using engine::CubicBezier2;
using engine::Vec2;
using engine::Vec3;

namespace {

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// Length of a fine polyline through the path: an independent measure of arc length.
float PolylineLength(const BezierPath2& p, int steps, float upTo = -1) {
    const float end = upTo < 0 ? float(p.SegmentCount()) : upTo;
    double len = 0;
    Vec2 prev = p.At(0);
    for (int i = 1; i <= steps; ++i) {
        const Vec2 next = p.At(end * float(i) / float(steps));
        len += (next - prev).Length();
        prev = next;
    }
    return float(len);
}

TEST(Bezier, SegmentEndsDerivativeAndTangent) {
    const CubicBezier2 c{{0, 0}, {0, 3}, {4, 3}, {4, 0}};
    ExpectNear(c.At(0), {0, 0});
    ExpectNear(c.At(1), {4, 0});
    ExpectNear(c.At(0.5f), {2, 2.25f});
    ExpectNear(c.Derivative(0), {0, 9}); // 3 (c1 - p0)
    ExpectNear(c.Derivative(1), {0, -9});
    ExpectNear(c.Tangent(0.5f), {1, 0});

    // A handle on its point stops the curve; the tangent still points where it goes next.
    const CubicBezier2 stalled{{0, 0}, {0, 0}, {0, 5}, {0, 10}};
    ExpectNear(stalled.Tangent(0), {0, 1});
    const CubicBezier2 point{{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    EXPECT_FALSE(std::isnan(point.Tangent(0.3f).x));
}

TEST(Bezier, MirroredHandlesJoinSegmentsSmoothlyAndUseAbsoluteHandles) {
    const Vec2 points[] = {{0, 40}, {5, 20}, {0, 0}};
    const Vec2 handles[] = {{3, 40}, {8, 25}, {-2, 0}};
    const BezierPath2 path = BezierPath2::FromMirroredHandles(points, handles);
    ASSERT_EQ(path.SegmentCount(), 2u);
    // Control points: the point's own handle out, the next point's handle mirrored through it in.
    ExpectNear(path.Segment(0).c1, {3, 40});
    ExpectNear(path.Segment(0).c2, {2, 15});
    ExpectNear(path.Segment(1).c1, {8, 25});
    ExpectNear(path.Segment(1).c2, {2, 0});
    for (int i = 0; i < 3; ++i)
        ExpectNear(path.At(float(i)), points[i]);
    // The direction does not jump at the joint.
    ExpectNear(path.Segment(0).Derivative(1), path.Segment(1).Derivative(0));
    ExpectNear(path.Tangent(0.9999f), path.Tangent(1.0001f), 1e-3f);
    // Past either end the parameter is clamped.
    ExpectNear(path.At(-3), points[0]);
    ExpectNear(path.At(7), points[2]);

    // Segments need a handle at both ends; missing handles shorten the path, never read past the list.
    EXPECT_EQ(BezierPath2::FromMirroredHandles(points, std::span(handles, 2)).SegmentCount(), 1u);
    EXPECT_TRUE(BezierPath2::FromMirroredHandles(std::span(points, 1), handles).Empty());
}

TEST(Bezier, ArcLengthMatchesGeometry) {
    // A straight line whose handles bunch the parameter at the ends: length is still the chord.
    const BezierPath2 line({CubicBezier2{{0, 0}, {9, 0}, {9, 0}, {10, 0}}});
    EXPECT_NEAR(line.Length(), 10.0f, 1e-3f);
    for (float d : {0.0f, 1.0f, 2.5f, 5.0f, 9.9f, 10.0f})
        ExpectNear(line.AtDistance(d), {d, 0}, 1e-3f);

    // The standard cubic approximation of a quarter circle of radius 10 is within 0.03% of its arc.
    const float k = 0.5522847f * 10;
    const BezierPath2 arc({CubicBezier2{{10, 0}, {10, k}, {k, 10}, {0, 10}}});
    EXPECT_NEAR(arc.Length(), engine::kPi * 5, 0.01f);

    // A curvy multi-segment path agrees with a fine polyline.
    const Vec2 points[] = {{0, 40}, {8, 30}, {-6, 12}, {0, 0}};
    const Vec2 handles[] = {{10, 45}, {0, 20}, {-10, 5}, {4, -3}};
    const BezierPath2 curvy = BezierPath2::FromMirroredHandles(points, handles);
    EXPECT_NEAR(curvy.Length(), PolylineLength(curvy, 9000), 1e-4f * curvy.Length());
}

TEST(Bezier, EvenSamplesAreEqualStepsOfFlight) {
    const Vec2 points[] = {{0, 40}, {8, 30}, {-6, 12}, {0, 0}};
    const Vec2 handles[] = {{10, 45}, {0, 20}, {-10, 5}, {4, -3}};
    const BezierPath2 path = BezierPath2::FromMirroredHandles(points, handles);
    std::vector<Vec2> samples;
    path.SampleEvenly(201, samples);
    ASSERT_EQ(samples.size(), 201u);
    ExpectNear(samples.front(), points[0]);
    ExpectNear(samples.back(), points[3]);
    // Neighbouring samples are a step of distance apart along the path (the chord is a hair shorter).
    const float step = path.Length() / 200;
    for (std::size_t i = 1; i < samples.size(); ++i)
        EXPECT_NEAR((samples[i] - samples[i - 1]).Length(), step, 0.01f * step) << "sample " << i;
    // The parameter found for a distance walks that far along.
    for (float d : {0.3f, 11.0f, 27.5f, path.Length() * 0.9f}) {
        const float t = path.ParameterAtDistance(d);
        EXPECT_NEAR(PolylineLength(path, 100 + int(t * 3000), t), d, 1e-3f) << "distance " << d;
    }

    samples.assign(5, Vec2{9, 9});
    path.SampleEvenly(1, samples);
    ASSERT_EQ(samples.size(), 1u);
    ExpectNear(samples[0], points[0]);
}

TEST(Bezier, DegeneratePathsStayFinite) {
    const BezierPath2 empty;
    EXPECT_EQ(empty.Length(), 0.0f);
    ExpectNear(empty.AtDistance(3), {0, 0});
    std::vector<Vec2> out;
    empty.SampleEvenly(3, out);
    EXPECT_EQ(out.size(), 3u);

    const BezierPath2 still({CubicBezier2{{2, 3}, {2, 3}, {2, 3}, {2, 3}}});
    EXPECT_EQ(still.Length(), 0.0f);
    ExpectNear(still.AtDistance(1), {2, 3});
    EXPECT_EQ(still.ParameterAtDistance(std::nanf("")), 0.0f);

    // Three-dimensional paths (depth for look rotations) work the same way.
    const Vec3 p3[] = {{0, 0, 0}, {0, 0, 10}};
    const Vec3 h3[] = {{0, 0, 1}, {0, 0, 11}};
    const BezierPath3 depth = BezierPath3::FromMirroredHandles(p3, h3);
    EXPECT_NEAR(depth.Length(), 10.0f, 1e-3f);
    EXPECT_NEAR(depth.AtDistance(4).z, 4.0f, 1e-3f);
}

} // namespace
