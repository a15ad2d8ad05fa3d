/*
 * Tests circles and oriented boxes against each other, casts swept circles at them and finds
 * contact points. Box work happens in the box's own frame: ToLocal brings a point there, ClampBox
 * finds the nearest box point, and ToWorldDir turns the result back. Overlaps hands pairs with a
 * circle to OverlapsCircle and leaves two boxes to BoxBox. CastAgainst grows the shape by the
 * swept radius, so a plain ray from the circle's center gives the answer. Nothing is kept between
 * calls; box axes and cast directions must have unit length.
 */
#include "engine/physics/Shape2D.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A quarter turn counter-clockwise: (1, 0) becomes (0, 1), so a box's x axis yields its y axis.
Vec2 Perp(Vec2 u) {
    return {-u.y, u.x};
}
Vec2 ToLocal(const Shape2D& b, Vec2 p) {
    Vec2 d = p - b.center;
    return {Dot(d, b.axis), Dot(d, Perp(b.axis))};
}
// Rotates only; for a point the caller adds the box center itself.
Vec2 ToWorldDir(const Shape2D& b, Vec2 l) {
    return b.axis * l.x + Perp(b.axis) * l.y;
}
Vec2 ClampBox(Vec2 l, Vec2 h) {
    return {math::Clamp(l.x, -h.x, h.x), math::Clamp(l.y, -h.y, h.y)};
}

// Box half extent projected on a unit axis.
float ProjectedRadius(const Shape2D& b, Vec2 n) {
    // The absolute values pick the corner farthest along n. Half (2, 1), axis (1, 0) and n (0.6,
    // 0.8) give 2 * 0.6 + 1 * 0.8 = 2.
    return b.half.x * std::fabs(Dot(b.axis, n)) + b.half.y * std::fabs(Dot(Perp(b.axis), n));
}

bool BoxBox(const Shape2D& a, const Shape2D& b) {
    Vec2 d = b.center - a.center;
    // If two boxes are apart, one of their face directions separates them. Opposite faces share a
    // direction, so four axes settle it.
    const Vec2 axes[4] = {a.axis, Perp(a.axis), b.axis, Perp(b.axis)};
    for (Vec2 n : axes) {
        if (std::fabs(Dot(d, n)) > ProjectedRadius(a, n) + ProjectedRadius(b, n)) return false;
    }
    return true;
}

// Ray from outside against a circle; t in [0, maxT].
bool RayCircle(Vec2 o, Vec2 d, float maxT, Vec2 q, float r, float& t) {
    // Solves |m + d * t| = r for unit d. From (-5, 0) along (1, 0) at a unit circle on the origin,
    // b = -5, c = 24 and disc = 1, so the entry is at t = 5 - 1 = 4.
    Vec2 m = o - q;
    float b = Dot(m, d);
    float c = Dot(m, m) - r * r;
    if (b > 0 && c > 0) return false;
    float disc = b * b - c;
    if (!(disc >= 0)) return false; // also NaN: a shape at NaN is met by nothing
    float tt = -b - std::sqrt(disc);
    if (tt < 0) tt = 0;
    if (!(tt <= maxT)) return false;
    t = tt;
    return true;
}

// Ray from outside against the axis-aligned box [-h, h]; reports the entry and its face normal.
bool RayBoxLocal(Vec2 o, Vec2 d, float maxT, Vec2 h, float& t, Vec2& n) {
    float tEnter = -INFINITY, tExit = INFINITY;
    Vec2 nEnter{};
    const float oc[2] = {o.x, o.y}, dc[2] = {d.x, d.y}, hc[2] = {h.x, h.y};
    for (int i = 0; i < 2; ++i) {
        // Nearly parallel to this pair of faces: the ray either stays outside them or is not
        // limited by them, and the division below would blow up.
        if (std::fabs(dc[i]) < 1e-12f) {
            if (oc[i] < -hc[i] || oc[i] > hc[i]) return false;
            continue;
        }
        float inv = 1.0f / dc[i];
        float t1 = (-hc[i] - oc[i]) * inv, t2 = (hc[i] - oc[i]) * inv;
        // NaN fails the comparisons below, which would silently drop this axis's limit.
        if (std::isnan(t1) || std::isnan(t2)) return false;
        float sign = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        // The ray is in the box once it has passed the last near face, so the latest entry sets
        // the normal. On an exact corner the x face is kept.
        if (t1 > tEnter) {
            tEnter = t1;
            nEnter = i == 0 ? Vec2{sign, 0} : Vec2{0, sign};
        }
        tExit = std::min(tExit, t2);
    }
    if (!(tEnter <= tExit && tExit >= 0 && tEnter <= maxT)) return false; // NaN fails as well
    t = std::max(tEnter, 0.0f);
    n = nEnter;
    return true;
}

} // namespace

Aabb2 Shape2D::Bounds() const {
    if (kind == ShapeKind::Circle)
        return {{center.x - radius, center.y - radius}, {center.x + radius, center.y + radius}};
    Vec2 v = Perp(axis);
    // The half extents projected on the world axes: a box with half (2, 1) turned by 90 degrees
    // gives e = (1, 2).
    Vec2 e{half.x * std::fabs(axis.x) + half.y * std::fabs(v.x),
           half.x * std::fabs(axis.y) + half.y * std::fabs(v.y)};
    return {center - e, center + e};
}

