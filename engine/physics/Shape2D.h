#pragma once
// World-space 2D shapes and the exact tests between them: overlap, ray and swept-circle casts.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

struct Aabb2 {
    Vec2 min, max;
    bool Overlaps(const Aabb2& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Aabb2 Expanded(float r) const { return {{min.x - r, min.y - r}, {max.x + r, max.y + r}}; }
};

enum class ShapeKind : std::uint8_t { Circle, Box };

// A circle (center, radius) or an oriented box (center, half extents, unit x axis of the box).
struct Shape2D {
    ShapeKind kind = ShapeKind::Circle;
    Vec2 center;
    float radius = 0.5f;
    Vec2 half{0.5f, 0.5f};
    Vec2 axis{1, 0};

    static Shape2D Circle(Vec2 c, float r) {
        Shape2D s;
        s.kind = ShapeKind::Circle;
        s.center = c;
        s.radius = r;
        return s;
    }
    // angleDeg turns the box counter-clockwise about its center.
    static Shape2D Box(Vec2 c, Vec2 halfExtents, float angleDeg = 0) {
        Shape2D s;
        s.kind = ShapeKind::Box;
        s.center = c;
        s.half = halfExtents;
        s.axis = {std::cos(angleDeg * kDeg2Rad), std::sin(angleDeg * kDeg2Rad)};
        return s;
    }
    Aabb2 Bounds() const;
};

// Where a cast met a shape. `distance` is along the cast direction; a cast that starts inside a shape meets
// it at distance 0 with the start point and the normal facing back along the cast.
struct CastHit2D {
    float distance = 0;
    Vec2 point;    // on the shape's surface (the start point when starting inside)
    Vec2 normal;   // surface normal at the point
    Vec2 centroid; // center of the swept circle at the hit (the ray point for rays)
};

bool Overlaps(const Shape2D& a, const Shape2D& b);
bool OverlapsCircle(const Shape2D& s, Vec2 c, float r);
// Swept circle of `radius` (0 for a ray) from `origin` along unit `dir` for up to `maxDistance`.
bool CastAgainst(const Shape2D& s, Vec2 origin, Vec2 dir, float maxDistance, float radius, CastHit2D& hit);
// A point where the two overlapping shapes touch and the normal from a to b (for collision reports).
void ContactPoint(const Shape2D& a, const Shape2D& b, Vec2& point, Vec2& normal);

} // namespace engine
