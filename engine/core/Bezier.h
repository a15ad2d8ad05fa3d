#pragma once
// Cubic Bezier curves and paths of them, for flight paths. A path is parameterised by segment: t in
// [0, SegmentCount()] runs segment floor(t) at t - floor(t), which is how path time advances per point.
// For constant-speed flight the path also keeps an arc-length table, built once on construction, so that
// positions by distance cost a binary search and no allocation.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

template <class V> struct CubicBezier {
    V p0, c1, c2, p1; // start, its control point, the end's control point, end

    V At(float s) const {
        const float u = 1 - s;
        return p0 * (u * u * u) + c1 * (3 * u * u * s) + c2 * (3 * u * s * s) + p1 * (s * s * s);
    }
    // The derivative dB/ds (not normalised; zero where the curve stops, e.g. at a handle on its point).
    V Derivative(float s) const {
        const float u = 1 - s;
        return (c1 - p0) * (3 * u * u) + (c2 - c1) * (6 * u * s) + (p1 - c2) * (3 * s * s);
    }
    // The unit direction of travel at s; where the derivative vanishes, the direction it approaches.
    V Tangent(float s) const;
    // Arc length from parameter a to b (Gauss-Legendre quadrature).
    float Length(float a = 0, float b = 1) const;
};

template <class V> class BezierPath {
public:
    BezierPath() = default;
    explicit BezierPath(std::vector<CubicBezier<V>> segments, int samplesPerSegment = 16);

    // Segment k joins points[k] to points[k+1], leaving along handles[k] and arriving along handles[k+1]
    // mirrored through points[k+1], so the path is smooth at every point. Handles are absolute positions.
    // A path has min(points, handles) - 1 segments.
    static BezierPath FromMirroredHandles(std::span<const V> points, std::span<const V> handles);

    std::size_t SegmentCount() const { return segments_.size(); }
    const CubicBezier<V>& Segment(std::size_t k) const { return segments_[k]; }
    bool Empty() const { return segments_.empty(); }

    // By path parameter t in [0, SegmentCount()] (clamped).
    V At(float t) const;
    V Tangent(float t) const;

    // By distance along the path in [0, Length()] (clamped): equal steps of distance are equal steps of
    // flight, whatever the handles do to the parameter's speed.
    float Length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
    float ParameterAtDistance(float distance) const;
    V AtDistance(float distance) const { return At(ParameterAtDistance(distance)); }
    V TangentAtDistance(float distance) const { return Tangent(ParameterAtDistance(distance)); }

    // `count` points evenly spaced by distance, both ends included (one point: the start). Reuses `out`.
    void SampleEvenly(std::size_t count, std::vector<V>& out) const;

private:
    // Splits t into a segment and its local parameter.
    std::size_t Locate(float t, float& s) const;

    std::vector<CubicBezier<V>> segments_;
    int samples_ = 16;              // table entries per segment
    std::vector<float> cumulative_; // distance at parameter i / samples_, entry 0 is 0
};

using CubicBezier2 = CubicBezier<Vec2>;
using CubicBezier3 = CubicBezier<Vec3>;
using BezierPath2 = BezierPath<Vec2>;
using BezierPath3 = BezierPath<Vec3>;

extern template struct CubicBezier<Vec2>;
extern template struct CubicBezier<Vec3>;
extern template class BezierPath<Vec2>;
extern template class BezierPath<Vec3>;

} // namespace engine
