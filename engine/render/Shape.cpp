/*
 * Builds the contours and coloured polygon parts that sprites are made of, and keeps finished
 * shapes in a table looked up by name. A contour helper returns points, Part wraps them with a
 * fill, Gradient or Radial may recolour the vertices, and Add completes the part with colours,
 * contour length and triangles before storing it. Radial brings its own triangles, which Add
 * keeps. The table behind SpriteLibrary is one static map of shared references.
 */
#include "engine/render/Shape.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"

namespace engine {

ShapePart& ShapePart::Gradient(Vec2 direction, Color a, Color b) {
    const Vec2 d = direction.Normalized();
    float lo = INFINITY, hi = -INFINITY;
    for (Vec2 p : points) {
        lo = std::min(lo, Dot(p, d));
        hi = std::max(hi, Dot(p, d));
    }
    colors.resize(points.size());
    // A point's place between the lowest and highest projection picks its colour: with projections
    // from -10 to 30, a point at 0 lies (0 + 10) / 40, a quarter of the way from `a` to `b`. With
    // no extent along the direction, the points take `a`.
    for (std::size_t i = 0; i < points.size(); ++i)
        colors[i] = Lerp(a, b, hi > lo ? (Dot(points[i], d) - lo) / (hi - lo) : 0.0f);
    return *this;
}

ShapePart& ShapePart::Radial(Color center, Color edge) {
    // a centre vertex is added so the colour really comes from the middle
    Vec2 c{};
    // The centre is the mean of the vertices, so a stretch of contour with many points pulls it
    // that way.
    for (Vec2 p : points)
        c += p;
    if (points.empty()) return *this;
    c = c / float(points.size());
    float far = 0;
    for (Vec2 p : points)
        far = std::max(far, Distance(p, c));
    colors.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        colors[i] = Lerp(center, edge, far > 0 ? Distance(points[i], c) / far : 1.0f);
    // fan from the centre: the centre is a new last point, not on the contour
    const std::uint16_t ci = static_cast<std::uint16_t>(points.size());
    points.push_back(c);
    colors.push_back(center);
    indices.clear();
    // `% ci` closes the fan: four points give (4,0,1), (4,1,2), (4,2,3), (4,3,0). The fan matches
    // the contour only if straight lines from the centre reach all of it without crossing an edge.
    for (std::uint16_t i = 0; i < ci; ++i)
        indices.insert(indices.end(), {ci, i, static_cast<std::uint16_t>((i + 1) % ci)});
    contour = ci;
    return *this;
}

ShapePart& Shape::Add(ShapePart part) {
    // checked before triangulating: 16-bit indices cannot reach further, and the work would be thrown away
    if (part.points.size() > 65535) {
        log::Warn("shape '", name_, "': a part of ", part.points.size(),
                  " points is too large and was dropped");
        // An empty part is still stored, so the caller gets a valid reference to style.
        part = ShapePart{};
    }
    if (part.colors.size() != part.points.size()) part.colors.assign(part.points.size(), part.fill);
    // Zero means the caller set no contour, so all points count as outline; the value Radial sets
    // stays, which keeps its centre vertex off the outline.
    if (part.contour == 0 || part.contour > part.points.size()) part.contour = part.points.size();
    if (part.indices.empty()) part.indices = Triangulate(part.points);
    parts_.push_back(std::move(part));
    // The reference lasts only until the next Add, which may move the vector's storage.
    return parts_.back();
}

Rect Shape::Bounds() const {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& p : parts_)
        for (Vec2 v : p.points) {
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
    // Without a single point the limits are still infinite and crossed, and the result is an empty
    // rect. Outline widths are not counted, so SpriteAtlas::Find adds room for them.
    if (x0 > x1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Vec2> Shape::Box(float w, float h) {
    std::vector<Vec2> out;
    Box(w, h, out);
    return out;
}

std::vector<Vec2> Shape::Beveled(float w, float h, float b) {
    std::vector<Vec2> out;
    Beveled(w, h, b, out);
    return out;
}

void Shape::Box(float w, float h, std::vector<Vec2>& out) {
    out.assign({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}});
}

void Shape::Beveled(float w, float h, float b, std::vector<Vec2>& out) {
    // Limited to half the shorter side so opposite cuts cannot cross: 100 x 40 with a bevel of 30
    // gets 20.
    b = std::clamp(b, 0.0f, std::min(w, h) / 2);
    const float x = w / 2, y = h / 2;
    out.assign({{-x + b, -y}, {x - b, -y}, {x, -y + b}, {x, y - b},
                {x - b, y},   {-x + b, y}, {-x, y - b}, {-x, -y + b}});
}

std::vector<Vec2> Shape::Rounded(float w, float h, float r, int seg) {
    r = std::clamp(r, 0.0f, std::min(w, h) / 2);
    std::vector<Vec2> out;
    const Vec2 centers[4] = {
        {w / 2 - r, -h / 2 + r}, {w / 2 - r, h / 2 - r}, {-w / 2 + r, h / 2 - r}, {-w / 2 + r, -h / 2 + r}};
    // Corners run from bottom right counter-clockwise (y up), with seg + 1 points apiece, so 6
    // segments give 28 points. `seg` must be at least 1, as it divides the angle.
    for (int c = 0; c < 4; ++c) {
        const float start = -90.0f + 90.0f * float(c);
        for (int i = 0; i <= seg; ++i) {
            const float a = (start + 90.0f * float(i) / float(seg)) * kDeg2Rad;
            out.push_back(centers[c] + Vec2{std::cos(a), std::sin(a)} * r);
        }
    }
    return out;
}

std::vector<Vec2> Shape::Ellipse(float rx, float ry, int segments) {
    std::vector<Vec2> out;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * float(i) / float(segments);
        out.push_back({std::cos(a) * rx, std::sin(a) * ry});
    }
    return out;
}

std::vector<Vec2> Shape::Circle(float radius, int segments) {
    return Ellipse(radius, radius, segments);
}

std::vector<Vec2> Shape::Star(int points, float outer, float inner, float rot) {
    std::vector<Vec2> out;
    // Outer and inner points alternate in steps of 180 / points degrees: a five-pointed star from
    // 90 has its first tip at 90 and its first notch at 126.
    for (int i = 0; i < points * 2; ++i) {
        const float a = (rot + 180.0f * float(i) / float(points)) * kDeg2Rad;
        const float r = i % 2 == 0 ? outer : inner;
        out.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return out;
}

std::vector<Vec2> Shape::RegularPolygon(int sides, float radius, float rot) {
    std::vector<Vec2> out;
    for (int i = 0; i < sides; ++i) {
        const float a = (rot + 360.0f * float(i) / float(sides)) * kDeg2Rad;
        out.push_back({std::cos(a) * radius, std::sin(a) * radius});
    }
    return out;
}

std::vector<Vec2> Shape::Mirrored(const std::vector<Vec2>& right) {
    // right half from top to bottom (x >= 0); the left half follows back up
    std::vector<Vec2> out = right;
    for (auto it = right.rbegin(); it != right.rend(); ++it) {
        if (std::abs(it->x) < 1e-6f) continue; // points on the axis are not doubled
        out.push_back({-it->x, it->y});
    }
    return out;
}

ShapePart Shape::Part(std::vector<Vec2> points, Color fill) {
    ShapePart p;
    p.points = std::move(points);
    p.fill = fill;
    // Changing `fill` later does not recolour these vertices, since Add refills only when the
    // counts differ.
    p.colors.assign(p.points.size(), fill);
    return p;
}

namespace {
// Built on first use, so it is ready even for calls made during static initialisation. std::less<>
// lets Find search by string_view without building a string.
std::map<std::string, ShapeRef, std::less<>>& Sprites() {
    static std::map<std::string, ShapeRef, std::less<>> s;
    return s;
}
} // namespace

void SpriteLibrary::Add(ShapeRef shape) {
    if (shape) Sprites()[shape->Name()] = std::move(shape);
}

ShapeRef SpriteLibrary::Find(std::string_view name) {
    auto it = Sprites().find(name);
    return it == Sprites().end() ? nullptr : it->second;
}

void SpriteLibrary::Clear() {
    Sprites().clear();
}

} // namespace engine