bool OverlapsCircle(const Shape2D& s, Vec2 c, float r) {
    if (s.kind == ShapeKind::Circle) {
        float rr = s.radius + r;
        return (c - s.center).SqrLength() <= rr * rr;
    }
    // A center inside the box is its own nearest point, so the distance is 0 and it overlaps at
    // radius 0 too.
    Vec2 l = ToLocal(s, c);
    return (l - ClampBox(l, s.half)).SqrLength() <= r * r;
}

bool Overlaps(const Shape2D& a, const Shape2D& b) {
    if (a.kind == ShapeKind::Circle) return OverlapsCircle(b, a.center, a.radius);
    if (b.kind == ShapeKind::Circle) return OverlapsCircle(a, b.center, b.radius);
    return BoxBox(a, b);
}

bool CastAgainst(const Shape2D& s, Vec2 origin, Vec2 dir, float maxDistance, float radius, CastHit2D& hit) {
    // The ray helpers expect a start outside the shape, so a starting overlap is settled first.
    if (OverlapsCircle(s, origin, radius)) {
        hit.distance = 0;
        hit.point = origin;
        hit.normal = -dir;
        hit.centroid = origin;
        return true;
    }
    float t = 0;
    Vec2 n;
    if (s.kind == ShapeKind::Circle) {
        if (!RayCircle(origin, dir, maxDistance, s.center, s.radius + radius, t)) return false;
        n = (origin + dir * t - s.center).Normalized();
    } else {
        // The box grown by the radius is the union of two crossed boxes and four corner circles; the first
        // entry into the union is the first entry into any of them.
        Vec2 lo = ToLocal(s, origin);
        // Rotation keeps lengths, so a distance found in the box frame also holds in the world.
        Vec2 ld{Dot(dir, s.axis), Dot(dir, Perp(s.axis))};
        bool found = false;
        float best = maxDistance;
        Vec2 bestN;
        auto tryBox = [&](Vec2 h) {
            float tt;
            Vec2 nn;
            if (RayBoxLocal(lo, ld, best, h, tt, nn) && (!found || tt < best)) {
                found = true;
                best = tt;
                bestN = nn;
            }
        };
        // With half (2, 1) and radius 0.5 the crossed boxes have halves (2.5, 1) and (2, 1.5); the
        // circles round off the corners between them.
        tryBox({s.half.x + radius, s.half.y});
        tryBox({s.half.x, s.half.y + radius});
        if (radius > 0) {
            for (int i = 0; i < 4; ++i) {
                // Bit 0 of i picks the side in x and bit 1 the side in y, so i = 1 is the corner
                // (+x, -y).
                Vec2 q{(i & 1) ? s.half.x : -s.half.x, (i & 2) ? s.half.y : -s.half.y};
                float tt;
                if (RayCircle(lo, ld, best, q, radius, tt) && (!found || tt < best)) {
                    found = true;
                    best = tt;
                    bestN = (lo + ld * tt - q).Normalized();
                }
            }
        }
        if (!found) return false;
        t = best;
        n = ToWorldDir(s, bestN);
    }
    hit.distance = t;
    hit.centroid = origin + dir * t;
    hit.normal = n;
    hit.point = hit.centroid - n * radius;
    return true;
}

void ContactPoint(const Shape2D& a, const Shape2D& b, Vec2& point, Vec2& normal) {
    auto circleVsShape = [](Vec2 c, float r, const Shape2D& other, Vec2& p, Vec2& n) {
        if (other.kind == ShapeKind::Circle) {
            n = (other.center - c).Normalized();
            if (n == Vec2{}) n = {0, 1};
            p = c + n * r;
            return;
        }
        Vec2 l = ToLocal(other, c);
        Vec2 q = ClampBox(l, other.half);
        // Also true on the border, where q - c would give no direction for the normal.
        if (q == l) { // center inside the box: leave through the nearest face
            float dx = other.half.x - std::fabs(l.x), dy = other.half.y - std::fabs(l.y);
            Vec2 out = dx < dy ? Vec2{l.x < 0 ? -1.0f : 1.0f, 0} : Vec2{0, l.y < 0 ? -1.0f : 1.0f};
            // out leads the circle out of the box, while n must point from the circle to the box.
            n = -ToWorldDir(other, out);
            p = c;
            return;
        }
        p = other.center + ToWorldDir(other, q);
        n = (p - c).Normalized();
    };
    if (a.kind == ShapeKind::Circle) {
        circleVsShape(a.center, a.radius, b, point, normal);
        return;
    }
    if (b.kind == ShapeKind::Circle) {
        circleVsShape(b.center, b.radius, a, point, normal);
        // The helper's normal runs from its circle to the other shape, here from b to a.
        normal = -normal;
        return;
    }
    // Two boxes: the mean of the corners of each that lie inside the other.
    Vec2 sum{};
    int count = 0;
    auto corners = [&](const Shape2D& s, const Shape2D& other) {
        for (int i = 0; i < 4; ++i) {
            Vec2 l{(i & 1) ? s.half.x : -s.half.x, (i & 2) ? s.half.y : -s.half.y};
            Vec2 w = s.center + ToWorldDir(s, l);
            Vec2 lo = ToLocal(other, w);
            if (std::fabs(lo.x) <= other.half.x && std::fabs(lo.y) <= other.half.y) {
                sum += w;
                ++count;
            }
        }
    };
    corners(a, b);
    corners(b, a);
    // Boxes crossed like a plus sign overlap with no corner inside either one, so the middle
    // between the centers stands in.
    point = count ? sum / static_cast<float>(count) : (a.center + b.center) * 0.5f;
    normal = (b.center - a.center).Normalized();
    if (normal == Vec2{}) normal = {0, 1};
}

} // namespace engine
