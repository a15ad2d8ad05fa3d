/*
 * Evaluates cubic curves and the paths joined from them, by parameter or by distance. The
 * constructor sums quadrature lengths of small pieces into a cumulative table. A distance is
 * looked up in that table, refined to a segment parameter by Newton steps, and then evaluated like
 * any other parameter. Segments and table are filled together and must keep matching, since table
 * indices are converted straight into segment numbers.
 */
#include "engine/core/Bezier.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Five-point Gauss-Legendre on [-1, 1]: exact for the polynomial part of a cubic's speed, and close for the
// square root of it over a short interval.
constexpr float kNodes[5] = {0.0f, -0.5384693101f, 0.5384693101f, -0.9061798459f, 0.9061798459f};
constexpr float kWeights[5] = {0.5688888889f, 0.4786286705f, 0.4786286705f, 0.2369268851f, 0.2369268851f};

// Compared with squared lengths, so it stands for a length of 1e-6.
constexpr float kTiny = 1e-12f;

} // namespace

template <class V> V CubicBezier<V>::Tangent(float s) const {
    V d = Derivative(s);
    if (d.SqrLength() > kTiny) return d.Normalized();
    // A handle lying on its point stops the curve there; look a little along instead.
    constexpr float kProbe = 1e-3f;
    // Near the end the probe looks backward instead, to keep s within [0, 1]; both differences
    // point in the direction of travel.
    d = s + kProbe <= 1 ? At(s + kProbe) - At(s) : At(s) - At(s - kProbe);
    if (d.SqrLength() > kTiny) return d.Normalized();
    return (p1 - p0).Normalized();
}

template <class V> float CubicBezier<V>::Length(float a, float b) const {
    // Maps [-1, 1] onto [a, b]: for a = 0.5 and b = 1, half is 0.25 and mid 0.75, so the outer
    // nodes fall near 0.523 and 0.977. The weights add up to 2, hence the final factor of half.
    const float half = (b - a) / 2, mid = (a + b) / 2;
    float sum = 0;
    for (int i = 0; i < 5; ++i)
        sum += kWeights[i] * Derivative(mid + half * kNodes[i]).Length();
    return sum * half;
}

template <class V>
BezierPath<V>::BezierPath(std::vector<CubicBezier<V>> segments, int samplesPerSegment)
    : segments_(std::move(segments))
    , samples_(std::max(samplesPerSegment, 1)) {
    if (segments_.empty()) return;
    // One entry per piece plus the leading 0: 3 segments of 16 samples give 49. Entries never
    // decrease, which the binary search relies on.
    cumulative_.reserve(segments_.size() * samples_ + 1);
    cumulative_.push_back(0);
    for (const CubicBezier<V>& seg : segments_)
        for (int i = 0; i < samples_; ++i)
            cumulative_.push_back(cumulative_.back() +
                                  seg.Length(float(i) / samples_, float(i + 1) / samples_));
}

template <class V>
BezierPath<V> BezierPath<V>::FromMirroredHandles(std::span<const V> points, std::span<const V> handles) {
    const std::size_t n = std::min(points.size(), handles.size());
    std::vector<CubicBezier<V>> segs;
    if (n >= 2) segs.reserve(n - 1);
    // Mirroring is 2 * point - handle: a point at 10 with its handle at 12 is reached from a
    // control point at 8. Testing k + 1 < n avoids n - 1, which would wrap for n = 0.
    for (std::size_t k = 0; k + 1 < n; ++k)
        segs.push_back({points[k], handles[k], points[k + 1] * 2.0f - handles[k + 1], points[k + 1]});
    return BezierPath(std::move(segs));
}

template <class V> std::size_t BezierPath<V>::Locate(float t, float& s) const {
    const float last = float(segments_.size());
    // Callers rule out an empty path first. NaN would pass through clamp and make the integer cast
    // undefined, so it becomes 0.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, last);
    std::size_t k = static_cast<std::size_t>(std::floor(t));
    // With 3 segments, t = 3 gives k = 2 and s = 1, the end of the last segment.
    if (k >= segments_.size()) k = segments_.size() - 1; // t at the very end
    s = t - float(k);
    return k;
}

template <class V> V BezierPath<V>::At(float t) const {
    if (segments_.empty()) return V{};
    float s = 0;
    const std::size_t k = Locate(t, s);
    return segments_[k].At(s);
}

template <class V> V BezierPath<V>::Tangent(float t) const {
    if (segments_.empty()) return V{};
    float s = 0;
    const std::size_t k = Locate(t, s);
    return segments_[k].Tangent(s);
}

template <class V> float BezierPath<V>::ParameterAtDistance(float distance) const {
    if (segments_.empty()) return 0;
    const float total = Length();
    if (!(distance > 0) || total <= 0) return 0; // also NaN
    if (distance >= total) return float(segments_.size());
    // The table entry at or before the distance, then Newton steps on that piece of one segment.
    const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), distance);
    // The distance lies strictly between 0 and the total here, so the search never returns the
    // first entry or the end, and both i and i + 1 are valid.
    const std::size_t i = static_cast<std::size_t>(it - cumulative_.begin()) - 1;
    const std::size_t k = std::min(i / samples_, segments_.size() - 1);
    const CubicBezier<V>& seg = segments_[k];
    // With 16 samples, i = 37 gives k = 2 and s0 = 5/16.
    const float s0 = float(i - k * samples_) / samples_;
    const float s1 = s0 + 1.0f / samples_;
    const float want = distance - cumulative_[i];
    const float piece = cumulative_[i + 1] - cumulative_[i];
    // The first guess assumes constant speed within the piece.
    float s = piece > 0 ? s0 + (s1 - s0) * want / piece : s0;
    for (int iter = 0; iter < 4; ++iter) {
        const float speed = seg.Derivative(s).Length();
        if (speed <= 1e-6f) break;
        // Speed is the derivative of arc length, so error / speed is the Newton step; the clamp
        // stops it from leaving the piece.
        const float next = std::clamp(s - (seg.Length(s0, s) - want) / speed, s0, s1);
        if (std::abs(next - s) < 1e-7f) {
            s = next;
            break;
        }
        s = next;
    }
    return float(k) + s;
}

template <class V> void BezierPath<V>::SampleEvenly(std::size_t count, std::vector<V>& out) const {
    out.clear();
    if (count == 0) return;
    out.reserve(count);
    if (count == 1) {
        out.push_back(At(0));
        return;
    }
    const float step = Length() / float(count - 1);
    // The last point is taken by parameter, so rounding in step * i cannot make it miss the path's
    // end.
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(i + 1 == count ? At(float(segments_.size())) : AtDistance(step * float(i)));
}

// The template bodies live in this file and the header declares these instances extern, so another
// vector type needs its own lines in both places.
template struct CubicBezier<Vec2>;
template struct CubicBezier<Vec3>;
template class BezierPath<Vec2>;
template class BezierPath<Vec3>;

} // namespace engine
