/*
 * Implements the rotation, angle, easing and noise functions that are too long to sit inline in
 * the header. Rotations are built from an axis, Euler angles or a look direction, and all pass
 * through quaternions; reading angles back reverses the same z, x, y order. The scalar helpers
 * build on each other, with Repeat under the angle functions and TruncToInt under rounding.
 * Nothing here keeps state: SmoothDamp's velocity belongs to the caller and has to be passed back
 * on the next call.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    // A quaternion stores half the angle: 90 degrees about z gives h = 45 degrees and (0, 0,
    // 0.707, 0.707).
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // z first, then x, then y: q = qy * qx * qz. Turns about z alone (sprites in the play plane) skip the two
    // rotations by +0 degrees, whose product is exactly (+0, +0, +0, 1): the result keeps every bit.
    const bool zOnly = std::bit_cast<std::uint32_t>(xDeg) == 0 && std::bit_cast<std::uint32_t>(yDeg) == 0;
    // The test is on bits, so an angle of -0 takes the full product, where signs of zero could
    // differ.
    const Quat yx = zOnly ? Quat{0, 0, 0, 1} : AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right());
    return yx * AngleAxis(zDeg, Vec3::Forward());
}

// Each branch divides by a value derived from a large component, so s stays well away from zero.
// The trace alone would fail for half turns: 180 degrees about z has diagonal (-1, -1, 1) and
// trace -1, so the last branch runs with s = 4 and gives (0, 0, 1, 0). The axes must be
// perpendicular unit vectors.
static Quat FromAxes(Vec3 X, Vec3 Y, Vec3 Z) {
    // Columns X, Y, Z of a rotation matrix.
    float m00 = X.x, m01 = Y.x, m02 = Z.x;
    float m10 = X.y, m11 = Y.y, m12 = Z.y;
    float m20 = X.z, m21 = Y.z, m22 = Z.z;
    float tr = m00 + m11 + m22;
    Quat q;
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 Z = forward.Normalized();
    // Normalized returns zero for a very short vector, which has no direction to face.
    if (Z.SqrLength() == 0) return Identity();
    Vec3 X = Cross(up, Z);
    if (X.SqrLength() < 1e-10f) {
        // up parallel to forward: pick any perpendicular
        X = Cross(std::fabs(Z.y) < 0.99f ? Vec3::Up() : Vec3::Right(), Z);
    }
    X = X.Normalized();
    Vec3 Y = Cross(Z, X);
    return FromAxes(X, Y, Z);
}

// fmod keeps the sign of its input, so -90 stays -90 and is then lifted to 270. Adding 360 to a
// tiny negative value can round to exactly 360, which the next test brings back to 0.
static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    // avoid reading -0.0001 as 359.9999 from float noise
    if (360.0f - r < 1e-4f) r = 0;
    return r;
}

Vec3 Quat::EulerAngles() const {
    Quat q = Normalized();
    float r12 = 2 * (q.y * q.z - q.w * q.x);
    // This is the sine of the x angle; rounding can push it just past 1, where asin would return
    // NaN.
    float sx = std::clamp(-r12, -1.0f, 1.0f);
    float ex, ey, ez;
    // With x near 90 or -90 degrees, y and z turn about the same axis and only their combination
    // can be recovered. All of it goes to y: Euler(90, 30, 10) reads back as about (90, 20, 0).
    if (std::fabs(sx) > 0.99999f) {
        ex = std::asin(sx);
        float r20 = 2 * (q.x * q.z - q.w * q.y);
        float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-r20, r00);
        ez = 0;
    } else {
        ex = std::asin(sx);
        float r02 = 2 * (q.x * q.z + q.w * q.y);
        float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        float r10 = 2 * (q.x * q.y + q.w * q.z);
        float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    }
    return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
    t = math::Clamp01(t);
    // q and -q are the same rotation, so b is negated when it lies on the far side, which keeps
    // the blend on the shorter arc.
    float s = Dot(a, b) < 0 ? -1.0f : 1.0f;
    Quat r{a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t,
           a.w + (b.w * s - a.w) * t};
    return r.Normalized();
}

float Angle(const Quat& a, const Quat& b) {
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    // acos is very sensitive near 1, so rotations less than about 0.16 degrees apart count as
    // equal.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

std::optional<float> Plane::Raycast(const Ray& ray) const {
    // Solves Dot(origin + direction * t, normal) + distance = 0 for t. With normal (0, 0, -1),
    // distance 0 and a ray from z = -10 along +z, vdot is -1 and ndot is -10, so t is 10. An
    // origin exactly on the plane gives no hit.
    float vdot = Dot(ray.direction, normal);
    float ndot = -Dot(ray.origin, normal) - distance;
    if (std::fabs(vdot) < 1e-7f) return std::nullopt;
    float enter = ndot / vdot;
    if (enter <= 0) return std::nullopt;
    return enter;
}

namespace math {

double RoundHalfEven(double v) { return std::nearbyint(v); } // default FE_TONEAREST is half-to-even

std::int32_t TruncToInt(double v) {
    // NaN fails both range tests below, and casting it or an out-of-range value to an integer is
    // undefined.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::int64_t TruncToInt64(double v) {
    if (std::isnan(v)) return 0;
    // This is 2^63: the int64 maximum itself has no exact double, so the test must be >=.
    if (v >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int32_t RoundToInt(double v) { return TruncToInt(RoundHalfEven(v)); }

double LogBase(double v, double base) { return std::log(v) / std::log(base); }

// Also works when a > b; equal ends give 0 instead of dividing by zero.
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

// floor makes negative input wrap upward: Repeat(-30, 360) is -30 + 360 = 330. The clamp catches
// rounding at the ends.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
    t = Repeat(t, length * 2);
    // With length 3, t = 4 gives 3 - |4 - 3| = 2, already on the way back.
    return length - std::fabs(t - length);
}

float DeltaAngle(float a, float b) {
    // From 10 to 350, Repeat gives 340, which becomes -20: the short way round.
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target within reach prevents overshoot; a negative maxDelta moves away from
    // it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

bool Approximately(float a, float b) {
    // The tolerance scales with the larger value, with a floor of about 9.5e-7 so that comparisons
    // near zero still work.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}

float Angle(Vec2 from, Vec2 to) {
    float denom = std::sqrt(from.SqrLength() * to.SqrLength());
    if (denom < 1e-15f) return 0;
    return std::acos(Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(Vec2 from, Vec2 to) {
    float a = Angle(from, to);
    // Exactly opposite vectors have a cross product of 0 and so give +180.
    return Cross(from, to) < 0 ? -a : a;
}

float Angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(from.SqrLength() * to.SqrLength());
    if (denom < 1e-15f) return 0;
    return std::acos(Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // A rational approximation of exp(-x), the decay of the spring over this step; it stays in (0,
    // 1] for any dt >= 0.
    float ex = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * ex;
    float out = target + (change + temp) * ex;
    // True when the step went past the real target; it then stops there with zero velocity, and
    // the dt test avoids dividing by zero.
    if ((originalTo - current > 0.0f) == (out > originalTo)) {
        out = originalTo;
        velocity = dt > 0 ? (out - originalTo) / dt : 0.0f;
    }
    return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float ex = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 originalTo = target;
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vec3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * ex;
    Vec3 out = target + (change + temp) * ex;
    // The vector form of the overshoot test: a positive dot product means out lies beyond the
    // target as seen from current.
    if (Dot(originalTo - current, out - originalTo) > 0) {
        out = originalTo;
        velocity = dt > 0 ? (out - originalTo) / dt : Vec3{};
    }
    return out;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 d = target - current;
    float l = d.Length();
    // The zero test matters for a negative maxDistance, where d / l would otherwise divide by
    // zero.
    if (l <= maxDistance || l == 0) return target;
    return current + d / l * maxDistance;
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    float l2 = v.SqrLength();
    // Comparing squares spares the square root for vectors already short enough, and an infinite
    // limit leaves v untouched.
    if (l2 > maxLength * maxLength) return v / std::sqrt(l2) * maxLength;
    return v;
}

namespace {
constexpr std::uint8_t kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask keeps negative coordinates and sums above 255 inside the table, so the noise repeats
// every 256 units on each axis.
inline int P(int i) { return kPerm[i & 255]; }
// Its slope is zero at 0 and 1, so neighbouring cells join without a visible crease.
inline float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The low three bits of h choose one of eight directions, and the result is the dot product of
// that direction with (x, y).
inline float Grad(int h, float x, float y) {
    switch (h & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
    }
}
} // namespace

float PerlinNoise(float x, float y) {
    float fx = std::floor(x), fy = std::floor(y);
    int xi = static_cast<int>(fx), yi = static_cast<int>(fy);
    float xf = x - fx, yf = y - fy;
    float u = Fade(xf), v = Fade(yf);
    // One hash per cell corner, a or b for x and then for y; neighbouring cells compute the same
    // value for a shared corner, which keeps the noise continuous.
    int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1), ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
    // Offsets are measured from each corner, hence the - 1 on the far side. At a lattice point xf,
    // yf, u and v are all 0, so n is 0 and the result 0.5.
    float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
    float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
    float n = LerpUnclamped(x1, x2, v); // in [-1, 1] for these gradients (at most ~0.84 in practice)
    return Clamp01((n + 1.0f) * 0.5f);
}

} // namespace math
} // namespace engine
